#pragma once
// One-shot particle bursts of the weapons' and power-ups' hit and blast effects.

#include "platform/GameObject.h"
#include "platform/render/Effects.h"

namespace OrvaneRumblow::Content {

/// A burst of `count` particles that plays once when its object wakes: speeds up to `speed`,
/// sizes up to `size`, lives up to `life` seconds, fading from `start` to `end`.
engine::ParticleSystem* Burst(engine::GameObject& root, int count, float speed, float size, engine::Color start,
                              engine::Color end, float life);

}  // namespace OrvaneRumblow::Content
