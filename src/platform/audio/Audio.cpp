/*
 * Synthesises the game's sounds as PCM clips and plays them through OpenAL, or only keeps their
 * time when no output is open. Play gives a source a voice in one shared engine state, and later
 * controls and queries find that voice by the source's address. Voices that may be playing are
 * also listed apart, so the per-frame update visits those alone and either passes their settings
 * to OpenAL or advances the silent clock. Opening or closing the output drops the voices, so a
 * sound must be played again afterwards. The playback state has no lock, so calls that use it must
 * not overlap.
 */
#include "platform/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/StaticState.h"

namespace engine {

namespace {
// Atomic, so clips built on different threads still get different ids.
std::atomic<std::uint64_t> g_nextClipId{1};
constexpr float kPi = 3.14159265f;
}  // namespace

// A frequency of zero or less becomes 1, so length() never divides by zero. The id, not the
// address, keys the OpenAL buffer cache, so a new clip at a freed clip's address cannot pick up
// the old sound.
AudioClip::AudioClip(std::string name, int frequency, std::vector<std::int16_t> samples)
    : _name(std::move(name)), _frequency(std::max(1, frequency)), _samples(std::move(samples)), _id(g_nextClipId++) {}

float AudioClip::length() const { return static_cast<float>(_samples.size()) / static_cast<float>(_frequency); }

// ---- synthesis

namespace Clips {
namespace {
constexpr int kRate = 22050;

// The start state is fixed, so each Noise yields the same sequence and a clip sounds the same on
// every run.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float operator()() {  // −1..1
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly: 0 gives −1, 8388608
        // gives 0, and the largest value lands just below 1.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// Scales the whole clip so its loudest sample sits at 90% of full range, whatever the synthesis
// added up to: a peak of 2.0 comes out at about 29490. The tiny starting peak keeps an all-zero
// input from dividing by zero.
std::vector<std::int16_t> ToPcm(const std::vector<float>& s) {
    float peak = 1e-6f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> out(s.size());
    const float g = 0.9f / peak * 32767.0f;
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<std::int16_t>(std::clamp(s[i] * g, -32767.0f, 32767.0f));
    return out;
}

// Fills the slot on the first call and hands out the same clip from then on; the slot's own
// reference keeps it alive. Each lambda is a type of its own, so each sound gets its own mutex,
// and a second thread asking for the same sound waits until it is made.
template <class Make>
std::shared_ptr<AudioClip> Once(std::shared_ptr<AudioClip>& slot, Make make) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!slot) slot = make();
    return slot;
}
}  // namespace

std::shared_ptr<AudioClip> EngineHum() {
    static std::shared_ptr<AudioClip> clip;
    return Once(clip, [] {
        // Whole cycles of every partial in one second, so the loop has no seam.
        std::vector<float> s(kRate);
        for (int i = 0; i < kRate; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Swings between 0.2 and 1, so the hum throbs 25 times a second without falling
            // silent.
            const float chug = 0.6f + 0.4f * std::sin(2 * kPi * 25 * t);  // cylinder firing
            // A partial added here must have a whole number of hertz: one at 55.5 Hz would end
            // half a cycle off and click at each repeat.
            s[static_cast<std::size_t>(i)] = chug * (std::sin(2 * kPi * 55 * t) + 0.5f * std::sin(2 * kPi * 110 * t) +
                                                      0.25f * std::sin(2 * kPi * 165 * t) + 0.12f * std::sin(2 * kPi * 330 * t));
        }
        return std::make_shared<AudioClip>("EngineHum", kRate, ToPcm(s));
    });
}

std::shared_ptr<AudioClip> EngineRev() {
    static std::shared_ptr<AudioClip> clip;
    return Once(clip, [] {
        // Whole cycles again; the odd harmonics of a 120 Hz buzz, firing at 60 Hz.
        std::vector<float> s(kRate);
        for (int i = 0; i < kRate; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float firing = 0.7f + 0.3f * std::sin(2 * kPi * 60 * t);
            float buzz = 0;
            // Harmonics 1, 3, 5 and 7 at strength 1/h, the start of a square wave's series: 120,
            // 360, 600 and 840 Hz.
            for (int h = 1; h <= 7; h += 2) buzz += std::sin(2 * kPi * 120 * static_cast<float>(h) * t) / static_cast<float>(h);
            s[static_cast<std::size_t>(i)] = 0.55f * firing * buzz;
        }
        return std::make_shared<AudioClip>("EngineRev", kRate, ToPcm(s));
    });
}

