#pragma once
// Scalar, vector and rotation helpers with the semantics game programmers know from component
// engines. Angles are degrees unless a name says radians. All functions are pure.

#include <cmath>

#include "platform/math/Types.h"

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.401298e-45f;
inline constexpr float Infinity = INFINITY;

[[nodiscard]] inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
[[nodiscard]] inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
[[nodiscard]] inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
[[nodiscard]] inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// 0 when a == b.
[[nodiscard]] float InverseLerp(float a, float b, float v);
[[nodiscard]] inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
/// Loops t into [0, length).
[[nodiscard]] float Repeat(float t, float length);
[[nodiscard]] float PingPong(float t, float length);
/// Shortest signed difference between two angles, in (-180, 180].
[[nodiscard]] float DeltaAngle(float current, float target);
[[nodiscard]] float LerpAngle(float a, float b, float t);
[[nodiscard]] float MoveTowards(float current, float target, float maxDelta);
[[nodiscard]] float MoveTowardsAngle(float current, float target, float maxDelta);
/// True when a and b differ by less than a relative epsilon (or a tiny absolute one near 0).
[[nodiscard]] bool Approximately(float a, float b);

/// Rounds to the nearest whole number; halves go to the even neighbour (2.5 → 2, 3.5 → 4).
[[nodiscard]] float Round(float v);
[[nodiscard]] int RoundToInt(float v);
/// Rounds to the nearest whole number; halves go away from zero (2.5 → 3, −2.5 → −3).
[[nodiscard]] float RoundAwayFromZero(float v);
[[nodiscard]] int FloorToInt(float v);
[[nodiscard]] int CeilToInt(float v);

/// Critically damped spring towards `target` (Game Programming Gems 4, 1.10). `velocity` is the
/// caller's state and is updated. smoothTime is clamped to at least 0.0001 s; the result never
/// overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);

}  // namespace engine::Mathf

namespace engine::Vec3 {

[[nodiscard]] inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
[[nodiscard]] inline float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
[[nodiscard]] inline float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
[[nodiscard]] inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
[[nodiscard]] inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
/// Unit vector, or zero for vectors shorter than 1e-5 (never NaN).
[[nodiscard]] Vector3 Normalized(const Vector3& v);
/// Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
[[nodiscard]] float Angle(const Vector3& from, const Vector3& to);
/// Angle in degrees, signed by the side of `axis` that cross(from, to) lies on.
[[nodiscard]] float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
[[nodiscard]] Vector3 ClampMagnitude(const Vector3& v, float maxLength);
[[nodiscard]] Vector3 Project(const Vector3& v, const Vector3& onNormal);
[[nodiscard]] Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
[[nodiscard]] Vector3 Reflect(const Vector3& direction, const Vector3& normal);
[[nodiscard]] inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
[[nodiscard]] inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
[[nodiscard]] Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
/// Turns `current` towards `target` by at most maxRadiansDelta and changes its length towards
/// the target's by at most maxMagnitudeDelta.
[[nodiscard]] Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                    float maxMagnitudeDelta);
/// Spherical interpolation of direction and linear interpolation of length.
[[nodiscard]] Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime);
[[nodiscard]] inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }

}  // namespace engine::Vec3

namespace engine::Quat {

/// Rotation by Euler angles in degrees: z first, then x, then y (each about the world axes).
[[nodiscard]] Quaternion Euler(float x, float y, float z);
[[nodiscard]] inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
/// The inverse of Euler, each angle in [0, 360).
[[nodiscard]] Vector3 ToEuler(const Quaternion& q);
[[nodiscard]] Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Shortest rotation taking direction `from` onto direction `to`.
[[nodiscard]] Quaternion FromToRotation(const Vector3& from, const Vector3& to);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible; identity
/// for a zero forward.
[[nodiscard]] Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
/// Angle in degrees between two rotations (0..180).
[[nodiscard]] float Angle(const Quaternion& a, const Quaternion& b);
[[nodiscard]] Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
[[nodiscard]] Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
[[nodiscard]] Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
[[nodiscard]] Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
[[nodiscard]] inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
[[nodiscard]] inline Quaternion Identity() { return {1, 0, 0, 0}; }

}  // namespace engine::Quat
