#pragma once
// Sounds that follow the game: an engine that blends an idle and a rev loop by the car's speed,
// and a clip picked at random (never the same twice running) with a little variation.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/audio/Audio.h"
#include "platform/math/AnimationCurve.h"

/// Two looping sources, mixed by speed: each frame the idle one takes its volume and pitch
/// straight from its curves, the rev one eases towards its curves' values.
class SimpleCarEngineSound : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> engineIdle, engineRev;
    engine::AnimationCurve revPitchCurve, revVolCurve, idlePitchCurve, idleVolCurve;  ///< of speed (m/s)
    float carspeed = 0;  ///< m/s; the car's engine feed writes it each frame
    float Lerp = 0.95f;  ///< per second: the share of the gap the rev sound closes
    float revVolTarget = 0, revPitchTarget = 0, revVol = 0, revPitch = 0;

protected:
    void Start() override;
    void Update() override;
};

class PlayRandomSoundClip : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    engine::AudioMixerGroup* output = nullptr;
    int prevClip = 0;
    int randomClip = 0;
    float pitch = 1, volume = 1;
    float volumeRandomizer = 0, pitchRandomizer = 0;

    /// Plays one clip on a source of its own; once the clip has played, the source waits for a
    /// later sound.
    /// With no clips it does nothing.
    void PlaySound();
    /// Sources still playing.
    [[nodiscard]] int playingCount() const;

private:
    engine::Routine RemoveAfter(engine::Ref<engine::AudioSource> source, float seconds);
    std::vector<engine::Ref<engine::AudioSource>> _idle;  // played out, waiting for the next sound
};
