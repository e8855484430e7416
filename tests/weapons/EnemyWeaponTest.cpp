// Enemy weapons: turrets take the weapon row or keep their template, physics turrets fire only
// near and ahead of the player, the aim leads a moving player, cannonballs damage only other
// teams and burn out on their timer, and helicopter mines land on the track and go off on the
// player's car only.

#include <gtest/gtest.h>

#include "framework/RemoteManager.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"
#include "vehicles/CarHealth.h"
#include "vehicles/HumanController.h"
#include "vehicles/VehicleController.h"
#include "track/RandomTrackController.h"
#include "track/Spline.h"
#include "weapons/EnemyWeapons.h"

using namespace OrvaneRumblow;

namespace {

/// A vehicle whose race progress the test sets.
class ScoredVehicle : public VehicleController {
public:
    void SetScore(float s) { _waypointScore = s; }
};

/// The race, as far as the weapons ask: which vehicle is the player's.
class FakeRace : public engine::Behaviour, public IVehicleRace {
public:
    engine::Ref<VehicleController> human;
    [[nodiscard]] VehicleController* GetHumanVehicle() const override { return human.Get(); }
    [[nodiscard]] engine::Transform* HealthBarCanvas() const override { return nullptr; }
    void VehicleDestroyed(VehicleController&) override {}
};

class EnemyWeaponFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Random::InitState(9);
        // Minimum and maximum damage are equal in both rows, so a hit has one possible size before
        // any handicap: a 12-damage mine leaves a 100-health car at 88.
        const std::string table =
            R"([{"weaponName":"EnemyRocket","minDamage":6,"maxDamage":6,"range":30,"reloadTime":1.5,"type":1},
                {"weaponName":"EnemyMine","minDamage":12,"maxDamage":12,"type":1}])";
        // The table goes in before a weapon is built, because turrets have taken their row by the
        // time the build ends. Assigning the whole list also replaces whatever an earlier test
        // left in this shared instance.
        RemoteManager::dataFetched = true;
        RemoteManager::Instance().remoteObjects = {{"weapon_stats", table, table}};
        race = engine::GameObject::Create("Race")->AddComponent<FakeRace>();
    }
    /// A car with health on the VehicleBody layer; `human` makes it the player's.
    ScoredVehicle* Car(const engine::Vector3& at, int team, bool human, float hp = 100) {
        // Components are added and wired between BeginBuild and EndBuild, so the links, such as
        // the buff controller on the health, are in place by the time the components start up.
        world->BeginBuild();
        auto* obj = engine::GameObject::Create(human ? "Player" : "Enemy");
        obj->SetLayer(engine::LayerMask::NameToLayer("VehicleBody"));
        obj->transform().SetPosition(at);
        obj->AddComponent<engine::BoxCollider>(engine::Vector3(2, 1, 4));
        auto* body = obj->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        auto* v = obj->AddComponent<ScoredVehicle>();
        v->Team = team;
        auto* buffs = obj->AddComponent<BuffController>();
        auto* health = obj->AddComponent<CarHealth>();
        health->_buffController = buffs;
        if (human) v->SetInputController(obj->AddComponent<HumanController>());
        world->EndBuild();
        CarStats s;
        s.maxHP = hp;
        health->SetCarStats(s);
        // Weapons learn who the player is from the race, so the car is registered here as well as
        // given a human controller.
        if (human) race->human = v;
        return v;
    }
    static float Health(VehicleController* v) { return v->GetComponent<CarHealth>()->currentHealth(); }
    FakeRace* race = nullptr;
};

TEST_F(EnemyWeaponFixture, ATurretTakesItsRowAndAnUnknownIdKeepsTheTemplate) {
    world->BeginBuild();
    auto* a = engine::GameObject::Create("A");
    auto* gunA = a->AddComponent<GunPhysics>();
    auto* known = a->AddComponent<AITurret>();
    known->_gun = gunA;
    known->_weaponId = "EnemyRocket";
    auto* b = engine::GameObject::Create("B");
    auto* gunB = b->AddComponent<GunPhysics>();
    gunB->range = 7;
    gunB->burstCooldown = 3;
    auto* unknown = b->AddComponent<AITurret>();
    unknown->_gun = gunB;
    unknown->_weaponId = "Nope";
    unknown->_minDamage = 1;
    unknown->_maxDamage = 2;
    world->EndBuild();
    EXPECT_FLOAT_EQ(gunA->range, 30);
    EXPECT_FLOAT_EQ(gunA->burstCooldown, 1.5f);
    EXPECT_FLOAT_EQ(gunA->CooldownBetweenShots(), 0.075f);
    EXPECT_FLOAT_EQ(known->_minDamage, 6);
    EXPECT_FLOAT_EQ(gunB->range, 7);
    EXPECT_FLOAT_EQ(gunB->burstCooldown, 3);
    EXPECT_FLOAT_EQ(unknown->_minDamage, 1);
    EXPECT_FLOAT_EQ(unknown->_maxDamage, 2);
}

