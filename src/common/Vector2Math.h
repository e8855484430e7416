#pragma once
// Conversions between 2-D angles (radians) and vectors.

#include "platform/math/Types.h"

namespace OrvaneRumblow::CommonUtilsBlock {

class Vector2Math {
public:
    /// atan2(vec.y, vec.x), in (-π, π].
    static float Angle360(const engine::Vector2& vec);
    /// Angle of vec1 minus angle of vec2, not normalised.
    static float Angle360(const engine::Vector2& vec1, const engine::Vector2& vec2);
    static engine::Vector2 AngleToUnitVector(float angle);
};

}  // namespace OrvaneRumblow::CommonUtilsBlock
