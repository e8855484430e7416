/*
 * Checks how coroutines started on a component are stepped, nested, stopped and timed. Runner
 * supplies the routines, which leave their traces in its counters and flags or in a Journal; each
 * test starts some, advances the world by frames or seconds and reads the traces. Two tables cover
 * the ways a routine can be ended and the clocks its waits follow. The last test combines waits,
 * fixed steps and a persistent object to show what a pause holds and what it lets run on.
 */
#include "Journal.h"
#include "platform/Time.h"
#include "support/EngineWorldFixture.h"

using namespace engine;
using testing_support::Journal;
using Strings = std::vector<std::string>;

namespace {

class Runner : public Behaviour {
public:
    // Must be set before starting Child, Parent, Forever or DeactivateSelfThenContinue, which
    // write through it unchecked.
    Journal* j = nullptr;
    int ticks = 0;
    bool finished = false;

    // The first tick comes on starting and the last wait must also pass, so finished is set n
    // frames after the start, one frame after the final tick.
    Routine CountFrames(int n) {
        for (int i = 0; i < n; ++i) {
            ++ticks;
            co_await NextFrame();
        }
        finished = true;
    }
    Routine Scaled(float s) {
        co_await WaitSeconds(s);
        finished = true;
    }
    Routine Real(float s) {
        co_await WaitRealSeconds(s);
        finished = true;
    }
    // The tag is taken by value so that the coroutine keeps its own copy across the wait.
    Routine Child(std::string tag) {
        j->Add("child:" + tag + ":begin");
        co_await NextFrame();
        j->Add("child:" + tag + ":end");
    }
    Routine Parent() {
        j->Add("parent:begin");
        co_await Child("a");
        j->Add("parent:between");
        co_await Child("b");
        j->Add("parent:end");
    }
    Routine Forever() {
        // The loop never returns, so this destructor can run only when the suspended coroutine is
        // destroyed. Its entry is the proof that stopping a routine frees its locals.
        struct Guard {
            Journal* j;
            ~Guard() { j->Add("locals released"); }
        } guard{j};
        for (;;) co_await NextFrame();
    }
    Routine DeactivateSelfThenContinue() {
        co_await NextFrame();
        gameObject().SetActive(false);
        // Deactivation ends the object's routines, but this one is executing at that moment and
        // can't be cut off mid-step. It runs on until it suspends again.
        j->Add("ran to the next wait");
        co_await NextFrame();
        j->Add("must not run");
    }
    Routine Throws() {
        // Waiting first makes the exception surface while the world steps the routine, not inside
        // StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public testing_support::EngineWorldFixture {
protected:
    Journal j;  // outlives the world, whose teardown may still end routines that write to it
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOneStepPerFrame) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->CountFrames(3));
    EXPECT_EQ(r->ticks, 1);
    Frames(1);
    EXPECT_EQ(r->ticks, 2);
    // The first of these frames makes the third tick; the second passes the last wait and finishes
    // the routine.
    Frames(2);
    EXPECT_EQ(r->ticks, 3);
    EXPECT_TRUE(r->finished);
    EXPECT_EQ(world->routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirParent) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->j = &j;
    r->StartRoutine(r->Parent());
    EXPECT_EQ(j.entries, (Strings{"parent:begin", "child:a:begin"}));
    Frames(1);
    // One frame ends the first child, resumes the parent and begins the second child: moving
    // between nested routines costs no extra frame.
    EXPECT_EQ(j.entries, (Strings{"parent:begin", "child:a:begin", "child:a:end", "parent:between", "child:b:begin"}));
    Frames(1);
    EXPECT_EQ(j.entries.back(), "parent:end");
}

struct StopCase {
    const char* name;
    std::function<void(Runner&)> stop;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RoutineStops : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStops, EndsAndReleasesLocals) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->j = &j;
    RoutineHandle h = r->StartRoutine(r->Forever());
    ASSERT_TRUE(h.valid());
    Frames(2);
    GetParam().stop(*r);
    // Needed for the cases that call Destroy, which takes effect at the end of a frame. The runner
    // may be gone afterwards, so the checks use only the journal and the handle.
    Frames(1);
    EXPECT_EQ(j.entries, (Strings{"locals released"}));
    EXPECT_FALSE(world->routines().IsRunning(h));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoutineStops,
    ::testing::Values(StopCase{"ObjectDeactivated", [](Runner& r) { r.gameObject().SetActive(false); }},
                      StopCase{"ParentDeactivated",
                               [](Runner& r) {
                                   // The runner's own object is never switched off here; the stop
                                   // has to reach it through the hierarchy.
                                   GameObject* p = GameObject::Create("Parent");
                                   r.transform().SetParent(&p->transform());
                                   p->SetActive(false);
                               }},
                      StopCase{"ObjectDestroyed", [](Runner& r) { Destroy(&r.gameObject()); }},
                      StopCase{"ComponentDestroyed", [](Runner& r) { Destroy(&r); }},
                      StopCase{"StopAllRoutines", [](Runner& r) { r.StopAllRoutines(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->CountFrames(5));
    r->SetEnabled(false);
    // Five frames are just what CountFrames(5) needs, so a single frame lost to the disabled
    // component would fail the test.
    Frames(5);
    EXPECT_TRUE(r->finished);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatOne) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    RoutineHandle a = r->StartRoutine(r->CountFrames(100));
    RoutineHandle b = r->StartRoutine(r->Scaled(100));
    r->StopRoutine(a);
    // Checked without a frame in between: stopping by handle takes effect immediately.
    EXPECT_FALSE(world->routines().IsRunning(a));
    EXPECT_TRUE(world->routines().IsRunning(b));
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsObjectEndsAtItsNextWait) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->j = &j;
    r->StartRoutine(r->DeactivateSelfThenContinue());
    // The first frame reaches the deactivation. The other two give the routine the chance to go on
    // wrongly and write its last entry.
    Frames(3);
    EXPECT_EQ(j.entries, (Strings{"ran to the next wait"}));
    EXPECT_EQ(world->routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, CannotStartOnInactiveObject) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->gameObject().SetActive(false);
    // A refused start is reported through an invalid handle as well as a logged error.
    EXPECT_FALSE(r->StartRoutine(r->CountFrames(1)).valid());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

TEST_F(RoutineTest, ExceptionEndsRoutineAndIsLogged) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->Throws());
    // The throw happens in the first frame and must not escape from the world's stepping. The
    // second frame shows that the world carries on.
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(world->routines().ActiveCount(), 0u);
}

