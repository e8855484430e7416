#pragma once
// Small helpers for pooled effects: one that replays its particles and sounds each time it is
// handed out, one that also switches itself off after a while (so its pool can hand it out
// again), and a tracer that flies along its forward and leaves a trail.

#include "platform/Routine.h"
#include "platform/World.h"

namespace OrvaneRumblow {

/// Pooled copies wake once, so a burst that plays when it wakes would play once, where the pool
/// made the copy. This replays the particles and sounds of the object and its children on every
/// hand-out instead, at the end of the frame it was handed out in: its owner moves it into place
/// after taking it, and particles live in world space.
class ReplayOnHandOut : public engine::Behaviour {
public:
    static void Replay(engine::GameObject& effect);

protected:
    void OnEnable() override { _replayPending = true; }
    void LateUpdate() override;

private:
    bool _replayPending = false;
};

class DeactivateAfter : public engine::Behaviour {
public:
    float _seconds = 1;  ///< s of game time after each activation

protected:
    /// Pooled copies wake once, so every hand-out replays the particles and sounds of the object
    /// and its children, at the end of the frame it was handed out in.
    void OnEnable() override;
    void LateUpdate() override;

private:
    engine::Routine Later();
    bool _replayPending = false;
};

class BulletTracer : public engine::Behaviour {
public:
    float _speed = 250;  ///< m/s
    float _life = 0.12f;  ///< s

protected:
    void OnEnable() override;
    void Update() override;

private:
    float _age = 0;
};

}  // namespace OrvaneRumblow
