#include "weapons/Effects.h"

#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/render/Effects.h"

namespace OrvaneRumblow {

void DeactivateAfter::OnEnable() {
    for (auto* ps : gameObject().GetComponents<engine::ParticleSystem>()) {
        ps->Clear();
        ps->Play();
    }
    for (auto* sound : gameObject().GetComponents<engine::AudioSource>()) sound->Play();
    StartRoutine(Later());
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
