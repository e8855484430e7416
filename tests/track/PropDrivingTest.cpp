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
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "support/WorldFixture.h"
#include "track/PropAnimator.h"
#include "track/TrackTuning.h"
#include "TrackTestSupport.h"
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

    /// The road as the track lays it, a sheet of triangles 16 m wide from z = -20 to 100, centred
    /// on x0, off to the side of the solid ground: nothing lies beside or below it.
    static void RoadSheet(float x0) {
        auto road = std::make_shared<engine::CollisionMesh>();
        for (int row = 0; row <= 60; ++row)
            for (int col = 0; col <= 8; ++col)
                road->vertices.emplace_back(x0 - 8 + 2.0f * static_cast<float>(col), 0.0f,
                                            2.0f * static_cast<float>(row) - 20);
        for (std::uint32_t row = 0; row < 60; ++row)
            for (std::uint32_t col = 0; col < 8; ++col) {
                const std::uint32_t a = row * 9 + col, b = a + 9;
                road->triangles.insert(road->triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        auto* sheet = engine::GameObject::Create("Road");
        sheet->SetLayer(engine::LayerMask::NameToLayer("Track"));
        sheet->AddComponent<engine::MeshCollider>(road);
    }

    static std::vector<engine::Transform*> Boxes(engine::GameObject& pile) {
        std::vector<engine::Transform*> boxes;
        for (int i = 0; i < pile.transform().childCount(); ++i)
            if (pile.transform().GetChild(i)->gameObject().GetComponent<engine::Rigidbody>())
                boxes.push_back(pile.transform().GetChild(i));
        return boxes;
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
                      PropRun{"BarrelBursts", "HazardBarrel", 0, 30, false, 0.9f, 0.1f},
                      PropRun{"LethalSignIsKnockedDown", "obstacleWarningLethal", 0.5f, 30, false, 0.9f, 0.15f},
                      PropRun{"WarningSignIsKnockedDown", "obstacleWarningNonLethal", -0.5f, 30, false, 0.9f, 0.05f},
                      PropRun{"SawbladesCut", "HazardSawblades", 0, 30, false, 0.9f, 0.2f}),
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

// A pile as the track shows it, by its kind's shipped settings, first at one spot and then,
// reused, at another further on: its boxes are bodies, and each time they must stand on the road.
// Grown in from nothing, a reused pile's boxes were squeezed into the pile's foot, half in the
// road, and dropped through it.
TEST_F(PropDriving, APileShownAndReusedByTheTrackStandsOnTheRoadEachTime) {
    const Track::TrackTuning& tuning = Track::TrackTuning::Shipped();
    const auto it = std::find_if(tuning.propSettings.begin(), tuning.propSettings.end(),
                                 [](const Track::PropSettings& p) { return p.Name() == "PileOfCardboardBoxes"; });
    ASSERT_NE(it, tuning.propSettings.end());
    const Track::PropPassTuning& pass = tuning.props;
    const engine::AnimationCurve& xz =
        it->useSmallAnimationCurve ? pass._smallPropAnimationCurveXZ : pass._bigPropAnimationCurveXZ;
    const engine::AnimationCurve& y =
        it->useSmallAnimationCurve ? pass._smallPropAnimationCurveY : pass._bigPropAnimationCurveY;

    const float x0 = 200;
    RoadSheet(x0);

    track_test::FakeRace* race = track_test::MakeRace({x0, 0, -15});
    race->shredderWaypoint = -1;
    Track::PropAnimator animator(*Content::FindTrackPropTemplate("PileOfCardboardBoxes"), 1, 400, 1, 1);
    for (const auto& [z, waypoint] : {std::pair{0.0f, 0}, std::pair{70.0f, 1}}) {
        Track::Prop prop({x0, 0, z}, nullptr, waypoint);
        prop.animationSpeed = pass._propScaleSpeedMin;  // the slowest growth there is
        animator.AddProp(prop);
    }
    // As the game runs it: frames at 60 a second, physics at its own rate, a refresh every
    // other frame.
    const auto refreshFor = [&](float seconds) {
        const float frame = 1.0f / 60.0f;
        for (int i = 0; i < engine::Mathf::RoundToInt(seconds / frame); ++i) {
            if (i % 2 == 0)
                animator.Refresh(it->disableAnimation ? nullptr : &xz, it->disableAnimation ? nullptr : &y,
                                 Track::PropAnimator::RotationType::RandomY, *race, true);
            Seconds(frame, frame);
        }
    };
    const auto expectStanding = [&](float z, const char* when) {
        ASSERT_EQ(animator.animatingList().size(), 1u) << when;
        engine::GameObject* pile = animator.animatingList()[0].transform.Get();
        ASSERT_NE(pile, nullptr) << when;
        int boxes = 0;
        for (int i = 0; i < pile->transform().childCount(); ++i) {
            const engine::Transform* box = pile->transform().GetChild(i);
            if (!box->gameObject().GetComponent<engine::Rigidbody>()) continue;
            ++boxes;
            const engine::Vector3 at = box->position();
            EXPECT_GT(at.y, 0.0f) << when << ": box " << i << " is on the road, not in or under it";
            EXPECT_LT(glm::length(engine::Vector3(at.x - x0, 0, at.z - z)), 3.0f) << when << ": box " << i << " is on the pile";
        }
        EXPECT_GE(boxes, 3) << when;
    };
    refreshFor(3);
    expectStanding(0, "first shown");
    // The car drives on, the shredder passes the first spot, and the pile is used again.
    race->car.Get()->transform().SetPosition({x0, 0, 60});
    race->shredderWaypoint = 0;
    refreshFor(3);
    expectStanding(70, "reused further on");
}

// A box knocked off the road drops out of sight and is put away rather than falling for ever; a
// box knocked along the road stays where it comes to rest; the pile, used again, has them all.
TEST_F(PropDriving, BoxesKnockedOffTheRoadArePutAwayUntilThePileIsReused) {
    const float x0 = 200;
    RoadSheet(x0);
    engine::GameObject* pile = engine::Instantiate(*Content::FindTrackPropTemplate("PileOfCardboardBoxes"));
    pile->transform().SetPosition({x0 + 5, 0, 0});  // 3 m from the road's right edge
    const std::vector<engine::Transform*> boxes = Boxes(*pile);
    ASSERT_GE(boxes.size(), 3u);
    Seconds(1, engine::Time::fixedDeltaTime());  // the stack settles
    std::vector<engine::Vector3> rest;
    for (auto* b : boxes) rest.push_back(b->localPosition());

    // The box on the road side of the pile goes over the edge, the one at its back back down the
    // road; neither meets another box on the way.
    engine::Transform* offRoad = *std::max_element(
        boxes.begin(), boxes.end(), [](auto* a, auto* b) { return a->position().x < b->position().x; });
    engine::Transform* alongRoad = *std::min_element(
        boxes.begin(), boxes.end(), [](auto* a, auto* b) { return a->position().z < b->position().z; });
    ASSERT_NE(offRoad, alongRoad);
    offRoad->gameObject().GetComponent<engine::Rigidbody>()->SetVelocity({14, 3, 0});
    alongRoad->gameObject().GetComponent<engine::Rigidbody>()->SetVelocity({0, 2, -8});
    Seconds(5, engine::Time::fixedDeltaTime());

    EXPECT_FALSE(offRoad->gameObject().activeSelf()) << "still falling at y " << offRoad->position().y;
    ASSERT_TRUE(alongRoad->gameObject().activeSelf());
    EXPECT_GT(alongRoad->position().y, -0.5f) << "it lies on the road";
    EXPECT_LT(alongRoad->position().z, -3.0f) << "where it was knocked to";
    for (auto* b : boxes) {
        if (b == offRoad) continue;
        EXPECT_TRUE(b->gameObject().activeSelf()) << b->gameObject().name();
    }

    pile->SetActive(false);
    pile->SetActive(true);
    Seconds(1, engine::Time::fixedDeltaTime());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(boxes[i]->gameObject().activeSelf()) << "box " << i;
        EXPECT_LT(glm::distance(boxes[i]->localPosition(), rest[i]), 0.8f)
            << "box " << i << " is back on the pile";
    }
}

// The track's fuel can, driven through at race speed, refills the car's tank.
TEST_F(PropDriving, AFuelCanDrivenThroughRefuelsTheCar) {
    const engine::Template* t = Content::FindTrackPropTemplate("FuelCan");
    ASSERT_NE(t, nullptr);
    engine::GameObject* can = engine::Instantiate(*t);
    can->transform().SetPosition({0, 0, 0});

    CarController* car = PlayerCar(-300);
    auto* tank = car->GetComponent<CarFuelTank>();
    ASSERT_NE(tank, nullptr);
    auto* body = car->GetComponent<engine::Rigidbody>();
    const float full = tank->fuelAmount();
    for (int i = 0; i < 3000 && car->transform().position().z < -10; ++i)
        Step(*car, glm::length(body->velocity()) < 25);
    ASSERT_GE(car->transform().position().z, -10);
    const float before = tank->fuelAmount();
    ASSERT_LT(before, full - 2) << "the run-up burnt some fuel";
    for (int i = 0; i < 500 && car->transform().position().z < 8; ++i) Step(*car, true);
    EXPECT_GT(tank->fuelAmount(), full - 1) << "refilled (up to the tank's size)";
}

}  // namespace
