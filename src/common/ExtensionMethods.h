#pragma once

#include "platform/math/Types.h"

namespace OrvaneRumblow {

class ExtensionMethods {
public:
    /// The ground-plane part of a vector: (x, z).
    static engine::Vector2 ToVector2xz(const engine::Vector3& vec3) { return {vec3.x, vec3.z}; }
};

}  // namespace OrvaneRumblow
