// The vehicle templates: every car is wired for driving and damage, and the player's car on
// flat ground reaches its top speed in a few seconds and stays upright through a full turn.

#include <gtest/gtest.h>

#include "content/vehicles/DrivingRun.h"
#include "content/vehicles/VehicleTemplates.h"
#include "framework/RemoteManager.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "support/WorldFixture.h"
#include "vehicles/AIController.h"
#include "vehicles/CopterController.h"
#include "vehicles/HumanController.h"
#include "vehicles/VehicleEffects.h"

using namespace OrvaneRumblow;

namespace {

// Builds vehicles from their templates and checks first their components, then how the player's
// car drives on a flat surface. A row holds a function that returns the template, so the car is
// made inside the test, after the fixture has put the remote records in force. The pool tests look
// templates up by PoolID instead. The handling tests set stats and controls by hand, then
// alternate input with world frames of the fixed time step.
struct CarTemplateCase {
    const char* name;
    const engine::Template& (*make)();
    bool human;
    PoolID deathEffect;
};
void PrintTo(const CarTemplateCase& c, std::ostream* os) { *os << c.name; }

/// The enemies' weapons read the remote weapon table when their car is made, as the race's pools
/// make them after the remote settings are in.
class ShippedSettingsFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // No fetch takes place here, so the flag is set by hand and each record's json is filled
        // from its shipped defaults.
        RemoteManager::dataFetched = true;
        auto& remote = RemoteManager::Instance();
        remote.remoteObjects = RemoteManager::ShippedRemoteObjects();
        for (auto& o : remote.remoteObjects) o.json = o.defaultValues;
    }
};

// The fixture is already a GoogleTest class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CarTemplates : public ShippedSettingsFixture, public ::testing::WithParamInterface<CarTemplateCase> {};

