// Power-ups: whom the missile flies at from each place in the race, one blast per car however
// many colliders it has, a power-up fires once, the holder's life cycle, and the box on the road
// that hands them out.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "content/track/TrackProps.h"
#include "content/weapons/PowerUpTemplates.h"
#include "hazards/PowerUpPickup.h"
#include "platform/GameObject.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "records/IDamageable.h"
#include "records/IRaceVehicleList.h"
#include "save/TempDir.h"
#include "support/WorldFixture.h"
#include "vehicles/CarController.h"
#include "vehicles/HumanController.h"
#include "weapons/Launchables.h"
#include "weapons/PowerUpController.h"
#include "weapons/PowerUpTuning.h"

using namespace OrvaneRumblow;

namespace {

class FakeRace : public engine::Behaviour, public IRaceVehicleList {
public:
    std::vector<VehicleController*> order;
    [[nodiscard]] std::vector<VehicleController*> GetOrderedVehicles() const override { return order; }
};

/// Counts the hits it takes, with what came with them.
class HitCounter : public engine::Behaviour, public IDamageable {
public:
    int hits = 0;
    std::vector<DamageInfo> taken;
    std::vector<Buff> buffs;
    float DealDamage(const DamageInfo& hit) override {
        ++hits;
        taken.push_back(hit);
        // The hit holds only a pointer to its buffs, and it may be null, so they are copied out
        // now. Tests read this copy and not the pointer kept in taken, whose target may be gone
        // after the call.
        if (hit.buffs) buffs.insert(buffs.end(), hit.buffs->begin(), hit.buffs->end());
        return 0;
    }
    // Health stays full whatever is dealt, so the counter goes on being a valid target for further
    // hits.
    [[nodiscard]] float GetCurrentHitPoints() const override { return 100; }
    [[nodiscard]] float GetMaxHealth() const override { return 100; }
    [[nodiscard]] bool IsLifeStealTarget() const override { return true; }
    [[nodiscard]] bool CanBeHeadShot() const override { return true; }
    [[nodiscard]] bool IsAlive() const override { return true; }
};

class PowerUps : public testing_support::WorldFixture {
protected:
    /// A car that holds power-ups, of `team`, at `place` in the race.
    CarController* Holder(int team, int place, const engine::Vector3& at = {0, 0, 0}) {
        world->BeginBuild();
        auto* obj = engine::GameObject::Create("Holder");
        obj->transform().SetPosition(at);
        auto* car = obj->AddComponent<CarController>();
        Content::AddPowerUpController(*obj);
        world->EndBuild();
        car->Team = team;
        car->CurrentPosition = place;
        return car;
    }
    VehicleController* Other(int team, const engine::Vector3& at) {
        auto* obj = engine::GameObject::Create("Other");
        obj->transform().SetPosition(at);
        auto* v = obj->AddComponent<VehicleController>();
        v->Team = team;
        return v;
    }
    template <class T>
    int Count() {
        return static_cast<int>(engine::FindObjectsOfType<T>().size());
    }
};

// ---- the missile's target

struct TargetCase {
    const char* name;
    std::vector<int> teams;  ///< race order, leader first; the holder is at `holderIndex`
    int holderIndex;
    int expected;  ///< index of the target, −1 for none
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
class MissileTarget : public PowerUps, public ::testing::WithParamInterface<TargetCase> {};

// Each row is checked twice: FindTarget is asked directly, then a missile is fired through the
// controller. The second path is given no race list, so it has to find the FakeRace in the world.
TEST_P(MissileTarget, IsTheFirstOfAnotherTeamAheadOfTheHolder) {
    const TargetCase& c = GetParam();
    auto* race = engine::GameObject::Create("Race")->AddComponent<FakeRace>();
    CarController* holder = nullptr;
    for (std::size_t i = 0; i < c.teams.size(); ++i) {
        // Cars stand 10 m apart with the leader furthest along +z: index 0 at z = 100, index 2 at
        // z = 80.
        const engine::Vector3 at{0, 0, 100.0f - 10.0f * static_cast<float>(i)};
        // Only the holder needs a CarController and a power-up controller; the others serve as
        // possible targets. Place is the index plus one.
        VehicleController* v = static_cast<int>(i) == c.holderIndex ? Holder(c.teams[i], static_cast<int>(i) + 1, at)
                                                                    : Other(c.teams[i], at);
        v->Team = c.teams[i];
        v->CurrentPosition = static_cast<int>(i) + 1;
        if (static_cast<int>(i) == c.holderIndex) holder = static_cast<CarController*>(v);
        race->order.push_back(v);
    }
    ASSERT_NE(holder, nullptr);
    VehicleController* expected = c.expected >= 0 ? race->order[static_cast<std::size_t>(c.expected)] : nullptr;
    EXPECT_EQ(PowerUpSeekingMissile::FindTarget(race->order, *holder), expected);

    // The missile fired from that place flies at it.
    auto* powerUps = holder->GetComponent<PowerUpController>();
    powerUps->InstallPowerUp(PowerUpId::SeekingMissile);
    powerUps->UsePowerUp();
    const auto missiles = engine::FindObjectsOfType<SeekingMissile>();
    ASSERT_EQ(missiles.size(), 1u);
    EXPECT_EQ(missiles[0]->target(), expected ? &expected->transform() : nullptr);
}

// The search runs from the car just ahead of the holder towards the leader and stops at the first
// of another team. For {2, 1, 1} with the holder at index 2, index 1 is a teammate and is passed,
// and index 0 is taken; for {2, 2, 1} index 1 is taken, not the leader.
INSTANTIATE_TEST_SUITE_P(
    Table, MissileTarget,
    ::testing::Values(TargetCase{"TheLeaderHasNone", {1, 2, 2}, 0, -1},
                      TargetCase{"SecondAimsAtTheLeader", {2, 1, 2}, 1, 0},
                      TargetCase{"ThirdAimsAtSecondOfAnotherTeam", {2, 2, 1}, 2, 1},
                      TargetCase{"ThirdPassesATeammateToTheLeader", {2, 1, 1}, 2, 0},
                      TargetCase{"OnlyTeammatesAheadMeansNone", {1, 1, 1, 2}, 2, -1},
                      TargetCase{"HelicoptersAreAnotherTeamToo", {0, 1}, 1, 0},
                      TargetCase{"NobodyBehindIsEverAimedAt", {1, 2, 2, 2}, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerUps, AMissileWithNoTargetFliesStraightOn) {
    // No race is built here, so the launch must also cope with having no list of vehicles at all.
    CarController* holder = Holder(1, 1);
    auto* powerUps = holder->GetComponent<PowerUpController>();
    powerUps->InstallPowerUp(PowerUpId::SeekingMissile);
    powerUps->UsePowerUp();
    auto* missile = engine::FindObjectOfType<SeekingMissile>();
    ASSERT_NE(missile, nullptr);
    const engine::Vector3 start = missile->transform().position();
    Frames(30);
    // The holder faces +z; the missile flew half a second along it, nowhere else.
    const engine::Vector3 flown = missile->transform().position() - start;
    EXPECT_GT(flown.z, 20.0f);
    EXPECT_NEAR(flown.x, 0.0f, 0.01f);
}

// ---- the dynamite's blast

TEST_F(PowerUps, TheBlastHitsACarOfThreeCollidersOnceAndThrowsWhatIsNear) {
    // Bodies have no gravity, so any velocity found afterwards comes from the blast. The rigidbody
    // is returned because its velocity is what the test reads.
    auto body = [](const char* name, const engine::Vector3& at) {
        auto* obj = engine::GameObject::Create(name);
        obj->transform().SetPosition(at);
        auto* rb = obj->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        obj->AddComponent<engine::BoxCollider>(engine::Vector3(1.8f, 0.7f, 3.8f));
        return rb;
    };
    world->BeginBuild();
    engine::Rigidbody* car = body("Car", {3, 0, 0});
    // Two tyre colliders under the car's body join its box, so an overlap search can meet this car
    // three times. Hits have to be gathered per vehicle, or the counter would reach three.
    for (float z : {-1.25f, 1.25f}) {
        auto* tyre = engine::GameObject::Create("Tyre", &car->transform());
        tyre->transform().SetLocalPosition({0.95f, 0, z});
        tyre->AddComponent<engine::SphereCollider>(0.38f);
    }
    car->gameObject().AddComponent<VehicleController>();
    auto* carHits = car->gameObject().AddComponent<HitCounter>();
    // No VehicleController or HitCounter here: the crate can be thrown but takes no hits. It
    // stands on the other side of the blast from the car, so it has to fly towards -x.
    engine::Rigidbody* crate = body("Crate", {-4, 0, 0});
    engine::Rigidbody* farCar = body("FarCar", {30, 0, 0});
    farCar->gameObject().AddComponent<VehicleController>();
    auto* farHits = farCar->gameObject().AddComponent<HitCounter>();
    world->EndBuild();

    auto* dynamite = engine::Instantiate(Content::DynamiteTemplate(), {0, 0, 0}, engine::kIdentityRotation)
                         ->GetComponent<Dynamite>();
    // The dynamite destroys itself, so the raw pointer must not be used after the wait; the Ref
    // turns empty and shows that it is gone.
    const engine::Ref<Dynamite> fuse(dynamite);
    Frames(2);
    EXPECT_EQ(carHits->hits, 0) << "nothing before the fuse is out";
    Seconds(1.2f);
    EXPECT_FALSE(fuse) << "the dynamite is gone with its blast";
    ASSERT_EQ(carHits->hits, 1);
    // The blast does no damage of its own; the hit exists to carry the PowerOff buff, and it is
    // marked so that it cannot be dodged.
    EXPECT_FLOAT_EQ(carHits->taken[0].damage, 0);
    EXPECT_TRUE(carHits->taken[0].undodgeable);
    ASSERT_EQ(carHits->buffs.size(), 1u);
    EXPECT_EQ(carHits->buffs[0].id, BuffId::PowerOff);
    EXPECT_FLOAT_EQ(carHits->buffs[0].duration, Dynamite::c_powerOffSeconds);
    EXPECT_GT(car->velocity().y, 5.0f) << "thrown up";
    EXPECT_GT(car->velocity().x, 5.0f) << "and away from the blast";
    EXPECT_LT(crate->velocity().x, -5.0f) << "a loose body near the blast is thrown too";
    EXPECT_EQ(farHits->hits, 0);
    EXPECT_FLOAT_EQ(glm::length(farCar->velocity()), 0.0f);
}

// The dynamite is dropped through the controller here, not spawned from the template as above, so
// it can know whose it is. The holder has a body, a collider and a counter, so zero hits means it
// was passed over, not that it could not be hit.
TEST_F(PowerUps, TheDroppersOwnBlastPassesItByButNotTheCarBesideIt) {
    CarController* holder = Holder(1, 1);
    auto* body = holder->gameObject().AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    holder->gameObject().AddComponent<engine::BoxCollider>(engine::Vector3(1.8f, 0.7f, 3.8f));
    auto* holderHits = holder->gameObject().AddComponent<HitCounter>();
    world->BeginBuild();
    auto* beside = engine::GameObject::Create("Beside");
    beside->transform().SetPosition({3, 0, 0});
    beside->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    beside->AddComponent<engine::BoxCollider>(engine::Vector3(1.8f, 0.7f, 3.8f));
    beside->AddComponent<VehicleController>();
    auto* besideHits = beside->AddComponent<HitCounter>();
    world->EndBuild();
    auto* powerUps = holder->GetComponent<PowerUpController>();
    powerUps->InstallPowerUp(PowerUpId::Dynamite);
    powerUps->UsePowerUp();
    Seconds(1.3f);
    EXPECT_EQ(Count<Dynamite>(), 0);
    EXPECT_EQ(holderHits->hits, 0);
    EXPECT_EQ(besideHits->hits, 1);
}

// ---- holding and firing

struct FireCase {
    const char* name;
    PowerUpId id;
};
void PrintTo(const FireCase& c, std::ostream* os) { *os << c.name; }
class FiringTwice : public PowerUps, public ::testing::WithParamInterface<FireCase> {};

TEST_P(FiringTwice, LaunchesOnceAndTheSecondCallDoesNothing) {
    CarController* holder = Holder(1, 1);
    auto* powerUps = holder->GetComponent<PowerUpController>();
    powerUps->InstallPowerUp(GetParam().id);
    ASSERT_TRUE(powerUps->CanUsePowerUp());
    EXPECT_EQ(powerUps->HeldPowerUp(), GetParam().id);
    auto launched = [this] { return Count<Dynamite>() + Count<SeekingMissile>(); };
    powerUps->UsePowerUp();
    EXPECT_EQ(launched(), 1);
    // Checked with no frame in between: the slot must be emptied inside UsePowerUp, or a second
    // press in the same frame would launch again.
    EXPECT_FALSE(powerUps->CanUsePowerUp());
    EXPECT_FALSE(powerUps->HeldPowerUp().has_value()) << "discarded once used";
    powerUps->UsePowerUp();
    // A frame passes before the count, so a held power-up whose removal waits for the end of the
    // frame is not taken for a leftover.
    Frames(1);
    EXPECT_EQ(launched(), 1);
    EXPECT_EQ(Count<PowerUp>(), 0) << "no held power-up is left on the car";
}

INSTANTIATE_TEST_SUITE_P(Table, FiringTwice,
                         ::testing::Values(FireCase{"Dynamite", PowerUpId::Dynamite},
                                           FireCase{"SeekingMissile", PowerUpId::SeekingMissile}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerUps, ACarHoldsOneAtATimeAndAnUnknownIdChangesNothing) {
    auto* powerUps = Holder(1, 1)->GetComponent<PowerUpController>();
    powerUps->InstallPowerUp(PowerUpId::Dynamite);
    powerUps->InstallPowerUp(PowerUpId::SeekingMissile);
    Frames(1);
    EXPECT_EQ(Count<PowerUp>(), 1);
    EXPECT_EQ(powerUps->HeldPowerUp(), PowerUpId::SeekingMissile);
    // 7 matches no power-up. The id has to be refused before the current one is discarded, or the
    // car would end up with nothing.
    powerUps->InstallPowerUp(static_cast<PowerUpId>(7));
    Frames(1);
    EXPECT_EQ(Count<PowerUp>(), 1);
    EXPECT_EQ(powerUps->HeldPowerUp(), PowerUpId::SeekingMissile);
}

TEST_F(PowerUps, ACarBackFromItsPoolHoldsNothingAndFiresLikeANewOne) {
    CarController* holder = Holder(1, 1);
    auto* powerUps = holder->GetComponent<PowerUpController>();
    powerUps->InstallPowerUp(PowerUpId::Dynamite);
    // Switching the object off and on is what a trip through the pool amounts to for the car. The
    // held power-up must go, and the controller must still accept and fire a new one.
    holder->gameObject().SetActive(false);
    holder->gameObject().SetActive(true);
    Frames(1);
    EXPECT_FALSE(powerUps->HeldPowerUp().has_value());
    EXPECT_EQ(Count<PowerUp>(), 0);
    powerUps->InstallPowerUp(PowerUpId::Dynamite);
    powerUps->UsePowerUp();
    EXPECT_EQ(Count<Dynamite>(), 1);
}

TEST_F(PowerUps, TheActionKeyFiresWhatTheCarHolds) {
    CarController* holder = Holder(1, 1);
    auto* powerUps = holder->GetComponent<PowerUpController>();
    powerUps->InstallPowerUp(PowerUpId::Dynamite);
    holder->ToggleActionButton(false);
    EXPECT_TRUE(powerUps->CanUsePowerUp()) << "a release fires nothing";
    holder->ToggleActionButton(true);
    EXPECT_EQ(Count<Dynamite>(), 1);
}

// ---- the box on the road

struct PickupCase {
    const char* name;
    bool player;
    bool holdsOne;
    bool given;
};
void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.name; }
class PowerUpBox : public PowerUps, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PowerUpBox, GivesOnlyThePlayerAndOnlyWhenItHoldsNone) {
    const PickupCase& c = GetParam();
    world->BeginBuild();
    // The template is looked up by name and dereferenced, so the track props must contain this
    // name. Built 40 m from the car, the box is touched only once the car is moved.
    auto* box = engine::Instantiate(*Content::FindTrackPropTemplate("PowerUpBox"), {0, 0, 40}, engine::kIdentityRotation);
    world->EndBuild();
    CarController* car = Holder(c.player ? 1 : 2, 1, {0, 0, 0});
    // The collider sits on a child, on the VehicleBody layer, while the rigidbody and controllers
    // are on the car itself; the box has to get from the collider it touches to the car.
    auto* collider = engine::GameObject::Create("BodyCollider", &car->transform());
    collider->SetLayer(engine::LayerMask::NameToLayer("VehicleBody"));
    collider->transform().SetLocalPosition({0, 0.78f, 0});
    collider->AddComponent<engine::BoxCollider>(engine::Vector3(1.8f, 0.7f, 3.8f));
    // Kinematic, so the car does not fall or get pushed and stays wherever SetPosition puts it.
    car->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    if (c.player) car->SetInputController(car->gameObject().AddComponent<HumanController>());
    auto* powerUps = car->GetComponent<PowerUpController>();
    if (c.holdsOne) powerUps->InstallPowerUp(PowerUpId::Dynamite);
    Frames(1);

    car->transform().SetPosition({0, 0, 40});  // into the box
    Frames(3);
    auto* pickup = box->GetComponent<PowerUpPickup>();
    ASSERT_NE(pickup, nullptr);
    if (c.given) {
        EXPECT_TRUE(powerUps->CanUsePowerUp());
        EXPECT_FALSE(pickup->shown()) << "a taken box is gone for a while";
        // The wait follows the pickup's own hide time plus 0.2 s. The car is still parked in the
        // box when it comes back, but by then it holds a power-up, so the box stays shown.
        Seconds(pickup->_hideSeconds + 0.2f);
        EXPECT_TRUE(pickup->shown()) << "and back for the cars behind";
    } else {
        EXPECT_EQ(powerUps->HeldPowerUp().has_value(), c.holdsOne);
        if (c.holdsOne) {
            EXPECT_EQ(powerUps->HeldPowerUp(), PowerUpId::Dynamite) << "what it held is kept";
        }
        EXPECT_TRUE(pickup->shown()) << "a box nobody took stays for the next car";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PowerUpBox,
                         ::testing::Values(PickupCase{"ThePlayerEmptyHandedGetsOne", true, false, true},
                                           PickupCase{"ThePlayerHoldingOneKeepsIt", true, true, false},
                                           PickupCase{"AnEnemyCarGetsNothing", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerUps, TheBoxDrawsBothKindsFromTheSeededGenerator) {
    // Resets the shared generator before its 40 draws, so two calls with one seed start from the
    // same state. With the seed fixed, finding both kinds among the draws is a repeatable result
    // and not a matter of luck.
    auto draw = [](std::uint64_t seed) {
        engine::Random::InitState(seed);
        std::vector<PowerUpId> ids;
        for (int i = 0; i < 40; ++i) ids.push_back(PowerUpPickup::DrawPowerUp());
        return ids;
    };
    const std::vector<PowerUpId> first = draw(11);
    EXPECT_EQ(first, draw(11)) << "a seed replays its power-ups";
    EXPECT_NE(std::count(first.begin(), first.end(), PowerUpId::Dynamite), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), PowerUpId::SeekingMissile), 0);
}

// ---- the tuning file

struct TuningCase {
    const char* name;
    const char* json;
    bool accepted;
};
void PrintTo(const TuningCase& c, std::ostream* os) { *os << c.name; }
class PowerUpTuningFile : public testing_support::WorldFixture, public ::testing::WithParamInterface<TuningCase> {};

TEST_P(PowerUpTuningFile, IsTakenOnlyWhenItMakesSense) {
    const TuningCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/powerups.json";
    // The temporary stream closes at the end of this statement, which flushes the text to disk
    // before Load opens the file. A named stream would still be open and might leave it empty.
    std::ofstream(path) << c.json;
    PowerUpTuning tuning;
    // Starts at 5 while the file rows that hold a sound radius say 9, so the value afterwards
    // shows whether anything was written.
    tuning.dynamite.explosionRadius = 5;
    EXPECT_EQ(PowerUpTuning::Load(path, tuning), c.accepted);
    if (c.accepted) {
        EXPECT_FLOAT_EQ(tuning.dynamite.explosionRadius, 9);
    } else {
        EXPECT_FLOAT_EQ(tuning.dynamite.explosionRadius, 5) << "a refused file changes nothing";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, path));
    }
}

// The missile and fuse rows pair a good radius of 9 with one bad value elsewhere and still expect
// 5, so the file has to be checked as a whole before anything is copied to the tuning. Zero is
// refused for the radius, and a wrong type or unreadable text counts as a refusal too, not a
// crash.
INSTANTIATE_TEST_SUITE_P(
    Table, PowerUpTuningFile,
    ::testing::Values(TuningCase{"Sound", R"({"dynamite": {"explosionRadius": 9}})", true},
                      TuningCase{"NoBlast", R"({"dynamite": {"explosionRadius": 0}})", false},
                      TuningCase{"AMissileThatCannotMove", R"({"dynamite": {"explosionRadius": 9}, "seekingMissile": {"moveSpeed": -3}})", false},
                      TuningCase{"ANegativeFuse", R"({"dynamite": {"explosionRadius": 9, "explosionTimer": -1}})", false},
                      TuningCase{"NotANumber", R"({"dynamite": {"explosionRadius": "far"}})", false},
                      TuningCase{"NotJson", "dynamite = big", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