std::shared_ptr<AudioClip> Gunshot() {
    static std::shared_ptr<AudioClip> clip;
    return Once(clip, [] {
        const int n = kRate / 4;
        std::vector<float> s(static_cast<std::size_t>(n));
        Noise noise;
        float lp = 0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // A one-pole low-pass: lp moves half way to each new noise value. A smaller factor
            // follows more slowly and sounds darker, as in Explosion.
            lp += (noise() - lp) * 0.5f;
            // After a quarter of a second the noise has decayed to exp(-7.5), about 0.0006, so the
            // clip can end there without a click.
            s[static_cast<std::size_t>(i)] = lp * std::exp(-t * 30) + 0.8f * std::sin(2 * kPi * 110 * t) * std::exp(-t * 25);
        }
        return std::make_shared<AudioClip>("Gunshot", kRate, ToPcm(s));
    });
}

std::shared_ptr<AudioClip> Explosion() {
    static std::shared_ptr<AudioClip> clip;
    return Once(clip, [] {
        // 26460 samples, 1.2 s. The multiplication comes first because 6 / 5 alone is 1 in
        // integers.
        const int n = kRate * 6 / 5;
        std::vector<float> s(static_cast<std::size_t>(n));
        Noise noise;
        float lp = 0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            lp += (noise() - lp) * 0.08f;  // dark rumble
            // Rises from 0 to 1 over the first 5 ms, so the blast does not start with a step.
            const float attack = std::min(1.0f, t * 200);
            s[static_cast<std::size_t>(i)] = attack * (lp * 3 * std::exp(-t * 3.5f) + 0.6f * std::sin(2 * kPi * 48 * t) * std::exp(-t * 4));
        }
        return std::make_shared<AudioClip>("Explosion", kRate, ToPcm(s));
    });
}

std::shared_ptr<AudioClip> Pickup() {
    static std::shared_ptr<AudioClip> clip;
    return Once(clip, [] {
        const int n = kRate / 5;
        std::vector<float> s(static_cast<std::size_t>(n));
        float phase = 0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float f = t < 0.07f ? 880.0f : 1318.5f;  // a rising fifth
            // The phase is summed sample by sample instead of computed as f * t, so the wave runs
            // on unbroken when f jumps at 0.07 s.
            phase += 2 * kPi * f / kRate;
            s[static_cast<std::size_t>(i)] = (std::sin(phase) + 0.3f * std::sin(phase * 2)) * std::exp(-t * 8);
        }
        return std::make_shared<AudioClip>("Pickup", kRate, ToPcm(s));
    });
}

std::shared_ptr<AudioClip> CoinChime(int variant) {
    // Slot 0 stays empty, because variant 0 and numbers out of range are served by Pickup's own
    // clip.
    static std::shared_ptr<AudioClip> clips[3];
    if (variant <= 0 || variant > 2) return Pickup();
    return Once(clips[variant], [variant] {
        const float to = variant == 1 ? 1174.7f : 1480.0f;  // a fourth, a major sixth above 880 Hz
        const int n = kRate / 5;
        std::vector<float> s(static_cast<std::size_t>(n));
        float phase = 0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float f = t < 0.07f ? 880.0f : to;
            phase += 2 * kPi * f / kRate;
            s[static_cast<std::size_t>(i)] = (std::sin(phase) + 0.3f * std::sin(phase * 2)) * std::exp(-t * 8);
        }
        return std::make_shared<AudioClip>(variant == 1 ? "CoinChimeFourth" : "CoinChimeSixth", kRate, ToPcm(s));
    });
}

std::shared_ptr<AudioClip> FuelPickup() {
    static std::shared_ptr<AudioClip> clip;
    return Once(clip, [] {
        const int n = kRate / 4;
        std::vector<float> s(static_cast<std::size_t>(n));
        Noise noise;
        float phase = 0, lp = 0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // A glide from 220 to 520 Hz with a little liquid hiss: heard apart from the coin's chime.
            const float f = 220.0f + 1200.0f * t;
            // With a gliding f the phase has to be summed: sin(2π·f·t) would sweep faster than f
            // itself says.
            phase += 2 * kPi * f / kRate;
            lp += (noise() - lp) * 0.15f;
            const float attack = std::min(1.0f, t * 120);
            s[static_cast<std::size_t>(i)] = attack * (std::sin(phase) * 0.8f + lp * 0.5f) * std::exp(-t * 9);
        }
        return std::make_shared<AudioClip>("FuelPickup", kRate, ToPcm(s));
    });
}

