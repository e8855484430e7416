// The player's turret: barrels switched from the car stats, the target choice (nearest enemy
// ahead within range, none behind, never a team mate), the barrel following its target and
// returning home, one muzzle flash per frame but a trail per bullet, damage to enemies only and
// the push on loose objects.

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "support/WorldFixture.h"
#include "vehicles/CarHealth.h"
#include "vehicles/VehicleController.h"
#include "weapons/Turret.h"

using namespace OrvaneRumblow;

namespace {

// The template builds an empty object, which is enough here because the tests count the effects
// and never look at them.
engine::Template Marker(const char* name) {
    return engine::Template(name, [](engine::GameObject&) {});
}

// PlayerTurret must come first in a test, because it fills in turret and guns. Arm then gives the
// turret its weapon and car stats, and Vehicle adds targets at any point after that.
class TurretFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // A fixed seed makes the random draws the same on every run.
        engine::Random::InitState(5);
    }
    /// The player's car at the origin facing +z with a hit-scan turret of seven guns; every gun
    /// starts enabled except those in `templateOff`.
    HitScanTurret* PlayerTurret(std::array<bool, 7> templateOff = {}) {
        world->BeginBuild();
        car = engine::GameObject::Create("Player");
        // The player is on team 1, so the tests use 1 for a team mate and 2 or 0 for an enemy.
        car->AddComponent<VehicleController>()->Team = 1;
        car->AddComponent<BuffController>();
        car->AddComponent<CarHealth>();
        auto* turretObj = engine::GameObject::Create("Turret", &car->transform());
        // The barrel is one metre up, so a vehicle placed at y = 1 is level with it and distances
        // can be read from x and z alone.
        turretObj->transform().SetLocalPosition({0, 1, 0});
        auto* barrel = engine::GameObject::Create("Barrel", &turretObj->transform());
        turret = turretObj->AddComponent<HitScanTurret>();
        turret->_barrel = barrel;
        turret->_muzzleEffect = Marker("Flash");
        turret->_bulletTrail = Marker("Trail");
        turret->_hitEffect = Marker("Hit");
        turret->_pushBackForce = 50;
        const char* names[7] = {"Middle", "Left", "Right", "DiagL1", "DiagL2", "DiagR1", "DiagR2"};
        // Negative yaw points left and positive yaw right. The first diagonal pair is turned out
        // by 30 degrees and the second by 15, so "pair two" in the table below is the inner one.
        const float yaw[7] = {0, 0, 0, -30, -15, 30, 15};
        for (int i = 0; i < 7; ++i) {
            auto* g = engine::GameObject::Create(names[i], &barrel->transform());
            g->transform().SetLocalEulerAngles({0, yaw[i], 0});
            auto* gun = g->AddComponent<GunHitScan>();
            // These are the layers given to the vehicles and to the loose box, so both can be
            // struck.
            gun->_layersToHit = {"VehicleBody", "Prop"};
            guns[i] = gun;
            // The gun is switched off before the build ends, so the turret finds it in that state
            // when it starts.
            if (templateOff[static_cast<std::size_t>(i)]) gun->SetEnabled(false);
        }
        // This order must match the names and yaw arrays above and the bool arrays in BarrelCase,
        // since the tests address guns by index.
        turret->_gunForwardMiddle = guns[0];
        turret->_gunForwardLeft = guns[1];
        turret->_gunForwardRight = guns[2];
        turret->_gunDiagonalLeft1 = guns[3];
        turret->_gunDiagonalLeft2 = guns[4];
        turret->_gunDiagonalRight1 = guns[5];
        turret->_gunDiagonalRight2 = guns[6];
        world->EndBuild();
        return turret;
    }
    // The weapon row goes in before the car stats, the order a Weapon needs to work out its reload
    // time. Equal minimum and maximum damage take the randomness out of each hit.
    void Arm(int bulletsPerShot = 1, int diagonal = 0, float damage = 10) {
        WeaponData row;
        row.weaponName = "MachineGun";
        row.minDamage = row.maxDamage = damage;
        row.range = 40;
        row.reloadTime = 0.5f;
        turret->SetWeaponStats(row);
        CarStats s;
        s.bulletsPerShot = bulletsPerShot;
        s.bulletsPerBurst = 1;
        s.diagonalBarrels = diagonal;
        // A multiplier of 1 keeps the reload time at the row's 0.5 s, which the barrel test reads
        // back as the burst cooldown.
        s.reloadTimeMultiplier = 1;
        turret->SetCarStats(s);
    }
    engine::GameObject* Vehicle(const engine::Vector3& at, int team, float hp = 100) {
        world->BeginBuild();
        auto* v = engine::GameObject::Create("Enemy");
        v->SetLayer(engine::LayerMask::NameToLayer("VehicleBody"));
        v->transform().SetPosition(at);
        v->AddComponent<engine::BoxCollider>(engine::Vector3(2, 2, 4));
        v->AddComponent<VehicleController>()->Team = team;
        auto* b = v->AddComponent<BuffController>();
        auto* h = v->AddComponent<CarHealth>();
        h->_buffController = b;
        world->EndBuild();
        CarStats s;
        // Health is set through the car stats, once the build has ended. A test that needs a
        // target to outlast long fire passes a very large value.
        s.maxHP = hp;
        h->SetCarStats(s);
        return v;
    }
    engine::GameObject* car = nullptr;
    HitScanTurret* turret = nullptr;
    std::array<GunHitScan*, 7> guns{};
};