// The gun field accepts a hit-scan gun too, so the mismatch compiles and is found at start-up,
// where the turret logs the error and switches itself off.
TEST_F(EnemyWeaponFixture, APhysicsTurretNeedsAPhysicsGun) {
    world->BeginBuild();
    auto* a = engine::GameObject::Create("A");
    auto* t = a->AddComponent<AITurretPhysics>();
    t->_gun = a->AddComponent<GunHitScan>();
    world->EndBuild();
    EXPECT_TRUE(log.Contains("AITurretPhysics requires a GunPhysics"));
    EXPECT_FALSE(t->enabled());
}

// A velocity of 20 along z with a third argument of 30 gives a lead of 24, or 1.2 times the
// velocity. With zero velocity the point comes back exactly, so it needs no tolerance.
TEST(AimPointTest, LeadsByTheSpeedTimesDistanceShare) {
    const engine::Vector3 p = AITurret::AimPoint({0, 0, 0}, {0, 0, 20}, 30);
    EXPECT_NEAR(p.z, 24.0f, 1e-4f);
    const engine::Vector3 still = AITurret::AimPoint({1, 2, 3}, {0, 0, 0}, 30);
    EXPECT_EQ(still, engine::Vector3(1, 2, 3));
}

struct FireCase {
    const char* name;
    float distance;   ///< m from the player
    bool ahead;       ///< the turret's car scores higher than the player
    bool dontShootWhileBehind;
    bool expectedFiring;
};
// GoogleTest finds this overload through the argument's namespace and prints the row's name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const FireCase& c, std::ostream* os) { *os << c.name; }
class PhysicsTurretFire : public EnemyWeaponFixture, public ::testing::WithParamInterface<FireCase> {};

TEST_P(PhysicsTurretFire, FollowsDistanceAndPosition) {
    const FireCase& c = GetParam();
    auto* player = Car({0, 0, 0}, 1, true);
    player->SetScore(5);
    auto* enemy = Car({0, 0, c.distance}, 2, false);
    enemy->SetScore(c.ahead ? 6.0f : 4.0f);
    world->BeginBuild();
    auto* turretObj = engine::GameObject::Create("Cannon", &enemy->transform());
    auto* gun = turretObj->AddComponent<GunPhysics>();
    auto* turret = turretObj->AddComponent<AITurretPhysics>();
    turret->_gun = gun;
    turret->_weaponId = "EnemyRocket";
    turret->_dontShootWhileBehindPlayer = c.dontShootWhileBehind;
    world->EndBuild();
    Seconds(0.5f);
    EXPECT_EQ(gun->IsAutoFiring(), c.expectedFiring);
    EXPECT_EQ(gun->IsShooting(), c.expectedFiring);
}

