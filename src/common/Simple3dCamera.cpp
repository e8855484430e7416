#include "common/Simple3dCamera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/Vector3Math.h"
#include "platform/Interpolation.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {
constexpr auto Flat = &CommonUtilsBlock::Vector3Math::Flat;
}  // namespace

// ---- the offset frame

void Simple3dCamera::ResetHeading(const engine::Transform& target) {
    const Vector3 forward = Flat(target.forward());
    if (Vec3::Magnitude(forward) > 1e-4f) _heading = Vec3::Normalized(forward);
    _lastTargetPosition = target.position();
    _headingTarget = &target.gameObject();
}

void Simple3dCamera::UpdateHeading(const engine::Transform& target, float dt) {
    if (_headingTarget.Get() != &target.gameObject()) ResetHeading(target);
    const Vector3 position = target.position();
    const Vector3 moved = Flat(position - _lastTargetPosition);
    _lastTargetPosition = position;
    if (dt <= 0) return;
    const Vector3 forward = Flat(target.forward());
    Vector3 wanted = Vec3::Magnitude(forward) > 1e-4f ? Vec3::Normalized(forward) : _heading;
    // The way the car goes, not the way its nose points: in a bend the nose swings well past the
    // path, and a camera laid out along the nose swings out to the side with it.
    if (Vec3::Magnitude(moved) >= _minTravelSpeed * dt && Vec3::Dot(moved, wanted) > 0)
        wanted = Vec3::Normalized(moved);
    const float ease = 1.0f - std::exp(-dt / std::max(_headingSmoothTime, 1e-4f));
    const float radians = Vec3::Angle(_heading, wanted) * engine::Mathf::Deg2Rad * ease;
    const Vector3 turned = Flat(Vec3::RotateTowards(_heading, wanted, radians, 0.0f));
    if (Vec3::Magnitude(turned) > 1e-4f) _heading = Vec3::Normalized(turned);
}

Simple3dCamera::Frame Simple3dCamera::OffsetFrame(const engine::Transform& target) const {
    if (!_followTravelDirection) return {target.right(), target.up(), target.forward()};
    return {Vec3::Cross(Vec3::up, _heading), Vec3::up, _heading};
}

Vector3 Simple3dCamera::DesiredPosition(const engine::Transform& target) const {
    const Vector3 targetPos = target.position();
    const Frame f = OffsetFrame(target);
    const Vector3 desired =
        targetPos + f.right * _cameraOffset.x + f.up * _cameraOffset.y + f.forward * _cameraOffset.z;
    float y = desired.y;
    if (_keepCameraAboveTarget && targetPos.y > desired.y - _keepCameraAboveTargetMinAmount)
        y = targetPos.y + _keepCameraAboveTargetMinAmount;
    return {desired.x, y, desired.z};
}

Vector3 Simple3dCamera::LookPoint(const engine::Transform& target, const engine::GameObject& look) const {
    if (!_followTravelDirection || &look == &target.gameObject()) return look.transform().position();
    // The point keeps its place ahead of the car, but ahead along the travel heading; a camera
    // pulled in close looks nearer the car, or the car would drop out of the bottom of the picture.
    const Vector3 local = target.InverseTransformPoint(look.transform().position());
    const Frame f = OffsetFrame(target);
    return target.position() + (f.right * local.x + f.up * local.y + f.forward * local.z) * _clearance;
}

float Simple3dCamera::Clearance(const Vector3& pivot, const Vector3& wanted, const Vector3& kept) {
    const float reach = Vec3::Distance(pivot, wanted);
    return reach > 1e-4f ? std::clamp(Vec3::Distance(pivot, kept) / reach, 0.0f, 1.0f) : 1.0f;
}

// ---- obstacles

bool Simple3dCamera::Blocks(const engine::Collider& collider) const {
    return !collider.isTrigger() || collider.gameObject().GetComponentInParent<CameraObstacle>() != nullptr;
}

bool Simple3dCamera::Touches(const Vector3& at, float radius) const {
    for (engine::Collider* c : engine::Physics::OverlapSphere(at, radius, _obstacleLayers,
                                                              engine::QueryTriggerInteraction::Collide))
        if (Blocks(*c)) return true;
    return false;
}

