// The player's car at race speed meets each kind of prop the track lays in the driving line:
// ramps launch it and it lands and drives on, boxes fly and barely slow it, hazards hurt it but
// never stop it dead like a wall.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "content/track/TrackProps.h"
#include "content/vehicles/DrivingRun.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "support/WorldFixture.h"
#include "vehicles/CarController.h"
#include "vehicles/CarHealth.h"
#include "vehicles/CarPhysics.h"

using namespace OrvaneRumblow;

namespace {

struct PropRun {
    const char* name;
    const char* prop;
    float lateral;          ///< m from the car's line to the prop's centre
    float approachSpeed;    ///< m/s when the car is 15 m short of the prop
    bool launches;          ///< the car flies clear of it
    float keptSpeed;        ///< share of the approach speed the car has 30 m past it, at least
    float damage;           ///< share of the player's health it takes
};
void PrintTo(const PropRun& r, std::ostream* os) { *os << r.name; }

class PropDriving : public testing_support::WorldFixture, public ::testing::WithParamInterface<PropRun> {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        world->BeginBuild();
        auto* ground = engine::GameObject::Create("Ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Track"));
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3(80, 1, 700));
        world->EndBuild();
    }

    CarController* PlayerCar(float z) {
        engine::GameObject* obj = engine::Instantiate(Content::PlayerCarTemplate());
        obj->transform().SetPosition({0, 0.1f, z});
        auto* car = obj->GetComponent<CarController>();
        car->SetCombinedStats(Content::DrivingRun::ShippedPlayerStats());
        car->carHealth()->SetPlayerType(true);
        car->SetAllowControls(true);
        return car;
    }

    void Step(CarController& car, bool forward) {
        car.ToggleForward(forward);
        car.ToggleLeftOrRightFloat(0);
        world->Frame(engine::Time::fixedDeltaTime());
    }
};

TEST_P(PropDriving, TheCarDrivesOnPastIt) {
    const PropRun& r = GetParam();
    const engine::Template* t = Content::FindTrackPropTemplate(r.prop);
    ASSERT_NE(t, nullptr);
    engine::GameObject* prop = engine::Instantiate(*t);
    prop->transform().SetPosition({r.lateral, 0, 0});

    CarController* car = PlayerCar(-300);
    auto* body = car->GetComponent<engine::Rigidbody>();
    // Run up to the approach speed, then hold it (no drive above it) until 15 m short.
    for (int i = 0; i < 3000 && car->transform().position().z < -15; ++i)
        Step(*car, glm::length(body->velocity()) < r.approachSpeed);
    ASSERT_GE(car->transform().position().z, -15) << "the run-up ends short of the prop";
    const float approach = glm::length(body->velocity());
    ASSERT_GT(approach, r.approachSpeed - 1.5f) << "the run-up reaches its speed";
    const float hpBefore = car->carHealth()->GetCurrentHitPoints();

    float highest = 0, lowestUp = 1;
    for (int i = 0; i < 500 && car->transform().position().z < 30; ++i) {
        Step(*car, true);
        highest = std::max(highest, car->transform().position().y);
        lowestUp = std::min(lowestUp, car->transform().up().y);
    }
    ASSERT_GE(car->transform().position().z, 30) << "the car got past the prop at all";
    const engine::Vector3 v = body->velocity();
    EXPECT_GE(glm::length(v), r.keptSpeed * approach);
    EXPECT_GT(v.z, 0.9f * glm::length(v)) << "still heading down the road";
    // The ramp's top is 0.5 m up: a launched car rises well clear of it.
    EXPECT_EQ(highest > 0.75f, r.launches) << "highest " << highest << " m";
    EXPECT_GT(lowestUp, 0.8f) << "never close to rolling over";
    for (int i = 0; i < 100; ++i) Step(*car, true);
    EXPECT_GT(car->transform().up().y, 0.97f) << "back on its wheels";
    EXPECT_TRUE(car->grounded());
    EXPECT_NEAR(hpBefore - car->carHealth()->GetCurrentHitPoints(), r.damage * car->carHealth()->GetMaxHealth(), 0.01f)
        << "one hit, once";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PropDriving,
    ::testing::Values(PropRun{"JumperAtTopSpeed", "Jumper", 0, 29, true, 0.85f, 0},
                      PropRun{"JumperAtCruisingSpeed", "Jumper", 0, 22, true, 0.9f, 0},
                      PropRun{"JumperSlowly", "Jumper", 0, 15, false, 0.8f, 0},
                      PropRun{"JumperOneSideOnTheFlank", "Jumper", 2.6f, 30, false, 0.85f, 0},
                      PropRun{"JumperJustClipped", "Jumper", 3.6f, 30, false, 0.85f, 0},
                      PropRun{"BoxPileHeadOn", "PileOfCardboardBoxes", 0, 30, false, 0.85f, 0},
                      PropRun{"BoxPileOffCentre", "PileOfCardboardBoxes", 1.0f, 30, false, 0.85f, 0},
                      PropRun{"BarrelBursts", "HazardBarrel", 0, 30, false, 0.9f, 0.15f},
                      PropRun{"LethalSignIsKnockedDown", "obstacleWarningLethal", 0.5f, 30, false, 0.9f, 0.25f},
                      PropRun{"WarningSignIsKnockedDown", "obstacleWarningNonLethal", -0.5f, 30, false, 0.9f, 0.1f},
                      PropRun{"SawbladesCut", "HazardSawblades", 0, 30, false, 0.9f, 0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropDriving, BoxesStruckFlyApartAndComeBackStackedWhenThePileIsReused) {
    engine::GameObject* pile = engine::Instantiate(*Content::FindTrackPropTemplate("PileOfCardboardBoxes"));
    std::vector<engine::Transform*> boxes;
    for (int i = 0; i < pile->transform().childCount(); ++i)
        if (pile->transform().GetChild(i)->gameObject().GetComponent<engine::Rigidbody>())
            boxes.push_back(pile->transform().GetChild(i));
    ASSERT_GE(boxes.size(), 3u);
    std::vector<engine::Vector3> rest;
    Seconds(1, engine::Time::fixedDeltaTime());  // the stack settles
    for (auto* b : boxes) rest.push_back(b->localPosition());

    CarController* car = PlayerCar(-120);
    auto* body = car->GetComponent<engine::Rigidbody>();
    for (int i = 0; i < 1500 && car->transform().position().z < 20; ++i) Step(*car, glm::length(body->velocity()) < 30);
    ASSERT_GE(car->transform().position().z, 20) << "the car got through the pile";
    int flown = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (glm::distance(boxes[i]->localPosition(), rest[i]) > 2) ++flown;
        EXPECT_LT(boxes[i]->gameObject().GetComponent<engine::Rigidbody>()->mass(), 2) << "light once struck";
    }
    EXPECT_GE(flown, 2) << "the boxes were thrown, not pushed aside";

    pile->SetActive(false);
    pile->SetActive(true);
    Seconds(1, engine::Time::fixedDeltaTime());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        // Back in its place; it may settle a little, as its old tumble is kept.
        EXPECT_LT(glm::distance(boxes[i]->localPosition(), rest[i]), 0.8f) << "box " << i << " is back on the pile";
}

}  // namespace
