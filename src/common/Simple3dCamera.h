#pragma once
// The race camera: follows the car from an offset in the car's own frame with critically damped
// easing, never dips below a minimum height above it, and turns towards a look-at point ahead of
// the car, faster the further it still has to turn.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/math/Types.h"

namespace OrvaneRumblow {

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

    [[nodiscard]] const engine::Vector3& velocity() const { return _velocity; }

protected:
    void Awake() override { _transform = &transform(); }
    void FixedUpdate() override;

private:
    engine::Vector3 _velocity{0, 0, 0};
    engine::Transform* _transform = nullptr;
};

}  // namespace OrvaneRumblow
