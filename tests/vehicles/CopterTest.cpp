// Helicopters: the turn rate grows with the angle off course; lanes offset along lateral; the
// height follows the waypoints plus the offset.

#include <gtest/gtest.h>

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
    EXPECT_NEAR(CopterController::TurnStep(2.0f, c.angle, 0.5f), 2.0f * 0.5f * c.expectedRadiansPerSecondPerTurnSpeed,
                1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Table, CopterTurn,
                         ::testing::Values(TurnCase{"HalfTurnIsAQuarter", 180, 0.25f},
                                           TurnCase{"FourDegreesIsOneOver180", 4, 1.0f / 180.0f},
                                           TurnCase{"NegativeAnglesTurnAlike", -90, 0.125f}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    copter->SetWaypoints(&list, 0);
    EXPECT_EQ(copter->targetPosition(), engine::Vector3(-2, 9, 10));
    Seconds(6);
    const engine::Vector3 p = copter->transform().position();
    EXPECT_NEAR(p.x, -2, 0.5f);
    EXPECT_NEAR(p.y, 9, 0.3f);
    EXPECT_GT(copter->CurrentWaypoint(), 5);
    EXPECT_GT(copter->WaypointScore(), static_cast<float>(copter->CurrentWaypoint()));
}

TEST_F(CopterFlight, PastTheLastWaypointItStopsScoringAndKeepsFlying) {
    copter->SetWaypoints(&list, 0);
    Seconds(20);
    EXPECT_FLOAT_EQ(copter->DistanceToNextWaypoint(), 0);
    const float score = copter->WaypointScore();
    const engine::Vector3 before = copter->transform().position();
    Seconds(1);
    EXPECT_FLOAT_EQ(copter->WaypointScore(), score);
    EXPECT_NE(copter->transform().position(), before);
}

}  // namespace
