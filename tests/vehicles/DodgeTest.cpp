// Steering round what stands on the road: the line a watching driver picks, what it sees of the
// road's hazards, and both autoplay drivers taking a real car past a hazard on their line and
// back onto it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/vehicles/DrivingRun.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "support/WorldFixture.h"
#include "vehicles/AutopilotController.h"
#include "vehicles/CarController.h"
#include "vehicles/HandlingTuning.h"
#include "vehicles/HazardDodge.h"

using namespace OrvaneRumblow;

namespace {

// ---- the line it picks

DodgeTuning Tuning() {
    // Round numbers of the tests' own, so expected lines can be worked out by hand. Road half
    // width 8 less the 2 m edge margin leaves lines from -6 to 6, tried in steps of 0.5. That is
    // why a hazard blocking up to 2.7 sends the car to 3.0, the first step outside it.
    DodgeTuning t;
    t.sightDistance = 45;
    t.behind = 3;
    t.carHalfWidth = 1;
    t.margin = 0.5f;
    t.roadHalfWidth = 8;
    t.edgeMargin = 2;
    t.lineStep = 0.5f;
    // The pull back to the home line. With a hazard blocking 3.1 m either side of 0 and the car
    // out at 4.2, the answer is 3.5 rather than 4.0, although 4.0 is nearer to the car.
    t.homeWeight = 1;
    return t;
}

// One row of the table. When no line is free the roomiest wins: of a hazard spanning -6 to -2 and
// one spanning -2.5 to 7.5, line -6 just touches the first, while every other candidate lies
// inside one of them.
struct LineCase {
    const char* name;
    // Each is distance ahead of the car, offset right of the road's centre, and half width, in
    // metres. A negative distance means the hazard's middle is already behind the car; with 3 m
    // kept behind, -2 still counts and -4 does not.
    std::vector<RoadObstacle> obstacles;
    // The line to return to, and where the car is now. The current line settles a tie: with a
    // hazard dead centre and home at 0, being at 1.5 picks 3.5 and not -3.5.
    float home, current;
    float expected;
};
// GoogleTest finds this by argument lookup and prints the row's name on failure instead of its raw
// bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DodgeLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(DodgeLine, PicksTheNearestFreeLineOrItsOwn) {
    const LineCase& c = GetParam();
    // The 45 matches sightDistance, so a hazard 60 m ahead leaves the car on its line.
    EXPECT_FLOAT_EQ(ChooseDodgeLine(c.obstacles, c.home, c.current, 45, Tuning()), c.expected);
}

