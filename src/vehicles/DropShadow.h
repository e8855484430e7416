#pragma once
// A soft dark patch on the ground under a vehicle: placed each physics step at the ground
// checker's last hit, turned to the ground's slope, smaller the higher the vehicle flies, and
// hidden when the ground is far below (or was never found). Without it a car in the air seems
// to float, and on a small screen its height over the road cannot be read.

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace OrvaneRumblow {

class GroundChecker;

class DropShadow : public engine::Behaviour {
public:
    engine::Ref<GroundChecker> _groundCheckerForShadows;
    engine::Ref<engine::GameObject> _shadow;
    float _offsetY = 0.07f;    ///< m above the hit point
    float _defaultScale = 30;  ///< the shadow's scale at the ground (and its cap)
    float _distanceFactor = 0.5f;
    float _maxHeightFromGroundSquared = 400;  ///< m²: beyond 20 m the shadow is hidden

    /// One step of placing the shadow (FixedUpdate calls it).
    void Place();

protected:
    void Awake() override { _transform = &transform(); }
    void OnEnable() override;
    void FixedUpdate() override { Place(); }

private:
    engine::Transform* _transform = nullptr;
};

}  // namespace OrvaneRumblow
