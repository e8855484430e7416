#pragma once
// Sound: clips made in code, sources that play them, and mixer groups whose volumes settings
// can change or mute. The back end is OpenAL Soft; with no sound device the engine goes silent
// (sources still report playing for the clip's length, so game logic that waits for a sound to
// end behaves the same), and tests can render into memory through the loopback device.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace engine {

/// Mono 16-bit samples.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, std::vector<std::int16_t> samples);
    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] int frequency() const { return _frequency; }
    [[nodiscard]] const std::vector<std::int16_t>& samples() const { return _samples; }
    /// Seconds.
    [[nodiscard]] float length() const;
    [[nodiscard]] std::uint64_t id() const { return _id; }

private:
    std::string _name;
    int _frequency;
    std::vector<std::int16_t> _samples;
    std::uint64_t _id;
};

/// The game's sounds, synthesised once and shared.
namespace Clips {
std::shared_ptr<AudioClip> EngineHum();  ///< one second, loops seamlessly
/// An engine under load, bright and buzzing, to be pitched down at low speed; loops seamlessly.
std::shared_ptr<AudioClip> EngineRev();
std::shared_ptr<AudioClip> Gunshot();
std::shared_ptr<AudioClip> Explosion();
std::shared_ptr<AudioClip> Pickup();      ///< a bright rising chime (coins)
/// The coin chime rising by a fifth (0, the same as Pickup), a fourth (1) or a major sixth (2):
/// a row of coins picked one after another rings as a little tune, not one note repeated.
std::shared_ptr<AudioClip> CoinChime(int variant);
std::shared_ptr<AudioClip> FuelPickup();  ///< a low gulp rising in pitch (fuel)
std::shared_ptr<AudioClip> Click();
}  // namespace Clips

/// A volume stage: a source's loudness is its volume × its group's × every parent's.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, AudioMixerGroup* parent) : name(std::move(name)), parent(parent) {}
    std::string name;
    AudioMixerGroup* parent;
    float volume = 1;  ///< 0..1
    bool muted = false;
    [[nodiscard]] float EffectiveVolume() const;
};

class AudioMixer {
public:
    static AudioMixerGroup& Master();
    static AudioMixerGroup& Music();
    static AudioMixerGroup& Sound();
    /// "Master", "Music", "Sound"; nullptr for other names.
    static AudioMixerGroup* Find(const std::string& name);
};

class AudioSource : public Component {
public:
    ~AudioSource() override;
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  ///< 0..1
    float pitch = 1;   ///< playback speed, > 0
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    /// nullptr plays through the Sound group.
    AudioMixerGroup* outputAudioMixerGroup = nullptr;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    [[nodiscard]] bool isPlaying() const;
    /// Seconds into the clip.
    [[nodiscard]] float time() const;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
};

enum class AudioOutput { Silent, Device, Loopback };

class AudioEngine {
public:
    /// Opens the output; Device falls back to Silent (one information line) when no device
    /// opens. Returns the output actually in use. Reopening closes the previous one.
    static AudioOutput Open(AudioOutput wanted);
    static void Close();
    [[nodiscard]] static AudioOutput output();
    /// Applies volumes and pitches and advances silent playback; once per frame with the real
    /// frame time (the presentation system calls it).
    static void Update(float unscaledDeltaSeconds);
    /// Loopback only: mixes `frames` stereo frames of 16-bit samples into `out`. Returns the
    /// frames written (0 when the output is not loopback).
    static int RenderLoopback(std::int16_t* out, int frames);
    static constexpr int kLoopbackRate = 44100;
    /// Sources currently playing.
    [[nodiscard]] static int playingCount();
};

}  // namespace engine
