/*
 * Checks the generated clips, the mixer groups and the playback of sources on two outputs. On the
 * silent output nothing can be heard, and a source runs out as the time of the frames passes. On
 * the loopback output a test pulls the mix itself with Listen and judges its loudness by Rms. The
 * mixer groups are shared by the whole process, so a test that changes one puts it back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/GameObject.h"
#include "platform/audio/Audio.h"
#include "PresentFixture.h"

namespace {

using namespace engine;

// Root mean square of 16-bit samples: {300, -400} gives sqrt((90000 + 160000) / 2), about 354. The
// sum is kept in a double because the squares of a long clip would overflow an int. An empty
// buffer counts as silence and avoids dividing by zero.
double Rms(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (auto v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

struct ClipCase {
    const char* name;
    std::shared_ptr<AudioClip> (*make)();
    float minSeconds, maxSeconds;
};
// GoogleTest finds PrintTo by its name and parameter types and prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, IsAudibleAndOfTheRightLength) {
    auto clip = GetParam().make();
    EXPECT_GE(clip->length(), GetParam().minSeconds);
    EXPECT_LE(clip->length(), GetParam().maxSeconds);
    // Full scale is 32767, so 1000 asks for roughly 3% of it on average over the clip.
    EXPECT_GT(Rms(clip->samples()), 1000.0);
    EXPECT_EQ(clip, GetParam().make());  // made once, shared
}

// EngineHum has equal limits and so must be exactly 1 s long; the others only need to fall within
// their range.
INSTANTIATE_TEST_SUITE_P(Clips, ClipTest,
                         ::testing::Values(ClipCase{"EngineHum", &Clips::EngineHum, 1, 1},
                                           ClipCase{"Gunshot", &Clips::Gunshot, 0.1f, 0.5f},
                                           ClipCase{"Explosion", &Clips::Explosion, 0.8f, 2},
                                           ClipCase{"Pickup", &Clips::Pickup, 0.1f, 0.5f},
                                           ClipCase{"Click", &Clips::Click, 0.01f, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameterized tests register as Clips/ClipTest, so this plain test forms a suite of its own.
TEST(ClipTest, EngineHumLoopsWithoutAClick) {
    const auto& s = Clips::EngineHum()->samples();
    // The jump from the last sample back to the first is no bigger than a normal step.
    int maxStep = 0;
    // The subtraction is done in int after promotion, so a swing from -32768 to 32767 doesn't
    // wrap.
    for (std::size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), maxStep);
}

TEST(MixerTest, GroupVolumesMultiplyAndMuteSilences) {
    AudioMixer::Master().volume = 0.5f;
    AudioMixer::Sound().volume = 0.5f;
    EXPECT_FLOAT_EQ(AudioMixer::Sound().EffectiveVolume(), 0.25f);
    AudioMixer::Music().muted = true;
    EXPECT_FLOAT_EQ(AudioMixer::Music().EffectiveVolume(), 0.0f);
    EXPECT_EQ(AudioMixer::Find("Music"), &AudioMixer::Music());
    EXPECT_EQ(AudioMixer::Find("Voices"), nullptr);
    // There is no fixture here to restore the groups. The checks above are EXPECTs, which carry on
    // after a failure, so these lines are still reached.
    AudioMixer::Master().volume = 1;
    AudioMixer::Sound().volume = 1;
    AudioMixer::Music().muted = false;
}

class SilentAudioTest : public present_testing::PresentFixture {};

TEST_F(SilentAudioTest, SilentSourcePlaysForTheClipLengthAndLoopsWhenAsked) {
    ASSERT_EQ(AudioEngine::output(), AudioOutput::Silent);
    auto* src = GameObject::Create("Gun")->AddComponent<AudioSource>();
    src->clip = Clips::Gunshot();
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // The extra 0.05 s is three frames of 1/60 s, which lets the update notice that the clip is
    // over.
    Seconds(src->clip->length() + 0.05f);
    EXPECT_FALSE(src->isPlaying());

    src->loop = true;
    src->Play();
    // Three clip lengths would have ended a source that doesn't loop, so it must have started
    // over.
    Seconds(src->clip->length() * 3);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SilentAudioTest, PitchShortensPlayback) {
    auto* src = GameObject::Create("Boom")->AddComponent<AudioSource>();
    src->clip = Clips::Explosion();
    src->pitch = 2;
    src->Play();
    // At pitch 2 the clip is used up twice as fast and ends after half its length; at pitch 1 it
    // would still be playing here.
    Seconds(src->clip->length() * 0.5f + 0.05f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SilentAudioTest, NoClipOrDestroyedSourceIsHarmless) {
    auto* obj = GameObject::Create("Empty");
    auto* src = obj->AddComponent<AudioSource>();
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    src->clip = Clips::Click();
    src->Play();
    // The source is destroyed while its click may still be playing, so the engine has to drop it
    // from its count without a Stop.
    Destroy(obj);
    Frames(2);
    EXPECT_EQ(AudioEngine::playingCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The per-frame update only looks at sources that may be playing; a source must come back under
// it whenever it plays again, however it stopped, and run out at the end of its clip.
enum class Break { PauseAFewFrames, StopAndReplay, ReplayWhilePlaying, ReplayAfterItEnded };
struct ResumeCase {
    const char* name;
    Break how;
};
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }
class SilentResume : public present_testing::PresentFixture, public ::testing::WithParamInterface<ResumeCase> {};

// Plays a quarter of the clip, breaks the playback in one of four ways and then looks just before
// and just after the expected end. A second source runs beside it, so that removing one is tried
// while the other is tracked.
TEST_P(SilentResume, PlaysOnAndEndsWithItsClip) {
    auto* src = GameObject::Create("Gun")->AddComponent<AudioSource>();
    auto* other = GameObject::Create("Other")->AddComponent<AudioSource>();
    src->clip = other->clip = Clips::Explosion();
    const float length = src->clip->length();
    src->Play();
    other->Play();
    Seconds(length * 0.25f);
    // Clip time still to come. A pause keeps the position, so this stands; the cases that call
    // Play again start from the beginning and set it to the full length.
    float left = length * 0.75f;
    switch (GetParam().how) {
        case Break::PauseAFewFrames:
            src->Pause();
            Frames(5);  // long enough for the update to drop it
            EXPECT_TRUE(!src->isPlaying());
            src->UnPause();
            break;
        case Break::StopAndReplay:
            src->Stop();
            Frames(5);
            src->Play();
            left = length;
            break;
        case Break::ReplayWhilePlaying:
            src->Play();
            left = length;
            break;
        case Break::ReplayAfterItEnded:
            Seconds(left + 0.05f);
            ASSERT_FALSE(src->isPlaying());
            src->Play();
            left = length;
            break;
    }
    Destroy(&other->gameObject());  // a source going away beside it changes nothing
    // The end is bracketed by 0.1 s on both sides: with 0.75 s left, the source must still play at
    // 0.65 s and be over at 0.85 s.
    Seconds(left - 0.1f);
    EXPECT_TRUE(src->isPlaying()) << "ended early";
    Seconds(0.2f);
    EXPECT_FALSE(src->isPlaying()) << "never ran out";
}

INSTANTIATE_TEST_SUITE_P(Sequences, SilentResume,
                         ::testing::Values(ResumeCase{"PausedAndUnpaused", Break::PauseAFewFrames},
                                           ResumeCase{"StoppedAndPlayedAgain", Break::StopAndReplay},
                                           ResumeCase{"PlayedAgainWhilePlaying", Break::ReplayWhilePlaying},
                                           ResumeCase{"PlayedAgainAfterItEnded", Break::ReplayAfterItEnded}),
                         [](const auto& info) { return std::string(info.param.name); });

// The loopback device mixes into memory, so a test can hear what a source plays.
class LoopbackAudioTest : public present_testing::PresentFixture {
protected:
    void SetUp() override {
        PresentFixture::SetUp();
        // A machine without the loopback device skips the test instead of failing it. GoogleTest
        // still runs TearDown after a skip in SetUp, so Close must cope with that.
        if (AudioEngine::Open(AudioOutput::Loopback) != AudioOutput::Loopback) GTEST_SKIP() << "no OpenAL loopback device";
    }
    void TearDown() override {
        // SilentAudioTest asserts the silent output, so the loopback device mustn't stay open
        // after its test.
        AudioEngine::Close();
        PresentFixture::TearDown();
    }
    // Renders the next stretch of the mix and returns its loudness. The length is in frames and
    // each holds a left and a right sample, so 2048 frames fill 4096 values. Rendering moves the
    // sound on, so a second call hears what follows the first.
    double Listen(int frames) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        EXPECT_EQ(AudioEngine::RenderLoopback(out.data(), frames), frames);
        return Rms(out);
    }
};

TEST_F(LoopbackAudioTest, PlayingSourceIsHeardAndStoppedOneIsNot) {
    auto* src = GameObject::Create("Engine")->AddComponent<AudioSource>();
    src->clip = Clips::EngineHum();
    src->loop = true;
    EXPECT_LT(Listen(2048), 1.0);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_GT(Listen(4096), 500.0);
    src->Stop();
    Frames(1);
    Listen(1024);  // OpenAL applies changes at the next mix and fades the cut over a few ms
    EXPECT_LT(Listen(2048), 1.0);
}

TEST_F(LoopbackAudioTest, MutedGroupSilencesItsSources) {
    auto* src = GameObject::Create("Music")->AddComponent<AudioSource>();
    src->clip = Clips::EngineHum();
    src->loop = true;
    src->outputAudioMixerGroup = &AudioMixer::Music();
    src->Play();
    const double loud = Listen(4096);
    AudioMixer::Music().muted = true;
    Listen(1024);  // OpenAL eases gain changes in over a few milliseconds
    const double muted = Listen(4096);
    // Unmuted before the checks, because the group outlives this test.
    AudioMixer::Music().muted = false;
    EXPECT_GT(loud, 500.0);
    EXPECT_LT(muted, loud * 0.01);  // 40 dB down
}

TEST_F(LoopbackAudioTest, OneShotEndsOnItsOwn) {
    auto* src = GameObject::Create("Gun")->AddComponent<AudioSource>();
    src->clip = Clips::Gunshot();
    src->Play();
    Listen(AudioEngine::kLoopbackRate);  // a whole second: longer than the shot
    // Listen moved the device past the end of the shot; a frame of the world then lets the source
    // take note of it.
    Frames(1);
    EXPECT_FALSE(src->isPlaying());
}

}  // namespace