std::shared_ptr<AudioClip> Click() {
    static std::shared_ptr<AudioClip> clip;
    return Once(clip, [] {
        const int n = kRate / 25;
        std::vector<float> s(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // At the clip's end, 0.04 s, the decay is exp(-6), about 0.0025, so the cut is not
            // heard.
            s[static_cast<std::size_t>(i)] = std::sin(2 * kPi * 2000 * t) * std::exp(-t * 150);
        }
        return std::make_shared<AudioClip>("Click", kRate, ToPcm(s));
    });
}
}  // namespace Clips

// ---- mixer

float AudioMixerGroup::EffectiveVolume() const {
    // Multiplies up the parent chain, which must end in nullptr. A group at 0.5 under a master at
    // 0.5 gives 0.25, and one muted group anywhere on the way gives 0. Each stage is clamped, so
    // none can amplify.
    float v = 1;
    for (const AudioMixerGroup* g = this; g; g = g->parent) v *= g->muted ? 0.0f : std::clamp(g->volume, 0.0f, 1.0f);
    return v;
}

AudioMixerGroup& AudioMixer::Master() {
    static AudioMixerGroup g("Master", nullptr);
    return g;
}
AudioMixerGroup& AudioMixer::Music() {
    // Taking Master's address here builds Master first, whichever group is asked for first.
    static AudioMixerGroup g("Music", &Master());
    return g;
}
AudioMixerGroup& AudioMixer::Sound() {
    static AudioMixerGroup g("Sound", &Master());
    return g;
}
AudioMixerGroup* AudioMixer::Find(const std::string& name) {
    // The match is exact, including case.
    for (AudioMixerGroup* g : {&Master(), &Music(), &Sound()})
        if (g->name == name) return g;
    return nullptr;
}

namespace {
// A group muted by one test (or one launch in a host that resets) must not silence the next.
StaticReset g_mixerReset{[] {
    for (AudioMixerGroup* g : {&AudioMixer::Master(), &AudioMixer::Music(), &AudioMixer::Sound()}) {
        g->volume = 1;
        g->muted = false;
    }
}};
}  // namespace

// ---- engine

