// The smaller vehicle pieces: the turbo and shift-master displays, the bounce damper, the ramming
// push, the health bar's texts and the player's input controller.

#include <gtest/gtest.h>

#include "common/CameraEffects.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"
#include "support/WorldFixture.h"
#include "vehicles/CarController.h"
#include "vehicles/HumanController.h"
#include "vehicles/VehicleEffects.h"

using namespace OrvaneRumblow;

namespace {

// ---- turbo display

struct TurboCase {
    const char* name;
    BuffId buff;
    // Whether this buff counts as a boost. Rows with false make sure that a buff of another kind
    // lights nothing.
    bool shows;
};
void PrintTo(const TurboCase& c, std::ostream* os) { *os << c.name; }

// Parameters are added through the interface so the same fixture also serves the plain TEST_F
// cases, which must not call GetParam.
class TurboDisplay : public testing_support::WorldFixture, public ::testing::WithParamInterface<TurboCase> {
protected:
    // Builds a camera with speed lines and a car with flames, joined only through the components
    // under test. With human false the car gets no input controller, which is what makes it an
    // enemy's car here.
    void Build(bool human) {
        world->BeginBuild();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        lines = engine::GameObject::Create("SpeedLines", &cam->transform());
        // Starts hidden, so finding it active later can only mean that something switched it on.
        lines->SetActive(false);
        cam->AddComponent<CameraEffects>()->_turboSpeedLines = lines;
        engine::GameObject* car = engine::GameObject::Create("Car");
        buffs = car->AddComponent<BuffController>();
        engine::GameObject* parent = engine::GameObject::Create("TurboEffects", &car->transform());
        particles = engine::GameObject::Create("Flames", &parent->transform())->AddComponent<engine::ParticleSystem>();
        controller = car->AddComponent<CarController>();
        turbo = car->AddComponent<TurboEffect>();
        turbo->_turboEffectsParent = parent;
        if (human) input = car->AddComponent<HumanController>();
        world->EndBuild();
        // Handed over after the build has ended; the frame that follows lets the components settle
        // before a test adds its buff.
        if (input) controller->SetInputController(input);
        Frames(1);
    }
    engine::GameObject* lines = nullptr;
    BuffController* buffs = nullptr;
    engine::ParticleSystem* particles = nullptr;
    CarController* controller = nullptr;
    TurboEffect* turbo = nullptr;
    HumanController* input = nullptr;
};

TEST_P(TurboDisplay, BoostsShowForTheirDurationOthersNever) {
    const TurboCase& c = GetParam();
    Build(true);
    // The second value is the duration in seconds: the effect must be gone after the two frames
    // and 1.2 s that follow.
    buffs->AddBuff({c.buff, 1.0f, 1.5f});
    Frames(2);
    EXPECT_EQ(turbo->effectOn(), c.shows);
    EXPECT_EQ(particles->isPlaying(), c.shows);
    EXPECT_EQ(lines->activeSelf(), c.shows) << "the player's camera shows the speed lines";
    Seconds(1.2f);
    EXPECT_FALSE(turbo->effectOn());
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_FALSE(lines->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, TurboDisplay,
                         ::testing::Values(TurboCase{"TurboSlab", BuffId::TurboSlab, true},
                                           TurboCase{"CoinBoost", BuffId::CoinBoost, true},
                                           TurboCase{"FuelBoost", BuffId::FuelBoost, true},
                                           TurboCase{"RubberBandIsNoBoost", BuffId::RubberBand, false},
                                           TurboCase{"PoisonIsNoBoost", BuffId::Poison, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flames belong to the car and the speed lines to the player's camera, so the same buff must
// light the first and leave the second alone.
TEST_F(TurboDisplay, AnEnemyCarsBoostLeavesThePlayersCameraAlone) {
    Build(false);
    buffs->AddBuff({BuffId::TurboSlab, 1.0f, 1.5f});
    Frames(2);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_FALSE(lines->activeSelf());
}

// At 0.5 s the first boost has 0.5 s left and the new one brings 2 s. The longer one replaces the
// timer and the two are not added, so the boost ends 2.5 s after the first slab.
TEST_F(TurboDisplay, ASecondSlabDuringABoostRestartsTheTimerAtTheLongerRemainder) {
    Build(true);
    buffs->AddBuff({BuffId::TurboSlab, 1.0f, 1.5f});
    Seconds(0.5f);
    buffs->AddBuff({BuffId::TurboSlab, 2.0f, 1.5f});
    // Read before any further frame, so adding the buff must itself update the timer. The
    // tolerance rules out 2.5, the sum of both.
    EXPECT_NEAR(turbo->effectTimer(), 2.0f, 0.05f);
    Seconds(1.5f);
    EXPECT_TRUE(turbo->effectOn()) << "1 s after the first boost would have ended";
    // Takes the time since the second slab to 2.2 s, just past its 2 s.
    Seconds(0.7f);
    EXPECT_FALSE(turbo->effectOn());
}

// ---- shift master

class ShiftMaster : public testing_support::WorldFixture {};

TEST_F(ShiftMaster, TheLevelsEffectShowsOnlyBelowTopSpeed) {
    world->BeginBuild();
    engine::GameObject* car = engine::GameObject::Create("Car");
    car->AddComponent<engine::BoxCollider>(engine::Vector3(2, 1, 4));
    auto* rb = car->AddComponent<engine::Rigidbody>();
    // Without gravity or a floor the car keeps the speed the test gives it.
    rb->SetUseGravity(false);
    auto* physics = car->AddComponent<CarPhysics>();
    auto* shift = car->AddComponent<ShiftMasterEffect>();
    shift->_carPhysics = physics;
    for (const char* n : {"Level0", "Level1"}) {
        engine::GameObject* e = engine::GameObject::Create(n, &car->transform());
        e->SetActive(false);
        // The place in this list is the level, so EnableEffect(1) picks the second object. All
        // start hidden.
        shift->_effects.emplace_back(e);
    }
    world->EndBuild();
    CarStats stats;
    stats.topSpeed = 20;
    physics->SetCarStats(stats);
    shift->EnableEffect(1);
    Seconds(0.2f);
    EXPECT_EQ(shift->activeEffect(), shift->_effects[1].Get());
    EXPECT_TRUE(shift->_effects[1]->activeSelf());
    EXPECT_FALSE(shift->_effects[0]->activeSelf());
    // 19 of 20 m/s already counts as top speed; the car need not reach the exact figure.
    rb->SetVelocity({0, 0, 19});
    // Called by hand with no keys pressed, after the velocity is set, since this car has no
    // controller to drive its physics.
    physics->Run(InputData{}, true);
    Seconds(0.2f);
    EXPECT_FALSE(shift->_effects[1]->activeSelf()) << "at top speed the effect hides";
    // Only levels 0 and 1 exist. A level outside the list is logged as an error and leaves the
    // earlier choice in place.
    shift->EnableEffect(5);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no effect for level 5"));
    EXPECT_EQ(shift->activeEffect(), shift->_effects[1].Get());
}

// ---- bounce damper

struct BounceCase {
    const char* name;
    bool grounded;
    // Vertical speed at the previous step, at this step, and after damping, in m/s. With a cap of
    // 0.5, going from 0 to 4 is cut to 0.5, while from 1 to 1.4 gains just 0.4 and passes. From -6
    // to -1 gains 5 but the car is still falling, so it stays.
    float lastY, nowY, expectedY;
};
void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }
class Bounce : public testing_support::WorldFixture, public ::testing::WithParamInterface<BounceCase> {};

// Both steps are run by hand with no world frame between them, so gravity and contacts can't alter
// the speeds being compared.
TEST_P(Bounce, UpwardGainInTheAirIsCappedPerStep) {
    const BounceCase& c = GetParam();
    auto* obj = engine::GameObject::Create("Car");
    obj->AddComponent<engine::SphereCollider>(0.5f);
    auto* rb = obj->AddComponent<engine::Rigidbody>();
    auto* damper = obj->AddComponent<BounceReducer>();
    damper->_rb = rb;
    damper->_maxYVelocityChange = 0.5f;
    rb->SetVelocity({3, c.lastY, 0});
    damper->Run(true);  // remembers the last step's velocity as it was
    // Plays the part of a kick from the physics between two steps.
    rb->SetVelocity({3, c.nowY, 0});
    damper->Run(c.grounded);
    EXPECT_NEAR(rb->velocity().y, c.expectedY, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 3, 1e-4f) << "only the vertical part changes";
}

INSTANTIATE_TEST_SUITE_P(Table, Bounce,
                         ::testing::Values(BounceCase{"KickInTheAirIsCut", false, 0, 4, 0.5f},
                                           BounceCase{"SmallGainPasses", false, 1, 1.4f, 1.4f},
                                           BounceCase{"OnTheGroundNothingIsCut", true, 0, 4, 4},
                                           BounceCase{"FallingIsNeverCut", false, -6, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- ramming push

struct RamCase {
    const char* name;
    float otherSpeedX;     // m/s along the line from the rammer to the other car
    bool otherOnListedLayer;
    // The rammer drives at 10. Another car moving away at 4 gives 10 - 4 = 6, and one at 12 would
    // give -2, which counts as 0. One coming at -5 gives 10 and not 15, as its own speed is not
    // added.
    float expectedPush;    // m/s of closing speed the push is made of
};
void PrintTo(const RamCase& c, std::ostream* os) { *os << c.name; }
class Ram : public testing_support::WorldFixture, public ::testing::WithParamInterface<RamCase> {};

TEST_P(Ram, PushesByTheClosingSpeed) {
    const RamCase& c = GetParam();
    // Both cars are alike, in mid-air and without gravity, so the push is the one thing that
    // changes the other car's speed.
    auto car = [](const char* name, float x, int layer) {
        auto* obj = engine::GameObject::Create(name);
        obj->SetLayer(layer);
        obj->transform().SetPosition({x, 50, 0});
        obj->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1));
        auto* rb = obj->AddComponent<engine::Rigidbody>();
        rb->SetMass(1000);
        rb->SetUseGravity(false);
        obj->AddComponent<CarPhysics>();
        return rb;
    };
    world->BeginBuild();
    engine::Rigidbody* rammer = car("Rammer", 0, engine::LayerMask::NameToLayer("Car"));
    // Starts 20 m away, too far for the two to touch within two frames. The one collision is the
    // one handed over by the test, with no real contact force mixed in.
    engine::Rigidbody* other = car("Other", 20, engine::LayerMask::NameToLayer(c.otherOnListedLayer ? "VehicleBody" : "Prop"));
    auto* amp = rammer->gameObject().AddComponent<CollisionAmplifier>();
    amp->collisionForce = 1000;
    // With this set, a car on a layer outside the list below gets no push, which the last row
    // checks by using Prop.
    amp->onlyApplyToSpecificLayers = true;
    amp->applicableLayerNames = {"VehicleBody"};
    world->EndBuild();
    rammer->SetVelocity({10, 0, 0});
    other->SetVelocity({c.otherSpeedX, 0, 0});
    const float dt = engine::Time::fixedDeltaTime();
    // Needed before the hit: the push is worked out from remembered velocities, and without this
    // frame the speeds just set would not be among them.
    world->Frame(dt);  // both remember this frame's velocity
    engine::Collision hit;
    hit.collider = other->gameObject().GetComponent<engine::Collider>();
    hit.rigidbody = other;
    amp->OnCollisionEnter(hit);
    // The force given in the callback changes the velocity only when the physics steps. A push of
    // 10 makes 10000 N on 1000 kg, so the car gains 10 m/s² for one step.
    world->Frame(dt);
    // F = push × 1000 N for one step on 1000 kg.
    EXPECT_NEAR(other->velocity().x - c.otherSpeedX, c.expectedPush * 1000 * dt / 1000, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Table, Ram,
                         ::testing::Values(RamCase{"StandingCarTakesTheFullSpeed", 0, true, 10},
                                           RamCase{"CarDrivingAwayTakesTheDifference", 4, true, 6},
                                           RamCase{"OncomingCarTakesOnlyTheRammersSpeed", -5, true, 10},
                                           RamCase{"FasterCarAheadIsNotPushed", 12, true, 0},
                                           RamCase{"UnlistedLayerIsNotPushed", 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- player input

class PlayerInput : public testing_support::WorldFixture {};

// Follows one car through controls not yet allowed, allowed, and taken away again; each stage
// starts from the input the last one left.
TEST_F(PlayerInput, AlwaysAcceleratesAndTheJoystickAtRestDoesNotSteerOnlyWhileActive) {
    world->BeginBuild();
    auto* obj = engine::GameObject::Create("Car");
    auto* car = obj->AddComponent<CarController>();
    auto* input = obj->AddComponent<HumanController>();
    world->EndBuild();
    car->SetInputController(input);
    EXPECT_TRUE(car->IsHuman());
    // A steering value put in by hand as a marker. It survives the next frames only if the input
    // controller writes nothing while controls are off.
    car->ToggleLeftOrRightFloat(0.7f);
    Frames(2);
    EXPECT_FALSE(car->GetInput().forwardDown) << "nothing is published before controls are allowed";
    EXPECT_FLOAT_EQ(car->GetInput().turningValue, 0.7f);
    // From here the controller publishes each frame: forward is held without any key, and the 0.7
    // is overwritten by the resting stick's 0.
    car->SetAllowControls(true);
    Frames(1);
    EXPECT_TRUE(car->GetInput().forwardDown);
    EXPECT_FALSE(car->GetInput().backDown);
    EXPECT_FLOAT_EQ(car->GetInput().turningValue, 0) << "no joystick, no gamepad: straight on";
    car->SetAllowControls(false);
    // Drops the forward press left from before. The frame after it then shows that the controller
    // does not press it again.
    car->ClearInput();
    Frames(1);
    EXPECT_FALSE(car->GetInput().forwardDown);
}

}  // namespace