Vector3 Simple3dCamera::KeepClear(const Vector3& pivot, const Vector3& wanted) const {
    // Only the picture depends on it: with nothing drawn the queries are skipped.
    if (_obstacleLayers == engine::LayerMask::Nothing() || !engine::Drawing::enabled()) return wanted;
    const Vector3 line = wanted - pivot;
    const float length = Vec3::Magnitude(line);
    if (length < 1e-4f) return wanted;
    const Vector3 dir = line / length;
    const float r = std::max(_obstacleRadius, 0.0f);
    Vector3 side = Vec3::Cross(Vec3::up, dir);
    side = Vec3::Magnitude(side) > 1e-4f ? Vec3::Normalized(side) : Vec3::right;
    const Vector3 lift = Vec3::Normalized(Vec3::Cross(dir, side));
    // A thick ray: the centre line and four lines at the camera's radius around it.
    const std::array<Vector3, 5> offsets = {Vector3(0), side * r, -side * r, lift * r, -lift * r};
    float allowed = length;
    for (const Vector3& offset : offsets) {
        float travelled = 0;
        // Triggers that do not block are passed through: a ray that starts inside a box or a
        // sphere does not hit it again.
        for (int pass = 0; pass < 8 && travelled < allowed + r; ++pass) {
            const auto hit =
                engine::Physics::Raycast(pivot + offset + dir * travelled, dir, allowed + r - travelled,
                                         _obstacleLayers, engine::QueryTriggerInteraction::Collide);
            if (!hit) break;
            if (Blocks(*hit->collider)) {
                allowed = std::min(allowed, travelled + hit->distance - r);
                break;
            }
            travelled += hit->distance + 0.01f;
        }
    }
    allowed = std::max(allowed, 0.0f);
    // What the lines slipped past (a corner between them): step in until nothing touches.
    for (int i = 0; i < 16 && allowed > 0 && Touches(pivot + dir * allowed, r * 0.75f); ++i)
        allowed = std::max(0.0f, allowed - r * 0.5f);
    return pivot + dir * allowed;
}

// ---- following

void Simple3dCamera::SnapToTarget() {
    engine::GameObject* target = followTarget.Get();
    if (!target || !_transform) return;
    const engine::Transform& t = target->transform();
    ResetHeading(t);
    const Vector3 pivot = t.position() + Vec3::up * _pivotHeight;
    const Vector3 desired = DesiredPosition(t);
    const Vector3 position = KeepClear(pivot, desired);
    _clearance = Clearance(pivot, desired, position);
    _transform->SetPosition(position);
    _velocity = Vector3(0);
    engine::GameObject* look = _useTargetInfrontOfCar ? followTargetInfrontOfCar.Get() : target;
    const Vector3 to = (look ? LookPoint(t, *look) : t.position()) - position;
    if (Vec3::Magnitude(to) > 1e-4f) _transform->SetRotation(engine::Quat::LookRotation(to, Vec3::up));
    _snappedTarget = target;
    // A jump to a new car is not motion to draw.
    if (auto* smooth = GetComponent<engine::InterpolatedTransform>()) smooth->Snap();
}

void Simple3dCamera::SnapIfNewTarget() {
    if (_snapToNewTarget && followTarget.Get() && followTarget.Get() != _snappedTarget.Get()) SnapToTarget();
}

void Simple3dCamera::LateUpdate() {
    // The car may have been placed after this frame's physics steps: the frame about to be drawn
    // already shows the camera behind it.
    SnapIfNewTarget();
}

void Simple3dCamera::FixedUpdate() {
    engine::GameObject* target = followTarget.Get();
    if (!target || !_transform) return;
    SnapIfNewTarget();
    const float dt = engine::Time::deltaTime();
    const engine::Transform& t = target->transform();
    if (_followTravelDirection) UpdateHeading(t, dt);
    Vector3 position = Vec3::SmoothDamp(_transform->position(), DesiredPosition(t), _velocity, _smoothTime,
                                        engine::Mathf::Infinity, dt);
    const Vector3 pivot = t.position() + Vec3::up * _pivotHeight;
    const Vector3 eased = position;
    position = KeepClear(pivot, eased);
    _clearance = Clearance(pivot, eased, position);
    _transform->SetPosition(position);

    engine::GameObject* look = _useTargetInfrontOfCar ? followTargetInfrontOfCar.Get() : target;
    if (!look) return;
    const Vector3 to = LookPoint(t, *look) - position;
    const Vector3 forward = _transform->forward();
    const float a = Vec3::Angle(forward, to);
    // The turn rate grows with the angle still to go: a large error turns fast, a small one slowly.
    const float maxRadians = _rotateSpeed / 180.0f * std::fabs(a * 0.25f) * dt;
    const Vector3 turned = Vec3::RotateTowards(forward, to, maxRadians, 0.0f);
    _transform->SetRotation(engine::Quat::LookRotation(turned, Vec3::up));
}

}  // namespace OrvaneRumblow
