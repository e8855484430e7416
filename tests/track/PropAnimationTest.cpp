#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "support/WorldFixture.h"
#include "track/PropAnimator.h"
#include "TrackTestSupport.h"

namespace {

using engine::Vector3;
using OrvaneRumblow::Track::Prop;
using OrvaneRumblow::Track::PropAnimator;
namespace Vec3 = engine::Vec3;

// Starts with the car at the origin and a template scaled by 2, so that a prop's own scale factor
// can be told apart from the template's scale.
class PropAnimationTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        race = track_test::MakeRace({0, 0, 0});
        cactus = engine::Template("Cactus", [](engine::GameObject& root) { root.transform().SetLocalScale({2, 2, 2}); });
    }
    // Fills in plain values so that a test changes only what it is about. The waypoint ends up in
    // previousWaypointIndex, which recycling compares with the shredder's waypoint.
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
// GoogleTest finds PrintTo by argument lookup and uses it to describe the parameter; without it
// the struct would be printed as raw bytes.
void PrintTo(const RecycleCase& c, std::ostream* os) { *os << c.name; }

class RecycleTest : public PropAnimationTest, public ::testing::WithParamInterface<RecycleCase> {};

TEST_P(RecycleTest, PropGoesBackToItsPoolOnlyOnceTheShredderReachesItsWaypoint) {
    // After the template come the number of copies the pool starts with, the squared trigger
    // distance, and the bounds of the random scale factor; equal bounds make the factor fixed.
    PropAnimator animator(cactus, 2, 3000, 1, 1);
    animator.AddProp(PropAt({0, 0, 10}, 3));
    // At -1 the shredder is short of waypoint 3, so the first refresh can only show the prop, not
    // take it back.
    race->shredderWaypoint = -1;
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    ASSERT_EQ(animator.animatingList().size(), 1u);
    engine::GameObject* shown = animator.animatingList()[0].transform.Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeSelf());
    // Without curves it is at full scale at once.
    EXPECT_EQ(shown->transform().localScale(), Vector3(2, 2, 2));
    race->shredderWaypoint = GetParam().shredderWaypoint;
    // The prop is fully grown by now, so the waypoint alone decides: 2 is short of 3 and keeps it,
    // 3 and 5 give it back. Reaching the waypoint is enough.
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    EXPECT_EQ(animator.animatingList().empty(), GetParam().recycled);
    // A recycled copy is switched off, not destroyed, which is why the pointer taken earlier can
    // still be read here.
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
    // The second refresh is the one that would take a finished prop back, as in the recycling test
    // above; with a single refresh this test would pass even if the flag were ignored.
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, false);
    EXPECT_EQ(animator.animatingList().size(), 1u);
}

