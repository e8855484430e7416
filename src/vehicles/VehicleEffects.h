#pragma once
// Displays on a car: the turbo particles (and the speed lines on the player's camera) while a
// speed boost lasts, and the shift-master effect while the car is below its top speed.

#include <vector>

#include "platform/World.h"
#include "platform/render/Effects.h"
#include "vehicles/BuffController.h"
#include "vehicles/CarPhysics.h"

namespace OrvaneRumblow {

class CameraEffects;
class CarController;

class TurboEffect : public engine::Behaviour {
public:
    // --- template values
    engine::Ref<engine::GameObject> _turboEffectsParent;  ///< its child particle systems are the effect

    /// Handler of the buff controller's OnBuffAdded.
    void BuffAdded(BuffId buff, float duration);
    [[nodiscard]] bool effectOn() const { return _effectOn; }
    [[nodiscard]] float effectTimer() const { return _effectTimer; }

protected:
    void Start() override;
    /// The display of a boost from the car's last life ends with it.
    void OnEnable() override { _effectTimer = 0; }
    void Update() override;
    void OnDestroy() override;

private:
    void Toggle(bool on);

    engine::Ref<BuffController> _buffController;
    engine::Ref<CameraEffects> _cameraEffects;
    engine::Ref<CarController> _carController;
    std::vector<engine::Ref<engine::ParticleSystem>> _particleSystems;
    engine::EventToken _subscription = 0;
    float _effectTimer = 0;  ///< s of boost display left
    bool _effectOn = false;
};

class ShiftMasterEffect : public engine::Behaviour {
public:
    // --- template values
    engine::Ref<CarPhysics> _carPhysics;
    std::vector<engine::Ref<engine::GameObject>> _effects;  ///< one per ability level

    /// Shows the effect of `abilityLevel` (an index into _effects) and keeps it in step with the speed.
    void EnableEffect(int abilityLevel);
    [[nodiscard]] engine::GameObject* activeEffect() const { return _activeEffect.Get(); }

protected:
    void OnDisable() override { _routineRunning = false; }  // routines end with the object

private:
    engine::Routine State();

    engine::Ref<engine::GameObject> _activeEffect;
    bool _routineRunning = false;
};

}  // namespace OrvaneRumblow
