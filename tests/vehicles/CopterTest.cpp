// Helicopters: the turn rate grows with the angle off course; lanes offset along lateral; the
// height follows the waypoints plus the offset.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Time.h"
#include "support/WorldFixture.h"
#include "vehicles/CopterController.h"

using namespace OrvaneRumblow;

namespace {

struct TurnCase {
    const char* name;
    float angle;
    float expectedRadiansPerSecondPerTurnSpeed;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
class CopterTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(CopterTurn, RateGrowsWithTheAngle) {
    const TurnCase& c = GetParam();
    // The step scales with both the turn speed and the time, so a half turn gives 2 × 0.5 × 0.25 =
    // 0.25.
    EXPECT_NEAR(CopterController::TurnStep(2.0f, c.angle, 0.5f), 2.0f * 0.5f * c.expectedRadiansPerSecondPerTurnSpeed,
                1e-6f);
}

// The expected factors all equal the size of the angle divided by 720: 180 gives 0.25, 4 gives
// 1/180, and -90 gives 0.125 because the sign is dropped.
INSTANTIATE_TEST_SUITE_P(Table, CopterTurn,
                         ::testing::Values(TurnCase{"HalfTurnIsAQuarter", 180, 0.25f},
                                           TurnCase{"FourDegreesIsOneOver180", 4, 1.0f / 180.0f},
                                           TurnCase{"NegativeAnglesTurnAlike", -90, 0.125f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A straight track along +z: 30 waypoints, 10 m apart at height 3, with lateral along +x.
class CopterFlight : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        for (int i = 0; i < 30; ++i)
            list.emplace_back(i, engine::Vector3(0, 3, 10.0f * i), engine::Vector3(1, 0, 0), engine::Vector3(0, 0, 1));
        copter = engine::GameObject::Create("Copter")->AddComponent<CopterController>();
        copter->_copterOffset = {0, 6, 0};
        copter->_speed = 20;
        copter->_turnSpeed = 20;
    }
    std::vector<Track::Waypoint> list;
    CopterController* copter = nullptr;
};

TEST_F(CopterFlight, LaneMinusOneFliesTwoUnitsToTheNegativeSideAtWaypointHeightPlusOffset) {
    copter->SetLane(-1);
    copter->SetWaypoints(Track::MakeWaypointList(list), 0);
    // The target is waypoint 1, the one after the start: x is one lane of 2 units to the negative
    // side, y is the waypoint's 3 plus the offset of 6, and z is 10.
    EXPECT_EQ(copter->targetPosition(), engine::Vector3(-2, 9, 10));
    Seconds(6);
    const engine::Vector3 p = copter->transform().position();
    EXPECT_NEAR(p.x, -2, 0.5f);
    EXPECT_NEAR(p.y, 9, 0.3f);
    EXPECT_GT(copter->CurrentWaypoint(), 5);
    // The score adds the progress towards the next waypoint to the index, so between two waypoints
    // it lies above the plain count.
    EXPECT_GT(copter->WaypointScore(), static_cast<float>(copter->CurrentWaypoint()));
}

TEST_F(CopterFlight, PastTheLastWaypointItStopsScoringAndKeepsFlying) {
    copter->SetWaypoints(Track::MakeWaypointList(list), 0);
    // At speed 20 this covers about 400 m, while the last waypoint is at z = 290.
    Seconds(20);
    EXPECT_FLOAT_EQ(copter->DistanceToNextWaypoint(), 0);
    const float score = copter->WaypointScore();
    const engine::Vector3 before = copter->transform().position();
    Seconds(1);
    // The score has to stay frozen while the position below still changes.
    EXPECT_FLOAT_EQ(copter->WaypointScore(), score);
    EXPECT_NE(copter->transform().position(), before);
}

// Spawned mid-track, a helicopter counts from the waypoint it was placed at, not from the start
// of the track: the finish line and the road direction its weapons aim along both read it.
struct StartCase {
    const char* name;
    int start;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name << " (start " << c.start << ")"; }

class CopterStart : public testing_support::WorldFixture, public ::testing::WithParamInterface<StartCase> {
protected:
    static constexpr float c_height = 6;
    void SetUp() override {
        WorldFixture::SetUp();
        // A right-hand bend, 10 m between waypoints, so every waypoint has its own direction.
        constexpr float radius = 100, step = 0.1f;
        // A step of 0.1 rad on a radius of 100 gives the 10 m spacing. At angle 0 the waypoint is
        // at x = 0 and z = 0, heading along +z, and the curve then leans towards +x.
        for (int i = 0; i < 30; ++i) {
            const float a = step * static_cast<float>(i);
            list.emplace_back(i, engine::Vector3(radius - radius * std::cos(a), 3, radius * std::sin(a)),
                              engine::Vector3(std::cos(a), 0, -std::sin(a)), engine::Vector3(std::sin(a), 0, std::cos(a)));
        }
        copter = engine::GameObject::Create("Copter")->AddComponent<CopterController>();
        copter->_copterOffset = {0, c_height, 0};
        copter->_speed = 20;
        copter->_turnSpeed = 20;
    }
    std::vector<Track::Waypoint> list;
    CopterController* copter = nullptr;
};

TEST_P(CopterStart, CountsFromItsStartWaypointAndHeadsForTheOneAfter) {
    const int c = GetParam().start;
    const Track::Waypoint& at = list[static_cast<std::size_t>(c)];
    // Needs a waypoint after the start, so with 30 in the list a case may start at 28 at most.
    const Track::Waypoint& next = list[static_cast<std::size_t>(c + 1)];
    // Placed at flying height and facing along the road, so the timings below involve no climb or
    // first turn.
    copter->transform().SetPosition(at.position + engine::Vec3::up * c_height);
    copter->transform().SetForward(at.tangent);
    copter->SetWaypoints(Track::MakeWaypointList(list), c);

    EXPECT_EQ(copter->CurrentWaypoint(), at.waypointIndex);
    const engine::Vector3 road = copter->GetRoadDirection();
    EXPECT_NEAR(road.x, at.tangent.x, 1e-5f);
    EXPECT_NEAR(road.z, at.tangent.z, 1e-5f);
    // No lane was chosen, so the target is straight above the next waypoint with no sideways
    // shift.
    const engine::Vector3 target = next.position + engine::Vec3::up * c_height;
    EXPECT_LT(glm::distance(copter->targetPosition(), target), 1e-4f);

    // Still short of the next waypoint's line, it keeps counting from the start one.
    Seconds(0.25f);
    // A quarter of a second at speed 20 is about 5 m, half the gap.
    EXPECT_EQ(copter->CurrentWaypoint(), at.waypointIndex);
    // Being closer to the target than one full gap shows that it really moved forward.
    EXPECT_LT(glm::distance(copter->transform().position(), target), glm::distance(at.position, next.position));

    // Over it, the count moves on by exactly one.
    Seconds(0.5f);
    // After 0.75 s in total it has flown about 15 m, beyond the 10 m line but short of the one at
    // 20 m.
    EXPECT_EQ(copter->CurrentWaypoint(), next.waypointIndex);
}

// The last case starts at 27 and ends between 28 and 29, so even there it does not run off the
// track.
INSTANTIATE_TEST_SUITE_P(Table, CopterStart,
                         ::testing::Values(StartCase{"FromTheStart", 0}, StartCase{"MidTrack", 12},
                                           StartCase{"TwoFromTheEnd", 27}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
