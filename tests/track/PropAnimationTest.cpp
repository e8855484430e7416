#include <gtest/gtest.h>

#include <ostream>

#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "support/WorldFixture.h"
#include "track/PropAnimator.h"
#include "TrackTestSupport.h"

namespace {

using engine::Vector3;
using OrvaneRumblow::Track::Prop;
using OrvaneRumblow::Track::PropAnimator;
namespace Vec3 = engine::Vec3;

class PropAnimationTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        race = track_test::MakeRace({0, 0, 0});
        cactus = engine::Template("Cactus", [](engine::GameObject& root) { root.transform().SetLocalScale({2, 2, 2}); });
    }
    Prop PropAt(const Vector3& pos, int waypoint) {
        Prop p(pos, nullptr, waypoint);
        p.animationSpeed = 1;
        p.roadTangent = Vec3::forward;
        return p;
    }
    track_test::FakeRace* race = nullptr;
    engine::Template cactus;
};

struct RecycleCase {
    const char* name;
    int shredderWaypoint;
    bool recycled;
};
void PrintTo(const RecycleCase& c, std::ostream* os) { *os << c.name; }

class RecycleTest : public PropAnimationTest, public ::testing::WithParamInterface<RecycleCase> {};

TEST_P(RecycleTest, PropGoesBackToItsPoolOnlyOnceTheShredderReachesItsWaypoint) {
    PropAnimator animator(cactus, 2, 3000, 1, 1);
    animator.AddProp(PropAt({0, 0, 10}, 3));
    race->shredderWaypoint = -1;
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    ASSERT_EQ(animator.animatingList().size(), 1u);
    engine::GameObject* shown = animator.animatingList()[0].transform.Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeSelf());
    // Without curves it is at full scale at once.
    EXPECT_EQ(shown->transform().localScale(), Vector3(2, 2, 2));
    race->shredderWaypoint = GetParam().shredderWaypoint;
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    EXPECT_EQ(animator.animatingList().empty(), GetParam().recycled);
    EXPECT_EQ(!shown->activeSelf(), GetParam().recycled);
}

INSTANTIATE_TEST_SUITE_P(Shredder, RecycleTest,
                         ::testing::Values(RecycleCase{"behind", 2, false}, RecycleCase{"atTheWaypoint", 3, true},
                                           RecycleCase{"past", 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropAnimationTest, RecyclingOffKeepsFinishedProps) {
    PropAnimator animator(cactus, 1, 3000, 1, 1);
    animator.AddProp(PropAt({0, 0, 10}, 0));
    race->shredderWaypoint = 10;
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, false);
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, false);
    EXPECT_EQ(animator.animatingList().size(), 1u);
}

struct TriggerCase {
    const char* name;
    float distance;
    bool shown;
};
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class TriggerTest : public PropAnimationTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTest, PropIsShownInsideTheTriggerDistance) {
    PropAnimator animator(cactus, 1, 3000, 1, 1);
    animator.AddProp(PropAt({0, 0, GetParam().distance}, 0));
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    EXPECT_EQ(animator.waitingList().empty(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Distances, TriggerTest,
                         ::testing::Values(TriggerCase{"fifty", 50, true}, TriggerCase{"sixty", 60, false},
                                           TriggerCase{"justInside", 54.7f, true}, TriggerCase{"justOutside", 54.8f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropAnimationTest, NothingHappensWithoutACarOrAShredder) {
    PropAnimator animator(cactus, 1, 3000, 1, 1);
    animator.AddProp(PropAt({0, 0, 1}, 0));
    race->shredderWaypoint.reset();
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    EXPECT_EQ(animator.waitingList().size(), 1u);
    race->shredderWaypoint = 0;
    engine::Destroy(race->car.Get());
    Frames(1);
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    EXPECT_EQ(animator.waitingList().size(), 1u);
}

TEST_F(PropAnimationTest, PropGrowsAlongItsCurvesAndFinishesAtTheirEnd) {
    const auto xz = engine::AnimationCurve::Linear(0, 0, 1, 1);
    const auto y = engine::AnimationCurve::Linear(0, 0, 1, 2);
    PropAnimator animator(cactus, 1, 3000, 1.5f, 1.5f);
    Prop p = PropAt({0, 0, 5}, 0);
    p.animationSpeed = 2;
    animator.AddProp(p);
    animator.Refresh(&xz, &y, PropAnimator::RotationType::Tangent, *race, true);
    ASSERT_EQ(animator.animatingList().size(), 1u);
    const Prop& shown = animator.animatingList()[0];
    EXPECT_FLOAT_EQ(shown.scale, 3.0f) << "factor × the template's scale";
    engine::Transform& tr = shown.transform.Get()->transform();
    EXPECT_EQ(tr.localScale(), Vector3(0, 0, 0));
    Seconds(0.25f);
    animator.Refresh(&xz, &y, PropAnimator::RotationType::Tangent, *race, true);
    EXPECT_NEAR(tr.localScale().x, 1.5f, 0.1f);
    EXPECT_NEAR(tr.localScale().y, 3.0f, 0.2f);
    EXPECT_FALSE(animator.animatingList()[0].animationFinished);
    Seconds(0.3f);
    animator.Refresh(&xz, &y, PropAnimator::RotationType::Tangent, *race, true);
    EXPECT_EQ(tr.localScale(), Vector3(3, 6, 3));
    EXPECT_TRUE(animator.animatingList()[0].animationFinished);
}

struct RotationCase {
    const char* name;
    Vector3 tangent;
    float rotationOnUpAxis;
    Vector3 expectedForward;
};
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

class TangentRotationTest : public PropAnimationTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(TangentRotationTest, TangentPropsFaceAlongTheRoadTurnedByTheirOwnAngle) {
    PropAnimator animator(cactus, 1, 3000, 1, 1);
    Prop p = PropAt({3, 0, 4}, 0);
    p.roadTangent = GetParam().tangent;
    p.rotationOnUpAxis = GetParam().rotationOnUpAxis;
    animator.AddProp(p);
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    const engine::Transform& tr = animator.animatingList()[0].transform.Get()->transform();
    EXPECT_NEAR(Vec3::Distance(tr.forward(), GetParam().expectedForward), 0, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(tr.position(), Vector3(3, 0, 4)), 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rotations, TangentRotationTest,
                         ::testing::Values(RotationCase{"alongX", {1, 0, 0}, 0, {1, 0, 0}},
                                           RotationCase{"portalTurnedAround", {0, 0, 1}, 180, {0, 0, -1}},
                                           RotationCase{"rightFenceAcross", {0, 0, 1}, 90, {1, 0, 0}},
                                           RotationCase{"leftFenceAcross", {0, 0, 1}, -90, {-1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropAnimationTest, PoolGrowsByTwoWhenEveryCopyIsOut) {
    PropAnimator animator(cactus, 1, 3000, 1, 1);
    for (int i = 0; i < 4; ++i) animator.AddProp(PropAt({0, 0, static_cast<float>(i)}, 0));
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::RandomY, *race, false);
    EXPECT_EQ(animator.animatingList().size(), 4u);
    EXPECT_EQ(animator.pool().Count(), 5);
}

}  // namespace
