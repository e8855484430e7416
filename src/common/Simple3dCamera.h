#pragma once
// The race camera: follows the car from an offset in the car's own frame with critically damped
// easing, never dips below a minimum height above it, and turns towards a look-at point ahead of
// the car, faster the further it still has to turn.
//
// The race scene switches on three refinements a bare component leaves off: the offset frame
// follows the car's direction of travel, eased, rather than its instantaneous yaw (a car
// snapping round into a bend would otherwise swing the camera out to a side view); a new target
// places the camera behind it at once instead of easing in from wherever the camera stood; and
// solid colliders on the obstacle layers pull the camera in along the line from the car, so it
// never sits inside a prop, the finish gate or the wall behind the start.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/math/Types.h"
#include "platform/physics/LayerMask.h"

namespace engine {
class Collider;
}

namespace OrvaneRumblow {

/// Marks an object whose trigger colliders keep the camera out as solid ones do (a wall that is
/// only a trigger for the physics, yet plainly solid to the eye).
class CameraObstacle : public engine::Behaviour {};

class Simple3dCamera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> followTarget;
    engine::Ref<engine::GameObject> followTargetInfrontOfCar;
    engine::Vector3 _cameraOffset{0, 6, -11};
    bool _keepCameraAboveTarget = true;
    float _keepCameraAboveTargetMinAmount = 3;
    float _smoothTime = 0.3f;
    float _rotateSpeed = 1;
    bool _useTargetInfrontOfCar = true;

    /// The offset (and the look-at point) are laid out along the eased direction of travel.
    bool _followTravelDirection = false;
    /// Seconds the travel heading takes to close most (63 %) of a change of direction.
    float _headingSmoothTime = 0.45f;
    /// Below this speed (m/s), or when reversing, the car's own heading is followed.
    float _minTravelSpeed = 3;
    /// A new follow target puts the camera at its place behind it at once.
    bool _snapToNewTarget = false;
    /// Layers whose solid colliders the camera is kept out of; none by default.
    engine::LayerMask _obstacleLayers = engine::LayerMask::Nothing();
    /// The camera's own size against obstacles (m).
    float _obstacleRadius = 0.4f;
    /// The point above the target the pull-in measures from (m).
    float _pivotHeight = 1.2f;

    [[nodiscard]] const engine::Vector3& velocity() const { return _velocity; }
    /// The horizontal direction the offset is laid out along (with `_followTravelDirection`).
    [[nodiscard]] const engine::Vector3& travelHeading() const { return _heading; }

    /// Places the camera where it settles behind the target, looking at its look-at point.
    void SnapToTarget();

protected:
    void Awake() override { _transform = &transform(); }
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    struct Frame {
        engine::Vector3 right, up, forward;
    };
    [[nodiscard]] Frame OffsetFrame(const engine::Transform& target) const;
    [[nodiscard]] engine::Vector3 DesiredPosition(const engine::Transform& target) const;
    [[nodiscard]] engine::Vector3 LookPoint(const engine::Transform& target,
                                            const engine::GameObject& look) const;
    void UpdateHeading(const engine::Transform& target, float dt);
    void ResetHeading(const engine::Transform& target);
    [[nodiscard]] bool Blocks(const engine::Collider& collider) const;
    [[nodiscard]] bool Touches(const engine::Vector3& at, float radius) const;
    /// The camera position on the line from the pivot to `wanted` nearest to `wanted` that keeps
    /// the camera out of every obstacle.
    [[nodiscard]] engine::Vector3 KeepClear(const engine::Vector3& pivot,
                                            const engine::Vector3& wanted) const;
    void SnapIfNewTarget();
    /// How much of the line from the pivot to `wanted` the camera kept (1: nothing in the way).
    [[nodiscard]] static float Clearance(const engine::Vector3& pivot, const engine::Vector3& wanted,
                                         const engine::Vector3& kept);

    engine::Vector3 _velocity{0, 0, 0};
    engine::Transform* _transform = nullptr;
    engine::Vector3 _heading{0, 0, 1};
    float _clearance = 1;
    engine::Vector3 _lastTargetPosition{0, 0, 0};
    engine::Ref<engine::GameObject> _headingTarget;
    engine::Ref<engine::GameObject> _snappedTarget;
};

}  // namespace OrvaneRumblow
