/*
 * Checks the centre line that a RandomTrackController lays into a spline, working from node
 * positions, handles and turn totals. The fixture builds one track object per test; a test adjusts
 * the controller's settings, seeds the engine's random generator where the outcome depends on it,
 * then either lays a whole track or asks for a single hill or curve. Settings have to be in place
 * before the laying call, because the nodes read afterwards are its result. Tests that need a
 * fresh turn total add another controller to the same object and point it at the shared spline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "common/Vector3Math.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "support/WorldFixture.h"
#include "track/RandomTrackController.h"
#include "TrackTestSupport.h"

namespace {

using engine::Vector3;
using OrvaneRumblow::Track::RandomTrackController;
using OrvaneRumblow::Track::SplineNode;
namespace Vec3 = engine::Vec3;

// Tracks start at the origin and head down negative z, so distance driven shows up as falling z in
// the expectations below.
class TrackLayoutTest : public testing_support::WorldFixture {
protected:
    // The base set-up goes first, so the track object is created once the fixture's world is
    // ready.
    void SetUp() override {
        WorldFixture::SetUp();
        parts = track_test::MakeTrackObject();
    }
    RandomTrackController& track() { return *parts.track; }
    // Returns the spline's own list by reference, so each call sees the nodes as the latest layout
    // left them.
    const std::vector<SplineNode>& nodes() { return parts.spline->nodes(); }
    track_test::TrackParts parts;
};

// Five nodes are the start plus a foot and an end for each of the two straights.
TEST_F(TrackLayoutTest, TwoSegmentsAreOnlyTheRunUpAndTheRunOut) {
    track().settings._trackLengthInSegments = 2;
    track().SpawnRandomTrack();
    ASSERT_EQ(nodes().size(), 5u);
    for (const SplineNode& n : nodes()) {
        EXPECT_FLOAT_EQ(n.position.x, 0.0f);
        EXPECT_FLOAT_EQ(n.position.y, 0.0f);
        EXPECT_EQ(n.tangentDirection(), Vector3(0, 0, -1));
    }
    // Each straight: a safe step beyond the previous handle, then its 20 units.
    const float t = std::sqrt(40.0f);
    // The start's handle is 5 and t is about 6.32, so the first foot lies at about z = -12.32 and
    // the run-up ends at about -32.32.
    EXPECT_NEAR(nodes()[1].position.z, -(5 + t + 1), 1e-4f);
    EXPECT_NEAR(nodes()[2].position.z, nodes()[1].position.z - 20, 1e-4f);
    EXPECT_NEAR(nodes()[2].segmentLength, 20, 1e-4f);
    // Here the previous handle is t rather than 5, which makes the step about 13.65 and puts the
    // second foot near z = -45.97.
    EXPECT_NEAR(nodes()[3].position.z, nodes()[2].position.z - (t + t + 1), 1e-4f);
    EXPECT_NEAR(nodes()[4].position.z, nodes()[3].position.z - 20, 1e-4f);
    EXPECT_GT(parts.spline->Length(), 60.0f);
}

// Minimum and maximum are equal in each table row and just one direction is enabled, so the random
// draw cannot change the outcome.
struct HillCase {
    const char* name;
    float minLength, maxLength, minHeight, maxHeight;
    bool up, down;
    // Horizontal run from foot to end, not the distance along the slope.
    float expectedLength;
    float expectedHeight;  // signed; 0 means either sign
};
// Lets GoogleTest print the case by name in failures; it is found through the argument's
// namespace, so it must stay beside the struct.
void PrintTo(const HillCase& c, std::ostream* os) { *os << c.name; }

class HillTest : public TrackLayoutTest, public ::testing::WithParamInterface<HillCase> {};

// A hill too short for its height is lengthened rather than lowered: 15 high over 20 needs 3 * 15
// = 45, while 5 high needs only 15 and keeps its 20.
TEST_P(HillTest, HillIsNeverSteeperThanOneInThree) {
    const HillCase& c = GetParam();
    track().settings._hillMinLength = c.minLength;
    track().settings._hillMaxLength = c.maxLength;
    track().settings._hillMinHeight = c.minHeight;
    track().settings._hillMaxHeight = c.maxHeight;
    track().settings._enableUphills = c.up;
    track().settings._enableDownhills = c.down;
    SplineNode start({0, 0, 0}, {0, 0, -5});
    start.segmentLength = 20;
    const SplineNode end = track().RandomHill(start);
    // The hill's foot is already in the spline, but its end is only returned, so it has to be read
    // from the return value.
    ASSERT_EQ(nodes().size(), 2u);
    const SplineNode& foot = nodes()[1];
    // The segment length is measured along the slope: for 45 by 15 it is about 47.43.
    EXPECT_NEAR(end.segmentLength, std::sqrt(c.expectedLength * c.expectedLength + c.expectedHeight * c.expectedHeight), 1e-3f);
    if (c.expectedHeight != 0) {
        EXPECT_NEAR(end.position.y - foot.position.y, c.expectedHeight, 1e-4f);
    }
    EXPECT_NEAR(std::fabs(foot.position.z - end.position.z), c.expectedLength, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Hills, HillTest,
                         ::testing::Values(HillCase{"h15L20StretchedTo45Down", 20, 20, 15, 15, false, true, 45, -15},
                                           HillCase{"h15L20StretchedTo45Up", 20, 20, 15, 15, true, false, 45, 15},
                                           HillCase{"h5L20KeepsItsLength", 20, 20, 5, 5, true, false, 20, 5},
                                           HillCase{"h10L30ExactlyOneInThree", 30, 30, 10, 10, false, true, 30, -10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackLayoutTest, BothHillDirectionsOffMeansNoHills) {
    track().settings._enableUphills = false;
    track().settings._enableDownhills = false;
    // With hills at full chance and curves at none, only the two direction switches can keep the
    // track flat.
    track().settings._hillChance = 100;
    track().settings._curveChance = 0;
    track().settings._straightMinLength = track().settings._straightMaxLength = 25;
    for (int seed = 0; seed < 5; ++seed) {
        engine::Random::InitState(static_cast<std::uint64_t>(seed));
        track().SpawnRandomTrack();
        for (const SplineNode& n : nodes()) ASSERT_FLOAT_EQ(n.position.y, 0.0f);
    }
}

// The short previous segment is what limits the turn, so every seed gives the same angle and only
// the side may differ.
TEST_F(TrackLayoutTest, CurveAfterAFiveUnitStepTurnsAtMostTwelveAndAHalfDegrees) {
    for (int seed = 0; seed < 8; ++seed) {
        engine::Random::InitState(static_cast<std::uint64_t>(seed));
        parts.spline->Clear();
        SplineNode prev({0, 0, 0}, {0, 0, -5});
        prev.segmentLength = 5;
        const Vector3 before = prev.tangentDirection();
        const SplineNode next = track().RandomCurve(prev);
        EXPECT_NEAR(Vec3::Angle(before, next.tangentDirection()), 12.5f, 0.01f) << "seed " << seed;
        // The previous node is re-aimed half-way into the turn.
        EXPECT_NEAR(Vec3::Angle(before, nodes().back().tangentDirection()), 6.25f, 0.01f);
        EXPECT_NEAR(nodes().back().TangentLength(), 5.0f, 1e-4f);
    }
}

TEST_F(TrackLayoutTest, TurnThatWouldPassNinetyDegreesIsMirrored) {
    for (int seed = 0; seed < 8; ++seed) {
        engine::Random::InitState(static_cast<std::uint64_t>(seed));
        // The turn total builds up from curve to curve, so each seed gets a new controller; a
        // reused one would not begin its first curve at zero.
        RandomTrackController& t = *parts.root->AddComponent<RandomTrackController>();
        t._spline = parts.spline;
        parts.spline->Clear();
        SplineNode prev({0, 0, 0}, {0, 0, -5});
        prev.segmentLength = 100;
        t.settings._curveMinAngle = t.settings._curveMaxAngle = 80;
        prev = t.RandomCurve(prev);
        const float first = t.cumulativeAngle();
        ASSERT_NEAR(std::fabs(first), 80.0f, 1e-4f);
        t.settings._curveMinAngle = t.settings._curveMaxAngle = 20;
        // The returned node carries its own segment length, so it is set to 100 again to leave
        // room for the full 20 degrees.
        prev.segmentLength = 100;
        t.RandomCurve(prev);
        // Same side would make 100: the turn goes the other way instead, whatever the coin said.
        EXPECT_NEAR(t.cumulativeAngle(), first > 0 ? 60.0f : -60.0f, 1e-4f) << "seed " << seed;
        engine::Destroy(&t);
    }
}

// Checks both the running total and the nodes' actual directions, since a re-aimed node could
// stray while the total stays in range.
TEST_F(TrackLayoutTest, TrackNeverHeadsMoreThanNinetyDegreesFromTheStart) {
    for (int seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(static_cast<std::uint64_t>(seed));
        RandomTrackController& t = *parts.root->AddComponent<RandomTrackController>();
        t._spline = parts.spline;
        t.SpawnRandomTrack();
        ASSERT_LE(std::fabs(t.cumulativeAngle()), 90.0f + 1e-3f);
        for (const SplineNode& n : nodes())
            ASSERT_LE(Vec3::Angle(n.tangentDirection(), Vector3(0, 0, -1)), 90.0f + 1e-3f) << "seed " << seed;
        engine::Destroy(&t);
    }
}

TEST_F(TrackLayoutTest, SpawnInfoFacesAlongTheRunUp) {
    engine::Random::InitState(77);
    track().SpawnRandomTrack();
    Vector3 start, facing;
    track().GetCarSpawnInfo(start, facing);
    EXPECT_EQ(start, Vector3(0, 0, 0));
    EXPECT_NEAR(Vec3::Distance(facing, Vector3(0, 0, -1)), 0.0f, 1e-5f);
    Vector3 position, tangent;
    // Twelve units falls short of the first foot at about 12.32, so the point is on the opening
    // straight whatever the seed lays later.
    track().GetTrackInfoAtDistance(12, position, tangent);
    EXPECT_NEAR(Vec3::Distance(position, Vector3(0, 0, -12)), 0.0f, 0.02f);
}

TEST_F(TrackLayoutTest, ScaleFactorScalesLengthsAndHandles) {
    track().settings._trackLengthInSegments = 2;
    track().settings._trackScaleFactor = 2;
    track().SpawnRandomTrack();
    // Run-up straights are not scaled, their handles are.
    EXPECT_NEAR(nodes()[1].TangentLength(), 2 * std::sqrt(40.0f), 1e-4f);
    EXPECT_NEAR(nodes()[2].segmentLength, 20, 1e-4f);
}

TEST_F(TrackLayoutTest, SameSeedSameCentreLineOtherSeedOther) {
    // A new controller per call keeps the seed as the only difference. The shared spline must also
    // start over each time, or the second list would be longer than the first.
    auto layout = [&](std::uint64_t seed) {
        engine::Random::InitState(seed);
        RandomTrackController& t = *parts.root->AddComponent<RandomTrackController>();
        t._spline = parts.spline;
        t.SpawnRandomTrack();
        std::vector<Vector3> out;
        for (const SplineNode& n : nodes()) out.push_back(n.position);
        engine::Destroy(&t);
        return out;
    };
    const auto a = layout(5), b = layout(5), c = layout(6);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // More than five nodes means the comparison covers randomly chosen pieces, not just the run-up
    // and run-out.
    EXPECT_GT(a.size(), 5u);
}

}  // namespace

// ---- long stages keep their height band

struct BandCase {
    const char* name;
    float minHeight, maxHeight;  // m from the start
    float scale;
    float hillMinHeight, hillMaxHeight;  // before scaling; the band is at least two hills wide
    std::uint64_t seed;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class HeightBandTest : public TrackLayoutTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(HeightBandTest, HillsTurnBackBeforeLeavingTheBand) {
    const BandCase& c = GetParam();
    engine::Random::InitState(c.seed);
    track().settings._hillChance = 100;  // nothing but hills, so an unbounded walk would wander off
    track().settings._curveChance = 0;
    track().settings._trackScaleFactor = c.scale;
    track().settings._hillMinHeight = c.hillMinHeight;
    track().settings._hillMaxHeight = c.hillMaxHeight;
    track().settings._minTrackHeight = c.minHeight;
    track().settings._maxTrackHeight = c.maxHeight;
    track().settings._trackLengthInSegments = 120;
    track().SpawnRandomTrack();
    // Both extremes start at 0, the height of the first node, which the loop skips.
    float lowest = 0, highest = 0;
    int climbs = 0, descents = 0;
    for (std::size_t i = 1; i < nodes().size(); ++i) {
        lowest = std::min(lowest, nodes()[i].position.y);
        highest = std::max(highest, nodes()[i].position.y);
        const float step = nodes()[i].position.y - nodes()[i - 1].position.y;
        // The threshold keeps level steps, such as those of the run-up, from counting as a climb
        // or a descent.
        climbs += step > 1e-3f;
        descents += step < -1e-3f;
    }
    EXPECT_GE(lowest, c.minHeight - 1e-3f);
    EXPECT_LE(highest, c.maxHeight + 1e-3f);
    EXPECT_GT(climbs, 20) << "still hilly both ways";
    EXPECT_GT(descents, 20);
}

// OnlyAbove starts on its lower limit, so its first hill has to climb. ScaledHills doubles 15 to
// 30, which makes its 60 m band exactly two hills wide.
INSTANTIATE_TEST_SUITE_P(Table, HeightBandTest,
                         ::testing::Values(BandCase{"Shipped", -10, 30, 2, 2, 5, 7}, BandCase{"NarrowAroundTheStart", -16, 16, 1, 5, 15, 3},
                                           BandCase{"OnlyAbove", 0, 40, 1, 5, 15, 11},
                                           BandCase{"ScaledHills", -30, 30, 2, 5, 15, 19}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackLayoutTest, WithoutABandHillsMayWanderFar) {
    // The band is the template's choice: a bare controller keeps the plain random walk.
    engine::Random::InitState(7);
    // The same hills-only mix and length as the band tests, so the missing height limits are what
    // let the track drift; the 40 m threshold holds for this fixed seed, not for any random walk.
    track().settings._hillChance = 100;
    track().settings._curveChance = 0;
    track().settings._trackLengthInSegments = 120;
    track().SpawnRandomTrack();
    float extreme = 0;
    for (const SplineNode& n : nodes()) extreme = std::max(extreme, std::fabs(n.position.y));
    EXPECT_GT(extreme, 40.0f);
}
