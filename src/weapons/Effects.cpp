#include "weapons/Effects.h"

#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/render/Effects.h"

namespace OrvaneRumblow {

void DeactivateAfter::OnEnable() {
    _replayPending = true;
    StartRoutine(Later());
}

void ReplayOnHandOut::Replay(engine::GameObject& effect) {
    // Every hit and every flash replays: the lists are kept for their storage.
    static thread_local std::vector<engine::ParticleSystem*> systems;
    static thread_local std::vector<engine::AudioSource*> sounds;
    effect.GetComponentsInChildren(systems);
    for (auto* ps : systems) {
        ps->Clear();
        ps->Play();
    }
    effect.GetComponentsInChildren(sounds);
    for (auto* sound : sounds) sound->Play();
}

void ReplayOnHandOut::LateUpdate() {
    if (!_replayPending) return;
    _replayPending = false;
    Replay(gameObject());
}

void DeactivateAfter::LateUpdate() {
    if (!_replayPending) return;
    _replayPending = false;
    // A pool hands the effect out active and its owner moves it to the hit point afterwards;
    // particles live in world space, so they are emitted only here, where the effect now stands.
    ReplayOnHandOut::Replay(gameObject());
}

engine::Routine DeactivateAfter::Later() {
    co_await engine::WaitSeconds(_seconds);
    gameObject().SetActive(false);
}

void BulletTracer::OnEnable() {
    _age = 0;
    if (auto* trail = GetComponent<engine::TrailRenderer>()) trail->Clear();
}

void BulletTracer::Update() {
    const float dt = engine::Time::deltaTime();
    transform().SetPosition(transform().position() + transform().forward() * (_speed * dt));
    _age += dt;
    if (_age >= _life) gameObject().SetActive(false);
}

}  // namespace OrvaneRumblow
