#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Time.h"
#include "support/WorldFixture.h"
#include "track/PropAnimator.h"
#include "track/PropObjectPool.h"
#include "TrackTestSupport.h"

namespace {

using engine::Vector3;
using OrvaneRumblow::Track::Prop;
using OrvaneRumblow::Track::PropAnimator;
using OrvaneRumblow::Track::PropObjectPool;

// What a prop's own components see of their life: when they woke and how often they were
// switched on and off.
struct LifeProbe : engine::Behaviour {
    int awakes = 0, enables = 0, disables = 0;
    int awakeFrame = -1;
    Vector3 scaleAtAwake{0, 0, 0};
    void Awake() override {
        ++awakes;
        awakeFrame = engine::Time::frameCount();
        scaleAtAwake = transform().localScale();
    }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class PropObjectPoolTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        probe = engine::Template("Probe", [](engine::GameObject& root) {
            root.transform().SetLocalScale({3, 3, 3});
            root.AddComponent<LifeProbe>();
        });
    }
    static LifeProbe& ProbeOf(engine::GameObject& o) { return *o.GetComponent<LifeProbe>(); }
    engine::Template probe;
};

// A copy made long before it is handed out and one made the moment it is asked for must start
// the same way: woken when handed out, switched on once, at the template's own scale.
struct HandOutCase {
    const char* name;
    int madeAhead;  // copies put in the pool before any is asked for
};
void PrintTo(const HandOutCase& c, std::ostream* os) { *os << c.name; }

class HandOutTest : public PropObjectPoolTest, public ::testing::WithParamInterface<HandOutCase> {};

TEST_P(HandOutTest, CopyWakesWhenHandedOutWhenEverItWasMade) {
    PropObjectPool pool;
    pool.InitializePool(probe, 0);
    pool.AddObjectsToPool(GetParam().madeAhead);
    Frames(5);
    const int handOutFrame = engine::Time::frameCount();
    engine::GameObject* copy = pool.AcquireObject();
    ASSERT_NE(copy, nullptr);
    const LifeProbe& life = ProbeOf(*copy);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(life.awakes, 1);
    EXPECT_EQ(life.awakeFrame, handOutFrame);
    EXPECT_EQ(life.enables, 1);
    EXPECT_EQ(life.disables, 0);
    EXPECT_EQ(life.scaleAtAwake, Vector3(3, 3, 3));
}

INSTANTIATE_TEST_SUITE_P(Pool, HandOutTest,
                         ::testing::Values(HandOutCase{"grownWhenAskedFor", 0}, HandOutCase{"madeAheadAlone", 1},
                                           HandOutCase{"madeAheadAmongMany", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropObjectPoolTest, CopiesWaitingInThePoolHaveNotWoken) {
    PropObjectPool pool;
    pool.InitializePool(probe, 3);
    Frames(2);
    engine::GameObject* first = pool.AcquireObject();
    ASSERT_NE(first, nullptr);
    pool.ReturnObject(*first);
    // The returned copy is handed out again; it has woken once and only switches on again.
    engine::GameObject* again = pool.AcquireObject();
    ASSERT_EQ(again, first);
    EXPECT_EQ(ProbeOf(*again).awakes, 1);
    EXPECT_EQ(ProbeOf(*again).enables, 2);
    EXPECT_EQ(ProbeOf(*again).disables, 1);
    // The two copies never handed out are still asleep when the next one goes out.
    engine::GameObject* second = pool.AcquireObject();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(ProbeOf(*second).awakes, 1);
    EXPECT_EQ(ProbeOf(*second).enables, 1);
}

struct FillCase {
    const char* name;
    int start, target, budget;
    int expected;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTest : public PropObjectPoolTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FillAddsAtMostItsBudgetAndStopsAtTheTarget) {
    const FillCase& c = GetParam();
    PropObjectPool pool;
    pool.InitializePool(probe, c.start);
    pool.FillTowards(c.target, c.budget);
    EXPECT_EQ(pool.Count(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pool, FillTest,
                         ::testing::Values(FillCase{"budgetLimits", 2, 10, 3, 5}, FillCase{"targetLimits", 2, 4, 8, 4},
                                           FillCase{"alreadyThere", 5, 5, 8, 5}, FillCase{"pastTheTarget", 7, 4, 8, 7},
                                           FillCase{"noBudget", 2, 10, 0, 2}, FillCase{"negativeBudget", 2, 10, -3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A kind's pool fills a few copies per refresh up to its share of the placed props; once full,
// showing that many props takes no new copy.
TEST_F(PropObjectPoolTest, AnimatorFillsItsPoolToItsShareOfThePlacedProps) {
    track_test::FakeRace* race = track_test::MakeRace({0, 0, 0});
    PropAnimator animator(probe, 1, 3000, 1, 1);
    animator.SetPoolFill(2, 0.5f);
    for (int i = 0; i < 10; ++i) {
        // Far from the car for now; the first five stand together, the rest far beyond them.
        Prop p({0, 0, (i < 5 ? 1000.0f : 5000.0f) + static_cast<float>(i)}, nullptr, i);
        p.animationSpeed = 1;
        animator.AddProp(p);
    }
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::RandomY, *race, false);
        counts.push_back(animator.pool().Count());
    }
    EXPECT_EQ(counts, (std::vector<int>{3, 5, 5, 5}));
    EXPECT_TRUE(animator.animatingList().empty());

    race->car->transform().SetPosition({0, 0, 1000});
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::RandomY, *race, false);
    EXPECT_EQ(animator.animatingList().size(), 5u);
    EXPECT_EQ(animator.pool().Count(), 5) << "the copies were there already";
    for (const Prop& shown : animator.animatingList()) {
        ASSERT_NE(shown.transform.Get(), nullptr);
        EXPECT_EQ(ProbeOf(*shown.transform.Get()).awakes, 1);
    }
}

}  // namespace