// Props shown at different times, with different waypoints, some growing while others wait:
// each goes back once it has grown and the shredder has reached its waypoint, and not before.
TEST_F(PropAnimationTest, EachPropGoesBackOnceGrownAndPassedWhateverTheOthersAreDoing) {
    const auto xz = engine::AnimationCurve::Linear(0, 0, 1, 1);
    const auto y = engine::AnimationCurve::Linear(0, 0, 1, 1);
    PropAnimator animator(cactus, 4, 3000, 1, 1);
    // Two pairs far apart: 5 and 6 are in reach of a car at 0, while 300 and 302 come in reach
    // only with the car at 300. Props are shown from the back of the waiting list, so the expected
    // lists name the later one of a pair first: 5 before 2, 4 before 1.
    for (const auto& [z, waypoint] : {std::pair{5.0f, 2}, std::pair{6.0f, 5}, std::pair{300.0f, 1}, std::pair{302.0f, 4}}) {
        Prop p = PropAt({0, 0, z}, waypoint);
        p.animationSpeed = 2;  // grown in half a second
        animator.AddProp(p);
    }
    struct Step {
        float seconds;  // game time passed before the refresh
        float carZ;
        int shredder;
        std::vector<int> expected;  // waypoints of the props out after the refresh, in list order
    };
    // Finishing and going back take separate refreshes. The prop at waypoint 2 has grown for 0.25
    // + 0.3 = 0.55 s in the third row, which at speed 2 is 1.1 and past the curves' end at 1, yet
    // it leaves the list only in the fourth.
    const Step steps[] = {
        {0.0f, 0, 0, {5, 2}},        // both near props shown, growing
        {0.25f, 0, 3, {5, 2}},       // the shredder has passed 2, but that prop is still growing
        {0.3f, 0, 3, {5, 2}},        // both finish growing in this refresh
        {0.1f, 0, 3, {5}},           // grown and passed: back in the pool
        {0.1f, 300, 3, {5, 4, 1}},   // the far pair shown; 1 is passed already but growing
        {0.1f, 300, 3, {5, 4, 1}},
        {0.1f, 300, 4, {5, 4, 1}},   // 4 passed too, still growing
        {0.4f, 300, 4, {5, 4, 1}},   // both finish
        {0.1f, 300, 4, {5}},         // both go back together
        {0.5f, 300, 4, {5}},         // nothing growing, nothing passed: stays
        {0.1f, 300, 5, {}},
    };
    int n = 0;
    for (const Step& step : steps) {
        ++n;
        if (step.seconds > 0) Seconds(step.seconds);
        race->car.Get()->transform().SetPosition({0, 0, step.carZ});
        race->shredderWaypoint = step.shredder;
        animator.Refresh(&xz, &y, PropAnimator::RotationType::Tangent, *race, true);
        // The four waypoints differ, so they serve as ids for the props.
        std::vector<int> out;
        for (const Prop& p : animator.animatingList()) out.push_back(p.previousWaypointIndex);
        ASSERT_EQ(out, step.expected) << "step " << n;
        for (const Prop& p : animator.animatingList())
            ASSERT_TRUE(p.transform.Get() && p.transform.Get()->activeSelf()) << "step " << n;
    }
    // Count includes copies that are out, as the pool growth test shows, so 4 means that the
    // starting copies were enough and the pool did not grow.
    EXPECT_EQ(animator.pool().Count(), 4);
}

struct TriggerCase {
    const char* name;
    float distance;
    bool shown;
};
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class TriggerTest : public PropAnimationTest, public ::testing::WithParamInterface<TriggerCase> {};

// The squared distance is compared with 3000: 50 gives 2500 and 54.7 gives 2992.09, both inside;
// 54.8 gives 3003.04 and 60 gives 3600, both outside.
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
    // One metre from the car, so distance cannot be the reason that this prop stays on the waiting
    // list.
    animator.AddProp(PropAt({0, 0, 1}, 0));
    // An empty waypoint stands for no shredder. Refresh then does not even show props, although
    // showing depends on the car alone in the other tests.
    race->shredderWaypoint.reset();
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    EXPECT_EQ(animator.waitingList().size(), 1u);
    race->shredderWaypoint = 0;
    engine::Destroy(race->car.Get());
    // The frame lets the destruction take effect, so that Refresh meets a race whose car reference
    // no longer leads to an object.
    Frames(1);
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    EXPECT_EQ(animator.waitingList().size(), 1u);
}

