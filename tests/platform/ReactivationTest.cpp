// An object switched off and on again, as a pool does with its copies: routines begun in
// OnEnable run again after each activation, and a component whose Start began a routine that
// the deactivation ended is named in a warning when it is active again.

#include <string>

#include "platform/Log.h"
#include "support/EngineWorldFixture.h"

using namespace engine;

namespace {

enum class StartedIn { OnEnable, Start, StartButFinished };

class Ticker : public Behaviour {
public:
    explicit Ticker(StartedIn where) : _where(where) {}
    int ticks = 0;

protected:
    void OnEnable() override {
        if (_where == StartedIn::OnEnable) StartRoutine(Count());
    }
    void Start() override {
        if (_where == StartedIn::Start) StartRoutine(Count());
        if (_where == StartedIn::StartButFinished) StartRoutine(Once());
    }

private:
    Routine Count() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine Once() {
        ++ticks;
        co_await NextFrame();
    }
    StartedIn _where;
};

struct ReactivationCase {
    const char* name;
    StartedIn where;
    bool toggleObject;     ///< deactivate and reactivate the object; otherwise the component
    bool ticksAfterReuse;  ///< the routine counts again once the object is back
    bool warned;
};
void PrintTo(const ReactivationCase& c, std::ostream* os) {
    *os << c.name;
}

class Reactivation : public testing_support::EngineWorldFixture,
                     public ::testing::WithParamInterface<ReactivationCase> {};

TEST_P(Reactivation, RoutinesFromOnEnableRunAgainAndOnesFromStartAreReported) {
    const ReactivationCase& c = GetParam();
    GameObject* obj = GameObject::Create("Pooled");
    auto* ticker = obj->AddComponent<Ticker>(c.where);
    Frames(3);
    ASSERT_GT(ticker->ticks, 0);

    for (int round = 0; round < 2; ++round) {
        if (c.toggleObject) {
            obj->SetActive(false);
            obj->SetActive(true);
        } else {
            ticker->SetEnabled(false);
            ticker->SetEnabled(true);
        }
        const int before = ticker->ticks;
        Frames(3);
        EXPECT_EQ(ticker->ticks > before, c.ticksAfterReuse) << "round " << round;
    }

    const std::string warning = "Ticker on 'Pooled' is active again, but a routine its Start() began ended";
    int warnings = 0;
    for (const std::string& m : log.Messages(LogLevel::Warning))
        warnings += m.find(warning) != std::string::npos;
    // Once: by the second round nothing Start began is left to end.
    EXPECT_EQ(warnings, c.warned ? 1 : 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Reactivation,
                         ::testing::Values(ReactivationCase{"FromOnEnableRunsAgain", StartedIn::OnEnable,
                                                            true, true, false},
                                           ReactivationCase{"FromStartEndsForGoodAndIsReported",
                                                            StartedIn::Start, true, false, true},
                                           ReactivationCase{"FromStartFinishedBeforeItCouldBeEnded",
                                                            StartedIn::StartButFinished, true, false, false},
                                           // Disabling a component keeps its routines: nothing was lost.
                                           ReactivationCase{"FromStartKeptThroughAComponentToggle",
                                                            StartedIn::Start, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pool's copy whose OnEnable hands out another copy, and one whose OnDisable puts another back:
// the walk over the inner object runs inside the walk over the outer one, and both finish.
class Chained : public Behaviour {
public:
    GameObject* other = nullptr;
    int enables = 0, disables = 0;

protected:
    void OnEnable() override {
        ++enables;
        if (other) other->SetActive(true);
    }
    void OnDisable() override {
        ++disables;
        if (other) other->SetActive(false);
    }
};

class NestedActivation : public testing_support::EngineWorldFixture {};

TEST_F(NestedActivation, AnActivationInsideAnotherWakesBothEveryRound) {
    GameObject* outer = GameObject::Create("Outer");
    GameObject* inner = GameObject::Create("Inner");
    GameObject* innerChild = GameObject::Create("InnerChild", &inner->transform());
    auto* a = outer->AddComponent<Chained>();
    auto* b = inner->AddComponent<Chained>();
    auto* c = innerChild->AddComponent<Chained>();
    a->other = inner;
    inner->SetActive(false);
    outer->SetActive(false);
    Frames(1);
    // Each was enabled when made and disabled by the set-up once.
    for (int round = 1; round <= 3; ++round) {
        outer->SetActive(true);
        EXPECT_TRUE(inner->activeInHierarchy()) << "round " << round;
        EXPECT_EQ(b->enables, 1 + round);
        EXPECT_EQ(c->enables, 1 + round);
        Frames(1);
        outer->SetActive(false);
        EXPECT_FALSE(inner->activeInHierarchy()) << "round " << round;
        EXPECT_EQ(b->disables, 1 + round);
        EXPECT_EQ(c->disables, 1 + round);
        Frames(1);
    }
    EXPECT_EQ(a->enables, 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
