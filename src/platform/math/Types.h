#pragma once
// Vector and rotation types of the engine. The world is left-handed: x right, y up, z forward.
// glm's quaternion maths already matches that convention (a positive turn about +y takes +z
// towards +x); only the renderer's projection flips z.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

/// RGBA colour, components 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    /// a at t = 0, b at t = 1, every channel alike; t is not clamped.
    static constexpr Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
}  // namespace Vec3

inline const Quaternion kIdentityRotation{1, 0, 0, 0};

}  // namespace engine
