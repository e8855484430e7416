// Car driving: the speed buffs on the limit and force, the air clamp, the reset routine's stuck
// and fell-off timings, and the AI's steering rule.

#include <gtest/gtest.h>

#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "support/WorldFixture.h"
#include "vehicles/AIController.h"
#include "vehicles/CarController.h"

using namespace OrvaneRumblow;

namespace {

// Builds a bare car from its components in code, so that a test can either call the physics step
// directly or let the world run frames.
class CarFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Two waypoints 10 m apart along +z, with +x as the lateral direction.
        waypoints = {Track::Waypoint(0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}),
                     Track::Waypoint(1, {0, 0, 10}, {1, 0, 0}, {0, 0, 1})};
    }
    /// A 1,000 kg car at `at` (body box 2 × 1 × 4 m, no tyres).
    CarController* MakeCar(const engine::Vector3& at) {
        world->BeginBuild();
        auto* obj = engine::GameObject::Create("Car");
        obj->transform().SetPosition(at);
        obj->AddComponent<engine::BoxCollider>(engine::Vector3(2, 1, 4));
        rb = obj->AddComponent<engine::Rigidbody>();
        rb->SetMass(1000);
        buffs = obj->AddComponent<BuffController>();
        auto* ground = obj->AddComponent<GroundChecker>();
        // The check reaches well past the body, whose underside is 0.5 m below the car's position.
        ground->_groundCheckLength = 3;
        ground->_groundedLimitSquared = 1;
        obj->AddComponent<BounceReducer>()->_rb = rb;
        physics = obj->AddComponent<CarPhysics>();
        physics->_buffController = buffs;
        physics->_allowAirControl = true;
        auto* health = obj->AddComponent<CarHealth>();
        health->_buffController = buffs;
        auto* car = obj->AddComponent<CarController>();
        world->EndBuild();
        return car;
    }
    engine::GameObject* Ground() {
        auto* g = engine::GameObject::Create("Ground");
        g->SetLayer(engine::LayerMask::NameToLayer("Track"));
        // The box is 1 m thick and centred on its position, so its top surface lies at y = 0.
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>(engine::Vector3(400, 1, 400));
        return g;
    }
    static CarStats Stats() {
        CarStats s;
        // The expectations below derive from this value: the air limit is 30 squared, 900, and the
        // maximum velocity mark is 90 percent of it, 27.
        s.topSpeed = 30;
        s.acceleration = 400000;
        s.maxHP = 50;
        return s;
    }
    void Step() { world->Frame(engine::Time::fixedDeltaTime()); }

    std::vector<Track::Waypoint> waypoints;
    // MakeCar overwrites these three, so they refer to the car built last.
    engine::Rigidbody* rb = nullptr;
    BuffController* buffs = nullptr;
    CarPhysics* physics = nullptr;
};

struct LimitCase {
    const char* name;
    std::vector<Buff> buffs;
    float limitFactor;  // of top speed
    float forceFactor;  // of acceleration
    bool powerOn;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
class SpeedBuffs : public CarFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SpeedBuffs, SetThisStepsLimitAndForce) {
    const LimitCase& c = GetParam();
    MakeCar({0, 5, 0});
    physics->SetCarStats(Stats());
    for (const Buff& b : c.buffs) buffs->AddBuff(b);
    // Run is called without a world frame, so the results come from this single step and the buffs
    // just added.
    physics->Run(InputData{}, true);
    EXPECT_NEAR(physics->maxSpeed(), 30 * c.limitFactor, 1e-3f);
    EXPECT_NEAR(physics->forwardForce(), 400000 * c.forceFactor, 1.0f);
    EXPECT_EQ(physics->IsPowerOn(), c.powerOn);
}