// Car 1 m either side plus 0.5 m of margin: a hazard of half width w at x blocks |line − x| < w + 1.5.
INSTANTIATE_TEST_SUITE_P(
    Table, DodgeLine,
    ::testing::Values(
        LineCase{"clearRoadKeepsItsLine", {}, 0, 0, 0},
        LineCase{"sawbladeOnTheLineALittleLeftGoesRight", {{20, -0.4f, 1.6f}}, 0, 0, 3.0f},
        LineCase{"sawbladeOnTheLineALittleRightGoesLeft", {{20, 0.4f, 1.6f}}, 0, 0, -3.0f},
        LineCase{"alreadyRightOfItStaysOnThatSide", {{20, 0, 1.6f}}, 0, 1.5f, 3.5f},
        LineCase{"farOutItComesBackAsFarAsTheHazardAllows", {{20, 0, 1.6f}}, 0, 4.2f, 3.5f},
        LineCase{"riverOnTheLeftIsPassedOnTheRight", {{30, -5, 5.5f}}, 0, 0, 2.0f},
        LineCase{"riverOnTheRightIsPassedOnTheLeft", {{30, 5, 5.5f}}, 0, 0, -2.0f},
        LineCase{"barrelsEitherSideLeaveTheMiddleFree", {{15, -2.5f, 0.5f}, {15, 2.5f, 0.5f}}, 0, 0, 0},
        LineCase{"beyondSightIsNotSeen", {{60, 0, 1.6f}}, 0, 0, 0},
        LineCase{"passedIsForgotten", {{-4, 0, 1.6f}}, 0, 3.5f, 0},
        LineCase{"besideTheCarStillCounts", {{-2, 0, 1.6f}}, 0, 3.5f, 3.5f},
        LineCase{"itsOwnLineOffTheCentreIsKeptWhenFree", {{20, 0, 1.6f}}, 4, 4, 4},
        LineCase{"nearTheEdgeItStaysOnTheRoad", {{20, 5, 1.6f}}, 5, 5, 1.5f},
        LineCase{"wallAcrossTheRoadTakesTheMostRoom", {{20, -4, 2}, {20, 2.5f, 5}}, 0, 0, -6}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what it sees

/// Waypoints every 10 m along +z; the right of the road is +x.
Track::WaypointList StraightRoad() {
    // Sixty points reach z = 590, well past the 280 m where the driving test stops, so the car
    // does not run out of road there.
    std::vector<Track::Waypoint> w;
    for (int i = 0; i < 60; ++i)
        w.emplace_back(i, engine::Vector3(0, 0, 10.0f * static_cast<float>(i)), engine::Vector3(1, 0, 0),
                       engine::Vector3(0, 0, 1));
    return Track::MakeWaypointList(std::move(w));
}

class Dodging : public testing_support::WorldFixture {
protected:
    // Position is the box's centre and size its full extents, so a size of 11 across the road must
    // be sensed as a half width of 5.5. The object is returned so that a test can turn it or hide
    // it afterwards.
    engine::GameObject* HazardAt(const engine::Vector3& at, const engine::Vector3& size, const char* layer = "Hazard") {
        auto* g = engine::GameObject::Create("Hazard");
        g->SetLayer(engine::LayerMask::NameToLayer(layer));
        g->transform().SetPosition(at);
        // A trigger does not push back, so the distance at which a car passes comes from its
        // steering and not from bouncing off the box.
        g->AddComponent<engine::BoxCollider>(size)->SetIsTrigger(true);
        return g;
    }
    int HazardMask() const { return static_cast<int>(engine::LayerMask::GetMask({"Hazard"}).value); }

    CarController* CarOnFlatGround(const engine::Vector3& at) {
        world->BeginBuild();
        auto* g = engine::GameObject::Create("Ground");
        g->SetLayer(engine::LayerMask::NameToLayer("Track"));
        // The box is 1 m thick, so a centre at -0.5 puts its top at y = 0. It reaches 600 m each
        // way, which covers the whole straight road.
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>(engine::Vector3(1200, 1, 1200));
        world->EndBuild();
        engine::GameObject* obj = engine::Instantiate(Content::PlayerCarTemplate());
        obj->transform().SetPosition(at);
        auto* car = obj->GetComponent<CarController>();
        car->SetCombinedStats(Content::DrivingRun::ShippedPlayerStats());
        return car;
    }
};

// Five boxes, of which two may be reported. The other three each break one condition: distance,
// layer or being active.
TEST_F(Dodging, SeesShownHazardsInSightInRoadTerms) {
    HazardAt({-5, 0.25f, 30}, {11, 0.5f, 3});                    // a river on the left
    engine::GameObject* turned = HazardAt({2, 0.8f, 20}, {3.2f, 1.7f, 1});
    // After the quarter turn the 3.2 m side runs along the road and the 1 m side across it, hence
    // the half width of 0.5 below.
    turned->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), engine::Vector3(0, 1, 0)));
    HazardAt({0, 0.5f, 80}, {1, 1, 1});                          // beyond sight
    HazardAt({0, 0.5f, 15}, {1, 1, 1}, "Prop");                  // not a hazard
    HazardAt({3, 0.5f, 25}, {1, 1, 1})->SetActive(false);        // not shown
    std::vector<RoadObstacle> seen;
    std::vector<engine::Collider*> found;
    SenseRoadObstacles(StraightRoad(), 0, {0, 0.5f, 0}, 45, HazardMask(), Tuning(), seen, found);
    ASSERT_EQ(seen.size(), 2u);
    // Sorted by distance so that the checks don't depend on the order in which the colliders were
    // found.
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.ahead < b.ahead; });
    // Distance is taken to the middle of the box: its near face is at 18.4 m, yet 20 is expected.
    EXPECT_NEAR(seen[0].ahead, 20, 1e-3f);
    EXPECT_NEAR(seen[0].offset, 2, 1e-3f);
    EXPECT_NEAR(seen[0].halfWidth, 0.5f, 1e-3f) << "turned a right angle, the blades stand along the road";
    EXPECT_NEAR(seen[1].ahead, 30, 1e-3f);
    EXPECT_NEAR(seen[1].offset, -5, 1e-3f);
    EXPECT_NEAR(seen[1].halfWidth, 5.5f, 1e-3f);
}

