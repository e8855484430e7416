/*
 * Angles between directions, a side-of-line test and a distance to a line; all but GetSignedAngle
 * use x and z alone.
 */
#include "common/Vector3Math.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace OrvaneRumblow::CommonUtilsBlock {

using engine::Vector2;
using engine::Vector3;

float Vector3Math::GetSignedAngle(const Vector3& a, const Vector3& b, const Vector3& normal) {
    const float angle = engine::Vec3::Angle(a, b);
    const float side = glm::dot(normal, glm::cross(a, b));
    return side < 0.0f ? -angle : angle;
}

float Vector3Math::SignedYaw(const Vector3& a, const Vector3& b) {
    // With a along +z and b along +x, cross is 1 and dot 0, giving π/2.
    const float cross = a.z * b.x - a.x * b.z;
    const float dot = a.x * b.x + a.z * b.z;
    if (cross == 0 && dot == 0) return 0;
    return std::atan2(cross, dot);
}

bool Vector3Math::IsPointAccrossLine(const Vector3& leftEdgeOfLine, const Vector3& lineDir, const Vector3& point) {
    const Vector3 v = point - leftEdgeOfLine;
    // For lineDir (1, 0, 0) this reads -v.z <= 0, so the +z side passes.
    return lineDir.z * v.x - lineDir.x * v.z <= 0.0f;
}

float Vector3Math::GetPointDistanceToLine(const Vector3& lineStartPos, const Vector3& lineDir, const Vector3& point) {
    const Vector3 d3(lineDir.x, 0.0f, lineDir.z);
    const Vector3 w3(point.x - lineStartPos.x, 0.0f, point.z - lineStartPos.z);
    // An angle and its supplement share a sine, so points behind the start measure like those
    // ahead.
    const float angleDegrees = engine::Vec3::Angle(d3, w3);
    return std::sin(angleDegrees * engine::Mathf::Deg2Rad) * engine::Vec3::Magnitude(w3);
}

}  // namespace OrvaneRumblow::CommonUtilsBlock
