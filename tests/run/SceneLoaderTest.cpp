/*
 * Runs the scene loader's routine frame by frame and checks the order and timing of what it does
 * to the scenes and the fade. The fixture starts with a base scene and an active scene on top of
 * it, and its handlers write scene and animator events into a log with the frame they happened in.
 * A test adds a fade if it needs one, starts a change through Go, advances the world with Frames
 * or Seconds, and then reads the log, the scene list and the done flag. Scenes, time scale and the
 * loader instance are global state, so setup has to come before the change is started.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "run/SceneLoader.h"
#include "support/WorldFixture.h"

namespace {

using OrvaneRumblow::MenuTransition;
using OrvaneRumblow::SceneLoader;
using OrvaneRumblow::TransitionType;
using engine::SceneManager;

// Something that outlives the scenes: routines started here see the loader's routine end.
class Host : public engine::Behaviour {};

// Waits for the inner routine and then sets the flag, so done becomes true when the loader's work
// has ended and not when it was started. The flag is written through a pointer, so it must outlive
// the routine; here it is a fixture member.
engine::Routine RunAndMark(engine::Routine inner, bool* done) {
    co_await inner;
    *done = true;
}

class SceneLoaderTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The creation callback keeps the bare pointer, which stays valid because the names are
        // string literals. Loading "To" creates an object called "ToObject".
        for (const char* name : {"Base", "From", "To"})
            SceneManager::RegisterScene(name, [name](engine::Scene&) { engine::GameObject::Create(std::string(name) + "Object"); });
        SceneManager::LoadScene("Base");
        SceneManager::SetActiveScene(*SceneManager::LoadScene("From", engine::LoadSceneMode::Additive));
        // The handlers are added after Base and From were loaded, so the log starts empty of setup
        // events and FrameOf("loaded ...") finds what the test itself caused.
        SceneManager::sceneLoaded().Add([this](engine::Scene& s, engine::LoadSceneMode mode) {
            Note("loaded " + s.name() + (mode == engine::LoadSceneMode::Additive ? " additively" : " alone"));
        });
        SceneManager::sceneUnloaded().Add([this](engine::Scene& s) { Note("unloaded " + s.name()); });
        SceneManager::activeSceneChanged().Add([this](engine::Scene*, engine::Scene& s) { Note("active " + s.name()); });
        engine::GameObject* host = engine::GameObject::Create("Host");
        // The change unloads From while RunAndMark is still waiting on this host. If the host went
        // with the scene, done could not report the end of the routine.
        engine::DontDestroyOnLoad(*host);
        _host = host->AddComponent<Host>();
    }

    // Pushes to both lists together, because FrameOf uses an index found in events to read frames.
    void Note(const std::string& what) {
        events.push_back(what);
        frames.push_back(engine::Time::frameCount());
    }
    // Gives the frame of the first matching entry. If there is none, it records a failure and
    // returns 0, so the test goes on but is already marked as failed.
    [[nodiscard]] std::uint64_t FrameOf(const std::string& what) const {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] == what) return frames[i];
        ADD_FAILURE() << "never happened: " << what;
        return 0;
    }
    [[nodiscard]] static bool Loaded(const char* name) { return SceneManager::GetSceneByName(name) != nullptr; }

    // A fade with the two states a transition animator needs; the entered states are recorded.
    engine::Animator& AddFade(TransitionType type, float startTime, float endTime) {
        auto* animator = SceneLoader::Instance().gameObject().AddComponent<engine::Animator>();
        animator->AddState({"Clear", 0, false, "", {}});
        animator->AddState({"FadeIn", 0.2f, false, "", {}});
        animator->AddState({"FadeOut", 0.2f, false, "", {}});
        animator->AddTransition({"", SceneLoader::c_startTrigger, "FadeIn"});
        animator->AddTransition({"", SceneLoader::c_endTrigger, "FadeOut"});
        // The entry text is what the tests search for, for example "animator FadeOut", so the
        // state names above must match those strings.
        animator->onStateEntered.Add([this](const std::string& state) { Note("animator " + state); });
        MenuTransition t;
        t.TransitionAnimator = animator;
        t.StartTime = startTime;
        t.EndTime = endTime;
        t.TransitionType = type;
        // The list receives a copy, so the fields have to be filled in before this line.
        SceneLoader::Instance().Transitions.push_back(t);
        return *animator;
    }

    // Starts a change from From to the given scene and returns without waiting for it to finish;
    // the caller must advance frames afterwards. The target's name is passed twice, around the
    // scene that is left.
    void Go(const char* to, float waitTime, TransitionType in, TransitionType out) {
        SceneLoader& loader = SceneLoader::Instance();
        _host->StartRoutine(RunAndMark(loader.LoadSceneAsync(to, "From", to, waitTime, in, out), &done));
    }

    std::vector<std::string> events;
    std::vector<std::uint64_t> frames;
    bool done = false;

private:
    engine::Ref<Host> _host;
};

TEST_F(SceneLoaderTest, LoadsBesideUnloadsThenActivatesAFrameLater) {
    Go("To", 0, TransitionType::None, TransitionType::None);
    Frames(10);
    ASSERT_TRUE(done);
    EXPECT_TRUE(Loaded("To"));
    EXPECT_FALSE(Loaded("From"));
    EXPECT_TRUE(Loaded("Base"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "To");

    // The frame numbers are compared strictly, so two steps falling in the same frame would fail
    // the checks even if their order were right.
    const auto loaded = FrameOf("loaded To additively");
    const auto unloaded = FrameOf("unloaded From");
    const auto activated = FrameOf("active To");
    EXPECT_LT(loaded, unloaded) << "the old scene stays until the new one is in";
    EXPECT_GT(activated, unloaded) << "one frame passes between the unload and the activation";
}

TEST_F(SceneLoaderTest, MissingTransitionSkipsTheAnimationAndItsWait) {
    // The fade is registered as Crossfade but the change asks for None. Its five-second times act
    // as a trap: ten frames are far shorter, so done would still be false if the loader used it.
    engine::Animator& fade = AddFade(TransitionType::Crossfade, 5, 5);
    Go("To", 0, TransitionType::None, TransitionType::None);
    Frames(10);
    EXPECT_TRUE(done);
    EXPECT_TRUE(Loaded("To"));
    EXPECT_EQ(fade.currentState(), "Clear");
    EXPECT_FALSE(fade.IsTriggerSet(SceneLoader::c_startTrigger));
    EXPECT_FALSE(fade.IsTriggerSet(SceneLoader::c_endTrigger));
}

TEST_F(SceneLoaderTest, CrossfadeCoversTheScreenForItsStartTimeBeforeLoading) {
    AddFade(TransitionType::Crossfade, 0.5f, 0.25f);
    Go("To", 0, TransitionType::Crossfade, TransitionType::Crossfade);
    // The fade in takes 0.5 s, so nothing is loaded at 0.45 s. At 0.75 s the scene is in, but the
    // 0.25 s end time began after the change and is still running; by 1.05 s it is over.
    Seconds(0.45f);
    EXPECT_FALSE(Loaded("To")) << "loading waits for the fade to cover the screen";
    EXPECT_TRUE(Loaded("From"));
    Seconds(0.3f);
    EXPECT_TRUE(Loaded("To"));
    EXPECT_FALSE(done) << "the routine lasts the end time after the change";
    Seconds(0.3f);
    EXPECT_TRUE(done);

    EXPECT_LT(FrameOf("animator FadeIn"), FrameOf("loaded To additively"));
    // Equality is allowed here because the fade out may begin in the very frame of the activation,
    // while the fade in must start in an earlier frame than the load.
    EXPECT_GE(FrameOf("animator FadeOut"), FrameOf("active To"));
}

struct HoldCase {
    const char* name;
    float releaseAfter;  // seconds after the start; a hold never released is given up on
    float uncoveredBy;   // when the fade out has begun at the latest
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class SceneLoaderHoldTest : public SceneLoaderTest, public ::testing::WithParamInterface<HoldCase> {};

// A scene still setting itself up holds the fade over it; one that never says it is done is
// uncovered anyway after the longest hold, with a warning, rather than left dark for good.
TEST_P(SceneLoaderHoldTest, TheFadeOutWaitsForTheNewSceneToReleaseItsHold) {
    // With both times at zero, the hold is what delays the fade out.
    AddFade(TransitionType::Crossfade, 0, 0);
    // The hold is taken while the scene is being created, before the loader gets to the fade out.
    // Nothing in the scene releases it; the loop below does so in one of the cases.
    SceneManager::RegisterScene("Slow", [](engine::Scene&) { SceneLoader::Instance().HoldTransitionOut(); });
    SceneLoader& loader = SceneLoader::Instance();
    Go("Slow", 0, TransitionType::Crossfade, TransitionType::Crossfade);
    float t = 0;
    bool released = false;
    // Stops at the fade out, or half a second past the latest allowed moment, so a fade that never
    // lifts fails the test instead of looping forever.
    while (t < GetParam().uncoveredBy + 0.5f && std::find(events.begin(), events.end(), "animator FadeOut") == events.end()) {
        // A negative releaseAfter means the hold is never released, and the flag keeps the release
        // to a single call.
        if (!released && GetParam().releaseAfter >= 0 && t >= GetParam().releaseAfter) {
            EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Slow") << "held before it was active";
            loader.ReleaseTransitionOut();
            released = true;
        }
        Frames(1);
        t += 1.0f / 60.0f;
    }
    ASSERT_NE(std::find(events.begin(), events.end(), "animator FadeOut"), events.end()) << "never uncovered";
    // For the released case t must lie between 1.0 and 1.2 s. For the other it must lie between
    // 0.1 s under and 0.2 s over the longest hold, a margin for counting time in whole frames.
    EXPECT_GE(t, GetParam().releaseAfter >= 0 ? GetParam().releaseAfter : SceneLoader::c_longestHoldSeconds - 0.1f)
        << "uncovered while still held";
    EXPECT_LE(t, GetParam().uncoveredBy);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), GetParam().releaseAfter >= 0 ? 0 : 1);
    // The count must be back at zero after giving up too, or a leftover hold would delay the next
    // change.
    EXPECT_EQ(loader.transitionOutHolds(), 0);
}

INSTANTIATE_TEST_SUITE_P(Holds, SceneLoaderHoldTest,
                         ::testing::Values(HoldCase{"releasedAfterASecond", 1.0f, 1.2f},
                                           HoldCase{"neverReleased", -1, SceneLoader::c_longestHoldSeconds + 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoaderTest, StartTimeIsGameTimeSoASlowedGameWaitsLonger) {
    AddFade(TransitionType::Crossfade, 0.5f, 0);
    // At half speed the 0.5 s start time takes one real second. After 0.8 s only 0.4 s of game
    // time has passed, after 1.2 s it is 0.6 s.
    engine::Time::SetTimeScale(0.5f);
    Go("To", 0, TransitionType::Crossfade, TransitionType::None);
    Seconds(0.8f);
    EXPECT_FALSE(Loaded("To"));
    Seconds(0.4f);
    EXPECT_TRUE(Loaded("To"));
    // The EXPECT checks above do not leave the test, so the global scale is set back even when one
    // of them fails.
    engine::Time::SetTimeScale(1);
}

TEST_F(SceneLoaderTest, WaitTimeHoldsTheNewSceneForRealSecondsEvenWhenTheGameIsPaused) {
    engine::Time::SetTimeScale(0);
    // No transition is used, because its start time runs in game time and would not pass at scale
    // 0. The wait of one real second is open at 0.9 s and over at 1.2 s.
    Go("To", 1, TransitionType::None, TransitionType::None);
    Seconds(0.9f);
    EXPECT_FALSE(Loaded("To"));
    Seconds(0.3f);
    EXPECT_TRUE(Loaded("To"));
    Frames(5);
    EXPECT_TRUE(done);
    engine::Time::SetTimeScale(1);
}

TEST_F(SceneLoaderTest, UnknownSceneLeavesTheCurrentSceneAndUncoversTheScreen) {
    AddFade(TransitionType::Crossfade, 0, 0);
    // No scene is registered under this name. The routine must still finish and fade out again, or
    // the player would be left looking at a covered screen.
    Go("Nowhere", 0, TransitionType::Crossfade, TransitionType::Crossfade);
    Frames(10);
    EXPECT_TRUE(done);
    EXPECT_TRUE(Loaded("From"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "From");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Nowhere"));
    EXPECT_GT(FrameOf("animator FadeOut"), FrameOf("animator FadeIn"));
}

TEST_F(SceneLoaderTest, GetTransitionGivesTheFirstOfTheTypeOrNone) {
    SceneLoader& loader = SceneLoader::Instance();
    EXPECT_EQ(loader.GetTransititon(TransitionType::Crossfade), nullptr);
    // The start times 1, 2 and 3 serve as labels that tell which entry was returned; both
    // Crossfade entries match, and 2 comes first.
    loader.Transitions.push_back({nullptr, 1, 0, TransitionType::None});
    loader.Transitions.push_back({nullptr, 2, 0, TransitionType::Crossfade});
    loader.Transitions.push_back({nullptr, 3, 0, TransitionType::Crossfade});
    ASSERT_NE(loader.GetTransititon(TransitionType::Crossfade), nullptr);
    EXPECT_EQ(loader.GetTransititon(TransitionType::Crossfade)->StartTime, 2);
    EXPECT_EQ(loader.GetTransititon(TransitionType::None)->StartTime, 1);
}

}  // namespace
