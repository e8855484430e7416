#include "common/SurfaceEffects.h"

#include "common/EffectRandom.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow::CommonUtilsBlock {

// ---- UVScroller

void UVScroller::Awake() {
    if (scrollMaterial) return;
    // The renderer's own copy: rivers enabled at different times each count their own time,
    // and one shared material would jump between their offsets.
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
        (void)renderer->material();  // makes the renderer's own copy
        scrollMaterial = renderer->sharedMaterial();
    }
}

void UVScroller::OnEnable() {
    if (!scrollMaterial) {
        engine::Log::Error("Scroll material not set");
        return;
    }
    // Scrolled from the start again, as a new one (a pooled river shown anew).
    scrollMaterial->SetTextureOffset("_MainTex", {0, 0});
    // Nothing to scroll for in a run that draws nothing.
    if (engine::Drawing::enabled()) StartRoutine(Scroll());
}

engine::Routine UVScroller::Scroll() {
    float t = 0;
    _isRunning = true;
    while (_isRunning) {
        co_await engine::WaitSeconds(frameRate);
        if (!_isRunning) break;
        t += frameRate;
        scrollMaterial->SetTextureOffset("_MainTex", direction * t);
    }
}

// ---- ParticleRandomInterval

// Started on every activation, not only the first: a pooled river shown again bubbles as a new
// one does.
void ParticleRandomInterval::OnEnable() {
    if (!ParticleSystems.empty() && engine::Drawing::enabled()) StartRoutine(Bursts());
}

engine::Routine ParticleRandomInterval::Bursts() {
    for (;;) {
        co_await engine::WaitSeconds(EffectRandom::Range(minWaitTime, maxWaitTime));
        for (auto& emitter : ParticleSystems)
            if (engine::ParticleSystem* ps = emitter.Get())
                ps->Emit(EffectRandom::RangeInclusive(minParticles, maxParticles));
    }
}

}  // namespace OrvaneRumblow::CommonUtilsBlock

namespace OrvaneRumblow {

void AutoHideEffect::Update() {
    _timer += engine::Time::deltaTime();
    if (_autoHideTimer <= _timer) gameObject().SetActive(false);
}

}  // namespace OrvaneRumblow

// ---- PostProcess

void PostProcess::Awake() {
    _pass = GetComponent<engine::FullScreenPass>();
    if (!_pass) _pass = gameObject().AddComponent<engine::FullScreenPass>();
}

void PostProcess::LateUpdate() {
    // Without the effect the frame goes to the screen as it was drawn: no pass, no extra draw.
    if (engine::FullScreenPass* pass = _pass.Get()) pass->material = applyEffect ? effectMat : nullptr;
}