namespace {

// What the engine knows of one source's playback. It holds its own reference to the clip, so
// giving the source another clip changes nothing until the next Play.
struct Voice {
    ALuint source = 0;  // 0 when silent
    std::shared_ptr<AudioClip> clip;
    bool playing = false;
    bool paused = false;
    bool sounding = false;  // in EngineState::sounding
    double position = 0;  // seconds, silent playback only
};

// The single state behind the engine and its sources. The pointers in `sounding` lead into
// `voices`, so an entry must leave the list before its voice is erased.
struct EngineState {
    AudioOutput output = AudioOutput::Silent;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::unordered_map<const AudioSource*, Voice> voices;
    // The voices that may be playing, for the per-frame update: every source that ever played
    // keeps its voice, and most are silent at any time. A voice's place in the map stays put.
    std::vector<std::pair<const AudioSource*, Voice*>> sounding;
    std::unordered_map<std::uint64_t, ALuint> buffers;  // by clip id
};

EngineState& E() {
    static EngineState e;
    return e;
}

// The flag tells whether the voice is listed without a search, and keeps a source that is played
// repeatedly from being listed twice. Flag and list have to change together.
void MarkSounding(const AudioSource* src, Voice& v) {
    if (v.sounding) return;
    v.sounding = true;
    E().sounding.emplace_back(src, &v);
}

// Overwrites the entry with the last one and shortens the list, so its order means nothing. The
// voice's flag is left alone, since the caller erases the voice next.
void ForgetSounding(const AudioSource* src) {
    auto& list = E().sounding;
    const auto it = std::find_if(list.begin(), list.end(), [src](const auto& entry) { return entry.first == src; });
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// True for both a sound device and the loopback; false means voices run on the silent clock.
bool Real() { return E().context != nullptr; }

// Uploads a clip the first time it is played and reuses that buffer for every source playing it.
// Needs a current context. Buffers stay until Close, even when their clip is gone.
ALuint BufferFor(const AudioClip& clip) {
    auto& e = E();
    if (auto it = e.buffers.find(clip.id()); it != e.buffers.end()) return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    // The size is in bytes: 22050 samples make 44100.
    alBufferData(b, AL_FORMAT_MONO16, clip.samples().data(), static_cast<ALsizei>(clip.samples().size() * sizeof(std::int16_t)),
                 clip.frequency());
    e.buffers[clip.id()] = b;
    return b;
}

// Copies the source's settings to its OpenAL source; a silent voice has none and is skipped. A
// source at 0.5 in a Sound group at 0.8 under a Master at 0.5 gets a gain of 0.2. The pitch is
// kept above zero and within the same limits the silent clock uses, so both run equally fast.
void Apply(const AudioSource& s, Voice& v) {
    if (!v.source) return;
    const AudioMixerGroup& g = s.outputAudioMixerGroup ? *s.outputAudioMixerGroup : AudioMixer::Sound();
    alSourcef(v.source, AL_GAIN, s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * g.EffectiveVolume());
    alSourcef(v.source, AL_PITCH, std::clamp(s.pitch, 0.01f, 8.0f));
    alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
}

// Clears the handle after deleting it, so a second call does nothing.
void ReleaseVoice(Voice& v) {
    if (v.source) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
        v.source = 0;
    }
}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AudioOutput AudioEngine::Open(AudioOutput wanted) {
    Close();
    auto& e = E();
    if (wanted == AudioOutput::Silent) return e.output = AudioOutput::Silent;
    // OpenAL Soft writes every failed back-end probe to stderr; the fallback below already says
    // what happened, once. A user who sets the variable still gets the full log.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // ALSA itself prints a screenful when a machine has no sound card; the one line below is enough.
    snd_lib_error_set_handler(QuietAlsa);
    if (wanted == AudioOutput::Device) {
        // nullptr asks for the system's default device.
        e.device = alcOpenDevice(nullptr);
        if (!e.device) {
            Log::Info("Audio: no sound device, playing silently");
            return e.output = AudioOutput::Silent;
        }
        e.context = alcCreateContext(e.device, nullptr);
    } else {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            Log::Info("Audio: no loopback device, playing silently");
            return e.output = AudioOutput::Silent;
        }
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        e.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        // If either function is not found, the context stays null and the shared check below
        // closes whatever was opened.
        e.device = openLoopback ? openLoopback(nullptr) : nullptr;
        if (e.device && e.renderSamples) {
            // Pairs of name and value ended by 0. They fix the layout that RenderLoopback writes:
            // two 16-bit samples per frame.
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                    ALC_FREQUENCY, kLoopbackRate, 0};
            e.context = alcCreateContext(e.device, attrs);
        }
    }
    if (!e.context || !alcMakeContextCurrent(e.context)) {
        Log::Info("Audio: the sound device would not start, playing silently");
        // Close also sets the output to Silent, which is what the next line returns.
        Close();
        return e.output;
    }
    return e.output = wanted;
}

void AudioEngine::Close() {
    auto& e = E();
    // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
    // uses. The context must still be current for both.
    for (auto& [src, v] : e.voices) {
        ReleaseVoice(v);
        v.playing = false;
    }
    // Both are emptied together, as the list points into the map. Afterwards every source reports
    // not playing, at time 0.
    e.voices.clear();
    e.sounding.clear();
    if (e.context) {
        for (auto& [id, b] : e.buffers) alDeleteBuffers(1, &b);
        // A context is detached before it is destroyed, and its device is closed last.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(e.context);
    }
    e.buffers.clear();
    if (e.device) alcCloseDevice(e.device);
    e.context = nullptr;
    e.device = nullptr;
    e.renderSamples = nullptr;
    e.output = AudioOutput::Silent;
}

AudioOutput AudioEngine::output() { return E().output; }