// A real car driven by each autoplay driver meets a sawblade box standing on the centre line:
// it passes it with room to spare and is back on its line well after it.
struct DriverCase {
    const char* name;
    AutopilotController::Driver driver;
    float hazardOffset;  ///< m right of the centre line
};
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

// Dodging already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class DodgingDriver : public Dodging, public ::testing::WithParamInterface<DriverCase> {};

TEST_P(DodgingDriver, PassesAHazardOnItsLineAndComesBack) {
    const DriverCase& c = GetParam();
    // The shipped values, unlike the table above, so a change to the game's tuning is tried on a
    // real car here.
    const DodgeTuning& tuning = HandlingTuning::Shipped().dodge;
    constexpr float hazardZ = 160, halfWidth = 1.6f;
    HazardAt({c.hazardOffset, 0.85f, hazardZ}, {2 * halfWidth, 1.7f, 1});
    CarController* car = CarOnFlatGround({0, 0.1f, 2});
    auto* autopilot = car->gameObject().AddComponent<AutopilotController>();
    autopilot->_driver = c.driver;
    car->SetInputController(autopilot);
    car->SetWaypoints(StraightRoad(), 0);
    car->SetAllowControls(true);
    auto* rb = car->GetComponent<engine::Rigidbody>();
    const float dt = engine::Time::fixedDeltaTime();
    // Both start at a value no run can produce. If the car never gets there they keep it, and the
    // assertions below tell that apart from a wide pass.
    float closest = 1e9f, backOnLine = 1e9f;
    for (float t = 0; t < 14 && rb->position().z < hazardZ + 120; t += dt) {
        world->Frame(dt);
        const engine::Vector3 p = rb->position();
        // Sampled while the two can be side by side: half of a 3.8 m car plus half of the 1 m box
        // is 2.4 m.
        if (std::abs(p.z - hazardZ) < 2.5f) closest = std::min(closest, std::abs(p.x - c.hazardOffset));
        // The smallest distance over the last 20 m, from z = 260 to 280, so one frame within 1 m
        // of the centre is enough.
        if (p.z > hazardZ + 100) backOnLine = std::min(backOnLine, std::abs(p.x));
    }
    // Must come first: the untouched start value would pass the clearance check below.
    ASSERT_LT(closest, 1e8f) << "the car reached the hazard";
    EXPECT_GT(closest, halfWidth + tuning.carHalfWidth) << "the car's side clears the blades";
    ASSERT_LT(backOnLine, 1e8f) << "the car drove on past it";
    EXPECT_LT(backOnLine, 1.0f) << "and came back to the centre line";
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, DodgingDriver,
    ::testing::Values(DriverCase{"plannerOnTheCentre", AutopilotController::Driver::Planner, 0},
                      DriverCase{"plannerSlightlyRight", AutopilotController::Driver::Planner, 0.6f},
                      DriverCase{"humanLimitedOnTheCentre", AutopilotController::Driver::HumanLimited, 0},
                      DriverCase{"humanLimitedSlightlyLeft", AutopilotController::Driver::HumanLimited, -0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
