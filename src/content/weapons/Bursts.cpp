/*
 * Adds a ParticleSystem to the given object, fills it in for one short burst and returns it, so
 * callers can still change cone, damping, gravity or growth.
 */
#include "content/weapons/Bursts.h"

namespace OrvaneRumblow::Content {

engine::ParticleSystem* Burst(engine::GameObject& root, int count, float speed, float size, engine::Color start,
                              engine::Color end, float life) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = true;
    ps->main.duration = 0.05f;
    ps->main.burstCount = count;
    // Each range's lower end is a fraction of the argument: a life of 0.6 gives 0.3 to 0.6 s.
    ps->main.startLifetime = {life * 0.5f, life};
    ps->main.startSpeed = {speed * 0.4f, speed};
    ps->main.startSize = {size * 0.5f, size};
    ps->main.startColor = start;
    ps->main.endColor = end;
    ps->main.maxParticles = count;
    return ps;
}

}  // namespace OrvaneRumblow::Content
