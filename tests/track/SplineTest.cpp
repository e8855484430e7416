/*
 * Checks Spline's sampling and RailHelper's nearest-parameter search against shapes whose answers
 * are known beforehand. Tests add nodes and call RefreshCurves, or let MakeStraightSpline build a
 * straight, and then sample by parameter with GetSample or by distance with GetSampleAtDistance.
 * RailHelper is given no spline: its queries work on the static
 * RandomTrackController::SplineInstance, so a test has to publish one there first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/math/Mathf.h"
#include "support/WorldFixture.h"
#include "track/RailHelper.h"
#include "track/RandomTrackController.h"
#include "track/Spline.h"
#include "TrackTestSupport.h"

namespace {

using engine::Vector3;
using OrvaneRumblow::Track::RandomTrackController;
using OrvaneRumblow::Track::Spline;
using OrvaneRumblow::Track::SplineNode;
namespace Vec3 = engine::Vec3;

class SplineTest : public testing_support::WorldFixture {
protected:
    Spline& NewSpline() { return *engine::GameObject::Create("Spline")->AddComponent<Spline>(); }
};

struct StraightCase {
    const char* name;
    // May lie outside the spline; expected then holds the nearer end.
    float distance;
    Vector3 expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; failures then show the case name instead of raw bytes.
void PrintTo(const StraightCase& c, std::ostream* os) { *os << c.name; }

class StraightSampleTest : public SplineTest, public ::testing::WithParamInterface<StraightCase> {};

// A 105-unit straight: the prop pass samples it every 2 units and puts waypoints every 10.
TEST_P(StraightSampleTest, SampleAtDistanceLiesThatFarAlong) {
    Spline& spline = NewSpline();
    track_test::MakeStraightSpline(spline, 105);
    // Asserted first because the clamped cases depend on the end really being at 105.
    ASSERT_NEAR(spline.Length(), 105.0f, 0.01f);
    const auto s = spline.GetSampleAtDistance(GetParam().distance);
    EXPECT_NEAR(Vec3::Distance(s.location, GetParam().expected), 0.0f, 0.02f);
    EXPECT_NEAR(Vec3::Distance(s.tangent, Vec3::forward), 0.0f, 1e-4f);
    // A straight along forward needs no turn, so the rotation stays at identity even for clamped
    // distances.
    EXPECT_NEAR(engine::Quat::Angle(s.rotation, engine::Quat::Identity()), 0.0f, 0.1f);
}

// Distances outside 0 to 105 are held at the ends: 500 gives z = 105 and -3 gives z = 0, while 80
// is still on the spline.
INSTANTIATE_TEST_SUITE_P(Points, StraightSampleTest,
                         ::testing::Values(StraightCase{"start", 0, {0, 0, 0}}, StraightCase{"point2", 2, {0, 0, 2}},
                                           StraightCase{"waypoint0", 10, {0, 0, 10}},
                                           StraightCase{"finish70", 70, {0, 0, 70}},
                                           StraightCase{"beyondFinish80", 80, {0, 0, 80}},
                                           StraightCase{"end", 105, {0, 0, 105}},
                                           StraightCase{"pastEndClamps", 500, {0, 0, 105}},
                                           StraightCase{"negativeClamps", -3, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Handles of uneven length make the curve's parameter run at uneven speed: equal distance steps
// must still be equal steps of arc, which is what the table is for.
TEST_F(SplineTest, EqualDistanceStepsAreEqualArcOnABentCurve) {
    Spline& spline = NewSpline();
    // The second argument is the handle's position, not an offset from the node. The three handles
    // are therefore 2, 15 and 5 long.
    spline.AddNode(SplineNode({0, 0, 0}, {0, 0, 2}));
    spline.AddNode(SplineNode({30, 4, 30}, {45, 4, 30}));
    spline.AddNode(SplineNode({60, 0, 0}, {60, 0, -5}));
    spline.RefreshCurves();
    // Reference length by brute force along the parameter.
    double reference = 0;
    Vector3 prev = spline.GetSample(0.0f).location;
    for (int i = 1; i <= 200000; ++i) {
        // Two curves span parameters 0 to 2, so i = 100000 lands on the middle node and the last
        // step exactly on the end.
        const Vector3 p = spline.GetSample(2.0f * static_cast<float>(i) / 200000.0f).location;
        // Summed in double, since adding 200000 steps of roughly 0.0005 each in float would build
        // up rounding error.
        reference += Vec3::Distance(prev, p);
        prev = p;
    }
    EXPECT_NEAR(spline.Length(), reference, 0.03);
    for (float d = 1; d < spline.Length(); d += 1.0f) {
        // A chord is never longer than its arc, so the tolerance has to cover the bend within one
        // unit as well as the table's error.
        const float chord = Vec3::Distance(spline.GetSampleAtDistance(d - 1).location, spline.GetSampleAtDistance(d).location);
        ASSERT_NEAR(chord, 1.0f, 0.03f) << "at distance " << d;
    }
}

TEST_F(SplineTest, IntegerParametersAreTheNodesAndTangentsFollowTheHandles) {
    Spline& spline = NewSpline();
    spline.AddNode(SplineNode({0, 0, 0}, {0, 0, 5}));
    spline.AddNode(SplineNode({10, 0, 20}, {15, 0, 20}));
    spline.AddNode(SplineNode({30, 0, 20}, {35, 0, 20}));
    spline.RefreshCurves();
    // Three nodes make two curves, so parameter 2 has to give the end of the second curve.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Vec3::Distance(spline.GetSample(static_cast<float>(i)).location, spline.nodes()[static_cast<std::size_t>(i)].position), 0,
                    1e-4f);
    EXPECT_NEAR(Vec3::Distance(spline.GetSample(0.0f).tangent, Vec3::forward), 0, 1e-4f);
    // Smooth through the middle node: arriving and leaving along its own direction.
    EXPECT_NEAR(Vec3::Distance(spline.curves()[0].Tangent(1.0f), Vec3::right), 0, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(spline.curves()[1].Tangent(0.0f), Vec3::right), 0, 1e-4f);
    // The full length must map onto the last node.
    EXPECT_NEAR(Vec3::Distance(spline.GetSampleAtDistance(spline.Length()).location, Vector3(30, 0, 20)), 0, 1e-3f);
}

TEST_F(SplineTest, EmptyAndSingleNodeSplinesSampleWithoutFaulting) {
    Spline& spline = NewSpline();
    // No nodes and no RefreshCurves call yet: the length is 0 and any location asked for is the
    // origin.
    EXPECT_EQ(spline.Length(), 0.0f);
    EXPECT_EQ(spline.GetSampleAtDistance(3).location, Vec3::zero);
    spline.AddNode(SplineNode({1, 2, 3}, {1, 2, 4}));
    spline.RefreshCurves();
    // One node makes no curve, so the sample falls back to the node's own position.
    EXPECT_EQ(spline.GetSample(0.5f).location, Vector3(1, 2, 3));
}

TEST_F(SplineTest, NodeStoresItsTangentNormalised) {
    SplineNode n({0, 0, 0}, {0, 0, 7});
    EXPECT_FLOAT_EQ(n.TangentLength(), 7.0f);
    // This vector has length 5, so it must be stored as {0.6, 0, 0.8}.
    n.SetTangentDirection({3, 0, 4});
    EXPECT_NEAR(Vec3::Magnitude(n.tangentDirection()), 1.0f, 1e-6f);
}

// --- RailHelper

TEST_F(SplineTest, RailHelperIsUnavailableUntilATrackIsPublished) {
    // SplineInstance is static, so this check relies on it being empty when the test starts.
    EXPECT_FALSE(RailHelper::Available());
    Spline& spline = NewSpline();
    RandomTrackController::SplineInstance = &spline;
    EXPECT_TRUE(RailHelper::Available());
}

struct RailCase {
    const char* name;
    Vector3 point;
    // On the spline's parameter scale: node index plus the fraction towards the next node.
    float expectedT;
    // Slightly more than the search's resolution of 1/16 = 0.0625.
    float tolerance;
};
void PrintTo(const RailCase& c, std::ostream* os) { *os << c.name; }

class RailHelperTest : public SplineTest, public ::testing::WithParamInterface<RailCase> {};

TEST_P(RailHelperTest, ClosestIndexNarrowsBetweenTheTwoNearestNodes) {
    Spline& spline = NewSpline();
    for (int i = 0; i < 5; ++i)
        spline.AddNode(SplineNode({0, 0, 10.0f * static_cast<float>(i)}, {0, 0, 10.0f * static_cast<float>(i) + 3}));
    spline.RefreshCurves();
    RandomTrackController::SplineInstance = &spline;
    // Node i sits at z = 10i, so z = 32.5 belongs near 3.25 and a sideways offset does not change
    // that. Points off either end get the end node: z = -8 gives 0 and z = 55 gives 4.
    EXPECT_NEAR(RailHelper::ClosestIndex(GetParam().point), GetParam().expectedT, GetParam().tolerance);
}

// Four halving passes resolve a node step to 1/16; the answer is one of the probed points.
INSTANTIATE_TEST_SUITE_P(Points, RailHelperTest,
                         ::testing::Values(RailCase{"onANode", {0, 0, 20}, 2.0f, 0.07f},
                                           RailCase{"midwayBetweenNodes", {3, 0, 15}, 1.5f, 0.07f},
                                           RailCase{"quarterAlong", {-2, 0, 32.5f}, 3.25f, 0.07f},
                                           RailCase{"beforeTheStart", {0, 0, -8}, 0.0f, 0.07f},
                                           RailCase{"pastTheEnd", {0, 0, 55}, 4.0f, 0.07f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplineTest, GetCloserIdxKeepsTheMidpointWhenItIsNearest) {
    Spline& spline = NewSpline();
    track_test::MakeStraightSpline(spline, 40);
    RandomTrackController::SplineInstance = &spline;
    const Vector3 mid = spline.GetSample(0.5f).location;
    // The point is 5 units straight out to the side of the sample at 0.5, which makes that sample
    // nearer than the ones at 0 and 1; the result must be the midpoint itself, not a bound.
    EXPECT_FLOAT_EQ(RailHelper::GetCloserIdx(0, 1, mid + Vector3(5, 0, 0)), 0.5f);
}

}  // namespace
