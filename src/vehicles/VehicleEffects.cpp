/*
 * Timed boosts and the car's speed decide here which effects are shown. Buff events only set a
 * timer in TurboEffect; Update watches it and calls Toggle when it crosses zero, so the particles
 * are started once per boost and not on each frame. ShiftMasterEffect picks one object by level,
 * then a routine shows or hides it ten times a second.
 */
#include "vehicles/VehicleEffects.h"

#include "common/CameraEffects.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/render/Rendering.h"
#include "vehicles/CarController.h"

namespace OrvaneRumblow {

void TurboEffect::Start() {
    _carController = GetComponent<CarController>();
    _buffController = GetComponent<BuffController>();
    if (engine::Camera* cam = engine::Camera::main()) _cameraEffects = cam->GetComponent<CameraEffects>();
    if (auto* parent = _turboEffectsParent.Get())
        for (engine::ParticleSystem* ps : parent->GetComponentsInChildren<engine::ParticleSystem>(true))
            _particleSystems.emplace_back(ps);
    if (auto* buffs = _buffController.Get()) _subscription = buffs->OnBuffAdded.Add(this, &TurboEffect::BuffAdded);
}

void TurboEffect::OnDestroy() {
    if (auto* buffs = _buffController.Get()) buffs->OnBuffAdded.Remove(_subscription);
}

void TurboEffect::BuffAdded(BuffId buff, float duration) {
    // The new duration replaces what is left and is not added to it: with 5 s left, a 3 s boost
    // leaves 3 s.
    if (buff == BuffId::TurboSlab || buff == BuffId::CoinBoost || buff == BuffId::FuelBoost) _effectTimer = duration;
}

void TurboEffect::Update() {
    if (_effectTimer > 0 && !_effectOn)
        Toggle(true);
    else if (_effectTimer <= 0 && _effectOn)
        Toggle(false);
    _effectTimer -= engine::Time::deltaTime();
}

void TurboEffect::Toggle(bool on) {
    _effectOn = on;
    const CarController* car = _carController.Get();
    // Without this test a computer-driven car's boost would switch the effect on the player's
    // camera.
    if (car && car->IsHuman())
        if (auto* effects = _cameraEffects.Get()) effects->ToggleTurboEffect(on);
    for (auto& p : _particleSystems)
        if (auto* ps = p.Get()) {
            if (on)
                ps->Play();
            else
                ps->Stop();
        }
}

void ShiftMasterEffect::EnableEffect(int abilityLevel) {
    // A level outside the list or an empty entry leaves the current effect and its routine as they
    // are.
    if (abilityLevel < 0 || static_cast<std::size_t>(abilityLevel) >= _effects.size() || !_effects[static_cast<std::size_t>(abilityLevel)]) {
        engine::Log::Error("ShiftMasterEffect: no effect for level {}", abilityLevel);
        return;
    }
    if (auto* old = _activeEffect.Get()) old->SetActive(false);
    _activeEffect = _effects[static_cast<std::size_t>(abilityLevel)];
    _activeEffect->SetActive(true);
    // A second call only swaps the object that the running routine controls; another routine would
    // do the same work twice.
    if (!_routineRunning) {
        _routineRunning = true;
        StartRoutine(State());
    }
}

engine::Routine ShiftMasterEffect::State() {
    for (;;) {
        if (auto* effect = _activeEffect.Get()) {
            const CarPhysics* physics = _carPhysics.Get();
            // Without physics the top speed cannot be tested, and the effect stays visible.
            effect->SetActive(!(physics && physics->IsCarAtMaxVelocity()));
        }
        co_await engine::WaitSeconds(0.1f);
    }
}

}  // namespace OrvaneRumblow
