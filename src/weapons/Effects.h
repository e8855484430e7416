#pragma once
// Small helpers for pooled shot effects: an effect that switches itself off after a while (so
// its pool can hand it out again), and a tracer that flies along its forward and leaves a trail.

#include "platform/Routine.h"
#include "platform/World.h"

namespace OrvaneRumblow {

class DeactivateAfter : public engine::Behaviour {
public:
    float _seconds = 1;  ///< s of game time after each activation

protected:
    /// Pooled copies wake once, so every hand-out replays the object's particles and sounds.
    void OnEnable() override;

private:
    engine::Routine Later();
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