// With the position rule on, being ahead decides: 60 m is twice the row's range of 30 and the
// turret still fires, while at 20 m with the lower score it holds. With the rule off, score is
// ignored and distance decides, so the car that is ahead at 60 m holds.
INSTANTIATE_TEST_SUITE_P(Table, PhysicsTurretFire,
                         ::testing::Values(FireCase{"NearAndAheadFires", 20, true, true, true},
                                           FireCase{"NearButBehindHolds", 20, false, true, false},
                                           FireCase{"FarAndAheadStillFiresWhileAhead", 60, true, true, true},
                                           FireCase{"WithoutThePositionRuleNearFires", 20, false, false, true},
                                           FireCase{"WithoutThePositionRuleFarHolds", 60, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BallCase {
    const char* name;
    int ballTeam;
    int targetTeam;
    // False builds a bare crate with no vehicle or health; targetTeam and expectDamage are then
    // not read.
    bool damageable;
    bool expectDamage, expectExploded;
};
void PrintTo(const BallCase& c, std::ostream* os) { *os << c.name; }
class CannonBallHits : public EnemyWeaponFixture, public ::testing::WithParamInterface<BallCase> {};

TEST_P(CannonBallHits, DamageOnlyOtherTeams) {
    const BallCase& c = GetParam();
    engine::GameObject* target = nullptr;
    if (c.damageable) {
        target = &Car({0, 0, 0}, c.targetTeam, c.targetTeam == 1)->gameObject();
    } else {
        target = engine::GameObject::Create("Crate");
        target->AddComponent<engine::BoxCollider>(engine::Vector3(2, 1, 4));
    }
    world->BeginBuild();
    auto* ballObj = engine::GameObject::Create("Ball");
    // The ball's front is at z = 3.5 and the car's near end at z = 2, so at 10 m/s they touch
    // after about 0.15 s. At 0.5 s the centre would be at z = -1, still inside the target, so a
    // ball that passes has had real contact.
    ballObj->transform().SetPosition({0, 0, 4});
    ballObj->AddComponent<engine::SphereCollider>(0.5f)->SetIsTrigger(true);
    auto* body = ballObj->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    auto* ball = ballObj->AddComponent<CannonBall>();
    // Far longer than the half second simulated, so an explosion here can come from contact alone.
    ball->_destructTimer = 10;
    world->EndBuild();
    ball->SetDamage(8);
    ball->Initialize({0, 0, 4}, 0, c.ballTeam);
    // Set after Initialize, which was given a launch value of 0, so the ball flies at this
    // velocity whatever Initialize did to the body.
    body->SetVelocity({0, 0, -10});
    Seconds(0.5f);
    if (c.damageable) {
        EXPECT_FLOAT_EQ(Health(target->GetComponent<VehicleController>()), c.expectDamage ? 92 : 100);
    }
    EXPECT_EQ(ball->exploded(), c.expectExploded);
    // An exploded ball is switched off, not destroyed, which is why the raw pointers can still be
    // read here and the ball can be used again.
    EXPECT_EQ(ballObj->activeSelf(), !c.expectExploded);
}

INSTANTIATE_TEST_SUITE_P(Table, CannonBallHits,
                         ::testing::Values(BallCase{"ThePlayerIsHitByAnEnemyBall", 2, 1, true, true, true},
                                           BallCase{"AnEnemyOfTheShootersTeamIsPassed", 2, 2, true, false, false},
                                           BallCase{"APlayerBallHitsAnEnemy", 1, 2, true, true, true},
                                           BallCase{"ACrateDoesNotSetItOff", 2, 0, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checked at 0.4 s, before the 0.5 s timer, and at about 0.7 s, after it. The extra 0.2 s gives a
// second explosion time to show in the count.
TEST_F(EnemyWeaponFixture, ACannonBallBurnsOutOnItsTimerOnce) {
    world->BeginBuild();
    auto* ballObj = engine::GameObject::Create("Ball");
    auto* ball = ballObj->AddComponent<CannonBall>();
    ball->_destructTimer = 0.5f;
    world->EndBuild();
    ball->Initialize({0, 0, 0}, 0, 2);
    Seconds(0.4f);
    EXPECT_FALSE(ball->exploded());
    Seconds(0.3f);
    EXPECT_TRUE(ball->exploded());
    EXPECT_EQ(ball->explosions(), 1);
    EXPECT_FALSE(ballObj->activeSelf());
    ball->Initialize({0, 0, 0}, 0, 2);  // reused from the pool: the timer restarts
    EXPECT_FALSE(ball->exploded());
}

class MineFixture : public EnemyWeaponFixture {
protected:
    HelicopterMine* Mine(const engine::Vector3& at) {
        auto* ground = engine::GameObject::Create("Road");
        ground->SetLayer(engine::LayerMask::NameToLayer("Track"));
        // The slab is 1 m thick and centred at -0.5, so its surface is y = 0. It reaches from -50
        // to 50 in x and z, which leaves a mine at x = 300 with nothing below it.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3(100, 1, 100));
        // One frame passes before the mine exists, so the road is already in the world when the
        // mine looks for track below it.
        Frames(1);
        world->BeginBuild();
        auto* m = engine::GameObject::Create("Mine");
        m->transform().SetPosition(at);
        m->AddComponent<engine::SphereCollider>(0.6f)->SetIsTrigger(true);
        auto* mine = m->AddComponent<HelicopterMine>();
        mine->_triggerLayers = {"VehicleBody", "Prop"};
        mine->_weaponId = "EnemyMine";
        mine->_explosionEffect = engine::Template("Boom", [](engine::GameObject&) {});
        world->EndBuild();
        return mine;
    }
};

TEST_F(MineFixture, AMineFallsOntoTheTrack) {
    // Held through a Ref because a mine can destroy itself: the Ref then tests false, where a raw
    // pointer would dangle.
    engine::Ref<HelicopterMine> mine = Mine({30, 10, 30});
    // Free fall from 10 m takes the square root of 20 / 9.8, about 1.43 s. Halfway through that
    // time a quarter of the height is gone, so the mine is near 7.5 m; after the second wait it
    // has had about 2.14 s.
    const float fallTime = std::sqrt(2 * 10 / 9.8f);
    Seconds(fallTime * 0.5f);
    ASSERT_TRUE(mine);
    EXPECT_GT(mine->transform().position().y, 1.0f);
    EXPECT_FALSE(mine->landed());
    Seconds(fallTime);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->landed());
    // The mine's origin comes to rest on the road surface itself, not one 0.6 m radius above it.
    EXPECT_NEAR(mine->transform().position().y, 0.0f, 1e-4f);
}

TEST_F(MineFixture, AMineWithNoTrackBelowIsRemoved) {
    engine::Ref<HelicopterMine> mine = Mine({300, 10, 30});
    Frames(2);
    EXPECT_FALSE(mine);
}

struct MineCase {
    const char* name;
    bool human;
    bool damageable;
    const char* layer;
    bool expectExploded;
};
void PrintTo(const MineCase& c, std::ostream* os) { *os << c.name; }
class MineContacts : public MineFixture, public ::testing::WithParamInterface<MineCase> {};

TEST_P(MineContacts, GoOffOnThePlayerOnly) {
    const MineCase& c = GetParam();
    // Centred at 0.2 with a radius of 0.6, the mine reaches into both the road and the space from
    // 0 to 1 that the car or crate will fill. That it is still there after two frames shows the
    // road does not set it off.
    engine::Ref<HelicopterMine> mine = Mine({0, 0.2f, 0});
    Frames(2);
    ASSERT_TRUE(mine);
    VehicleController* car = nullptr;
    if (c.damageable) {
        car = Car({0, 0.5f, 0}, c.human ? 1 : 2, c.human);
        car->gameObject().SetLayer(engine::LayerMask::NameToLayer(c.layer));
    } else {
        auto* crate = engine::GameObject::Create("Crate");
        crate->SetLayer(engine::LayerMask::NameToLayer(c.layer));
        crate->transform().SetPosition({0, 0.5f, 0});
        crate->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1));
        crate->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    }
    Frames(3);
    // A mine that goes off destroys itself, so an empty Ref is the sign of an explosion.
    EXPECT_EQ(!mine, c.expectExploded);
    if (car) {
        EXPECT_FLOAT_EQ(Health(car), c.human && c.expectExploded ? 88 : 100);
    }
}

// Layer comes first, then the kind of object: an enemy car is on a trigger layer and is still
// ignored, yet a prop with no vehicle on a trigger layer sets the mine off.
INSTANTIATE_TEST_SUITE_P(Table, MineContacts,
                         ::testing::Values(MineCase{"ThePlayersCarSetsItOff", true, true, "VehicleBody", true},
                                           MineCase{"AnEnemyCarIsIgnored", false, true, "VehicleBody", false},
                                           MineCase{"APropOnATriggerLayerSetsItOff", false, false, "Prop", true},
                                           MineCase{"OtherLayersAreIgnored", false, false, "Default", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The difficulty row of the stage being played raises what an enemy's hit takes, read at the
// hit: the same mine, or a pooled enemy's weapon, hits as hard as the stage it is in.
struct StageHitCase {
    const char* name;
    int finishedStages;
    float health;  // of a 100-health player after one 12-damage mine
};
void PrintTo(const StageHitCase& c, std::ostream* os) { *os << c.name; }
class MineStageHit : public MineFixture, public ::testing::WithParamInterface<StageHitCase> {};

TEST_P(MineStageHit, TheStagesHandicapRaisesTheHit) {
    SessionData& session = SessionData::Instance();
    Difficulty first, second;
    first.trackNumber = 1;
    second.trackNumber = 2;
    second.handicap = 0.5f;
    session.difficulties = std::vector<Difficulty>{first, second};
    // The count of finished stages picks the row from zero: 0 takes the first, 1 the second, and
    // 6, past the two rows, falls back to the last.
    session.raceData.finishedMiniraces = GetParam().finishedStages;
    engine::Ref<HelicopterMine> mine = Mine({0, 0.2f, 0});
    Frames(2);
    // The player's health is carried between stages; this one arrives full.
    session.playerHealth = 100;
    VehicleController* car = Car({0, 0.5f, 0}, 1, true);
    Frames(3);
    ASSERT_FALSE(mine);
    EXPECT_FLOAT_EQ(Health(car), GetParam().health);
}

// A handicap of 0.5 adds half: 12 × 1.5 = 18, which leaves 82, against 88 for the plain 12.
INSTANTIATE_TEST_SUITE_P(Table, MineStageHit,
                         ::testing::Values(StageHitCase{"FirstStageAsTheTableSays", 0, 88},
                                           StageHitCase{"SecondStageHalfAgain", 1, 82},
                                           StageHitCase{"PastTheTableTheLastRow", 6, 82}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

/// A straight track centre line along +z: nodes every 10 m from z = 0 to z = 100.
class LaneFixture : public EnemyWeaponFixture {
protected:
    void SetUp() override {
        EnemyWeaponFixture::SetUp();
        auto* spline = engine::GameObject::Create("Track")->AddComponent<Track::Spline>();
        // Eleven nodes make ten stretches of 10 m. Each node's second point lies 3 m further along
        // +z, which keeps the curves between them straight.
        for (int i = 0; i <= 10; ++i)
            spline->AddNode(Track::SplineNode({0, 0, 10.0f * static_cast<float>(i)}, {0, 0, 10.0f * static_cast<float>(i) + 3}));
        spline->RefreshCurves();
        // Balls are handed no spline, so they depend on this shared pointer; it is set anew for
        // each lane test and must name a live track before a ball is launched.
        Track::RandomTrackController::SplineInstance = spline;
    }
    CannonBall* LaneBall(bool forward) {
        world->BeginBuild();
        auto* obj = engine::GameObject::Create("Ball");
        obj->transform().SetPosition({0, 1, 50});
        obj->AddComponent<engine::SphereCollider>(0.3f)->SetIsTrigger(true);
        obj->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        auto* ball = obj->AddComponent<CannonBall>();
        ball->_followLane = true;
        ball->_moveForward = forward;
        ball->_destructTimer = 10;
        world->EndBuild();
        return ball;
    }
};

struct LaneCase {
    const char* name;
    bool forward;
    float expectedDz;  ///< m moved along the line in one second
};
void PrintTo(const LaneCase& c, std::ostream* os) { *os << c.name; }
class LaneBalls : public LaneFixture, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(LaneBalls, SlideAlongTheCentreLineAtTheirSpeed) {
    const LaneCase& c = GetParam();
    CannonBall* ball = LaneBall(c.forward);
    ball->Initialize({0, 1, 50}, 20000, 2);  // 20 m/s
    // The start is taken after one frame, so any shift onto the line at launch is not counted as
    // travel.
    Frames(1);
    const float startZ = ball->transform().position().z;
    Seconds(1.0f);
    ASSERT_FALSE(ball->exploded());
    EXPECT_NEAR(ball->transform().position().z - startZ, c.expectedDz, 2.5f);
    EXPECT_EQ(ball->GetComponent<engine::Rigidbody>(), nullptr);  // it no longer flies by physics
}

INSTANTIATE_TEST_SUITE_P(Table, LaneBalls,
                         ::testing::Values(LaneCase{"ForwardAlongTheTrack", true, 20},
                                           LaneCase{"BackDownTheTrack", false, -20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaneFixture, ALaneBallExplodesOnceAtTheEndOfTheTrack) {
    CannonBall* ball = LaneBall(true);
    // From z = 90 the end at z = 100 is 10 m away, or 0.5 s at 20 m/s. The remaining second would
    // reveal a repeated explosion.
    ball->Initialize({0, 1, 90}, 20000, 2);
    Seconds(1.5f);
    EXPECT_TRUE(ball->exploded());
    EXPECT_EQ(ball->explosions(), 1);
}

}  // namespace
