/*
 * Sets volume, pitch and clip on audio sources. The engine part starts its loops silent, then each
 * frame turns the car's speed into volume and pitch through curves, keeping the rev values between
 * frames so they can ease. The clip part plays on a source taken from `_idle`, or a new one if
 * none is left, and starts a routine that puts the source back after the clip's length.
 */
#include "common/SoundEffects.h"

#include <algorithm>

#include "common/EffectRandom.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/math/Mathf.h"

using OrvaneRumblow::CommonUtilsBlock::EffectRandom;

// ---- SimpleCarEngineSound

void SimpleCarEngineSound::Start() {
    for (auto* source : {engineIdle.Get(), engineRev.Get()}) {
        if (!source) continue;
        source->volume = 0;
        source->loop = true;
        source->Play();
    }
}

void SimpleCarEngineSound::Update() {
    const float v = carspeed;
    const float k = engine::Time::deltaTime() * Lerp;
    revVolTarget = revVolCurve.Evaluate(v);
    // With Lerp at 0.95 and a 0.02 s frame, k is 0.019, so 1.9% of the gap closes. A long frame
    // can push k past 1 and overshoot; the clamp keeps the result in 0..1.
    revVol = std::clamp(engine::Mathf::LerpUnclamped(revVol, revVolTarget, k), 0.0f, 1.0f);
    revPitchTarget = revPitchCurve.Evaluate(v);
    revPitch = std::clamp(engine::Mathf::LerpUnclamped(revPitch, revPitchTarget, k), 0.0f, 1.0f);
    if (auto* rev = engineRev.Get()) {
        rev->volume = revVol;
        // A source cannot play at pitch 0; the curve's low end is authored above it.
        rev->pitch = std::max(revPitch, 0.05f);
    }
    if (auto* idle = engineIdle.Get()) {
        idle->volume = idleVolCurve.Evaluate(v);
        idle->pitch = std::max(idlePitchCurve.Evaluate(v), 0.05f);
    }
}

// ---- PlayRandomSoundClip

void PlayRandomSoundClip::PlaySound() {
    if (clips.empty()) return;
    const int count = static_cast<int>(clips.size());
    // PlaySound leaves both indices equal, so the next call redraws until they differ. Both start
    // at 0, so with several clips the first sound is not clip 0.
    if (count > 1 && randomClip == prevClip) {
        while (randomClip == prevClip) randomClip = EffectRandom::RangeInclusive(0, count - 1);
    }
    if (count == 1) randomClip = 0;
    prevClip = randomClip;
    const auto& clip = clips[static_cast<std::size_t>(randomClip)];
    if (!clip) return;
    engine::AudioSource* source = nullptr;
    // A reference that yields null is dropped for good and the next one is tried.
    while (!source && !_idle.empty()) {
        source = _idle.back().Get();
        _idle.pop_back();
    }
    if (source) {
        // Back to what a new source holds, so nothing of its last sound carries over.
        source->loop = false;
        source->mute = false;
        source->playOnAwake = false;
    } else {
        source = gameObject().AddComponent<engine::AudioSource>();
    }
    source->clip = clip;
    source->pitch = std::max(pitch + EffectRandom::Range(-pitchRandomizer, pitchRandomizer), 0.05f);
    source->volume =
        std::clamp(volume + EffectRandom::Range(-volumeRandomizer, volumeRandomizer), 0.0f, 1.0f);
    source->outputAudioMixerGroup = output;
    source->Play();
    StartRoutine(RemoveAfter(source, clip->length()));
}

int PlayRandomSoundClip::playingCount() const {
    int n = 0;
    // Counts playing sources this component did not add, too.
    for (auto* s : gameObject().GetComponents<engine::AudioSource>())
        if (s->isPlaying()) ++n;
    return n;
}

engine::Routine PlayRandomSoundClip::RemoveAfter(engine::Ref<engine::AudioSource> source, float seconds) {
    co_await engine::WaitSeconds(seconds);
    // Kept for the next sound instead of destroyed: coins and hits play one every few frames.
    if (engine::AudioSource* s = source.Get()) {
        s->Stop();
        s->clip = nullptr;
        _idle.push_back(source);
    }
}