TEST_F(PropAnimationTest, PropGrowsAlongItsCurvesAndFinishesAtTheirEnd) {
    const auto xz = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // This curve ends at 2 and the other at 1, so a mix-up of height and width would show in the
    // final scale.
    const auto y = engine::AnimationCurve::Linear(0, 0, 1, 2);
    PropAnimator animator(cactus, 1, 3000, 1.5f, 1.5f);
    Prop p = PropAt({0, 0, 5}, 0);
    p.animationSpeed = 2;
    animator.AddProp(p);
    animator.Refresh(&xz, &y, PropAnimator::RotationType::Tangent, *race, true);
    ASSERT_EQ(animator.animatingList().size(), 1u);
    // The list element is read only before the next refresh; later checks index the list again and
    // keep just the transform of the pooled copy.
    const Prop& shown = animator.animatingList()[0];
    EXPECT_FLOAT_EQ(shown.scale, 3.0f) << "factor × the template's scale";
    engine::Transform& tr = shown.transform.Get()->transform();
    EXPECT_EQ(tr.localScale(), Vector3(0, 0, 0));
    Seconds(0.25f);
    animator.Refresh(&xz, &y, PropAnimator::RotationType::Tangent, *race, true);
    // A quarter second at speed 2 is halfway along the curves: 3 * 0.5 = 1.5 across and 3 * 1 = 3
    // up. The tolerances are about one frame of growth, 3 * 2 / 60 = 0.1 across and twice that up.
    EXPECT_NEAR(tr.localScale().x, 1.5f, 0.1f);
    EXPECT_NEAR(tr.localScale().y, 3.0f, 0.2f);
    EXPECT_FALSE(animator.animatingList()[0].animationFinished);
    Seconds(0.3f);
    animator.Refresh(&xz, &y, PropAnimator::RotationType::Tangent, *race, true);
    // By now 0.55 s at speed 2 has run past the end of the curves. The scale must hold their last
    // values exactly, 3 * 1 across and 3 * 2 up, with no overshoot.
    EXPECT_EQ(tr.localScale(), Vector3(3, 6, 3));
    EXPECT_TRUE(animator.animatingList()[0].animationFinished);
}

// A prop's collider does not grow with its looks: from the refresh that shows it, it stands at
// the size the curves end at, and the grown prop's transform agrees with it.
TEST_F(PropAnimationTest, GrowingPropsColliderStandsAtItsFullSizeFromTheStart) {
    const auto xz = engine::AnimationCurve::Linear(0, 0, 1, 1);
    const auto y = engine::AnimationCurve::Linear(0, 0, 1, 2);
    const engine::Template rock("Rock", [](engine::GameObject& root) {
        root.transform().SetLocalScale({2, 2, 2});
        root.AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
    });
    PropAnimator animator(rock, 1, 3000, 1.5f, 1.5f);
    Prop p = PropAt({0, 0, 5}, 0);
    p.animationSpeed = 2;
    animator.AddProp(p);
    animator.Refresh(&xz, &y, PropAnimator::RotationType::Tangent, *race, true);
    ASSERT_EQ(animator.animatingList().size(), 1u);
    engine::GameObject* shown = animator.animatingList()[0].transform.Get();
    ASSERT_NE(shown, nullptr);
    const auto* collider = shown->GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(shown->transform().localScale(), Vector3(0, 0, 0));
    ASSERT_TRUE(collider->shapeScale().has_value());
    EXPECT_EQ(*collider->shapeScale(), Vector3(3, 6, 3));
    for (int i = 0; i < 3; ++i) {
        Seconds(0.25f);
        animator.Refresh(&xz, &y, PropAnimator::RotationType::Tangent, *race, true);
        EXPECT_EQ(*collider->shapeScale(), Vector3(3, 6, 3)) << "refresh " << i;
    }
    EXPECT_TRUE(animator.animatingList()[0].animationFinished);
    EXPECT_EQ(shown->transform().lossyScale(), *collider->shapeScale());

    // Without curves the prop is whole at once, and so is its collider.
    PropAnimator still(rock, 1, 3000, 1, 1);
    still.AddProp(PropAt({0, 0, 6}, 0));
    still.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    ASSERT_EQ(still.animatingList().size(), 1u);
    engine::GameObject* whole = still.animatingList()[0].transform.Get();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(*whole->GetComponent<engine::Collider>()->shapeScale(), Vector3(2, 2, 2));
}

struct RotationCase {
    const char* name;
    Vector3 tangent;
    float rotationOnUpAxis;
    Vector3 expectedForward;
};
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

class TangentRotationTest : public PropAnimationTest, public ::testing::WithParamInterface<RotationCase> {};