TEST_P(CarTemplates, AreWiredForDrivingAndDamage) {
    const CarTemplateCase& c = GetParam();
    engine::GameObject* obj = engine::Instantiate(c.make());
    auto* car = obj->GetComponent<CarController>();
    // This check is fatal because the lines below read through car.
    ASSERT_NE(car, nullptr);
    EXPECT_NE(obj->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(car->carPhysics(), nullptr);
    EXPECT_EQ(car->carPhysics()->_tyreColliders.size(), 4u);
    EXPECT_GT(car->carPhysics()->_turningTorque, 0);
    EXPECT_NE(car->carHealth(), nullptr);
    EXPECT_EQ(car->carHealth()->_deathEffectPool, c.deathEffect);
    EXPECT_NE(car->carHealth()->_renderer.Get(), nullptr) << "the hit flash needs the body renderer";
    EXPECT_NE(obj->GetComponent<GroundChecker>(), nullptr);
    EXPECT_NE(obj->GetComponent<BounceReducer>(), nullptr);
    EXPECT_NE(obj->GetComponent<TurboEffect>(), nullptr);
    EXPECT_NE(car->cameraFollowPoint(), nullptr);
    EXPECT_EQ(car->_steeringTyreModels.size(), 2u);
    // The same flag drives both checks: the player's car must have the human controller and no AI
    // controller, an enemy the reverse.
    EXPECT_EQ(obj->GetComponent<HumanController>() != nullptr, c.human);
    EXPECT_EQ(obj->GetComponent<Track::AIController>() != nullptr, !c.human);
    EXPECT_EQ(car->_carIdString.empty(), false);
    // Checked last, so that errors logged while the car was made and inspected are counted too.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CarTemplates,
    ::testing::Values(CarTemplateCase{"Player", &Content::PlayerCarTemplate, true, PoolID::CarExplosionRegular},
                      CarTemplateCase{"BackCannon", &Content::EnemyCarBackCannonTemplate, false, PoolID::CarExplosionRegular},
                      CarTemplateCase{"Spiky", &Content::EnemyCarSpikyTemplate, false, PoolID::CarExplosionRegular},
                      CarTemplateCase{"Popcorn", &Content::EnemyCarPopcornTemplate, false, PoolID::CarExplosionSmall},
                      CarTemplateCase{"Null", &Content::EnemyCarNullTemplate, false, PoolID::CarExplosionRegular}),
    [](const auto& info) { return std::string(info.param.name); });

class VehiclePools : public ShippedSettingsFixture {};

// Ties three things together: the id, the template found for it and the template's name, which
// must equal the enum name. Renaming one without the other fails here.
TEST_F(VehiclePools, EveryVehiclePoolIdHasATemplateNamedAfterIt) {
    for (PoolID id : {PoolID::HealthBar, PoolID::DamageText, PoolID::CarExplosionRegular, PoolID::CarExplosionSmall,
                      PoolID::CopterExplosion, PoolID::EnemyCarNull, PoolID::EnemyCarPopcorn, PoolID::EnemyCarSpiky,
                      PoolID::EnemyCarBackCannon, PoolID::EnemyCopter}) {
        const engine::Template* t = Content::FindVehiclePoolTemplate(id);
        ASSERT_NE(t, nullptr) << engine::EnumName(id);
        EXPECT_EQ(t->name(), engine::EnumName(id));
        EXPECT_NE(engine::Instantiate(*t), nullptr);
    }
    // An id that is not a vehicle's gives null, so callers that mix pool ids have to check the
    // result, as BuildCombatRun does.
    EXPECT_EQ(Content::FindVehiclePoolTemplate(PoolID::StandardCannonball), nullptr) << "the weapons' own";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(VehiclePools, TheHelicopterDropsHelicopterMinesAndHasAKinematicBody) {
    engine::GameObject* obj = engine::Instantiate(Content::EnemyCopterTemplate());
    auto* copter = obj->GetComponent<CopterController>();
    ASSERT_NE(copter, nullptr);
    ASSERT_TRUE(copter->_mineTemplate.valid());
    EXPECT_EQ(copter->_mineTemplate.name(), "HelicopterMine");
    EXPECT_TRUE(obj->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(copter->_carIdString, "EnemyCopter");
}

class PlayerCarHandling : public testing_support::WorldFixture {
protected:
    CarController* CarOnFlatGround() {
        world->BeginBuild();
        auto* g = engine::GameObject::Create("Ground");
        g->SetLayer(engine::LayerMask::NameToLayer("Track"));
        g->transform().SetPosition({0, -0.5f, 0});
        // The box is 1 high and centred at -0.5, so its top lies at y = 0. It reaches from z =
        // -300 to 300; starting at -250 leaves the car 550 units towards positive z.
        g->AddComponent<engine::BoxCollider>(engine::Vector3(600, 1, 600));
        world->EndBuild();
        engine::GameObject* obj = engine::Instantiate(Content::PlayerCarTemplate());
        obj->transform().SetPosition({0, 0.1f, -250});
        auto* car = obj->GetComponent<CarController>();
        // Stats go in before the car is returned, since the speed test reads maxSpeed() from it
        // straight away.
        car->SetCombinedStats(Content::DrivingRun::ShippedPlayerStats());
        car->SetAllowControls(true);
        return car;
    }
    // Sends throttle and steering again before every frame. With seconds equal to one time step
    // the loop runs exactly once, which the turn test uses to look at the car after each frame.
    void Drive(CarController& car, float seconds, float turn) {
        const float dt = engine::Time::fixedDeltaTime();
        for (float t = 0; t < seconds; t += dt) {
            car.ToggleForward(true);
            car.ToggleLeftOrRightFloat(turn);
            world->Frame(dt);
        }
    }
};

TEST_F(PlayerCarHandling, ReachesTopSpeedInAFewSeconds) {
    CarController* car = CarOnFlatGround();
    const float top = car->carPhysics()->maxSpeed();
    Drive(*car, 4, 0);
    EXPECT_GT(glm::length(car->GetComponent<engine::Rigidbody>()->velocity()), 0.9f * top);
    // Speed alone could also come from falling, so the car must still be on the ground.
    EXPECT_TRUE(car->grounded());
}

TEST_F(PlayerCarHandling, AFullTurnAtSpeedKeepsItUpright) {
    CarController* car = CarOnFlatGround();
    Drive(*car, 3, 0);
    // The y of a unit up vector is at most 1, so this start value never hides a lower reading.
    float lowestUp = 1;
    const float dt = engine::Time::fixedDeltaTime();
    for (float t = 0; t < 4; t += dt) {
        Drive(*car, dt, 1);
        lowestUp = std::min(lowestUp, car->transform().up().y);
    }
    // An up.y of 0.9 is a tilt of about 26 degrees, and the lowest frame counts, not just the
    // last.
    EXPECT_GT(lowestUp, 0.9f);
    // Without this a car that ignored the steering would pass as upright. The sign is dropped, so
    // either direction counts.
    EXPECT_GT(std::abs(car->GetComponent<engine::Rigidbody>()->angularVelocity().y), 1.0f) << "it does turn";
}

}  // namespace
