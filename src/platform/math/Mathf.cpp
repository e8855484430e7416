/*
 * Scalar, vector and quaternion helpers built on glm. The scalar functions come first and the
 * vector and rotation code leans on them for clamping, stepping and unit conversion. Angles are in
 * degrees, except for the step of Vec3::RotateTowards, which is in radians. Vec3::Normalized
 * returns a zero vector for tiny input, and the rotation builders test for that to fall back to
 * the identity. The define has to precede the glm include, because glm rejects its gtx headers
 * without it.
 */
#define GLM_ENABLE_EXPERIMENTAL
#include "platform/math/Mathf.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <limits>

namespace engine::Mathf {

float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero. A reversed range works: from 10 to 0, the value 2 gives
    // 0.8.
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

// Rounding down makes negative input wrap upwards: -30 with length 360 gives 330. The clamp
// catches rounding errors at the ends. The length has to be positive.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// With length 3, t = 5 stays 5 within the period of 6 and comes out as 3 - |5 - 3| = 1.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Gives the shorter turn: 350 to 10 is 20, and 10 to 350 is 340 - 360 = -20. Exactly half a turn
// stays +180.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + delta * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself within reach prevents overshooting and jitter around it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The target is restated as the nearest equivalent angle: from 350 towards 10 by 5, it becomes
    // 370 and the result is 355.
    return MoveTowards(current, current + delta, maxDelta);
}

// The tolerance grows with the larger value, about 0.001 at 1000. The epsilon term is a floor for
// values near zero, where a relative tolerance would vanish.
bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8.0f);
}

float Round(float v) { return std::nearbyint(v); }  // default FE_TONEAREST: halves to even
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// 2.5 gives 3 and -2.5 gives -3, where Round gives 2 and -2.
float RoundAwayFromZero(float v) { return std::round(v); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

// Follows a critically damped spring. The velocity is state the caller must keep and pass back on
// the next call.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A polynomial approximation of e^-x, which stays below 1 for positive x, so long steps do not
    // blow up.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees is what limits its speed.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Both comparisons agree when the output has reached or passed the real target from the side
    // it started on; it then stops there. The deltaTime test avoids 0 / 0.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    // Aims at the equivalent angle nearest to current, so the result may leave the 0..360 range.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine::Mathf

namespace engine::Vec3 {

Vector3 Normalized(const Vector3& v) {
    const float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3(0.0f);
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    const float dot = Mathf::Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    const Vector3 c = glm::cross(from, to);
    // A cross product at right angles to the axis, or zero, counts as positive.
    const float sign = glm::dot(axis, c) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sq = SqrMagnitude(v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

// Dividing by the squared length means onNormal need not be a unit vector. A near-zero normal
// gives zero, so ProjectOnPlane then returns v unchanged.
Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sq = SqrMagnitude(onNormal);
    if (sq < std::numeric_limits<float>::epsilon()) return Vector3(0.0f);
    return onNormal * (glm::dot(v, onNormal) / sq);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

// Here the normal must have length 1: (1, -1, 0) off (0, 1, 0) gives (1, 1, 0).
Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return -2.0f * glm::dot(normal, direction) * normal + direction;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float sq = SqrMagnitude(d);
    // The zero test guards the division below. A negative step never snaps and moves away from the
    // target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

// Direction and length advance separately, each with its own limit.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta) {
    const float curLen = Magnitude(current);
    const float tgtLen = Magnitude(target);
    const float newLen = Mathf::MoveTowards(curLen, tgtLen, maxMagnitudeDelta);
    if (curLen < 1e-6f || tgtLen < 1e-6f) {
        // No direction to turn from or to: move the vector itself.
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const Vector3 from = current / curLen;
    const Vector3 to = target / tgtLen;
    const float dot = Mathf::Clamp(glm::dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    if (angle <= maxRadiansDelta || angle < 1e-6f) return to * newLen;
    Vector3 axis = glm::cross(from, to);
    // Normalising a near-zero cross product would fail. The 0.9 test picks a world axis that is
    // not nearly parallel to from.
    if (SqrMagnitude(axis) < 1e-12f) {
        // Opposite directions: any perpendicular axis will do.
        axis = glm::cross(from, std::fabs(from.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    }
    const Quaternion q = glm::angleAxis(maxRadiansDelta, glm::normalize(axis));
    return (q * from) * newLen;
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    const float la = Magnitude(a), lb = Magnitude(b);
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    // Unit vectors are turned by the fraction t of the angle between them, and the length is
    // blended separately: halfway from (2, 0, 0) to (0, 4, 0) has length 3 at 45 degrees.
    const Vector3 dir = RotateTowards(a / la, b / lb, Angle(a, b) * Mathf::Deg2Rad * t, 0.0f);
    return Normalized(dir) * Mathf::LerpUnclamped(la, lb, t);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Clamping the length as a whole, not each component, keeps the direction towards the target.
    change = ClampMagnitude(change, maxChange);
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vector3 output = clampedTarget + (change + temp) * exp;
    // A positive dot product means the output lies beyond the target as seen from current.
    if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : Vector3(0.0f);
    }
    return output;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, Mathf::Infinity, deltaTime);
}

}  // namespace engine::Vec3

namespace engine::Quat {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = Vec3::Normalized(axis);
    if (Vec3::SqrMagnitude(n) == 0.0f) return Identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

// The rightmost factor acts first: z, then x, then y. ToEuler takes rotations apart in this same
// order.
Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which has to become 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vector3 ToEuler(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    // Rotation matrix element R[1][2] (row 1, column 2) of Ry·Rx·Rz is −sin(x).
    const float sinX = Mathf::Clamp(-2.0f * (q.y * q.z - q.w * q.x), -1.0f, 1.0f);
    float x, y, z;
    // Within about a quarter of a degree of x = ±90, y and z turn about the same line and cannot
    // be told apart.
    if (std::fabs(sinX) < 0.99999f) {
        x = std::asin(sinX);
        y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Gimbal lock: put the whole turn about the vertical into y.
        x = sinX > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        z = 0.0f;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
    if (Vec3::SqrMagnitude(a) == 0.0f || Vec3::SqrMagnitude(b) == 0.0f) return Identity();
    return glm::rotation(a, b);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Vec3::Normalized(forward);
    if (Vec3::SqrMagnitude(f) == 0.0f) return Identity();
    Vector3 r = glm::cross(up, f);
    // A zero up vector ends here as well.
    if (Vec3::SqrMagnitude(r) < 1e-12f) {
        // Forward parallel to up: turn from +z straight onto forward.
        return FromToRotation({0, 0, 1}, f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    // The matrix columns are where the x, y and z axes end up, so +z turns onto forward.
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value.
    const float dot = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Differences below about 0.16 degrees read as exactly 0, which RotateTowards relies on before
    // dividing.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, t); }
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // Negating b when the dot product is negative makes the blend take the shorter way round. The
    // blend is shorter than a unit quaternion, so it is normalised afterwards.
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // For rotations 90 degrees apart, a step of 30 gives t = 1/3; the cap at 1 prevents
    // overshooting.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine::Quat
