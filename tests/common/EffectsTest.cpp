// The decorations' timing: spins per frame, pauses and wobbles, pulses, self-hiding, scrolling,
// random bursts, the engine's blend by speed and the random clip that never repeats.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "common/MotionEffects.h"
#include "common/SoundEffects.h"
#include "common/SurfaceEffects.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/math/Mathf.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using namespace OrvaneRumblow;
using namespace OrvaneRumblow::CommonUtilsBlock;

class EffectsTest : public testing_support::WorldFixture {
protected:
    // Built switched off and switched on once set up, as a template's objects wake: a component
    // added to a live object is enabled before its fields can be set.
    static GameObject* Off(const char* name, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        o->SetActive(false);
        return o;
    }
    // Yaw in degrees, unwound over a run of small steps.
    static float Yaw(const Transform& t) { return Quat::ToEuler(t.rotation()).y; }
};

TEST_F(EffectsTest, RotationIsPerFrameNotPerSecond) {
    struct Case {
        float fps;
        float degreesInOneSecond;
    };
    for (const Case c : {Case{60, 60}, Case{30, 30}}) {
        SCOPED_TRACE(c.fps);
        GameObject* o = GameObject::Create("Coin");
        auto* spin = o->AddComponent<RotateAroundSelf>();
        spin->_speed = 1;
        float turned = 0, last = Yaw(o->transform());
        for (int i = 0; i < static_cast<int>(c.fps); ++i) {
            Frames(1, 1.0f / c.fps);
            const float now = Yaw(o->transform());
            turned += Mathf::DeltaAngle(last, now);
            last = now;
        }
        // One frame of turning happens as it is enabled.
        EXPECT_NEAR(turned, c.degreesInOneSecond, 1.01f);
        spin->SetEnabled(false);
        const float stopped = Yaw(o->transform());
        Frames(10);
        EXPECT_FLOAT_EQ(Yaw(o->transform()), stopped) << "disabled, it stands still";
        // Given back to a pool and taken out again: turned as it was built, then spinning.
        spin->SetEnabled(true);
        o->SetActive(false);
        o->SetActive(true);
        EXPECT_NEAR(Mathf::DeltaAngle(0, Yaw(o->transform())), 1.0f, 0.01f) << "one frame's turn from rest";
        Destroy(o);
    }
}

TEST_F(EffectsTest, PausedRotationSlowsWobblesAndComesBackToRestWhenReused) {
    GameObject* root = Off("FuelCan");
    GameObject* can = GameObject::Create("Spin", &root->transform());
    can->transform().SetLocalPosition({0, 0.5f, 0});
    auto* spin = can->AddComponent<RotateAroundSelfWithPauses>();
    spin->_speed = 5;
    spin->_slowSpeed = 0;
    spin->_minDelay = spin->_maxDelay = 0.5f;
    spin->_stopTimeMin = spin->_stopTimeMax = 0.5f;
    spin->_shakeAmountPerAxis = {0.01f, 0, 0};
    root->SetActive(true);
    // Spinning phase: 5° every frame.
    Frames(10);
    float last = Yaw(can->transform());
    Frames(1);
    EXPECT_NEAR(Mathf::DeltaAngle(last, Yaw(can->transform())), 5.0f, 0.01f);
    // Slow phase (after 0.5 s): no turning, wobbling sideways.
    Seconds(0.5f);
    EXPECT_TRUE(spin->shaking());
    last = Yaw(can->transform());
    Frames(3);
    EXPECT_NEAR(Mathf::DeltaAngle(last, Yaw(can->transform())), 0.0f, 0.01f);
    EXPECT_NE(can->transform().localPosition().x, 0.0f);
    // And back to spinning after the stop time.
    Seconds(0.6f);
    last = Yaw(can->transform());
    Frames(1);
    EXPECT_NEAR(Mathf::DeltaAngle(last, Yaw(can->transform())), 5.0f, 0.01f);
    // Given back to a pool mid-wobble and taken out again: at rest where it was built.
    Seconds(0.45f);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(spin->shaking());
    EXPECT_EQ(can->transform().localPosition(), Vector3(0, 0.5f, 0));
}

TEST_F(EffectsTest, ScalePulseIsATrianglePeakingHalfwayAroundOne) {
    GameObject* o = GameObject::Create("Pulse");
    o->transform().SetLocalScale(Vector3(2));  // the pulse is around 1, whatever it was built at
    auto* pulse = o->AddComponent<ScalePulse>();
    pulse->multiplier = 0.1f;
    pulse->time = 1;
    struct Sample {
        float at;  // s since enabled
        float scale;
    };
    float elapsed = 0;
    for (const Sample s : {Sample{0.25f, 1.05f}, Sample{0.5f, 1.1f}, Sample{0.75f, 1.05f}, Sample{1.0f, 1.0f},
                           Sample{1.5f, 1.1f}}) {
        const int frames = static_cast<int>(std::lround((s.at - elapsed) * 60));
        Frames(frames);
        elapsed = s.at;
        EXPECT_NEAR(o->transform().localScale().x, s.scale, 0.02f) << "at " << s.at << " s";
    }
    pulse->SetEnabled(false);
    const Vector3 held = o->transform().localScale();
    Frames(5);
    EXPECT_EQ(o->transform().localScale(), held) << "disabled, the scale stays where it was";
    EXPECT_EQ(pulse->orgScale, Vector3(2));
}