// Buffs add up their excess over 1 instead of multiplying: turbo and rubber band give 1 + 0.5 +
// 0.15 = 1.65, where a product would give 1.725. The rubber band and the top speed variance move
// the limit but leave the force alone. PowerOff leaves both factors at 1 and shows only in the
// power flag.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeedBuffs,
    ::testing::Values(LimitCase{"NoBuffs", {}, 1, 1, true},
                      LimitCase{"Turbo", {{BuffId::TurboSlab, 2, 1.5f}}, 1.5f, 1.5f, true},
                      LimitCase{"TurboAndRubberBandAddUp",
                                {{BuffId::TurboSlab, 2, 1.5f}, {BuffId::RubberBand, 2, 1.15f}},
                                1.65f,
                                1.5f,
                                true},
                      LimitCase{"RubberBandBehindTheLeader", {{BuffId::RubberBand, 2, 0.85f}}, 0.85f, 1, true},
                      LimitCase{"CoinAndFuelBoost",
                                {{BuffId::CoinBoost, 2, 1.2f}, {BuffId::FuelBoost, 2, 1.1f}},
                                1.3f,
                                1.3f,
                                true},
                      LimitCase{"TopSpeedVariance", {{BuffId::TopSpeedVariance, 1, 1.1f}}, 1.1f, 1, true},
                      LimitCase{"PowerOff", {{BuffId::PowerOff, 1, 0}}, 1, 1, false},
                      LimitCase{"FreezeAndPoisonDoNothingHere",
                                {{BuffId::FreezeShot, 1, 5}, {BuffId::Poison, 1, 5}},
                                1,
                                1,
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarFixture, TheFirstAirStepBeforeAnyGroundStopsTheCar) {
    MakeCar({0, 50, 0});
    physics->SetCarStats(Stats());
    rb->SetVelocity({3, 0, 8});
    // The air limit starts at zero and is filled in by a grounded step, so an airborne step before
    // that clamps all velocity away.
    EXPECT_FLOAT_EQ(physics->maximumFlySpeedSquared(), 0);
    physics->Run(InputData{}, false);
    EXPECT_EQ(rb->velocity(), engine::Vec3::zero);
    physics->Run(InputData{}, true);
    // The car stands still by now, so the 900 comes from the top speed of 30 and not from how fast
    // it was moving.
    EXPECT_FLOAT_EQ(physics->maximumFlySpeedSquared(), 900);
}

TEST_F(CarFixture, ExactlyNinetyPercentIsNotMaximumVelocity) {
    MakeCar({0, 50, 0});
    physics->SetCarStats(Stats());
    // Exactly 90 percent of 30; the comparison is strict, so it takes 27.1 to count.
    rb->SetVelocity({0, 0, 27});
    physics->Run(InputData{}, true);
    EXPECT_FALSE(physics->IsCarAtMaxVelocity());
    rb->SetVelocity({0, 0, 27.1f});
    physics->Run(InputData{}, true);
    EXPECT_TRUE(physics->IsCarAtMaxVelocity());
}

TEST_F(CarFixture, AStandingCarIsResetAfterAFullWindowOfRealSamples) {
    Ground();
    CarController* car = MakeCar({0, 0.5f, 3});
    car->SetWaypoints(Track::MakeWaypointList(waypoints), 0);
    car->SetAllowControls(true);
    // Samples come every 0.2 s, so 1.3 s holds those at 0.2 to 1.2 s, and the seventh falls at 1.4
    // s.
    Seconds(1.3f);
    EXPECT_EQ(car->resetCount(), 0) << "six samples do not make a window";
    Seconds(0.2f);
    EXPECT_EQ(car->resetCount(), 1) << "the seventh sample at 7 x 0.2 s does";
    // The waypoint lies at y = 0. The tolerance covers the short fall between the reset at about
    // 1.4 s and this check at 1.5 s.
    EXPECT_NEAR(car->transform().position().y, 2.0f, 0.2f) << "2 m above the waypoint";
    // This brings the clock to 2.7 s, just before a second window of 1.4 s could be full at 2.8 s.
    Seconds(1.2f);
    EXPECT_EQ(car->resetCount(), 1) << "a second reset needs a whole new window";
}

TEST_F(CarFixture, NoResetWhileControlsAreOff) {
    Ground();
    CarController* car = MakeCar({0, 0.5f, 3});
    car->SetWaypoints(Track::MakeWaypointList(waypoints), 0);
    // Controls were never allowed here, and 3 s is longer than two full windows, so a standing car
    // with controls on would have been reset.
    Seconds(3);
    EXPECT_EQ(car->resetCount(), 0);
}

TEST_F(CarFixture, TwoGapsWithoutGroundAddUpAndDestroyTheCar) {
    engine::GameObject* ground = Ground();
    CarController* car = MakeCar({0, 1, 0});
    rb->SetIsKinematic(true);  // moved by hand, so it neither falls nor counts as stuck
    car->SetWaypoints(Track::MakeWaypointList(waypoints), 0);
    car->SetAllowControls(true);
    float z = 0;
    // Moves the car 0.1 m a frame at 60 frames a second, 6 m/s, enough not to be taken for a
    // standing car.
    auto drive = [&](float seconds) {
        // Rounding instead of truncating keeps a product that lands just under a whole number from
        // losing a frame.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            z += 0.1f;
            car->transform().SetPosition({0, 1, z});
            world->Frame(1.0f / 60.0f);
        }
    };
    drive(0.5f);
    ground->SetActive(false);
    drive(0.8f);
    ground->SetActive(true);
    // The tolerance is slightly more than one 0.2 s sample.
    EXPECT_NEAR(car->resetTimer(), 0.8f, 0.21f);
    drive(0.6f);
    EXPECT_NEAR(car->resetTimer(), 0.8f, 0.21f) << "finding the ground again does not clear it";
    EXPECT_TRUE(car->carHealth()->IsAlive());
    ground->SetActive(false);
    // Added to the 0.8 s already on the timer, this gap takes the total past the limit; the car
    // then dies and its object is switched off.
    drive(0.9f);
    EXPECT_FALSE(car->carHealth()->IsAlive());
    EXPECT_FALSE(car->gameObject().activeSelf());
}

