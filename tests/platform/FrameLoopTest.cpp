/*
 * Checks how the world turns frame time into FixedUpdate, Update and LateUpdate calls, and how the
 * clocks follow. Small components count their own hook calls while the fixture's Frames and
 * Seconds drive the loop, and the tests compare the counts. Scaled frame time builds up a debt
 * that is paid in fixed steps of 0.02 s, up to a cap per frame, while Update runs once a frame
 * whatever is owed.
 */
#include "platform/Time.h"
#include "support/EngineWorldFixture.h"

using namespace engine;

namespace {

class StepCounter : public Behaviour {
public:
    int fixed = 0;
    int updates = 0;
    float fixedDt = 0;

protected:
    void FixedUpdate() override {
        ++fixed;
        // Inside a fixed step deltaTime gives the step's length, not the frame's, and
        // FixedUpdateSeesTheFixedStep relies on this copy.
        fixedDt = Time::deltaTime();
    }
    void Update() override { ++updates; }
};

struct StepCase {
    const char* name;
    float timeScale;
    float frameDt;
    int frames;
    // Frames times frameDt times timeScale, divided by 0.02, unless the cap cuts it: HalfSpeed
    // gives 120 / 60 * 0.5 = 1 s, so 50 steps.
    int expectedFixedSteps;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class FixedSteps : public testing_support::EngineWorldFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, MatchOwedTime) {
    const StepCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    auto* s = GameObject::Create("S")->AddComponent<StepCounter>();
    Frames(c.frames, c.frameDt);
    EXPECT_EQ(s->fixed, c.expectedFixedSteps);
    // Holds for the Paused case too: 60 updates with no fixed step.
    EXPECT_EQ(s->updates, c.frames);
}

// The hitch stays under the 1/3 s limit on a frame's game time, so the step cap alone decides its
// result.
INSTANTIATE_TEST_SUITE_P(Table, FixedSteps,
                         ::testing::Values(StepCase{"SixtyFps", 1.0f, 1.0f / 60, 60, 50},
                                           StepCase{"ThirtyFps", 1.0f, 1.0f / 30, 30, 50},
                                           StepCase{"HundredTwentyFps", 1.0f, 1.0f / 120, 120, 50},
                                           StepCase{"HalfSpeed", 0.5f, 1.0f / 60, 120, 50},
                                           StepCase{"Paused", 0.0f, 1.0f / 60, 60, 0},
                                           // A 0.3 s hitch owes 15 steps; the cap allows 8 and drops the rest.
                                           StepCase{"HitchIsCapped", 1.0f, 0.3f, 1, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

using FrameLoop = testing_support::EngineWorldFixture;

// The world stops calling a hook a component does not override; every hook that is overridden,
// on whichever level of the class tree, keeps being called.
struct HookCounts {
    int fixed = 0, update = 0, late = 0;
};
class OnlyFixed : public Behaviour {
public:
    HookCounts n;
protected:
    void FixedUpdate() override { ++n.fixed; }
};
class OnlyLate : public Behaviour {
public:
    HookCounts n;
protected:
    void LateUpdate() override { ++n.late; }
};
// Its hooks sit on two levels, Update here and LateUpdate inherited, so looking only at the most
// derived class would miss one.
class LateAndUpdate : public OnlyLate {
protected:
    void Update() override { ++n.update; }
};

TEST_F(FrameLoop, EachOverriddenHookKeepsBeingCalledAndOnlyThose) {
    GameObject* o = GameObject::Create("Hooks");
    auto* fixed = o->AddComponent<OnlyFixed>();
    auto* late = o->AddComponent<OnlyLate>();
    auto* both = o->AddComponent<LateAndUpdate>();
    Frames(60);  // one second: 50 fixed steps
    EXPECT_EQ(fixed->n.fixed, 50);
    EXPECT_EQ(late->n.late, 60);
    EXPECT_EQ(both->n.late, 60);
    EXPECT_EQ(both->n.update, 60);
    EXPECT_EQ(fixed->n.update + fixed->n.late + late->n.fixed + late->n.update + both->n.fixed, 0);
    // Switched off and on again, a component is called as before.
    late->SetEnabled(false);
    // These six frames must add nothing: 60 before, 0 while off and 6 after make the 66 expected
    // below.
    Frames(6);
    late->SetEnabled(true);
    Frames(6);
    EXPECT_EQ(late->n.late, 66);
}

TEST_F(FrameLoop, FixedUpdateSeesTheFixedStep) {
    auto* s = GameObject::Create("S")->AddComponent<StepCounter>();
    Frames(5);
    // The frames themselves last 1/60 s, about 0.0167, so the two lengths cannot be confused.
    EXPECT_FLOAT_EQ(s->fixedDt, 0.02f);
}

TEST_F(FrameLoop, ClocksAdvanceWithTheLoop) {
    Time::SetTimeScale(0.5f);
    // Two seconds at 60 frames each make the 120 frames counted below; the time scale halves only
    // Time::time().
    Seconds(2.0f);
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-3f);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-3f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-3f);
    EXPECT_EQ(Time::frameCount(), 120u);
}

TEST_F(FrameLoop, LongFrameIsClampedForGameTimeButNotForRealTime) {
    Frames(1, 2.0f);
    // The 2 s frame is cut to 1/3 s of game time.
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-5f);
}

class Spawner : public Behaviour {
public:
    StepCounter* spawned = nullptr;

protected:
    void FixedUpdate() override {
        // The null check limits this to one spawn, made in the first fixed step.
        if (!spawned) spawned = GameObject::Create("Late")->AddComponent<StepCounter>();
    }
};

TEST_F(FrameLoop, ComponentSpawnedInAFixedStepStartsBeforeItsFirstUpdate) {
    auto* sp = GameObject::Create("Sp")->AddComponent<Spawner>();
    // 0.05 s owes two whole steps and leaves 0.01 s over. The first step spawns the counter, the
    // second is the counter's first, and the frame's single Update follows.
    Frames(1, 0.05f);  // two fixed steps in this frame
    ASSERT_NE(sp->spawned, nullptr);
    EXPECT_EQ(sp->spawned->fixed, 1) << "starts after the step it was made in, runs in the next one";
    EXPECT_EQ(sp->spawned->updates, 1);
}

}  // namespace