// A row gives the guns' state before the stats arrive and the state expected afterwards, which
// shows both what is switched and what is left alone.
struct BarrelCase {
    const char* name;
    int bulletsPerShot, diagonalBarrels;
    std::array<bool, 7> templateOff;  ///< middle, left, right, diagonal left 1, left 2, right 1, right 2
    std::array<bool, 7> expectedOn;
};
void PrintTo(const BarrelCase& c, std::ostream* os) { *os << c.name; }
class TurretBarrels : public TurretFixture, public ::testing::WithParamInterface<BarrelCase> {};

TEST_P(TurretBarrels, FollowTheCarStats) {
    const BarrelCase& c = GetParam();
    PlayerTurret(c.templateOff);
    Arm(c.bulletsPerShot, c.diagonalBarrels);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(guns[i]->enabled(), c.expectedOn[i]) << "gun " << i;
    // The range and cooldowns are checked on every gun, the disabled ones included, so a barrel
    // that is switched on later already has the right values.
    for (auto* g : guns) {
        EXPECT_FLOAT_EQ(g->range, 40);
        EXPECT_FLOAT_EQ(g->burstCooldown, 0.5f);
        EXPECT_FLOAT_EQ(g->CooldownBetweenShots(), 0.075f);
    }
}

// The array is empty-initialised, so every entry is false. It is used as templateOff, where false
// means "not switched off", hence all guns on.
constexpr std::array<bool, 7> kAllOn{};
// One bullet uses the middle gun, two use left and right without it, and three use all of them,
// even if the template had them off. Four matches no layout: the left gun stays off as in the
// template, and the other two stay on. One diagonal lights indices 4 and 6, the pair at 15
// degrees, and two or more light all four.
INSTANTIATE_TEST_SUITE_P(
    Table, TurretBarrels,
    ::testing::Values(
        BarrelCase{"OneForwardBarrel", 1, 0, kAllOn, {true, false, false, false, false, false, false}},
        BarrelCase{"TwoFireFromTheSides", 2, 0, kAllOn, {false, true, true, false, false, false, false}},
        BarrelCase{"ThreeFireFromAll", 3, 0, {true, true, true, false, false, false, false},
                   {true, true, true, false, false, false, false}},
        BarrelCase{"FourKeepsTheTemplate", 4, 0, {false, true, false, false, false, false, false},
                   {true, false, true, false, false, false, false}},
        BarrelCase{"OneDiagonalIsThePairTwo", 1, 1, kAllOn, {true, false, false, false, true, false, true}},
        BarrelCase{"TwoDiagonalsAreBothPairs", 1, 2, kAllOn, {true, false, false, true, true, true, true}},
        BarrelCase{"ThreeDiagonalsAreStillBothPairs", 1, 3, kAllOn, {true, false, false, true, true, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// The range is 40, so an enemy at z = 41 is out. An enemy at (15, 1, 0) is exactly 90 degrees to
// the side and still counts as ahead, while z = -0.3 makes it about 91.1 degrees and rules it out.
struct TargetCase {
    const char* name;
    std::vector<std::pair<engine::Vector3, int>> vehicles;  ///< position, team
    int expected;  ///< index into vehicles, −1 for none
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
class TurretTargets : public TurretFixture, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TurretTargets, PickTheNearestEnemyAhead) {
    const TargetCase& c = GetParam();
    PlayerTurret();
    Arm();
    std::vector<engine::GameObject*> made;
    // The vehicles are made in table order, so the expected index picks the matching object from
    // this list.
    for (const auto& [at, team] : c.vehicles) made.push_back(Vehicle(at, team));
    engine::Transform* t = turret->GetClosestTarget();
    if (c.expected < 0) {
        EXPECT_EQ(t, nullptr);
    } else {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(&t->gameObject(), made[static_cast<std::size_t>(c.expected)]);
    }
}

// The barrel sits 1 m above the car, so the vehicles are placed at that height.
INSTANTIATE_TEST_SUITE_P(
    Table, TurretTargets,
    ::testing::Values(TargetCase{"NoVehicles", {}, -1}, TargetCase{"AnEnemyAhead", {{{2, 1, 20}, 2}}, 0},
                      TargetCase{"TheNearestOfTwo", {{{0, 1, 30}, 2}, {{-3, 1, 12}, 2}}, 1},
                      TargetCase{"BeyondRange", {{{0, 1, 41}, 2}}, -1},
                      TargetCase{"ExactlyAtTheAngleLimit", {{{15, 1, 0}, 2}}, 0},
                      TargetCase{"SlightlyBehind", {{{15, 1, -0.3f}, 2}}, -1},
                      TargetCase{"BehindIsIgnoredForAFartherOneAhead", {{{0, 1, -5}, 2}, {{0, 1, 35}, 2}}, 1},
                      TargetCase{"TeamMatesAreNotTargets", {{{0, 1, 5}, 1}, {{0, 1, 25}, 2}}, 1},
                      TargetCase{"HelicoptersOfTeamZeroAreTargets", {{{0, 1, 10}, 0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The race's vehicle list as the turret sees it: only what the list holds, in its order.
class VehicleList : public engine::Behaviour, public IRaceVehicleList {
public:
    // The entries are references that can become empty, and GetOrderedVehicles leaves those out
    // instead of passing on a null pointer.
    std::vector<engine::Ref<VehicleController>> listed;
    [[nodiscard]] std::vector<VehicleController*> GetOrderedVehicles() const override {
        std::vector<VehicleController*> out;
        for (const auto& v : listed)
            if (v) out.push_back(v.Get());
        return out;
    }
};

// The turret keeps the race it found: it must follow a race that replaces it (the next stage's),
// and look at every vehicle again when there is none.
TEST_F(TurretFixture, TargetsComeFromTheRaceInForce) {
    PlayerTurret();
    Arm();
    engine::GameObject* far = Vehicle({0, 1, 30}, 2);
    // This enemy is 20 m closer than the other, so the first check can only pass if the race's
    // list decides who may be a target.
    engine::GameObject* near = Vehicle({0, 1, 10}, 2);
    auto* firstRace = engine::GameObject::Create("FirstRace")->AddComponent<VehicleList>();
    firstRace->listed = {far->GetComponent<VehicleController>()};
    engine::Transform* t = turret->GetClosestTarget();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(&t->gameObject(), far) << "a vehicle the race does not list is no target";

    engine::Destroy(&firstRace->gameObject());
    // A frame is run after the destroy so that the old race is really gone before the next one is
    // created.
    Frames(1);
    auto* nextRace = engine::GameObject::Create("NextRace")->AddComponent<VehicleList>();
    // The far vehicle is listed first, so picking the near one shows that distance decides and not
    // the order of the list.
    nextRace->listed = {far->GetComponent<VehicleController>(), near->GetComponent<VehicleController>()};
    t = turret->GetClosestTarget();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(&t->gameObject(), near);

    // An empty list and a missing race are different cases: the first leaves no targets at all,
    // the second makes the turret search the whole scene.
    nextRace->listed = {};
    EXPECT_EQ(turret->GetClosestTarget(), nullptr) << "the race lists nobody";
    engine::Destroy(&nextRace->gameObject());
    Frames(1);
    t = turret->GetClosestTarget();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(&t->gameObject(), near) << "without a race, every vehicle in the scene";
}

TEST_F(TurretFixture, TheBarrelPointsAtItsTargetAndReturnsHomeWithoutOne) {
    PlayerTurret();
    // The home rotation is set to a yaw of 10 degrees, so returning to it cannot be confused with
    // a reset to zero.
    turret->_originalBarrelRotation = engine::Quat::Euler(0, 10, 0);
    Arm();
    // The enemy is level with the barrel and 45 degrees to the right, well away from both the home
    // direction and straight ahead.
    auto* enemy = Vehicle({10, 1, 10}, 2);
    Frames(2);
    engine::Transform& barrel = turret->_barrel->transform();
    const engine::Vector3 want = engine::Vec3::Normalized(enemy->transform().position() - barrel.position());
    EXPECT_LT(engine::Vec3::Angle(barrel.forward(), want), 0.5f);
    EXPECT_EQ(turret->currentTarget(), &enemy->transform());
    enemy->transform().SetPosition({0, 1, 60});  // out of range: dropped in the next step
    Frames(1);
    EXPECT_EQ(turret->currentTarget(), nullptr);
    // Home is a local rotation, so it is compared with the barrel's rotation relative to the
    // turret and not with its world direction.
    EXPECT_LT(engine::Quat::Angle(barrel.localRotation(), turret->_originalBarrelRotation), 0.01f);
}

TEST_F(TurretFixture, OneMuzzleFlashPerFrameButATrailPerBullet) {
    PlayerTurret();
    // Three forward barrels and two diagonal pairs switch on all seven guns, so each volley is
    // seven bullets.
    Arm(3, 2);
    // The large health keeps the target alive through every volley.
    Vehicle({0, 1, 20}, 2, 100000);
    int bullets = 0;
    // The counter is captured by reference, so these handlers are valid only while this test body
    // runs.
    for (auto* g : guns) g->GunShot.Add([&](engine::Transform*, engine::Transform*, engine::Vector3, BulletBase*) { ++bullets; });
    Seconds(1.4f);
    EXPECT_EQ(bullets, 0);  // the fire control waits 1.5 s
    Seconds(1.2f);
    ASSERT_GT(bullets, 0);
    EXPECT_EQ(bullets % 7, 0);
    // A volley of seven bullets in one frame gives one flash and seven trails. After two volleys
    // that would be 14 bullets, 2 flashes and 14 trails.
    EXPECT_EQ(turret->muzzleFlashCount() * 7, bullets);
    EXPECT_EQ(turret->trailsShown(), bullets);
}

TEST_F(TurretFixture, HitsDamageEnemiesButNotTeamMates) {
    PlayerTurret();
    Arm(1, 0, 10);
    // The mate is not a target, but it stands straight ahead in the line of fire, so the shots
    // still strike it.
    auto* mate = Vehicle({0, 1, 8}, 1);
    Seconds(3);
    EXPECT_FLOAT_EQ(mate->GetComponent<CarHealth>()->currentHealth(), 100);
    // The hit effects prove that bullets reached the mate, so its full health is not simply the
    // result of missing.
    EXPECT_GT(turret->hitEffectsShown(), 0);
    // The mate is moved behind and far to the side, so it cannot shield the enemy placed next.
    mate->transform().SetPosition({50, 1, -50});
    auto* enemy = Vehicle({0, 1, 15}, 2);
    Seconds(3);
    EXPECT_LT(enemy->GetComponent<CarHealth>()->currentHealth(), 100);
}

TEST_F(TurretFixture, ALooseBoxIsPushedButACarIsNot) {
    PlayerTurret();
    Arm(1, 0, 1);
    world->BeginBuild();
    auto* box = engine::GameObject::Create("Box");
    box->SetLayer(engine::LayerMask::NameToLayer("Prop"));
    box->transform().SetPosition({0, 1, 10});
    box->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1));
    auto* boxBody = box->AddComponent<engine::Rigidbody>();
    // Without gravity the box stays at barrel height, and any speed it gains comes from the hits.
    boxBody->SetUseGravity(false);
    world->EndBuild();
    // This is longer than the 1.5 s the fire control waits, so some shots have landed by now.
    Seconds(2.2f);
    EXPECT_GT(boxBody->velocity().z, 0.5f);

    box->transform().SetPosition({50, 1, -50});
    auto* enemy = Vehicle({0, 1, 10}, 2, 100000);
    // The car needs a body of its own here, because without one there would be no velocity to show
    // a wrongly applied push.
    auto* carBody = enemy->AddComponent<engine::Rigidbody>();
    carBody->SetUseGravity(false);
    const float healthBefore = enemy->GetComponent<CarHealth>()->currentHealth();
    Seconds(1.5f);
    // The lost health shows that the car was hit, which gives the unchanged velocity below its
    // meaning.
    EXPECT_LT(enemy->GetComponent<CarHealth>()->currentHealth(), healthBefore);
    EXPECT_NEAR(carBody->velocity().z, 0.0f, 1e-3f);
}

}  // namespace