struct SteerCase {
    const char* name;
    bool across;
    float v, f, g;
    // -1 is left, 1 is right and 0 leaves the wheel straight.
    int steer;
};
void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }
class AISteering : public ::testing::TestWithParam<SteerCase> {};

TEST_P(AISteering, FirstMatchingRowDecides) {
    const SteerCase& c = GetParam();
    // The rule is a static function of its four arguments, so no world or controller is needed.
    EXPECT_EQ(Track::AIController::SteeringFor(c.across, c.v, c.f, c.g), c.steer);
}

// The rows come in pairs around the limit of 15: when not across, 20 steers right and 10 does not;
// when across, -20 steers left and -10 does not. The first and fourth rows steer although their
// middle value is within the limit, and the last row stays at 0 even with 40.
INSTANTIATE_TEST_SUITE_P(Table, AISteering,
                         ::testing::Values(SteerCase{"NotAcrossDriftingLeftSteersLeft", false, -5, 10, 15, -1},
                                           SteerCase{"NotAcrossHeadingFarRightSteersRight", false, 5, 20, 15, 1},
                                           SteerCase{"NotAcrossAlreadyTurnedEnough", false, 5, 10, 15, 0},
                                           SteerCase{"AcrossDriftingRightSteersRight", true, 5, -10, 15, 1},
                                           SteerCase{"AcrossDriftingLeftTurnedFarSteersLeft", true, -5, -20, 15, -1},
                                           SteerCase{"AcrossDriftingLeftWithinLimit", true, -5, -10, 15, 0},
                                           SteerCase{"ZeroVelocityAngleNeverSteers", false, 0, 40, 15, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class AIWaypoints : public testing_support::WorldFixture {};

TEST_F(AIWaypoints, StartingTwoFromTheEndSwitchesDrivingOff) {
    std::vector<Track::Waypoint> list;
    for (int i = 0; i < 5; ++i) list.emplace_back(i, engine::Vector3(0, 0, 10.0f * i), engine::Vector3(1, 0, 0), engine::Vector3(0, 0, 1));
    auto* ai = engine::GameObject::Create("Ai")->AddComponent<Track::AIController>();
    // With indices 0 to 4, starting at 2 keeps driving on, while starting at 3 switches it off.
    // The start is still recorded as the current waypoint in that case.
    ai->SetWaypoints(Track::MakeWaypointList(list), 2);
    EXPECT_TRUE(ai->drivingEnabled());
    auto* off = engine::GameObject::Create("Ai2")->AddComponent<Track::AIController>();
    off->SetWaypoints(Track::MakeWaypointList(list), 3);
    EXPECT_FALSE(off->drivingEnabled());
    EXPECT_EQ(off->CurrentWaypoint(), 3);
}

}  // namespace
