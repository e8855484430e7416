/*
 * Each fixed step places the camera first and then turns it from that new place, so the look
 * direction fits where the camera now stands. The easing carries over between steps in _velocity,
 * and nothing moves until Awake has set _transform.
 */
#include "common/Simple3dCamera.h"

#include <cmath>

#include "platform/Time.h"
#include "platform/math/Mathf.h"

namespace OrvaneRumblow {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

void Simple3dCamera::FixedUpdate() {
    engine::GameObject* target = followTarget.Get();
    if (!target || !_transform) return;
    const float dt = engine::Time::deltaTime();
    const engine::Transform& t = target->transform();
    const Vector3 targetPos = t.position();
    const Vector3 desired = targetPos + t.right() * _cameraOffset.x + t.up() * _cameraOffset.y + t.forward() * _cameraOffset.z;
    float y = desired.y;
    // With a minimum of 3, a target at height 10 and a desired height of 11, 10 > 8 holds and y
    // becomes 13.
    if (_keepCameraAboveTarget && targetPos.y > desired.y - _keepCameraAboveTargetMinAmount)
        y = targetPos.y + _keepCameraAboveTargetMinAmount;
    const Vector3 position = Vec3::SmoothDamp(_transform->position(), {desired.x, y, desired.z}, _velocity, _smoothTime,
                                              engine::Mathf::Infinity, dt);
    _transform->SetPosition(position);

    engine::GameObject* look = _useTargetInfrontOfCar ? followTargetInfrontOfCar.Get() : target;
    if (!look) return;
    const Vector3 to = look->transform().position() - position;
    const Vector3 forward = _transform->forward();
    const float a = Vec3::Angle(forward, to);
    // The turn rate grows with the angle still to go: a large error turns fast, a small one slowly.
    const float maxRadians = _rotateSpeed / 180.0f * std::fabs(a * 0.25f) * dt;
    // At 90 degrees and speed 1 the limit is 22.5 / 180 = 0.125 radians per second.
    const Vector3 turned = Vec3::RotateTowards(forward, to, maxRadians, 0.0f);
    _transform->SetRotation(engine::Quat::LookRotation(turned, Vec3::up));
}

}  // namespace OrvaneRumblow