// The prop first faces along the tangent and is then turned about the up axis. A positive angle
// turns +z towards +x, so 90 takes (0, 0, 1) to (1, 0, 0) and -90 takes it to (-1, 0, 0).
TEST_P(TangentRotationTest, TangentPropsFaceAlongTheRoadTurnedByTheirOwnAngle) {
    PropAnimator animator(cactus, 1, 3000, 1, 1);
    Prop p = PropAt({3, 0, 4}, 0);
    p.roadTangent = GetParam().tangent;
    p.rotationOnUpAxis = GetParam().rotationOnUpAxis;
    animator.AddProp(p);
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::Tangent, *race, true);
    const engine::Transform& tr = animator.animatingList()[0].transform.Get()->transform();
    // Compared by distance, because building a rotation and reading its forward vector back leaves
    // rounding errors.
    EXPECT_NEAR(Vec3::Distance(tr.forward(), GetParam().expectedForward), 0, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(tr.position(), Vector3(3, 0, 4)), 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rotations, TangentRotationTest,
                         ::testing::Values(RotationCase{"alongX", {1, 0, 0}, 0, {1, 0, 0}},
                                           RotationCase{"portalTurnedAround", {0, 0, 1}, 180, {0, 0, -1}},
                                           RotationCase{"rightFenceAcross", {0, 0, 1}, 90, {1, 0, 0}},
                                           RotationCase{"leftFenceAcross", {0, 0, 1}, -90, {-1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four props are in reach but the pool starts with one copy. It grows to 3 for the second prop and
// to 5 for the fourth, which leaves one copy spare.
TEST_F(PropAnimationTest, PoolGrowsByTwoWhenEveryCopyIsOut) {
    PropAnimator animator(cactus, 1, 3000, 1, 1);
    for (int i = 0; i < 4; ++i) animator.AddProp(PropAt({0, 0, static_cast<float>(i)}, 0));
    animator.Refresh(nullptr, nullptr, PropAnimator::RotationType::RandomY, *race, false);
    EXPECT_EQ(animator.animatingList().size(), 4u);
    EXPECT_EQ(animator.pool().Count(), 5);
}

// The refresh only looks at props near the car; whatever it looks at, the props it shows, and the
// order it shows them in (which decides their random sizes and turns), must be those of a walk over
// the whole waiting list from the back. The reference below is that walk.
struct NearbyCase {
    const char* name;
    float triggerDistanceSquared;
};
void PrintTo(const NearbyCase& c, std::ostream* os) { *os << c.name; }

// Keeps the animator and a plain model of its waiting list side by side: Add puts a prop into
// both, and RefreshAndCompare applies one refresh to both and compares them.
class NearbyPropsTest : public PropAnimationTest, public ::testing::WithParamInterface<NearbyCase> {
protected:
    struct Placed {
        Vector3 pos;
        int id;
    };
    // Points at an animator local to the test body, which must set it before calling Add or
    // RefreshAndCompare.
    PropAnimator* animator = nullptr;
    // What must still be waiting, in the same order as the animator's own list.
    std::vector<Placed> reference;
    int nextId = 0;
    int refreshes = 0;
    int shownTotal = 0;
    // Counts refreshes that showed two or more props, as only those can reveal a wrong order.
    int refreshesShowingSeveral = 0;

    void Add(const Vector3& pos) {
        // The id rides in previousWaypointIndex: nothing is recycled here, so nothing reads it.
        animator->AddProp(PropAt(pos, nextId));
        reference.push_back({pos, nextId});
        ++nextId;
    }
    // Offsets from a spot, integral so the squared distances are exact: some land inside the
    // trigger distance in each of the eight directions, some exactly on it, some just past it,
    // some only past it because of their height.
    void AddCluster(const Vector3& c) {
        // Against a trigger of 2500: (49, 0, 9) gives 2482 and (49, 7, 7) gives 2499, both inside;
        // (30, 0, 40) in any direction gives exactly 2500 and is not shown, because the comparison
        // is strict; (36, 0, 35) gives 2521 and (30, 1, 40) gives 2501, the latter outside by its
        // height alone.
        static const Vector3 kOffsets[] = {
            {0, 0, 0},    {0, 1, 0},    {3, 0, -4},   {49, 0, 9},   {-49, 0, 9},  {49, 0, -9},  {-49, 0, -9},
            {9, 0, 49},   {-9, 0, 49},  {9, 0, -49},  {-9, 0, -49}, {35, 0, 34},  {-35, 0, 34}, {35, 0, -34},
            {-35, 0, -34}, {35, 0, 35}, {-35, 0, -35}, {36, 0, 35}, {-36, 0, -35}, {49, 7, 7},  {-7, 7, -49},
            {50, 0, 0},   {0, 0, -50},  {-30, 0, 40}, {14, 0, -48}, {0, 50, 0},   {50, 0, 1},   {-1, 0, 50},
            {30, 1, 40},  {0, 49, 9},   {0, 50, 1},   {60, 0, 0},   {-70, 0, 20}, {80, 0, -80}, {0, 0, 101},
        };
        for (const Vector3& o : kOffsets) Add(c + o);
    }
    void AddScattered(engine::Pcg32& rng, int count) {
        for (int i = 0; i < count; ++i) {
            // Gives whole numbers from -1500 to 1500. The draws come in a fixed order, x, z, then
            // height, so one seed always places the same props.
            const auto coord = [&] { return std::floor(rng.NextFloatInclusive() * 3000.0f) - 1500.0f; };
            const float x = coord();
            const float z = coord();
            Add({x, std::floor(rng.NextFloatInclusive() * 10.0f) - 5.0f, z});
        }
    }

    void RefreshAndCompare(const Vector3& carPos) {
        race->car.Get()->transform().SetPosition(carPos);
        // Recycling is off, so the animating list only grows, and the entries from this index on
        // are the ones this refresh has shown.
        const std::size_t before = animator->animatingList().size();
        animator->Refresh(nullptr, nullptr, PropAnimator::RotationType::RandomY, *race, false);
        ++refreshes;

        std::vector<int> expectedShown;
        // Walking from the back means that erasing entry i moves only entries already looked at,
        // so none is skipped. It also yields the ids in the order the animator has to match.
        for (int i = static_cast<int>(reference.size()) - 1; i >= 0; --i) {
            if (Vec3::SqrMagnitude(carPos - reference[static_cast<std::size_t>(i)].pos) <
                GetParam().triggerDistanceSquared) {
                expectedShown.push_back(reference[static_cast<std::size_t>(i)].id);
                reference.erase(reference.begin() + i);
            }
        }
        std::vector<int> shown;
        const auto& animating = animator->animatingList();
        for (std::size_t i = before; i < animating.size(); ++i) shown.push_back(animating[i].previousWaypointIndex);
        ASSERT_EQ(shown, expectedShown) << "refresh " << refreshes << " with the car at " << carPos.x << ", "
                                        << carPos.y << ", " << carPos.z;

        // The order of what is left matters as well, since later refreshes walk it. Filling a gap
        // with the last entry, for instance, would pass the check above and fail here.
        std::vector<int> waiting, expectedWaiting;
        for (const Prop& p : animator->waitingList()) waiting.push_back(p.previousWaypointIndex);
        for (const Placed& p : reference) expectedWaiting.push_back(p.id);
        ASSERT_EQ(waiting, expectedWaiting) << "refresh " << refreshes;

        shownTotal += static_cast<int>(shown.size());
        if (shown.size() >= 2) ++refreshesShowingSeveral;
    }
    // Drives from `from` to `to` in steps of about `step` metres, refreshing after each.
    void Drive(const Vector3& from, const Vector3& to, float step) {
        // At least one step, so that even a move shorter than `step` ends with a refresh at `to`.
        // The count is rounded down and the way divided evenly: 100 m at 7.5 makes 13 steps of
        // about 7.7 m.
        const int steps = std::max(1, static_cast<int>(Vec3::Distance(from, to) / step));
        // A failed ASSERT leaves only the function it stands in, so the loop has to ask for itself
        // whether to stop; otherwise one mismatch would be reported again at each later step.
        for (int s = 1; s <= steps && !HasFatalFailure(); ++s)
            RefreshAndCompare(Vec3::Lerp(from, to, static_cast<float>(s) / static_cast<float>(steps)));
    }
};

TEST_P(NearbyPropsTest, ShowsTheSamePropsInTheSameOrderAsAWalkOverTheWholeList) {
    PropAnimator a(cactus, 16, GetParam().triggerDistanceSquared, 0.5f, 2.0f);
    animator = &a;
    engine::Pcg32 rng(7);

    // Where the car stops: clusters sit around them, in every phase against any cell layout.
    std::vector<Vector3> stops;
    for (int k = 0; k < 24; ++k) {
        stops.push_back({std::floor(rng.NextFloatInclusive() * 2400.0f) - 1200.0f, 0,
                         std::floor(rng.NextFloatInclusive() * 2400.0f) - 1200.0f});
    }
    // Only every second stop gets a cluster now. The others start with scattered props at most, so
    // the car also passes through nearly empty ground.
    for (std::size_t k = 0; k < stops.size(); k += 2) AddCluster(stops[k]);
    AddScattered(rng, 300);
    // Far outside any sensible grid, and nowhere at all: never near the car, never a crash.
    Add({3e12f, 0, -3e12f});
    // Its squared distance is NaN, and NaN is less than nothing, so the plain walk leaves this
    // prop waiting to the end.
    Add({std::nanf(""), 0, 0});

    // Starts at the corner of the scattered area, outside the range the stops are drawn from.
    Vector3 car = {-1500, 0, -1500};
    RefreshAndCompare(car);
    for (std::size_t k = 0; k < stops.size() && !HasFatalFailure(); ++k) {
        if (k == 5) {
            // Props placed once refreshes have begun: around the car, ahead on the path, anywhere.
            AddCluster(car);
            // With k at 5 these are stops 7 and 6. Stop 7 had no cluster, while stop 6 now holds
            // two at identical positions. The farther stop is added first, so list order and the
            // order along the path differ.
            AddCluster(stops[k + 2]);
            AddCluster(stops[k + 1]);
            AddScattered(rng, 60);
            RefreshAndCompare(car);
        }
        // Stops 1, 4, 7 and so on are reached in one jump, the rest by driving, so both sudden and
        // gradual changes of position are covered.
        if (k % 3 == 1) {
            // A jump straight onto the spot shows a whole cluster in one refresh.
            RefreshAndCompare(stops[k]);
        } else {
            Drive(car, stops[k], 7.5f);
        }
        car = stops[k];
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(refreshes, 100);
    // Makes sure that the comparisons did not pass on empty lists. A trigger of 2500 meets whole
    // clusters, 1e-8 reaches only a tenth of a millimetre and so catches props on the very spot
    // where the car stops, and 0 shows nothing because no squared distance is below it.
    if (GetParam().triggerDistanceSquared > 1) {
        EXPECT_GT(shownTotal, 150) << "the path must actually meet props";
        EXPECT_GT(refreshesShowingSeveral, 10) << "the order within one refresh must be exercised";
    } else if (GetParam().triggerDistanceSquared > 0) {
        EXPECT_GT(shownTotal, 10) << "props right on the car's spots";
    } else {
        EXPECT_EQ(shownTotal, 0) << "nothing is nearer than no distance at all";
    }
    EXPECT_FALSE(animator->waitingList().empty()) << "some props must stay out of reach";
}

INSTANTIATE_TEST_SUITE_P(TriggerDistances, NearbyPropsTest,
                         ::testing::Values(NearbyCase{"fiftyMetres", 2500}, NearbyCase{"tiny", 1e-8f},
                                           NearbyCase{"none", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