void AudioEngine::Update(float dt) {
    auto& list = E().sounding;
    for (std::size_t i = 0; i < list.size();) {
        const AudioSource* src = list[i].first;
        Voice& v = *list[i].second;
        // The last entry moves into this place and i does not advance, so the moved one is looked
        // at next. A paused voice keeps its position while off the list.
        if (!v.playing || v.paused) {  // stopped or paused since: off the list until it plays again
            v.sounding = false;
            list[i] = list.back();
            list.pop_back();
            continue;
        }
        ++i;
        if (v.source) {
            Apply(*src, v);
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // A voice found finished here stays on the list until the next update removes it.
            if (state == AL_STOPPED) v.playing = false;
        } else if (v.clip) {
            // The position is in clip time: a 0.02 s frame at pitch 2 moves it by 0.04 s.
            v.position += static_cast<double>(dt) * std::clamp(src->pitch, 0.01f, 8.0f);
            const double len = v.clip->length();
            if (v.position >= len) {
                // The remainder carries over: at 1.25 s in a 1 s loop, play goes on from 0.25 s.
                // An empty clip ends even when looping, since fmod by zero is not a number.
                if (src->loop && len > 0) v.position = std::fmod(v.position, len);
                else v.playing = false;
            }
        }
    }
}

int AudioEngine::RenderLoopback(std::int16_t* out, int frames) {
    auto& e = E();
    if (e.output != AudioOutput::Loopback || !e.renderSamples || frames <= 0) return 0;
    // Settings changed since the last Update still count in this mix. `out` needs room for 2 *
    // frames samples.
    for (auto& [src, v] : e.voices) Apply(*src, v);
    e.renderSamples(e.device, out, frames);
    return frames;
}

int AudioEngine::playingCount() {
    int n = 0;
    // Goes through every voice, not just the listed ones, and asks each source, so a sound that
    // ended since the last Update is not counted.
    for (auto& [src, v] : E().voices) n += src->isPlaying() ? 1 : 0;
    return n;
}

// ---- source

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    // Creates the voice on the first Play; the other methods only look one up and do nothing
    // without it. Playing again restarts from the beginning.
    auto& v = E().voices[this];
    v.clip = clip;
    v.paused = false;
    v.position = 0;
    if (!clip) {
        v.playing = false;
        return;
    }
    v.playing = true;
    // Comes before the check for a real output, because a silent voice needs Update to move its
    // clock.
    MarkSounding(this, v);
    if (!Real()) return;
    if (!v.source) alGenSources(1, &v.source);
    // OpenAL does not accept a new buffer on a source that is playing, so it is stopped first.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(*clip)));
    Apply(*this, v);
    alSourcePlay(v.source);
}

void AudioSource::Stop() {
    auto it = E().voices.find(this);
    if (it == E().voices.end()) return;
    if (it->second.source) alSourceStop(it->second.source);
    // The voice and its OpenAL source are kept for the next Play; Update takes the voice off the
    // list.
    it->second.playing = false;
    it->second.position = 0;
}

void AudioSource::Pause() {
    auto it = E().voices.find(this);
    if (it == E().voices.end() || !it->second.playing) return;
    // `playing` stays true during a pause, so whoever reads it has to check `paused` as well.
    it->second.paused = true;
    if (it->second.source) alSourcePause(it->second.source);
}

void AudioSource::UnPause() {
    auto it = E().voices.find(this);
    if (it == E().voices.end() || !it->second.paused) return;
    it->second.paused = false;
    // Update may have dropped the voice during the pause. If it has not run since, the flag
    // prevents a second entry.
    MarkSounding(this, it->second);
    if (it->second.source) alSourcePlay(it->second.source);
}

bool AudioSource::isPlaying() const {
    auto it = E().voices.find(this);
    if (it == E().voices.end() || !it->second.playing || it->second.paused) return false;
    // Asks OpenAL directly, so the end of a sound shows before the next Update notices it.
    if (it->second.source) {
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    return true;
}

float AudioSource::time() const {
    auto it = E().voices.find(this);
    if (it == E().voices.end()) return 0;
    if (it->second.source) {
        ALfloat t = 0;
        alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
        return t;
    }
    return static_cast<float>(it->second.position);
}

void AudioSource::OnDisable() { Stop(); }

// Covers a source destroyed without OnDestroy having run. Voices are keyed by address, so one left
// behind would be taken over by a later source at the same place. After an earlier OnDestroy the
// second call finds nothing.
AudioSource::~AudioSource() { OnDestroy(); }

void AudioSource::OnDestroy() {
    auto it = E().voices.find(this);
    if (it == E().voices.end()) return;
    ReleaseVoice(it->second);
    // Must come before the erase, which frees the voice the list entry points to.
    if (it->second.sounding) ForgetSounding(this);
    E().voices.erase(it);
}

}  // namespace engine
