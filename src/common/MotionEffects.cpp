#include "common/MotionEffects.h"

#include <cmath>

#include "common/EffectRandom.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow::CommonUtilsBlock {

// ---- RotateAroundSelf

// A run that draws nothing (headless autoplay) has no use for decorations: none is started.
void RotateAroundSelf::OnEnable() {
    // A pooled pickup shown again starts turned as it was built, as a new one does.
    transform().SetLocalRotation(_restLocalRotation);
    if (engine::Drawing::enabled()) _routine = StartRoutine(Spin());
}

void RotateAroundSelf::OnDisable() {
    StopRoutine(_routine);
}

engine::Routine RotateAroundSelf::Spin() {
    for (;;) {
        transform().Rotate(_axis, _speed, _space);
        co_await engine::NextFrame();
    }
}

// ---- RotateAroundSelfWithPauses

void RotateAroundSelfWithPauses::Awake() {
    _restLocalPosition = transform().localPosition();
    _restLocalRotation = transform().localRotation();
}

void RotateAroundSelfWithPauses::OnEnable() {
    // A pooled pickup shown again starts as a new one: no wobble or turn left over, no half-run
    // pause.
    _stopTimer = 0;
    _shaking = false;
    transform().SetLocalPosition(_restLocalPosition);
    transform().SetLocalRotation(_restLocalRotation);
    if (engine::Drawing::enabled()) _routine = StartRoutine(Spin());
}

void RotateAroundSelfWithPauses::OnDisable() {
    StopRoutine(_routine);
}

void RotateAroundSelfWithPauses::Turn(float degrees) {
    transform().Rotate(_axis, degrees, _space);
}

engine::Routine RotateAroundSelfWithPauses::Spin() {
    float delay = EffectRandom::Range(_minDelay, _maxDelay);
    float stopTime = EffectRandom::Range(_stopTimeMin, _stopTimeMax);
    for (;;) {
        const float dt = engine::Time::deltaTime();
        delay -= dt;
        if (delay > 0) {
            Turn(_speed);
        } else {
            _stopTimer += dt;
            if (_stopTimer > stopTime) {
                delay = EffectRandom::Range(_minDelay, _maxDelay);
                stopTime = EffectRandom::Range(_stopTimeMin, _stopTimeMax);
                _stopTimer = 0;
            }
            if (!_shaking && _shakeWhileSlow) {
                _shaking = true;
                StartRoutine(Shake(stopTime));
            }
            Turn(_slowSpeed);
        }
        co_await engine::NextFrame();
    }
}

engine::Routine RotateAroundSelfWithPauses::Shake(float seconds) {
    float timer = 0;
    while (timer < seconds) {
        // The offsets add up frame by frame, so the object sways about where it stands.
        const float s = std::sin(engine::Time::time() * _shakeSpeed);
        transform().SetLocalPosition(transform().localPosition() + _shakeAmountPerAxis * s);
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    _shaking = false;
}

// ---- ScalePulse

// Taken when the object is built, before the first OnEnable starts the pulse from it: the
// scale the object was authored with, not the one a first frame of pulsing left behind.
void ScalePulse::Awake() {
    orgScale = transform().localScale();
}

void ScalePulse::OnEnable() {
    if (engine::Drawing::enabled()) StartRoutine(Pulse());
}

engine::Routine ScalePulse::Pulse() {
    transform().SetLocalScale(orgScale);
    isRunning = true;
    float d = 0, u = 0;
    while (isRunning) {
        const float dt = engine::Time::deltaTime();
        d += dt;
        if (d > time) {
            u = 0;
            d = 0;
        } else if (d < time / 2) {
            u += dt;
        } else {
            u -= dt;
        }
        transform().SetLocalScale(engine::Vector3(1, 1, 1) * (1 + multiplier * 2 * u));
        co_await engine::NextFrame();
    }
}

}  // namespace OrvaneRumblow::CommonUtilsBlock
