/*
 * Lays props along a test spline with RandomPropController and checks where they landed. A test
 * sets the tuning and adds prop kinds, shapes the spline and then calls Initialize, which samples
 * the road and fills the animators' waiting lists; the checks read those lists, the waypoints and
 * the spawn markers. Settings must be in place before Initialize, since the placing is done there.
 * Obstacle tests also load a spawn configuration into the shared controller and spawner instances
 * first. On the straight splines x is the offset across the road and z the distance along it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <vector>

#include "TrackTestSupport.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "session/EnemySpawnConfigController.h"
#include "session/EnemySpawner.h"
#include "support/WorldFixture.h"
#include "track/RandomPropController.h"

namespace {

using engine::Vector3;
using OrvaneRumblow::EnemySpawnConfig;
using OrvaneRumblow::EnemySpawnConfigController;
using OrvaneRumblow::EnemySpawner;
using OrvaneRumblow::Track::Prop;
using OrvaneRumblow::Track::PropAnimator;
using OrvaneRumblow::Track::PropSettings;
using OrvaneRumblow::Track::RandomPropController;
using OrvaneRumblow::Track::SplineNode;
namespace Vec3 = engine::Vec3;

// Base fixture: a fresh track object per test, with fences off and no authored kinds added yet.
// The helpers go through parts, so they work only after SetUp has filled it.
class PropPlacementTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The fixed seed makes the random draws repeat from run to run; checks such as the minimum
        // fence count further down depend on what it yields.
        engine::Random::InitState(1234);
        parts = track_test::MakeTrackObject();
        // Waypoints come out 10 units apart, so 5 samples between them put a point every 2 units.
        // The z / 2 conversions in this fixture and its tests rely on that: z = 22 is point 11.
        props().settings._samplesBetweenWaypoints = 5;
        // No fences unless a test asks: edge rocks only.
        props().settings._fenceSpawnChance = 0;
    }
    RandomPropController& props() { return *parts.props; }
    // Kinds get their index in propAnimators() from the order they are added in. Finish with the
    // returned reference before adding another kind, as growing the list can leave it dangling.
    PropSettings& AddKind(const std::string& name) {
        PropSettings s;
        s.templateObject = track_test::EmptyTemplate(name);
        // With no chance of its own a kind stays out of the way, though a maximum gap can still
        // force it onto the road.
        s.spawnChance = 0;
        props()._propSettings.push_back(s);
        return props()._propSettings.back();
    }
    /// Sample points (distance / 2) of the props of authored kind i, in placement order.
    std::vector<int> PointsOf(std::size_t i) {
        std::vector<int> out;
        // Rounding absorbs the small error of sampling the spline by distance. It reads z as
        // distance, so it holds only for a straight road along z.
        for (const Prop& p : props().propAnimators()[i]->waitingList()) out.push_back(static_cast<int>(std::lround(p.pos.z / 2)));
        return out;
    }
    track_test::TrackParts parts;
};

// --- waypoints of the 105-unit straight

struct WaypointCase {
    const char* name;
    int index;
    float distance;
};
void PrintTo(const WaypointCase& c, std::ostream* os) { *os << c.name; }

class WaypointTest : public PropPlacementTest, public ::testing::WithParamInterface<WaypointCase> {};

TEST_P(WaypointTest, WaypointLiesAtItsDistance) {
    track_test::MakeStraightSpline(*parts.spline, 105);
    props().Initialize(*parts.spline);
    // The sampled part of a 105-unit track ends at 10·(10 − 3) + 0.3 = 70.3, giving waypoints at
    // 10 to 70, plus one more at 80 beyond the finish. ASSERT ends the test here on a wrong count,
    // before the index below could run past the end.
    ASSERT_EQ(props().waypoints.size(), 8u);
    const auto& w = props().waypoints[static_cast<std::size_t>(GetParam().index)];
    EXPECT_EQ(w.waypointIndex, GetParam().index);
    EXPECT_NEAR(Vec3::Distance(w.position, Vector3(0, 0, GetParam().distance)), 0.0f, 0.02f);
    EXPECT_NEAR(Vec3::Distance(w.tangent, Vec3::forward), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(w.lateral, Vec3::right), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Straight105, WaypointTest,
                         ::testing::Values(WaypointCase{"w0", 0, 10}, WaypointCase{"w1", 1, 20}, WaypointCase{"w2", 2, 30},
                                           WaypointCase{"w3", 3, 40}, WaypointCase{"w4", 4, 50}, WaypointCase{"w5", 5, 60},
                                           WaypointCase{"w6Finish", 6, 70}, WaypointCase{"w7BeyondFinish", 7, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropPlacementTest, FinishIsTheLastSampledWaypointWithThePortalOnIt) {
    track_test::MakeStraightSpline(*parts.spline, 105);
    props().Initialize(*parts.spline);
    ASSERT_TRUE(props().FinishLineWaypoint().has_value());
    EXPECT_EQ(props().FinishLineWaypoint()->waypointIndex, 6);
    EXPECT_NEAR(props().FinishLineWaypoint()->position.z, 70.0f, 0.02f);
    const auto& portal = props().portalAnimator()->waitingList();
    ASSERT_EQ(portal.size(), 1u);
    EXPECT_NEAR(portal[0].pos.z, 70.0f, 0.02f);
    // The stamp is the waypoint after the finish, 7, and not the finish's own index, 6.
    EXPECT_EQ(portal[0].previousWaypointIndex, 7);
    EXPECT_FLOAT_EQ(portal[0].rotationOnUpAxis, 180.0f);
    // Points 0..35: one edge rock each side per point (no fences).
    EXPECT_EQ(props().edgeRockAnimator()->waitingList().size(), 72u);
}

// With nothing to stand on, the finish is an empty optional and no portal is queued, so callers
// must test the optional before using it.
TEST_F(PropPlacementTest, TrackWithoutAnyWaypointHasNoFinishAndSaysSo) {
    track_test::MakeStraightSpline(*parts.spline, 35);  // E = 10·(3 − 3) + 0.3: only point 0
    props().Initialize(*parts.spline);
    EXPECT_TRUE(props().waypoints.empty());
    EXPECT_FALSE(props().FinishLineWaypoint().has_value());
    EXPECT_TRUE(props().portalAnimator()->waitingList().empty());
    EXPECT_TRUE(log.Contains("Track is too short for any waypoint"));
}

// --- spacing rules

struct SpacingCase {
    const char* name;
    // Counted in empty points between two props: a minimum of 4 allows one at each fifth point,
    // and a maximum of 10 forces one at the eleventh.
    int minBetweenProps, maxBetweenProps;
    float chance;
    bool queue;
    // The length counts the props that follow the first, so a queue of 3 covers four points.
    int minBetweenQueues, queueLength;
    std::vector<int> expectedPoints;
};
void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.name; }

class SpacingTest : public PropPlacementTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(SpacingTest, KindIsPlacedAtExactlyThesePoints) {
    const SpacingCase& c = GetParam();
    PropSettings& s = AddKind("Cactus");
    s.minSpawnPointsBetweenProps = c.minBetweenProps;
    s.maxSpawnPointsBetweenProps = c.maxBetweenProps;
    s.spawnChance = c.chance;
    s.spawnInQueue = c.queue;
    s.minSpawnPointsBetweenQueues = c.minBetweenQueues;
    // Equal limits take the random draw out of the queue's length, so the expected points can be
    // listed exactly.
    s.queueMinLength = s.queueMaxLength = c.queueLength;
    // Two pairs of limits are set so that the checks can tell which one was used: queues follow
    // the absolute pair, single props the percentual one.
    s.minDistanceFromCenter = 2;
    s.maxDistanceFromCenter = 6;
    s.minPercentualDistanceFromCenter = 0.2f;
    s.maxPercentualDistanceFromCenter = 0.6f;
    track_test::MakeStraightSpline(*parts.spline, 105);
    props().Initialize(*parts.spline);
    EXPECT_EQ(PointsOf(0), c.expectedPoints);
    for (const Prop& p : props().propAnimators()[0]->waitingList()) {
        // The side of the road is drawn at random, so only the size of x is checked.
        if (c.queue) {
            EXPECT_GE(std::fabs(p.pos.x), 2.0f - 1e-4f) << "a queue keeps its drawn distance on either side";
            EXPECT_LE(std::fabs(p.pos.x), 6.0f + 1e-4f);
        } else {
            // These bounds are 0.2 and 0.6 of 8 m. They differ from the queue's 2 and 6, so a
            // single prop placed by the absolute limits could fall outside them.
            EXPECT_GE(std::fabs(p.pos.x), 1.6f - 1e-4f);
            EXPECT_LE(std::fabs(p.pos.x), 4.8f + 1e-4f);
        }
    }
}

// The track has points 0 to 35 and the gaps count from point 0. The queue row waits out points 1
// to 5, covers 6 to 9, waits through 10 to 14 and starts again at 15; its last queue, from 33, is
// cut off by the end of the track. In the last row the chance is 0 and a gap of 900 is never
// reached on 36 points, so nothing is placed.
INSTANTIATE_TEST_SUITE_P(
    Rules, SpacingTest,
    ::testing::Values(SpacingCase{"forcedEveryElevenPoints", 0, 10, 0.0f, false, 0, 0, {11, 22, 33}},
                      SpacingCase{"minimumGapHoldsBackACertainChance", 4, 900, 1.0f, false, 0, 0, {5, 10, 15, 20, 25, 30, 35}},
                      SpacingCase{"neverAtPointZero", 0, 900, 1.0f, false, 0, 0,
                                  {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                   19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}},
                      SpacingCase{"queueOfThreeCoversFourPointsThenWaits", 0, 900, 1.0f, true, 5, 3,
                                  {6, 7, 8, 9, 15, 16, 17, 18, 24, 25, 26, 27, 33, 34, 35}},
                      SpacingCase{"queueWithoutChanceIsForcedAfterTheMaximumGap", 0, 900, 0.0f, true, 0, 1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// These names are kept out of the ordinary spacing rules. The chance of 1 gives the test its
// force: under those rules such a kind would be placed again and again along the track.
TEST_F(PropPlacementTest, ObstacleAndMadMaxKindsAreNeverPlacedByTheirOwnRules) {
    for (const char* name : {"HazardSawblades", "HazardBarrel", "poisonRiver", "obstacleWarningLethal",
                             "obstacleWarningNonLethal", "MadMaxSettings"}) {
        PropSettings& s = AddKind(name);
        s.spawnChance = 1;
    }
    PropSettings& disabled = AddKind("Disabled");
    disabled.spawnChance = 1;
    disabled.disabled = true;
    disabled.estimatedPoolSize = 4;
    track_test::MakeStraightSpline(*parts.spline, 105);
    props().Initialize(*parts.spline);
    // A disabled kind still has an animator, which keeps the indices of settings and animators in
    // step.
    for (std::size_t i = 0; i < props()._propSettings.size(); ++i)
        EXPECT_TRUE(props().propAnimators()[i]->waitingList().empty()) << props()._propSettings[i].Name();
    // Initialize clears the authored estimate of 4, so no copies are made ahead for a kind that
    // will not be shown.
    EXPECT_EQ(props()._propSettings.back().estimatedPoolSize, 0);
    EXPECT_EQ(props().propAnimators().back()->pool().Count(), 0);
}

TEST_F(PropPlacementTest, FixedLaneOverridesTheRandomDistance) {
    PropSettings& s = AddKind("Coin");
    s.spawnChance = 1;
    // Here lane is an offset in metres across the road, not a lane number: 3 puts the coin at x =
    // 3, while the spawn configuration's Lane3 is the centre line.
    s.lane = 3;
    s.heightOffset = 1.5f;
    track_test::MakeStraightSpline(*parts.spline, 105);
    props().Initialize(*parts.spline);
    ASSERT_FALSE(props().propAnimators()[0]->waitingList().empty());
    for (const Prop& p : props().propAnimators()[0]->waitingList()) {
        EXPECT_FLOAT_EQ(p.pos.x, 3.0f);
        EXPECT_FLOAT_EQ(p.pos.y, 1.5f);
    }
}

TEST_F(PropPlacementTest, RowPutsAtMostItsMaximumAcrossTheRoad) {
    PropSettings& s = AddKind("Boxes");
    s.spawnInRow = true;
    s.rowMaxLength = 2;
    // The chance is still 0 from AddKind, so the rows depend on this maximum gap to force them.
    s.maxSpawnPointsBetweenProps = 4;
    track_test::MakeStraightSpline(*parts.spline, 105);
    props().Initialize(*parts.spline);
    // Props of one row share a point, so grouping by the rounded z / 2 gives back the rows.
    std::map<int, std::vector<float>> rows;
    for (const Prop& p : props().propAnimators()[0]->waitingList()) rows[static_cast<int>(std::lround(p.pos.z / 2))].push_back(p.pos.x);
    ASSERT_FALSE(rows.empty());
    for (const auto& [point, xs] : rows) {
        EXPECT_LE(xs.size(), 2u) << "point " << point;
        // The slots lie 2 m apart from -4 to 4. Floats hold these values exactly, so they are
        // compared without a tolerance.
        for (float x : xs) EXPECT_TRUE(x == -4 || x == -2 || x == 0 || x == 2 || x == 4) << x;
    }
}

// --- fences and edge rocks

TEST_F(PropPlacementTest, FencesRunTheirLengthWithAFlatRockUnderEverySegment) {
    props().settings._fenceSpawnChance = 0.06f;
    props().settings._fenceMinLength = props().settings._fenceMaxLength = 8;
    track_test::MakeStraightSpline(*parts.spline, 605);
    props().Initialize(*parts.spline);
    // Sorts one side's props by point; the sign of x tells the side, which works because the
    // road's centre stays at x = 0.
    auto pointsOnSide = [](const std::vector<Prop>& list, bool right) {
        std::vector<int> out;
        for (const Prop& p : list)
            if ((p.pos.x > 0) == right) out.push_back(static_cast<int>(std::lround(p.pos.z / 2)));
        std::sort(out.begin(), out.end());
        return out;
    };
    // 605 units sample up to 10·(60 − 3) + 0.3 = 570.3, and 570.3 / 2 = 285.15 rounds up to 286
    // points.
    const int sampled = static_cast<int>(std::ceil(570.3f / 2));  // points 0 .. 285
    int totalFence = 0;
    for (bool right : {true, false}) {
        // A segment may be of the strong or the weak kind, so both lists are merged before looking
        // for whole fences.
        std::vector<int> fence = pointsOnSide(props().fenceStrongAnimator()->waitingList(), right);
        const std::vector<int> weak = pointsOnSide(props().fenceWeakAnimator()->waitingList(), right);
        fence.insert(fence.end(), weak.begin(), weak.end());
        std::sort(fence.begin(), fence.end());
        const std::vector<int> flat = pointsOnSide(props().edgeRockFlatAnimator()->waitingList(), right);
        const std::vector<int> regular = pointsOnSide(props().edgeRockAnimator()->waitingList(), right);
        EXPECT_EQ(fence, flat) << "a flat rock under every segment, none elsewhere";
        std::vector<int> all = flat;
        all.insert(all.end(), regular.begin(), regular.end());
        std::sort(all.begin(), all.end());
        // Comparing with the full list 0 to 285 catches a missing rock as well as a doubled one,
        // which a count alone could let cancel out.
        std::vector<int> expected(static_cast<std::size_t>(sampled));
        for (int i = 0; i < sampled; ++i) expected[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(all, expected) << "exactly one edge rock per point and side";
        // Runs of consecutive fence points are whole fences of 8 (back-to-back fences chain).
        for (std::size_t i = 0; i < fence.size();) {
            // j ends one past the run. Three fences back to back make a run of 24 points, which
            // still divides by 8.
            std::size_t j = i + 1;
            while (j < fence.size() && fence[j] == fence[j - 1] + 1) ++j;
            // A run touching the last sampled point may hold a fence cut short there, so its
            // length proves nothing.
            const bool cutByTheEnd = fence[j - 1] == sampled - 1;
            if (!cutByTheEnd) {
                EXPECT_EQ((j - i) % 8, 0u) << "run starting at point " << fence[i];
            }
            i = j;
        }
        for (const Prop& p : props().fenceStrongAnimator()->waitingList())
            EXPECT_FLOAT_EQ(p.rotationOnUpAxis, p.pos.x > 0 ? 90.0f : -90.0f);
        EXPECT_NEAR(std::fabs(props().edgeRockAnimator()->waitingList().front().pos.x), 6.0f, 1e-4f);
        totalFence += static_cast<int>(fence.size());
    }
    // Without fences the comparisons above would hold for empty lists. More than 16 segments means
    // more than two fences' worth over both sides.
    EXPECT_GT(totalFence, 16) << "the seed must give fences to check";
}

TEST_F(PropPlacementTest, FenceCloserThanTheMinimumToTheLastSegmentIsSkippedButKeepsItsRock) {
    // A certain chance fences both sides all the way, hence 36 flat rocks on each.
    props().settings._fenceSpawnChance = 1;
    props().settings._fenceMinLength = props().settings._fenceMaxLength = 3;
    props().settings._minimumDistanceBetweenFences = 4.1f;  // squared: consecutive points are 2 apart (4)
    track_test::MakeStraightSpline(*parts.spline, 105);
    props().Initialize(*parts.spline);
    std::size_t segments = props().fenceStrongAnimator()->waitingList().size() + props().fenceWeakAnimator()->waitingList().size();
    // Every other point gets a segment; every point still gets its flat rock.
    EXPECT_EQ(props().edgeRockFlatAnimator()->waitingList().size(), 72u);
    // The gap is measured from the last segment that was placed, not from the last one tried.
    // Point 1 is 4 (squared) from point 0 and is skipped, point 2 is 16 away and stands: points 0,
    // 2 to 34 give 18 segments a side.
    EXPECT_EQ(segments, 36u);
}

// --- arrows

struct ArrowCase {
    const char* name;
    float turn;  // degrees, negative turns left
    float fenceChance;
    bool expectLeftArrows, expectRightArrows;
};
void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class ArrowTest : public PropPlacementTest, public ::testing::WithParamInterface<ArrowCase> {};

// Arrows need both a bend and a fence to stand on, and belong on the outer side: a left turn has
// its arrows on the right.
TEST_P(ArrowTest, ArrowsStandOnTheFenceOutsideTheTurn) {
    const ArrowCase& c = GetParam();
    props().settings._fenceSpawnChance = c.fenceChance;
    // Straight, a 60-degree bend, straight.
    auto& spline = *parts.spline;
    spline.Clear();
    // A positive angle turns forward towards +x, the right. For -60 degrees out is about (-0.87,
    // 0, 0.5).
    const Vector3 out = engine::Quat::AngleAxis(c.turn, Vec3::up) * Vec3::forward;
    spline.AddNode(SplineNode({0, 0, 0}, {0, 0, 10}));
    spline.AddNode(SplineNode({0, 0, 40}, {0, 0, 50}));
    // For the left turn this is about (-26, 0, 85), so the bend runs from z = 40 to there and the
    // road then goes straight on along out.
    const Vector3 p2 = Vector3(0, 0, 70) + out * 30.0f;
    spline.AddNode(SplineNode(p2, p2 + out * 10.0f));
    spline.AddNode(SplineNode(p2 + out * 80.0f, p2 + out * 90.0f));
    spline.RefreshCurves();
    props().Initialize(spline);
    const auto& left = props().arrowSignLeftAnimator()->waitingList();
    const auto& right = props().arrowSignRightAnimator()->waitingList();
    EXPECT_EQ(!left.empty(), c.expectLeftArrows);
    EXPECT_EQ(!right.empty(), c.expectRightArrows);
    // Past the bend x no longer tells the side, so the centre line is walked in 5 cm steps to find
    // its nearest point. Up crossed with the tangent points right, which makes a positive result
    // the right-hand side.
    auto sideOf = [&](const Prop& p) {
        // Signed offset from the nearest centre-line point, along the road's right axis.
        float best = 1e9f, offset = 0;
        for (float d = 0; d < spline.Length(); d += 0.05f) {
            const auto s = spline.GetSampleAtDistance(d);
            const float dist = Vec3::Distance(s.location, p.pos);
            if (dist < best) best = dist, offset = Vec3::Dot(p.pos - s.location, Vec3::Normalized(Vec3::Cross(Vec3::up, s.tangent)));
        }
        return offset;
    };
    for (const Prop& p : left) {
        EXPECT_NEAR(sideOf(p), 7.2f, 0.1f) << "left-turn arrow on the right";
        EXPECT_FLOAT_EQ(p.rotationOnUpAxis, 35.0f);
    }
    for (const Prop& p : right) {
        EXPECT_NEAR(sideOf(p), -7.2f, 0.1f) << "right-turn arrow on the left";
        EXPECT_FLOAT_EQ(p.rotationOnUpAxis, -35.0f);
    }
    // Arrows more than one point apart.
    for (const auto* list : {&left, &right})
        for (std::size_t i = 1; i < list->size(); ++i)
            EXPECT_GT(Vec3::Distance((*list)[i].pos, (*list)[i - 1].pos), 2.5f);
}

// The rows without fences have the same bends, which shows that the bend alone brings no arrow.
INSTANTIATE_TEST_SUITE_P(Turns, ArrowTest,
                         ::testing::Values(ArrowCase{"leftTurnWithFences", -60, 1, true, false},
                                           ArrowCase{"rightTurnWithFences", 60, 1, false, true},
                                           ArrowCase{"leftTurnWithoutFences", -60, 0, false, false},
                                           ArrowCase{"rightTurnWithoutFences", 60, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- obstacles of the spawn configuration

class ObstacleTest : public PropPlacementTest {
protected:
    // Loads four spawns whose distances add up to points 10, 10, 13 and 17. InitSpawnConfigs has
    // to run after the configuration is set and before ReloadConfigs, so that the spawner picks up
    // this one.
    void SetUp() override {
        PropPlacementTest::SetUp();
        EnemySpawnConfig config;
        auto spawn = [](int distance, EnemySpawnConfig::Lane lane, EnemySpawnConfig::EnemyType type, bool queue, int queueLength) {
            EnemySpawnConfig::EnemySpawn s;
            s._info = "s";
            s.minDistanceFromPreviousIdx = distance;
            s._enemies.push_back({lane, type, queue, queueLength});
            return s;
        };
        using L = EnemySpawnConfig::Lane;
        using T = EnemySpawnConfig::EnemyType;
        config._enemySpawns = {spawn(10, L::Lane1, T::Obstacle1, false, 0), spawn(0, L::Lane5, T::Obstacle2, true, 2),
                               spawn(3, L::Lane3, T::Enemy1, false, 0), spawn(4, L::Lane2, T::Obstacle3, false, 0)};
        auto& controller = EnemySpawnConfigController::Instance();
        controller._spawnConfigsWorld1.EnemySpawnConfigs = {config};
        controller.InitSpawnConfigs();
        EnemySpawner::Instance().ReloadConfigs();
        AddKind("HazardSawblades");
        // Cactus between the two hazards puts the barrel at index 2. A hazard matched by list
        // order and not by name would show up in the wrong list.
        AddKind("Cactus");
        AddKind("HazardBarrel");
    }
};

TEST_F(ObstacleTest, SpawnsAreLaidInTheirLanesAndStampedWithTheNextWaypoint) {
    AddKind("poisonRiver").heightOffset = 0.05f;
    track_test::MakeStraightSpline(*parts.spline, 105);
    props().Initialize(*parts.spline);
    const auto& saws = props().propAnimators()[0]->waitingList();
    ASSERT_EQ(saws.size(), 1u);
    // The lanes lie 2.5 m apart with Lane3 at the centre, so Lane1 is x = -5 and Lane5 is x = 5.
    // Point 10 is z = 20.
    EXPECT_NEAR(Vec3::Distance(saws[0].pos, Vector3(-5, 0, 20)), 0, 0.02f);
    const auto& barrels = props().propAnimators()[2]->waitingList();
    ASSERT_EQ(barrels.size(), 3u) << "the barrel and its queue of two";
    for (std::size_t i = 0; i < barrels.size(); ++i)
        EXPECT_NEAR(Vec3::Distance(barrels[i].pos, Vector3(5, 0, 20 + 2.0f * static_cast<float>(i))), 0, 0.02f);
    const auto& river = props().propAnimators()[3]->waitingList();
    ASSERT_EQ(river.size(), 1u);
    EXPECT_NEAR(Vec3::Distance(river[0].pos, Vector3(-2.5f, 0.05f, 34)), 0, 0.02f);

    auto& spawns = EnemySpawner::Instance().ConfigInstance().EnemySpawns();
    // A marker equals the number of waypoints made before the spawn's point was handled. Waypoints
    // fall on points 5, 10, 15 and so on, so a spawn at point 13 gets 2 and one at 17 gets 3.
    EXPECT_EQ(spawns[0].waypointMarker, 1);
    EXPECT_EQ(spawns[1].waypointMarker, 1) << "same point, same marker";
    EXPECT_EQ(spawns[2].waypointMarker, 2) << "the waypoint made at point 10 comes after the spawns there";
    EXPECT_EQ(spawns[3].waypointMarker, 3);
    // The sum of the four distances, 10 + 0 + 3 + 4; the vehicle spawn at point 13 counts though
    // it lays no prop.
    EXPECT_EQ(EnemySpawner::Instance().LastSpawnedDistance(), 17);
    EXPECT_EQ(&EnemySpawner::Instance().GetCurrentSpawn(), &spawns[0]) << "cursor reset after the pass";
    // The authored configuration stays free of markers.
    EXPECT_EQ(EnemySpawnConfigController::Instance().GetCurrentSpawnConfig()->EnemySpawns()[0].waypointMarker, -1);
}

TEST_F(ObstacleTest, MissingObstacleKindIsReportedAndTheRestStillPlaced) {
    // No "poisonRiver" settings.
    track_test::MakeStraightSpline(*parts.spline, 105);
    props().Initialize(*parts.spline);
    EXPECT_TRUE(log.Contains("No prop settings named poisonRiver"));
    auto& spawns = EnemySpawner::Instance().ConfigInstance().EnemySpawns();
    // The spawn is stamped even though its prop could not be laid, and the waypoints after it are
    // still made.
    EXPECT_EQ(spawns[3].waypointMarker, 3);
    EXPECT_EQ(props().waypoints.size(), 8u);
}

// --- warning signs stand before what they warn of

struct WarningCase {
    const char* name;
    EnemySpawnConfig::EnemyType sign, hazard;
    const char* signKind;
    const char* hazardKind;
    EnemySpawnConfig::Lane lane;
    // lead is the number of points from sign to hazard; queueLength counts the hazards that follow
    // the first.
    int lead, queueLength;
    float expectedX;
};
void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class WarningLeadTest : public PropPlacementTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(WarningLeadTest, TheSignStandsItsLeadBeforeTheHazardInTheSameLane) {
    const WarningCase& c = GetParam();
    EnemySpawnConfig config;
    EnemySpawnConfig::EnemySpawn spawn;
    spawn._info = c.name;
    spawn.minDistanceFromPreviousIdx = 10;
    // The hazard is listed first: the order of the entries must not put it ahead of its sign.
    spawn._enemies = {{c.lane, c.hazard, c.queueLength > 0, c.queueLength}, {c.lane, c.sign, false, 0}};
    config._enemySpawns = {spawn};
    auto& controller = EnemySpawnConfigController::Instance();
    controller._spawnConfigsWorld1.EnemySpawnConfigs = {config};
    controller.InitSpawnConfigs();
    EnemySpawner::Instance().ReloadConfigs();
    // The hazard is added first, so it is kind 0 and the sign kind 1 in the checks below.
    AddKind(c.hazardKind);
    // The lead is a setting of the sign's kind, yet it moves the hazard: the sign keeps the
    // spawn's point.
    AddKind(c.signKind).leadSpawnPoints = c.lead;
    track_test::MakeStraightSpline(*parts.spline, 105);
    props().Initialize(*parts.spline);

    EXPECT_EQ(PointsOf(1), std::vector<int>{10}) << "the sign at the spawn's point";
    std::vector<int> hazardPoints;
    // For the barrel line, a lead of 5 and a queue of 2 give points 15, 16 and 17 behind the sign
    // at 10.
    for (int i = 0; i <= c.queueLength; ++i) hazardPoints.push_back(10 + c.lead + i);
    EXPECT_EQ(PointsOf(0), hazardPoints);
    for (std::size_t kind : {0u, 1u})
        for (const Prop& p : props().propAnimators()[kind]->waitingList()) EXPECT_NEAR(p.pos.x, c.expectedX, 1e-3f);
    EXPECT_EQ(EnemySpawner::Instance().ConfigInstance().EnemySpawns()[0].waypointMarker, 1)
        << "the spawn's vehicles keep the sign's waypoint";
}

using T = EnemySpawnConfig::EnemyType;
using L = EnemySpawnConfig::Lane;
INSTANTIATE_TEST_SUITE_P(
    Signs, WarningLeadTest,
    ::testing::Values(
        WarningCase{"sawbladesOnTheCentreLine", T::ObstacleWarning1, T::Obstacle1, "obstacleWarningLethal", "HazardSawblades",
                    L::Lane3, 6, 0, 0.0f},
        WarningCase{"riverOnTheLeft", T::ObstacleWarning1, T::Obstacle3, "obstacleWarningLethal", "poisonRiver", L::Lane1, 8,
                    0, -5.0f},
        WarningCase{"barrelLineFollowsItsSign", T::ObstacleWarningBarrel, T::Obstacle2, "obstacleWarningNonLethal",
                    "HazardBarrel", L::Lane4, 5, 2, 2.5f},
        WarningCase{"noLeadLaysBothTogether", T::ObstacleWarningBarrel, T::Obstacle2, "obstacleWarningNonLethal",
                    "HazardBarrel", L::Lane5, 0, 0, 5.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- coin lines

TEST_F(PropPlacementTest, QueuesLieLeftRightAndDownTheMiddleAlikeOverManySeeds) {
    int left = 0, middle = 0, right = 0, queues = 0;
    std::vector<float> firstSeedRun, firstSeedAgain;
    track_test::MakeStraightSpline(*parts.spline, 405);
    for (int seed = 1; seed <= 60; ++seed) {
        // Seed 1 is laid twice to compare the two runs; the other seeds once.
        for (int pass = 0; pass < (seed == 1 ? 2 : 1); ++pass) {
            engine::Random::InitState(static_cast<std::uint32_t>(seed));
            // Starting from an empty list keeps the coins at index 0 when the same controller is
            // initialized again.
            props()._propSettings.clear();
            PropSettings& coins = AddKind("Coin");
            coins.spawnInQueue = true;
            coins.minDistanceFromCenter = 0;
            coins.maxDistanceFromCenter = 4.5f;
            coins.queueMinLength = coins.queueMaxLength = 4;
            coins.minSpawnPointsBetweenQueues = 6;
            coins.spawnChance = 1;
            props().Initialize(*parts.spline);
            const auto& placed = props().propAnimators()[0]->waitingList();
            ASSERT_FALSE(placed.empty());
            // Count each queue once, by its first coin: a queue's coins share one distance.
            float lastX = 1e9f;
            for (const Prop& p : placed) {
                if (seed == 1) (pass == 0 ? firstSeedRun : firstSeedAgain).push_back(p.pos.x);
                if (std::fabs(p.pos.x - lastX) < 1e-5f) continue;
                lastX = p.pos.x;
                // The repeat of seed 1 is left out of the count, or that seed would weigh double.
                if (pass > 0) continue;
                ++queues;
                // The cuts at ±1.5 split -4.5 to 4.5 into three bands 3 m wide.
                if (p.pos.x < -1.5f)
                    ++left;
                else if (p.pos.x > 1.5f)
                    ++right;
                else
                    ++middle;
            }
        }
    }
    // This also shows that a second Initialize carries nothing over: leftover coins would make the
    // second list longer.
    EXPECT_EQ(firstSeedRun, firstSeedAgain) << "a seed lays the same coins";
    ASSERT_GT(queues, 300);
    // Uniform in ±4.5 m: a third of the lines in each band.
    for (const auto& [band, count] : {std::pair{"left", left}, std::pair{"middle", middle}, std::pair{"right", right}}) {
        // The limits are a third give or take a twelfth: of 1200 queues each band should get about
        // 400, and between 300 and 500 passes. That leaves room for chance but fails if one band
        // is favoured.
        EXPECT_GT(count, queues / 4) << band << " of " << queues;
        EXPECT_LT(count, queues * 5 / 12) << band << " of " << queues;
    }
}

}  // namespace