TEST_F(EffectsTest, AutoHideSwitchesOffAfterItsTimeOnEveryActivation) {
    GameObject* o = GameObject::Create("Flash");
    o->AddComponent<AutoHideEffect>()->_autoHideTimer = 0.5f;
    for (int activation = 0; activation < 2; ++activation) {
        SCOPED_TRACE(activation);
        o->SetActive(true);
        Seconds(0.45f);
        EXPECT_TRUE(o->activeSelf());
        Seconds(0.1f);
        EXPECT_FALSE(o->activeSelf());
    }
}

TEST_F(EffectsTest, UVScrollerMovesTheOffsetAtItsRateAndNeedsAMaterial) {
    GameObject* river = Off("River");
    auto mat = std::make_shared<Material>("Flow", ShaderKind::Unlit);
    auto* scroll = river->AddComponent<UVScroller>();
    scroll->scrollMaterial = mat;
    scroll->frameRate = 0.05f;
    scroll->direction = {0.5f, -1};
    river->SetActive(true);
    Seconds(1.0f);
    // 1 s of 0.05 s steps, each 0.05 × direction, give or take a step of frame timing.
    const Vector2 off = mat->GetTextureOffset("_MainTex");
    EXPECT_NEAR(off.x, 0.5f, 0.5f * 0.05f + 1e-3f);
    EXPECT_NEAR(off.y, -1.0f, 0.05f + 1e-3f);
    river->SetActive(false);
    Seconds(0.5f);
    EXPECT_EQ(mat->GetTextureOffset("_MainTex"), off) << "switched off, it stops";

    // Its own renderer's material when none is set: a copy, not the shared one.
    GameObject* own = Off("Own");
    auto shared = std::make_shared<Material>("Shared", ShaderKind::Unlit);
    auto* renderer = own->AddComponent<MeshRenderer>(nullptr, shared);
    auto* ownScroll = own->AddComponent<UVScroller>();
    ownScroll->direction = {1, 0};
    own->SetActive(true);
    Seconds(0.5f);
    EXPECT_GT(renderer->sharedMaterial()->GetTextureOffset("_MainTex").x, 0.3f);
    EXPECT_EQ(shared->GetTextureOffset("_MainTex").x, 0.0f);

    // None at all: an error per enabling, and nothing runs.
    GameObject* bare = GameObject::Create("Bare");
    auto* none = bare->AddComponent<UVScroller>();
    Frames(3);
    bare->SetActive(false);
    bare->SetActive(true);
    Frames(3);
    int errors = 0;
    for (const auto& e : log.Entries()) errors += e.message == "Scroll material not set";
    EXPECT_EQ(errors, 2);
    EXPECT_FALSE(none->isRunning());
}

TEST_F(EffectsTest, ParticleBurstsComeAtRandomIntervalsWithinTheirBounds) {
    GameObject* o = Off("River");
    auto* a = GameObject::Create("A", &o->transform())->AddComponent<ParticleSystem>();
    auto* b = GameObject::Create("B", &o->transform())->AddComponent<ParticleSystem>();
    for (auto* ps : {a, b}) {
        ps->main.startLifetime = {100, 100};  // they stay, so the counts add up
        ps->main.startSpeed = {0, 0};
    }
    auto* interval = o->AddComponent<ParticleRandomInterval>();
    interval->minWaitTime = 0.2f;
    interval->maxWaitTime = 0.4f;
    interval->minParticles = 2;
    interval->maxParticles = 4;
    interval->ParticleSystems = {a, b};
    o->SetActive(true);
    Seconds(0.19f);
    EXPECT_EQ(a->particleCount(), 0) << "nothing before the shortest wait";
    Seconds(2.0f);
    // 2.2 s holds 5 to 11 waits of 0.2-0.4 s, each 2-4 particles.
    for (auto* ps : {a, b}) {
        EXPECT_GE(ps->particleCount(), 5 * 2);
        EXPECT_LE(ps->particleCount(), 11 * 4);
    }
    // A pooled river shown again bubbles again.
    o->SetActive(false);
    a->Clear();
    o->SetActive(true);
    Seconds(0.5f);
    EXPECT_GT(a->particleCount(), 0);
}

