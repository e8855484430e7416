#pragma once
// Decorations that move their own object each frame: pickups that spin (steadily, or with pauses
// in which they slow and wobble) and pulse. They change only how things look: in a headless run
// that draws nothing they do not run at all.
//
// Each acts on the object it sits on; put it on the visual child of a prop, not on the prop's
// root, which the prop animator places, turns and grows.

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
#include "platform/math/Types.h"

namespace OrvaneRumblow::CommonUtilsBlock {

/// Turns `_speed` degrees about `_axis` every frame (per frame, not per second).
class RotateAroundSelf : public engine::Behaviour {
public:
    engine::Vector3 _axis{0, 1, 0};
    float _speed = 1;  ///< degrees per frame
    engine::Space _space = engine::Space::World;

protected:
    void Awake() override { _restLocalRotation = transform().localRotation(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Spin();
    engine::RoutineHandle _routine;
    engine::Quaternion _restLocalRotation{1, 0, 0, 0};
};

/// Spins at `_speed` for a random while, then turns at `_slowSpeed` for a random stop time,
/// wobbling in place, and again.
class RotateAroundSelfWithPauses : public engine::Behaviour {
public:
    engine::Vector3 _axis{0, 1, 0};
    float _speed = 1;  ///< degrees per frame
    engine::Space _space = engine::Space::World;
    float _minDelay = 1, _maxDelay = 2;           ///< s of spinning
    float _stopTimeMin = 0.5f, _stopTimeMax = 1;  ///< s of the slow phase
    float _slowSpeed = 0;                         ///< degrees per frame
    bool _shakeWhileSlow = true;
    float _shakeSpeed = 20;                        ///< rad/s of the wobble's sine
    engine::Vector3 _shakeAmountPerAxis{0, 0, 0};  ///< m added per frame at the sine's peak

    [[nodiscard]] bool shaking() const { return _shaking; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Spin();
    engine::Routine Shake(float seconds);
    void Turn(float degrees);
    engine::RoutineHandle _routine;
    float _stopTimer = 0;
    bool _shaking = false;
    engine::Vector3 _restLocalPosition{0, 0, 0};
    engine::Quaternion _restLocalRotation{1, 0, 0, 0};
};

/// A triangle pulse of the local scale around 1: up for half of `time`, down for the other
/// half, peaking at 1 + multiplier × time. Disabled, the scale stays where it was.
class ScalePulse : public engine::Behaviour {
public:
    float multiplier = 1;
    float time = 1;  ///< s, one whole pulse
    engine::Vector3 orgScale{1, 1, 1};
    bool isRunning = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { isRunning = false; }

private:
    engine::Routine Pulse();
};

}  // namespace OrvaneRumblow::CommonUtilsBlock
