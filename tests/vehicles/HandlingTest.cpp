// Handling a person can drive: the tyres hold the car sideways in the tightest bend the track
// generator makes at the authored top speed; keys ramp, a stick is shaped and full lock eases
// with speed; a held key turns the car at speed by a bend's worth, not round; and the autoplay
// driver that has only what a person has sees no further than its horizon and acts a reaction
// time late, through the player's own steering.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/vehicles/DrivingRun.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "support/WorldFixture.h"
#include "track/TrackTuning.h"
#include "vehicles/AutopilotController.h"
#include "vehicles/CarController.h"
#include "vehicles/HandlingTuning.h"
#include "vehicles/HumanLikeDriver.h"
#include "vehicles/HumanSteering.h"

using namespace OrvaneRumblow;

namespace {

// ---- steering shapes

SteeringTuning Steering() {
    SteeringTuning t;
    t.keyRampSeconds = 0.4f;
    t.keyReleaseSeconds = 0.1f;
    t.stickDeadZone = 0.1f;
    t.stickExponent = 2;
    t.maxYawRate = 2;
    t.fullLockSpeed = 5;
    t.fullLockLateral = 20;
    return t;
}

struct RampCase {
    const char* name;
    float current;
    int held;
    float dt;
    float expected;
};
void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }
class KeyRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(KeyRamp, TurnsInOverTheRampAndBackOverTheRelease) {
    const RampCase& c = GetParam();
    EXPECT_NEAR(HumanSteering::RampKeys(c.current, c.held, c.dt, Steering()), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyRamp,
    ::testing::Values(RampCase{"AFreshPressIsNotFullLock", 0, 1, 0.02f, 0.05f},
                      RampCase{"HalfTheRampIsHalfLock", 0, -1, 0.2f, -0.5f},
                      RampCase{"HeldLongEnoughIsFullLock", 0.9f, 1, 0.2f, 1},
                      RampCase{"LetGoComesBackFaster", 1, 0, 0.05f, 0.5f},
                      RampCase{"LetGoStopsAtTheCentre", 0.1f, 0, 0.05f, 0},
                      RampCase{"TheOtherKeyFirstBringsTheWheelBack", 0.8f, -1, 0.05f, 0.3f},
                      RampCase{"TheOtherKeyDoesNotJumpPastTheCentre", 0.2f, -1, 0.05f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct StickCase {
    const char* name;
    float axis;
    float expected;
};
void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }
class StickShape : public ::testing::TestWithParam<StickCase> {};

TEST_P(StickShape, HasADeadZoneAndASoftCentreAndIsInverted) {
    const StickCase& c = GetParam();
    const float steering = HumanSteering::ShapeStick(c.axis, Steering());
    EXPECT_NEAR(steering, c.expected, 1e-5f);
    // A practised hand finds the travel for the steering it wants.
    if (steering != 0 && std::abs(c.axis) <= 1) {
        EXPECT_NEAR(HumanSteering::StickFor(steering, Steering()), c.axis, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StickShape,
    ::testing::Values(StickCase{"AtRest", 0, 0}, StickCase{"InsideTheDeadZone", -0.09f, 0},
                      StickCase{"HalfWayPastTheDeadZoneIsAQuarter", 0.55f, 0.25f},
                      StickCase{"LeftIsNegative", -0.55f, -0.25f}, StickCase{"FullTravelIsFullLock", 1, 1},
                      StickCase{"BeyondTheTravelIsFullLock", -1.5f, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct EaseCase {
    const char* name;
    float speed;
    float yawRate;
};
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }
class SpeedEasing : public ::testing::TestWithParam<EaseCase> {};

TEST_P(SpeedEasing, FullLockAsksForLessYawTheFasterTheCar) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(HumanSteering::FullLockYawRate(c.speed, Steering()), c.yawRate, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeedEasing,
    ::testing::Values(EaseCase{"Standing", 0, 2}, EaseCase{"Slow", 5, 2},
                      EaseCase{"WhereTheGripTakesOver", 10, 2}, EaseCase{"Fast", 20, 1},
                      EaseCase{"TopSpeed", 32, 0.625f}, EaseCase{"Reversing", -20, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the player's car on flat ground

class Handling : public testing_support::WorldFixture {
protected:
    CarController* CarOnFlatGround(const engine::Vector3& at) {
        world->BeginBuild();
        auto* g = engine::GameObject::Create("Ground");
        g->SetLayer(engine::LayerMask::NameToLayer("Track"));
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>(engine::Vector3(1200, 1, 1200));
        world->EndBuild();
        engine::GameObject* obj = engine::Instantiate(Content::PlayerCarTemplate());
        obj->transform().SetPosition(at);
        auto* car = obj->GetComponent<CarController>();
        car->SetCombinedStats(Content::DrivingRun::ShippedPlayerStats());
        car->SetAllowControls(true);
        rb = obj->GetComponent<engine::Rigidbody>();
        return car;
    }
    /// Straight ahead along +z at the car's top speed (held there by the drive).
    void UpToSpeed(CarController& car) {
        const float top = car.carPhysics()->maxSpeed();
        Step(0.5f);
        rb->SetVelocity(car.transform().forward() * top);
        Step(0.3f);
    }
    void Step(float seconds) {
        const float dt = engine::Time::fixedDeltaTime();
        for (float t = 0; t < seconds; t += dt) world->Frame(dt);
    }
    engine::Rigidbody* rb = nullptr;
};

/// The tightest bend the shipped generator lays: its shortest curve at its largest angle.
float TightestGeneratedRadius() {
    const Track::TrackGeneratorTuning& g = Track::TrackTuning::Shipped().generator;
    return g._curveMinLength * g._trackScaleFactor / (g._curveMaxAngle * engine::Mathf::Deg2Rad);
}

TEST_F(Handling, TheTyresHoldTheCarInTheTightestGeneratedBendAtTopSpeed) {
    CarController* car = CarOnFlatGround({0, 0.1f, -300});
    car->ToggleForward(true);
    UpToSpeed(*car);
    const float speed = glm::length(rb->velocity());
    ASSERT_GT(speed, 0.9f * car->carPhysics()->maxSpeed());
    const float radius = TightestGeneratedRadius();
    // A driver turning the car at the rate that bend needs, v / R, to the right: the path must
    // stay on the bend's circle to within a lane, which it does only if the tyres hold sideways.
    const engine::Vector3 start = rb->position();
    const engine::Vector3 heading = car->transform().forward();
    const engine::Vector3 centre = start + car->transform().right() * radius;
    const float dt = engine::Time::fixedDeltaTime();
    // The body's angular drag takes its share of the rate within the step.
    const float dragKeep = 1 - rb->angularDrag() * dt;
    float worst = 0;
    while (glm::dot(car->transform().forward(), heading) > 0) {
        car->ToggleForward(true);
        rb->SetAngularVelocity({0, glm::length(rb->velocity()) / radius / dragKeep, 0});
        world->Frame(dt);
        const engine::Vector3 d = rb->position() - centre;
        worst = std::max(worst, std::abs(std::sqrt(d.x * d.x + d.z * d.z) - radius));
        ASSERT_LT(world->time().time, 30.0f) << "the car never turned a quarter";
    }
    EXPECT_LT(worst, 3.0f) << "radius " << radius << " m at " << speed << " m/s";
    EXPECT_GT(glm::length(rb->velocity()), 0.8f * speed) << "it does not scrub off its speed either";
}

TEST_F(Handling, TheTyreFrictionStatScalesTheSidewaysGrip) {
    // A grip upgrade raises the stat; the grip that holds the car in a bend must follow it, not
    // only the colliders' sliding friction.
    const float reference = HandlingTuning::Shipped().grip.referenceTyreFriction;
    const float shipped = HandlingTuning::Shipped().grip.lateralGrip;
    struct Row {
        float friction;
        float grip;
    };
    float lostAtReference = 0;
    int i = 0;
    for (const Row& r : {Row{reference, shipped}, Row{reference * 1.5f, shipped * 1.5f}, Row{0, 0}}) {
        CarController* car = CarOnFlatGround({static_cast<float>(i++) * 100, 0.1f, 0});
        CarStats stats = Content::DrivingRun::ShippedPlayerStats();
        stats.tyreFriction = r.friction;
        car->SetCombinedStats(stats);
        EXPECT_FLOAT_EQ(car->carPhysics()->LateralGrip(), r.grip) << r.friction;
        if (r.friction == 0) continue;
        Step(0.5f);  // settled on its wheels
        const engine::Vector3 right = car->transform().right();
        rb->SetVelocity(right * 10.0f);
        Step(0.1f);
        const float lost = 10.0f - glm::dot(rb->velocity(), right);
        if (r.friction == reference) {
            lostAtReference = lost;
        } else {
            EXPECT_GT(lost, 1.3f * lostAtReference) << "half as much friction again holds clearly more";
        }
    }
}

TEST_F(Handling, AHeldKeyAtTopSpeedTurnsTheCarByABendNotRound) {
    CarController* car = CarOnFlatGround({0, 0.1f, -300});
    // The race keeps the player's input on an object of its own, apart from the car.
    auto* input = engine::GameObject::Create("PlayerInput")->AddComponent<HumanController>();
    car->SetInputController(input);
    car->SetAllowControls(true);
    UpToSpeed(*car);
    const engine::Vector3 before = car->transform().forward();
    input->HoldLeft(true);
    Step(0.6f);
    const engine::Vector3 after = car->transform().forward();
    const float turned = std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f)) / engine::Mathf::Deg2Rad;
    // The left key turns left (the car's forward swings towards −x) by some, not a quarter turn.
    EXPECT_LT(after.x, before.x);
    EXPECT_GT(turned, 5.0f);
    EXPECT_LT(turned, 30.0f);
    input->HoldLeft(false);
    Step(1.0f);
    EXPECT_LT(std::abs(rb->angularVelocity().y), 0.4f) << "let go, the car stops turning";
    EXPECT_GT(car->transform().up().y, 0.9f);
}

TEST_F(Handling, HoldingTheKeyThroughEveryBendOfAGeneratedTrackKeepsTheCarOnTheRoad) {
    // A person who holds the key of a bend's side from where they see the road turn ahead until
    // it runs straight again, with no finesse at all: the car must stay on the road to the end.
    int clean = 0, seeds = 0;
    for (std::uint64_t seed = 1; seed <= 10; ++seed, ++seeds) {
        TearDown();
        SetUp();
        world->BeginBuild();
        Content::DrivingRun* run = Content::BuildDrivingRun(seed, {});
        world->EndBuild();
        const float dt = engine::Time::fixedDeltaTime();
        for (float t = 0; t < 30 && !run->TrackReady(); t += dt) world->Frame(dt);
        ASSERT_TRUE(run->TrackReady());
        CarController* car = run->player();
        auto* input = engine::GameObject::Create("PlayerInput")->AddComponent<HumanController>();
        car->SetInputController(input);
        const auto& road = *run->waypoints();
        std::size_t at = 0;
        for (float t = 0; t < 300 && !run->Done(); t += dt) {
            const engine::Vector3 pos = car->transform().position();
            while (at + 1 < road.size() && glm::dot(pos - road[at + 1].position, road[at + 1].tangent) > 0) ++at;
            const std::size_t ahead = std::min(at + 2, road.size() - 1);
            const engine::Vector3 a = road[at].tangent, b = road[ahead].tangent;
            const float bend = std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z) / engine::Mathf::Deg2Rad;
            input->HoldRight(bend > 4);
            input->HoldLeft(bend < -4);
            world->Frame(dt);
        }
        const Content::DrivenCar& driven = run->cars().front();
        const bool ok = driven.finishTime >= 0 && !driven.destroyed && driven.resets == 0;
        clean += ok;
        EXPECT_TRUE(ok) << "seed " << seed << ": finish " << driven.finishTime << " s, destroyed " << driven.destroyed
                        << ", resets " << driven.resets;
    }
    EXPECT_EQ(clean, seeds);
}

// ---- the human-limited driver

/// Waypoints every 10 m: straight along +z for `straight` m, then bending right (R 60 m).
Track::WaypointList Road(float straight, bool bend) {
    std::vector<Track::Waypoint> w;
    engine::Vector3 p{0, 0, 0}, t{0, 0, 1};
    for (int i = 0; i < 60; ++i) {
        w.emplace_back(i, p, engine::Vector3(t.z, 0, -t.x), t);
        if (bend && static_cast<float>(i) * 10 >= straight) {
            const float a = 10.0f / 60.0f;
            t = glm::normalize(engine::Vector3(t.x * std::cos(a) + t.z * std::sin(a), 0, t.z * std::cos(a) - t.x * std::sin(a)));
        }
        p += t * 10.0f;
    }
    return Track::MakeWaypointList(std::move(w));
}

TEST(HumanLikeDriver, SeesNothingBeyondItsHorizon) {
    HumanDriverTuning tuning;
    tuning.horizon = 50;
    tuning.reactionSeconds = 0;
    // Two roads alike for the first 120 m: a bend beyond sight must not change a single decision.
    HumanLikeDriver straight(tuning), bending(tuning);
    straight.SetRoad(Road(120, false));
    bending.SetRoad(Road(120, true));
    for (const engine::Vector3 at : {engine::Vector3(0, 0, 0), engine::Vector3(2, 0, 30), engine::Vector3(-3, 0, 60)}) {
        for (const engine::Vector3& p : bending.view().Visible(at))
            EXPECT_LE(glm::length(p - at), tuning.horizon + 1e-3f);
        straight.Look(0, at, {0, 0, 1}, {0, 0, 30});
        bending.Look(0, at, {0, 0, 1}, {0, 0, 30});
        EXPECT_EQ(straight.StickAt(0), bending.StickAt(0)) << "at z " << at.z;
        EXPECT_LE(glm::length(bending.aim() - at), tuning.horizon + 1e-3f);
    }
    // In sight, the bend does change what it does.
    straight.Look(0, {0, 0, 100}, {0, 0, 1}, {0, 0, 30});
    bending.Look(0, {0, 0, 100}, {0, 0, 1}, {0, 0, 30});
    EXPECT_GT(bending.StickAt(0), straight.StickAt(0));
}

TEST(HumanLikeDriver, WhatItDecidesReachesTheStickAReactionTimeLate) {
    HumanDriverTuning tuning;
    tuning.reactionSeconds = 0.25f;
    HumanLikeDriver driver(tuning);
    driver.SetRoad(Road(500, false));
    // 4 m left of the centre line: it wants the stick to the right from its first look on.
    const float dt = 0.02f;
    double t = 0;
    for (; t < 0.25 - dt / 2; t += dt) {
        driver.Look(t, {-4, 0, 0}, {0, 0, 1}, {0, 0, 20});
        EXPECT_EQ(driver.StickAt(t), 0.0f) << "at " << t << " s";
    }
    driver.Look(t, {-4, 0, 0}, {0, 0, 1}, {0, 0, 20});
    EXPECT_GT(driver.StickAt(t), 0.0f) << "at " << t << " s";
}

TEST_F(Handling, TheHumanLimitedAutopilotSteersOnlyThroughThePlayersStickAndLate) {
    auto firstSteering = [this](float reaction, int* keyPresses) {
        TearDown();
        SetUp();
        CarController* car = CarOnFlatGround({-4, 0.1f, 2});
        auto* autopilot = car->gameObject().AddComponent<AutopilotController>();
        autopilot->_driver = AutopilotController::Driver::HumanLimited;
        HumanDriverTuning tuning = HandlingTuning::Shipped().humanDriver;
        tuning.reactionSeconds = reaction;
        autopilot->SetHumanDriverTuning(tuning);
        car->SetInputController(autopilot);
        car->SetWaypoints(Road(500, false), 0);
        car->SetAllowControls(true);
        autopilot->leftEvent.Add([keyPresses](bool down) { *keyPresses += down; });
        autopilot->rightEvent.Add([keyPresses](bool down) { *keyPresses += down; });
        const float dt = engine::Time::fixedDeltaTime();
        for (float t = 0; t < 2; t += dt) {
            world->Frame(dt);
            // What reaches the car: the analogue turn input of the player's steering.
            if (std::abs(car->GetInput().turningValue) > 0.05f) return t;
        }
        return -1.0f;
    };
    int presses = 0;
    const float prompt = firstSteering(0, &presses);
    const float late = firstSteering(0.25f, &presses);
    ASSERT_GE(prompt, 0) << "it steers back towards the road's centre";
    ASSERT_GE(late, 0);
    EXPECT_NEAR(late - prompt, 0.25f, 0.03f);
    EXPECT_EQ(presses, 0) << "it never sets the car's digital steering";
}

}  // namespace
