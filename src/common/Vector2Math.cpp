/*
 * Angle 0 points along +x and angles grow towards +y in both directions of conversion, so
 * AngleToUnitVector undoes the one-vector Angle360 except for length.
 */
#include "common/Vector2Math.h"

#include <cmath>

namespace OrvaneRumblow::CommonUtilsBlock {

float Vector2Math::Angle360(const engine::Vector2& vec) { return std::atan2(vec.y, vec.x); }

float Vector2Math::Angle360(const engine::Vector2& vec1, const engine::Vector2& vec2) {
    return std::atan2(vec1.y, vec1.x) - std::atan2(vec2.y, vec2.x);
}

engine::Vector2 Vector2Math::AngleToUnitVector(float angle) { return {std::cos(angle), std::sin(angle)}; }

}  // namespace OrvaneRumblow::CommonUtilsBlock