TEST_F(EffectsTest, EngineSoundFollowsSpeedRevEasedIdleAtOnce) {
    AudioEngine::Open(AudioOutput::Silent);
    GameObject* car = GameObject::Create("Car");
    auto* idle = GameObject::Create("Idle", &car->transform())->AddComponent<AudioSource>();
    auto* rev = GameObject::Create("Rev", &car->transform())->AddComponent<AudioSource>();
    idle->clip = rev->clip = Clips::EngineHum();
    auto* sound = car->AddComponent<SimpleCarEngineSound>();
    sound->engineIdle = idle;
    sound->engineRev = rev;
    sound->idleVolCurve = AnimationCurve::Linear(0, 0.5f, 30, 0.1f);
    sound->idlePitchCurve = AnimationCurve::Linear(0, 0.8f, 30, 1.2f);
    sound->revVolCurve = AnimationCurve::Linear(0, 0, 30, 0.6f);
    sound->revPitchCurve = AnimationCurve::Linear(0, 0.4f, 30, 1.0f);
    sound->Lerp = 2;
    Frames(1);
    EXPECT_TRUE(idle->isPlaying());
    EXPECT_TRUE(rev->isPlaying());
    struct Case {
        float speed;
        float idleVolume, idlePitch, revVolume, revPitch;  // where the rev sound settles
    };
    for (const Case c :
         {Case{0, 0.5f, 0.8f, 0, 0.4f}, Case{15, 0.3f, 1.0f, 0.3f, 0.7f}, Case{30, 0.1f, 1.2f, 0.6f, 1.0f}}) {
        SCOPED_TRACE(c.speed);
        sound->carspeed = c.speed;
        const float revBefore = sound->revVol;
        Frames(1);
        // The idle sound jumps to its curve at once; the rev sound only moves a step towards it.
        EXPECT_NEAR(idle->volume, c.idleVolume, 1e-3f);
        EXPECT_NEAR(idle->pitch, c.idlePitch, 1e-3f);
        if (std::abs(revBefore - c.revVolume) > 0.05f) {
            EXPECT_GT(std::abs(rev->volume - c.revVolume), 0.02f);
        }
        Seconds(5);
        EXPECT_NEAR(rev->volume, c.revVolume, 0.01f);
        EXPECT_NEAR(rev->pitch, c.revPitch, 0.01f);
    }
    AudioEngine::Close();
}

TEST_F(EffectsTest, RandomClipNeverRepeatsAndReusesItsPlayedOutSources) {
    AudioEngine::Open(AudioOutput::Silent);
    GameObject* o = GameObject::Create("Sounds");
    auto* player = o->AddComponent<PlayRandomSoundClip>();
    player->clips = {Clips::Click(), Clips::Pickup(), Clips::Gunshot()};
    std::set<int> heard;
    int previous = -1;
    for (int i = 0; i < 40; ++i) {
        player->PlaySound();
        EXPECT_NE(player->prevClip, previous) << "call " << i;
        previous = player->prevClip;
        heard.insert(previous);
    }
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(static_cast<int>(o->GetComponents<AudioSource>().size()), 40)
        << "overlapping calls each get a source";
    Seconds(3);
    EXPECT_EQ(player->playingCount(), 0) << "every clip has played out";
    for (AudioSource* s : o->GetComponents<AudioSource>()) EXPECT_EQ(s->clip, nullptr) << "a played-out source lets its clip go";

    // A played-out source is handed the next sound as a new one would be: whatever was left
    // set on it does not carry over.
    for (AudioSource* s : o->GetComponents<AudioSource>()) {
        s->loop = true;
        s->mute = true;
        s->playOnAwake = true;
    }

    // One clip: it always plays. None: nothing happens.
    player->clips = {Clips::Click()};
    for (int i = 0; i < 3; ++i) {
        player->PlaySound();
        EXPECT_EQ(player->prevClip, 0);
    }
    EXPECT_EQ(static_cast<int>(o->GetComponents<AudioSource>().size()), 40) << "played-out sources are reused";
    EXPECT_EQ(player->playingCount(), 3);
    int fresh = 0;
    for (AudioSource* s : o->GetComponents<AudioSource>()) {
        if (!s->isPlaying()) continue;
        EXPECT_EQ(s->clip, Clips::Click());
        EXPECT_FALSE(s->loop);
        EXPECT_FALSE(s->mute);
        EXPECT_FALSE(s->playOnAwake);
        EXPECT_GT(s->volume, 0.0f);
        ++fresh;
    }
    EXPECT_EQ(fresh, 3);
    player->clips.clear();
    Frames(1);
    const auto before = o->GetComponents<AudioSource>().size();
    player->PlaySound();
    EXPECT_EQ(o->GetComponents<AudioSource>().size(), before);
    AudioEngine::Close();
}

}  // namespace