// WaitSeconds follows scaled time, WaitRealSeconds real time; a 1 s wait under each time scale.
struct ClockCase {
    float timeScale;
    // Real seconds to advance, whatever the time scale is.
    float runFor;
    bool scaledDone;
    bool realDone;
};

class RoutineClocks : public RoutineTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(RoutineClocks, WaitsFollowTheirClock) {
    const ClockCase& c = GetParam();
    // The scale is set before the routines start, so both waits run under it from the beginning.
    Time::SetTimeScale(c.timeScale);
    auto* scaled = GameObject::Create("S")->AddComponent<Runner>();
    auto* real = GameObject::Create("R")->AddComponent<Runner>();
    scaled->StartRoutine(scaled->Scaled(1.0f));
    real->StartRoutine(real->Real(1.0f));
    Seconds(c.runFor);
    EXPECT_EQ(scaled->finished, c.scaledDone);
    EXPECT_EQ(real->finished, c.realDone);
}

// At scale 0.5, 1.05 real seconds are 0.525 scaled ones, so only the real wait is done; 2.05 give
// 1.025 and both are. At scale 0 the scaled wait never advances, even after 10 s.
INSTANTIATE_TEST_SUITE_P(Table, RoutineClocks,
                         ::testing::Values(ClockCase{1.0f, 0.95f, false, false}, ClockCase{1.0f, 1.05f, true, true},
                                           ClockCase{0.5f, 1.05f, false, true}, ClockCase{0.5f, 2.05f, true, true},
                                           ClockCase{0.0f, 10.0f, false, true}));

TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrame) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    bool flag = true;
    int checks = 0;
    // A static function gets its pointers as parameters, which the coroutine stores itself. The
    // locals they point to must outlive the routine.
    struct Local {
        static Routine Wait(bool* flag, int* checks, bool* done) {
            co_await WaitUntil([=] {
                ++*checks;
                return *flag;
            });
            *done = true;
        }
    };
    bool done = false;
    r->StartRoutine(Local::Wait(&flag, &checks, &done));
    EXPECT_FALSE(done);
    // The flag is true from the start, so zero checks here shows that the condition isn't tested
    // when the wait begins.
    EXPECT_EQ(checks, 0);
    Frames(1);
    EXPECT_TRUE(done);
}

}  // namespace

namespace {

class Stepper : public Behaviour {
public:
    int fixedSteps = 0;

protected:
    void FixedUpdate() override { ++fixedSteps; }
};

TEST_F(RoutineTest, PauseHoldsTheScenesTimeAndResumeGivesBackTheTimeScale) {
    Time::SetTimeScale(0.5f);
    auto* stepper = GameObject::Create("Physics")->AddComponent<Stepper>();
    auto* scaled = GameObject::Create("Scaled")->AddComponent<Runner>();
    auto* real = GameObject::Create("Real")->AddComponent<Runner>();
    GameObject* serviceObject = GameObject::Create("Service");
    // Marks this object as persistent, the one difference that lets its real-time wait run through
    // the pause.
    DontDestroyOnLoad(*serviceObject);
    auto* service = serviceObject->AddComponent<Runner>();
    Frames(1);
    scaled->StartRoutine(scaled->Scaled(0.5f));
    real->StartRoutine(real->Real(1.0f));
    service->StartRoutine(service->Real(1.0f));
    // At scale 0.5 this uses 0.25 s of the scaled wait's 0.5 s, and half of each real wait's 1 s.
    Seconds(0.5f);

    Time::Pause();
    Time::Pause();  // a second pause must not lose the scale from before the first
    EXPECT_TRUE(Time::paused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const int steps = stepper->fixedSteps;
    const float gameTime = Time::time();
    // Far longer than any wait has left, so whatever is not held would finish here.
    Seconds(3.0f);
    EXPECT_EQ(stepper->fixedSteps, steps) << "physics holds";
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_FALSE(scaled->finished);
    EXPECT_FALSE(real->finished) << "a scene's real-time wait holds too";
    EXPECT_TRUE(service->finished) << "the persistent services keep their real time";

    Time::Resume();
    EXPECT_FALSE(Time::paused());
    EXPECT_EQ(Time::timeScale(), 0.5f);
    // The scene's real wait has now counted 0.5 + 0.45 = 0.95 s, just short of 1 s; the next 0.1 s
    // takes it to 1.05 s.
    Seconds(0.45f);
    EXPECT_FALSE(real->finished) << "the paused seconds did not count";
    Seconds(0.1f);
    EXPECT_TRUE(real->finished);
    // By the end 1.05 s have passed since the resume, or 0.525 scaled, which with the earlier 0.25
    // is well past the 0.5 s wait.
    Seconds(0.5f);
    EXPECT_TRUE(scaled->finished);
    EXPECT_GT(stepper->fixedSteps, steps);
}

}  // namespace
