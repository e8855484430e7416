// The player's car from its template, set up exactly as the race sets it up (input controller,
// team, waypoints, InitializeStatsAndComponents): the saved tuning parts go into their slots,
// the roof gun is armed at its saved level, and the stats the physics, health, pick-ups and
// weapon read include every installed part from the first step the car has stats. An
// autopiloted player counts as the player for hazards and pickups; enemy cars carry their
// weapons; a helicopter's mines hurt the player and leave enemies alone.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "content/vehicles/VehicleTemplates.h"
#include "content/weapons/WeaponTemplates.h"
#include "framework/ReadJsonToObject.h"
#include "framework/RemoteManager.h"
#include "hazards/Collectibles.h"
#include "hazards/Hazards.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "platform/remote/RemoteConfigService.h"
#include "progression/TuningPartController.h"
#include "save/CarDataObject.h"
#include "save/SaveTestSupport.h"
#include "save/UpgradeDataObject.h"
#include "session/GlobalObjectPool.h"
#include "session/SessionData.h"
#include "vehicles/AIController.h"
#include "vehicles/AutopilotController.h"
#include "vehicles/CarController.h"
#include "vehicles/CopterController.h"
#include "vehicles/HumanController.h"
#include "weapons/EnemyWeaponInfo.h"
#include "weapons/EnemyWeapons.h"
#include "weapons/Turret.h"

using namespace OrvaneRumblow;

namespace {

// Remote records of the test's own, so the expectations do not move with the game's balance.
constexpr const char* kWeapons =
    R"([{"weaponName":"MachineGun","rarity":0,"minDamage":10.0,"maxDamage":10.0,"increasePerLevel":0.5,)"
    R"("maxLevel":10,"type":1,"range":30.0,"reloadTime":2.0}])";
// The expectations below are worked out from these increases: 0.1 turns into a factor of 1.1 per
// level for the gun's damage multiplier, 0.05 into 1.05 per level for the wings' top speed.
// Changing a number here means changing the matching factor in the tests.
constexpr const char* kParts =
    R"([{"name":"Machine Gun","affectedCarStats":[36],"increasesPerStat":[0.1],"maxLevel":10,"id":1,"duration":0.0,"baseValue":0.0},)"
    R"({"name":"Magnet","affectedCarStats":[14],"increasesPerStat":[0.1],"maxLevel":5,"id":2,"duration":0.0,"baseValue":0.0},)"
    R"({"name":"Wings","affectedCarStats":[7],"increasesPerStat":[0.05],"maxLevel":5,"id":4,"duration":0.0,"baseValue":0.0},)"
    R"({"name":"Coin Booster","affectedCarStats":[9],"increasesPerStat":[0.1],"maxLevel":5,"id":5,"duration":5.0,"baseValue":2.0}])";

// Twenty waypoints 10 units apart along +z, from z = 0 to z = 190, with +x as the lateral
// direction. A waypoint's index times 10 is its z, so index 2 lies at z = 20.
std::vector<Track::Waypoint> StraightRoad() {
    std::vector<Track::Waypoint> list;
    for (int i = 0; i < 20; ++i) {
        Track::Waypoint w;
        w.position = {0, 0, 10.0f * static_cast<float>(i)};
        w.tangent = {0, 0, 1};
        w.lateral = {1, 0, 0};
        w.waypointIndex = i;
        list.push_back(w);
    }
    return list;
}

// Keyboard uses the HumanController that the player's template already carries, Autopilot adds a
// controller of its own. SpawnPlayer tells just these two apart; the Drivers fixture sends AI to
// SpawnEnemy before that choice is reached.
enum class Driver { Keyboard, Autopilot, AI };

// Leaves a started game, fixed remote records and a flat road behind, but no car. Tests first edit
// the save through `carData` and `upgrades`, then spawn a car, then call FinishSetUp to let its
// set-up run to the end; a part added after the spawn would come too late for the car's first
// stats.
class RaceSetUpFixture : public testing_support::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        StartGame();  // a fresh save: the machine gun on the roof at level 1
        // The remote manager's fetch answers from a worker thread; the test's own records must
        // go in after that answer has been applied, or it overwrites them with the defaults.
        auto& remote = RemoteManager::Instance();
        // Each round waits up to 100 ms for the worker and then runs a frame, so that the answer
        // can be applied on the game's side. The loop stops as soon as the flag is set; after 600
        // rounds without it the assertion below ends the set-up.
        for (int i = 0; i < 600 && !RemoteManager::dataFetched; ++i) {
            engine::remote::RemoteConfigService::WaitForPendingFetches(std::chrono::milliseconds(100));
            Frames(1);
        }
        ASSERT_TRUE(RemoteManager::dataFetched);
        // The list is replaced as a whole, so nothing the fetch brought in remains. Every record
        // first gets its default and the special cases follow, because the later assignment wins.
        remote.remoteObjects = RemoteManager::ShippedRemoteObjects();
        for (auto& o : remote.remoteObjects) {
            o.json = o.defaultValues;
            if (o.key == "weapon_stats") o.json = kWeapons;
            if (o.key == "tuning_parts") o.json = kParts;
            if (o.key == "passive_skills") o.json = "[]";  // level-0 skills would add to the pick-up radius
        }
        // A copy of the car's stats before any part is added. It is read from the same record the
        // game uses, so the expected values are computed from it and not from literal numbers.
        base = *Orvane::ReadJsonToObject<CarStats>(remote.GetRemoteJsonByKey("base_car_stats"));
        carData = Saves().GetSavefile<CarDataObject>(SaveGameInfo::c_carDataID);
        upgrades = Saves().GetSavefile<UpgradeDataObject>(SaveGameInfo::c_upgradeDataID);
        world->BeginBuild();
        auto* ground = engine::GameObject::Create("Road");
        ground->SetLayer(engine::LayerMask::NameToLayer("Track"));
        // The box is 1 high and centred at -0.5, which puts the road's surface at y = 0, just
        // under the height of 0.1 at which the cars are spawned.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3(200, 1, 400));
        world->EndBuild();
    }

    /// What the race coordinator does with the player's car, and nothing else.
    CarController* SpawnPlayer(Driver driver = Driver::Keyboard, engine::Vector3 at = {0, 0.1f, 0}) {
        // The controller, team and waypoints are in place before InitializeStatsAndComponents,
        // which comes last. The car is returned while its set-up task may still be running, so a
        // test that reads the combined stats calls FinishSetUp first.
        engine::GameObject* obj = engine::Instantiate(Content::PlayerCarTemplate());
        obj->transform().SetPosition(at);
        auto* car = obj->GetComponent<CarController>();
        // The cast gives both branches a common type: pointers to two sibling controller classes
        // cannot be mixed in a conditional expression. For the autopilot the template's
        // HumanController stays on the object, and the call below decides which of the two drives.
        InputController* input = driver == Driver::Autopilot ? static_cast<InputController*>(obj->AddComponent<AutopilotController>())
                                                             : obj->GetComponent<HumanController>();
        car->SetInputController(input);
        car->Team = 1;
        car->SetWaypoints(road, 0);
        car->InitializeStatsAndComponents();
        return car;
    }
    /// What it does with an enemy car from the pool.
    CarController* SpawnEnemy(const engine::Template& t, engine::Vector3 at) {
        // Differs from the player's path in order: the team is set after the stats are
        // initialized, and controls are allowed at once. Team 2 against the player's 1 is what
        // makes the two cars opponents.
        engine::GameObject* obj = engine::Instantiate(t);
        obj->transform().SetPosition(at);
        auto* car = obj->GetComponent<CarController>();
        auto* ai = obj->GetComponent<Track::AIController>();
        car->SetInputController(ai);
        car->SetWaypoints(road, 0);
        car->InitializeStatsAndComponents();
        car->Team = 2;
        car->SetAllowControls(true);
        return car;
    }
    // Steps the game until the car's set-up task is done, for at most 30 steps, and then checks
    // that the combined stats exist. It returns nothing because GoogleTest's ASSERT macros can be
    // used only in functions returning void.
    void FinishSetUp(CarController& car) {
        for (int i = 0; i < 30 && !car.setUpTask().IsCompleted(); ++i) Frames(1, engine::Time::fixedDeltaTime());
        ASSERT_TRUE(car.setUpTask().IsCompleted());
        ASSERT_TRUE(car.HasCombinedStats());
    }

    // Built anew for each test, since GoogleTest creates a fresh fixture object per test. Both
    // spawn helpers hand this same road to their cars.
    Track::WaypointList road = Track::MakeWaypointList(StraightRoad());
    CarStats base;
    std::shared_ptr<CarDataObject> carData;
    std::shared_ptr<UpgradeDataObject> upgrades;
};

// ---------------------------------------------------------------- installation from the save

struct SavedPart {
    TuningPartId part;
    TuningPartSlotId slot;
    // Written to the upgrade record when above 0; at 0 the part goes into its slot and its level
    // stays as the save has it.
    int level;
};

// The first fields say how to change a fresh save, the remaining ones what the car must end up
// with. The two need not match one to one: with no parts added the expected gun level is still 1,
// because the fresh save already holds the starter gun.
struct InstallCase {
    const char* name;
    bool removeStarterGun;
    std::vector<SavedPart> parts;  ///< added to the fresh save's record
    int machineGunLevel;           ///< 0: no gun expected
    int wingsLevel, magnetLevel;   ///< 0: not installed
    bool coinBooster;
};
// GoogleTest finds this function by the argument's type and uses it to print the parameter, so a
// failure shows the case's name and not a dump of the struct's bytes. The other case types have
// one for the same reason.
void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }
class Installation : public RaceSetUpFixture, public ::testing::WithParamInterface<InstallCase> {};

// Runs the path from save to weapon in one go: edit the save, spawn, wait, then compare the
// combined stats with values computed here, and after that the copies held by the physics, health,
// collector and turret.
TEST_P(Installation, PartsFromTheSaveMakeTheStatsAndArmTheGun) {
    const InstallCase& c = GetParam();
    const std::string id = CarDataObject::c_playerCarId;
    // Removal comes before the additions, so a case could take the starter gun out and put another
    // part in its place.
    if (c.removeStarterGun) carData->RemoveTuningPartFromCar(id, TuningPartId::MachineGun);
    for (const SavedPart& p : c.parts) {
        // One case adds the machine gun to the roof although the fresh save already has it there.
        // The result must still be a single gun at level 3: counted twice, it would push the
        // damage multiplier past 1.1^3.
        carData->AddTuningPartToCar(id, p.part, p.slot);
        if (p.level > 0) upgrades->SetTuningPartLevel(p.part, p.level);
    }
    CarController* car = SpawnPlayer();
    FinishSetUp(*car);

    // One factor per level, and level 0 gives 1, so a missing part leaves its stat at the base
    // value. Wings at level 3 give 1.05^3, about 1.158 times the base top speed.
    const auto pow = [](float x, int n) { return std::pow(x, static_cast<float>(n)); };
    const CarStats& stats = car->combinedStats();
    EXPECT_FLOAT_EQ(stats.topSpeed, base.topSpeed * pow(1.05f, c.wingsLevel));
    EXPECT_FLOAT_EQ(stats.damageMultiplier, base.damageMultiplier * pow(1.1f, c.machineGunLevel));
    // The magnet adds to the radius where the other parts multiply: level 2 gives base + 1.1^2 + 1
    // = base + 2.21. The absent case needs its own branch, as the formula at level 0 would still
    // add 2.
    const float radius = base.pickUpRadius + (c.magnetLevel > 0 ? pow(1.1f, c.magnetLevel) + 1 : 0);
    EXPECT_FLOAT_EQ(stats.pickUpRadius, radius);

    // Every component that copies the stats got the same record.
    CarPhysics* physics = car->carPhysics();
    EXPECT_FLOAT_EQ(physics->carStats().topSpeed, stats.topSpeed);
    EXPECT_FLOAT_EQ(physics->maxSpeed(), stats.topSpeed);
    EXPECT_FLOAT_EQ(car->carHealth()->GetMaxHealth(), stats.maxHP);
    auto* collector = car->GetComponent<ItemCollector>();
    ASSERT_NE(collector, nullptr);
    EXPECT_FLOAT_EQ(collector->pickUpRadius(), radius);
    // The trigger sphere does the actual collecting, so its radius is checked as well as the
    // number the collector stores.
    EXPECT_FLOAT_EQ(collector->_itemCollider->radius(), radius);

    auto* turret = car->GetComponentInChildren<HitScanTurret>();
    // Without the gun in the save no turret may exist anywhere under the car, not even an unarmed
    // one.
    if (c.machineGunLevel == 0) {
        EXPECT_EQ(turret, nullptr);
    } else {
        ASSERT_NE(turret, nullptr);
        const TuningPartSlot* roof = car->_tuningPartController->GetTuningPartSlotById(TuningPartSlotId::Roof);
        // The turret must hang directly under the roof slot's parent object, so that it is mounted
        // where the part was saved.
        EXPECT_EQ(turret->gameObject().transform().parent(), &roof->parent->transform());
        EXPECT_EQ(turret->UpgradeLevel, c.machineGunLevel);
        EXPECT_TRUE(turret->weaponStatsReceived());
        // The record's minimum of 10 grows by half per level, compounded: 15 at level 1, 10 *
        // 1.5^3 = 33.75 at level 3.
        EXPECT_FLOAT_EQ(turret->combinedWeaponData().minDamage, 10 * pow(1.5f, c.machineGunLevel));
        EXPECT_FLOAT_EQ(turret->carStats().damageMultiplier, stats.damageMultiplier);
        ASSERT_FALSE(turret->allGuns().empty());
        EXPECT_FLOAT_EQ(turret->allGuns().front()->range, 30);
        // The weapon record's reload time of 2 is scaled by the car's own multiplier, so this
        // value depends on both the weapon table and the car's stats.
        EXPECT_FLOAT_EQ(turret->allGuns().front()->burstCooldown, 2 * stats.reloadTimeMultiplier);
        EXPECT_EQ(turret->allGuns().front()->shotsPerBurst, stats.bulletsPerBurst);
    }

    // A coin triggers the booster only when the car carries it, with the catalogue's values.
    physics->EnableCollectibleItemBoostBuff(TuningPartId::CoinBoost, BuffId::CoinBoost, false);
    // The buff is requested in every case. For a car without the part the request must leave no
    // active buff, which is why a null result is an expected outcome here.
    const Buff* boost = physics->_buffController->ActiveBuff(BuffId::CoinBoost);
    ASSERT_EQ(boost != nullptr, c.coinBooster);
    if (boost) {
        EXPECT_FLOAT_EQ(boost->duration, 5);
        // 2.1 holds for level 1, the one level at which the table installs the booster.
        EXPECT_FLOAT_EQ(boost->buffAmount, 2.1f);
    }
    // Set-up must also be quiet: an error logged on the way fails the case even if the stats came
    // out right.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Installation,
    ::testing::Values(
        InstallCase{"AFreshSaveGivesTheStarterGun", false, {}, 1, 0, 0, false},
        InstallCase{"ASavedRecordWithOtherParts",
                    false,
                    {{TuningPartId::MachineGun, TuningPartSlotId::Roof, 3},
                     {TuningPartId::Magnet, TuningPartSlotId::Front, 2},
                     {TuningPartId::Wings, TuningPartSlotId::Side, 3},
                     {TuningPartId::CoinBoost, TuningPartSlotId::Back, 1}},
                    3, 3, 2, true},
        InstallCase{"ARecordWithoutTheGun", true, {{TuningPartId::Wings, TuningPartSlotId::Side, 1}}, 0, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Set-up is spread over several frames while the physics keeps stepping. This checks that the
// physics receives its stats complete, and not first the bare base stats and the parts some steps
// later.
TEST_F(RaceSetUpFixture, ThePhysicsNeverStepsWithStatsThatLackTheParts) {
    const std::string id = CarDataObject::c_playerCarId;
    carData->AddTuningPartToCar(id, TuningPartId::Wings, TuningPartSlotId::Side);
    upgrades->SetTuningPartLevel(TuningPartId::Wings, 2);
    carData->AddTuningPartToCar(id, TuningPartId::CoinBoost, TuningPartSlotId::Back);
    upgrades->SetTuningPartLevel(TuningPartId::CoinBoost, 1);
    CarController* car = SpawnPlayer();
    car->SetAllowControls(true);
    CarPhysics* physics = car->carPhysics();
    const float expected = base.topSpeed * 1.05f * 1.05f;
    int stepsWithStats = 0;
    for (int i = 0; i < 30; ++i) {
        world->Frame(engine::Time::fixedDeltaTime());  // one physics step each
        // Steps before the stats arrive are allowed and skipped; the rule applies from the first
        // step that has them.
        if (!physics->hasStats()) continue;
        ++stepsWithStats;
        ASSERT_FLOAT_EQ(physics->carStats().topSpeed, expected) << "step " << i;
        // The booster leaves the top speed alone, so the speed check above could not notice it
        // missing. The installed list is searched for it separately.
        bool booster = false;
        for (const auto& p : physics->installedTuningParts()) booster = booster || p.tuningPartId == TuningPartId::CoinBoost;
        ASSERT_TRUE(booster) << "step " << i;
    }
    // Guards against an empty pass: if the stats never came, the loop would skip all 30 steps and
    // check nothing.
    EXPECT_GT(stepsWithStats, 10);
}

// ---------------------------------------------------------------- the autopiloted player

struct DriverCase {
    const char* name;
    Driver driver;
    // The expected answer of IsHuman. It is true for the autopilot as well, because an autopiloted
    // car still stands for the player.
    bool human;
};
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }
class Drivers : public RaceSetUpFixture, public ::testing::WithParamInterface<DriverCase> {
protected:
    // The AI driver gets an enemy car, the other two the player's car, so the same test body runs
    // on both kinds.
    CarController* Spawn(const DriverCase& c) {
        return c.driver == Driver::AI ? SpawnEnemy(Content::EnemyCarNullTemplate(), {0, 0.1f, 0}) : SpawnPlayer(c.driver);
    }
    /// A static trigger box around the car's body.
    template <class T>
    T* Around(CarController& car, const char* layer) {
        world->BeginBuild();
        auto* obj = engine::GameObject::Create("Thing");
        obj->SetLayer(engine::LayerMask::NameToLayer(layer));
        // Raised by 0.8 from the car's origin, so the box overlaps the body and not just the
        // ground beneath it.
        obj->transform().SetPosition(car.transform().position() + engine::Vector3(0, 0.8f, 0));
        obj->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1))->SetIsTrigger(true);
        // Added after the collider exists and has become a trigger. The caller then sets the
        // component's fields before running a frame, so the first contact already sees them.
        T* component = obj->AddComponent<T>();
        world->EndBuild();
        return component;
    }
};

TEST_P(Drivers, AHazardThatKillsAIDriversOnlyHurtsThePlayer) {
    const DriverCase& c = GetParam();
    CarController* car = Spawn(c);
    FinishSetUp(*car);
    EXPECT_EQ(car->IsHuman(), c.human);
    CarHealth* health = car->carHealth();
    EXPECT_EQ(health->IsHumanPlayer(), c.human);
    const float max = health->GetMaxHealth();
    ASSERT_GT(max, 0);
    auto* hazard = Around<Hazard>(*car, "Hazard");
    hazard->_collisionDestroysAIDriver = true;
    // A share of the maximum health, not points: 0.25 must leave the player at 0.75 of the
    // maximum. As three steps run inside the box, the exact value also shows that the damage is
    // dealt once and not per step.
    hazard->_collisionDamage = 0.25f;
    Frames(3, engine::Time::fixedDeltaTime());
    EXPECT_EQ(health->IsAlive(), c.human);
    if (c.human) {
        EXPECT_FLOAT_EQ(health->currentHealth(), max * 0.75f);
    }
}

TEST_P(Drivers, ACoinCountsOnlyForThePlayer) {
    const DriverCase& c = GetParam();
    CarController* car = Spawn(c);
    FinishSetUp(*car);
    int events = 0;
    ItemCollector::coinCollectedEvent.Add([&] { ++events; });
    // The session data is a singleton and may already hold gold, so the test compares the
    // difference.
    const int before = SessionData::Instance().pickedUpGold;
    auto* coin = Around<Collectible>(*car, "Collectible");
    coin->_collectibleType = CollectibleType::Coin;
    Frames(3, engine::Time::fixedDeltaTime());
    // The coin disappears for each kind of driver. An AI car takes it off the road too, but brings
    // no gold and raises no event.
    EXPECT_FALSE(coin->shown());
    const int gain = c.human ? car->combinedStats().goldGainPerCoin : 0;
    if (c.human) {
        // Were the gain per coin 0, the player's case would look just like the AI's and prove
        // nothing.
        EXPECT_GT(gain, 0);
    }
    EXPECT_EQ(SessionData::Instance().pickedUpGold - before, gain);
    EXPECT_EQ(events, c.human ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Drivers,
                         ::testing::Values(DriverCase{"Keyboard", Driver::Keyboard, true},
                                           DriverCase{"Autopilot", Driver::Autopilot, true},
                                           DriverCase{"AI", Driver::AI, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The enemy stands 20 ahead, inside the test gun's range of 30. The player's own car is nearer to
// the turret than any other, so a turret that failed to leave it out would pick it as the closest
// target.
TEST_F(RaceSetUpFixture, TheTurretTargetsEnemiesOfTheAutopilotedPlayer) {
    CarController* player = SpawnPlayer(Driver::Autopilot);
    SpawnEnemy(Content::EnemyCarNullTemplate(), {0, 0.1f, 20});
    FinishSetUp(*player);
    Frames(2, engine::Time::fixedDeltaTime());
    auto* turret = player->GetComponentInChildren<HitScanTurret>();
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(turret->GetClosestTarget(), nullptr);
    EXPECT_NE(turret->GetClosestTarget()->gameObject().GetComponent<CarController>(), player);
}

// ---------------------------------------------------------------- enemy weapons and mines

struct EnemyWeaponCase {
    const char* name;
    // A function and not a template object, so the template is fetched when the test runs and not
    // while the static case table is being built.
    const engine::Template& (*make)();
    const char* weaponId;  ///< the turret's or the spikes' id; null for an unarmed car
    bool turret;
};
void PrintTo(const EnemyWeaponCase& c, std::ostream* os) { *os << c.name; }
class EnemyArms : public RaceSetUpFixture, public ::testing::WithParamInterface<EnemyWeaponCase> {};

TEST_P(EnemyArms, EnemyCarsCarryWeaponsArmedFromTheTable) {
    const EnemyWeaponCase& c = GetParam();
    // The enemies' rows of the shipped table, as the race has them.
    auto& remote = RemoteManager::Instance();
    // The test's own weapon table has a single row, for the machine gun. The shipped table must be
    // back before the car is spawned, as the enemy weapons take their numbers from it.
    for (auto& o : remote.remoteObjects)
        if (o.key == "weapon_stats") o.json = o.defaultValues;
    CarController* car = SpawnEnemy(c.make(), {0, 0.1f, 0});
    WeaponData row;
    auto* turret = car->GetComponentInChildren<AITurretPhysics>();
    auto* spikes = car->GetComponentInChildren<MeleeWeapon>();
    // An unarmed car has no row to look up, so the case ends once both weapon kinds are shown to
    // be absent.
    if (!c.weaponId) {
        EXPECT_EQ(turret, nullptr);
        EXPECT_EQ(spikes, nullptr);
        return;
    }
    // The expected numbers are read from the same table that arms the weapon, so a balance change
    // does not break the test. No frame runs between the spawn and these checks: the weapon must
    // be armed by the time the spawn helper returns.
    ASSERT_TRUE(EnemyWeaponInfo::GetEnemyWeaponStats(c.weaponId, row));
    if (c.turret) {
        ASSERT_NE(turret, nullptr);
        EXPECT_EQ(turret->_weaponId, c.weaponId);
        EXPECT_FLOAT_EQ(turret->_minDamage, row.minDamage);
        EXPECT_FLOAT_EQ(turret->_maxDamage, row.maxDamage);
        EXPECT_FLOAT_EQ(turret->_gun->range, row.range);
        EXPECT_FLOAT_EQ(turret->_gun->burstCooldown, row.reloadTime);
    } else {
        ASSERT_NE(spikes, nullptr);
        EXPECT_FLOAT_EQ(spikes->_minDamage, row.minDamage);
        EXPECT_FLOAT_EQ(spikes->_maxDamage, row.maxDamage);
    }
    Frames(30, engine::Time::fixedDeltaTime());
    EXPECT_FLOAT_EQ(car->carHealth()->currentHealth(), car->carHealth()->GetMaxHealth()) << "its own weapon leaves it whole";
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnemyArms,
    ::testing::Values(EnemyWeaponCase{"BackCannon", &Content::EnemyCarBackCannonTemplate, "AIBasicTurret", true},
                      EnemyWeaponCase{"Popcorn", &Content::EnemyCarPopcornTemplate, "EnemyMachineGun", true},
                      EnemyWeaponCase{"Spiky", &Content::EnemyCarSpikyTemplate, "RamSpikes", false},
                      EnemyWeaponCase{"Null", &Content::EnemyCarNullTemplate, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct MineCase {
    const char* name;
    bool playerBelow;  ///< otherwise an enemy car is below the helicopter
};
void PrintTo(const MineCase& c, std::ostream* os) { *os << c.name; }
class Mines : public RaceSetUpFixture, public ::testing::WithParamInterface<MineCase> {};

// Both cases share the helicopter and its mine and differ in the car below. The player's car must
// lose one mine's worth of health and use the mine up; the enemy's must stay whole with the mine
// still lying there.
TEST_P(Mines, AHelicoptersMinesHurtOnlyThePlayer) {
    const MineCase& c = GetParam();
    auto& remote = RemoteManager::Instance();
    for (auto& o : remote.remoteObjects)
        if (o.key == "weapon_stats") o.json = o.defaultValues;
    CarController* car = c.playerBelow ? SpawnPlayer(Driver::Autopilot) : SpawnEnemy(Content::EnemyCarNullTemplate(), {0, 0.1f, 0});
    // The car's set-up is finished before the helicopter appears, so the health noted further down
    // is the full, final value.
    FinishSetUp(*car);
    car->SetAllowControls(false);  // both cars stand still under the helicopter
    engine::GameObject* obj = engine::Instantiate(Content::EnemyCopterTemplate());
    // Over the car's boot: just behind the player's turret's 90° field, so the gun does not
    // shoot the helicopter down before its first mine.
    obj->transform().SetPosition({0, 9, -1.2f});
    auto* copter = obj->GetComponent<CopterController>();
    copter->InitializeStatsAndComponents();  // no waypoints: it hovers where it is
    CarHealth* health = car->carHealth();
    const float before = health->currentHealth();
    int mines = 0;
    for (int i = 0; i < 300; ++i) {  // 6 s: one mine, dropped after 4 s
        world->Frame(engine::Time::fixedDeltaTime());
        // The highest count seen is kept, because on the player's car the mine is gone by the end
        // and a count taken after the loop would be 0.
        mines = std::max(mines, static_cast<int>(engine::FindObjectsOfType<HelicopterMine>().size()));
    }
    EXPECT_GE(mines, 1);
    WeaponData row;
    ASSERT_TRUE(EnemyWeaponInfo::GetEnemyWeaponStats("EnemyMine", row));
    if (c.playerBelow) {
        const float lost = before - health->currentHealth();
        // The damage lies between the row's minimum and maximum, so a range is checked; the small
        // margin absorbs rounding from subtracting two health values.
        EXPECT_GE(lost, row.minDamage - 1e-3f) << "the mine goes off on the car";
        EXPECT_LE(lost, row.maxDamage + 1e-3f);
        EXPECT_TRUE(engine::FindObjectsOfType<HelicopterMine>().empty());
    } else {
        EXPECT_FLOAT_EQ(health->currentHealth(), before);
        EXPECT_FALSE(engine::FindObjectsOfType<HelicopterMine>().empty()) << "the mine still lies under the car";
    }
}

TEST_F(RaceSetUpFixture, TheGunsRaysMeetAHelicopterWhereTheyAim) {
    // The turret points its barrel at a vehicle's origin; a helicopter's hull must be there.
    engine::GameObject* obj = engine::Instantiate(Content::EnemyCopterTemplate());
    obj->transform().SetPosition({0, 9, 30});
    Frames(1, engine::Time::fixedDeltaTime());
    const engine::Vector3 barrel{0, 1.9f, 0};
    const auto mask = engine::LayerMask::GetMask({"VehicleBody", "Prop", "Hazard"});
    // From the barrel at height 1.9 to the helicopter at height 9 and 30 ahead is about 30.8
    // units, well inside the ray's length of 45.
    const auto hit = engine::Physics::Raycast(barrel, glm::normalize(obj->transform().position() - barrel), 45, mask);
    ASSERT_TRUE(hit.has_value());
    // The collider hit may sit on a child of the helicopter, so the controller is looked up
    // through its parents.
    EXPECT_EQ(hit->collider->gameObject().GetComponentInParent<CopterController>(), obj->GetComponent<CopterController>());
}

TEST_F(RaceSetUpFixture, ACannonballPassesThroughThePickUpSphereAndHitsTheBody) {
    CarController* player = SpawnPlayer();
    FinishSetUp(*player);
    auto* sphere = player->GetComponent<ItemCollector>()->_itemCollider.Get();
    // The ball is first placed 2.5 to the side. With a smaller sphere it would start outside, and
    // the first half of the test would pass without showing anything.
    ASSERT_GT(sphere->radius(), 2.5f);
    engine::GameObject* obj = engine::Instantiate(Content::CannonBallTemplate());
    auto* ball = obj->GetComponent<CannonBall>();
    const engine::Vector3 beside = player->transform().position() + engine::Vector3(2.5f, 0.8f, 0);
    obj->transform().SetPosition(beside);
    ball->Initialize(beside, 0, 2);
    ball->SetDamage(10);
    const float before = player->carHealth()->currentHealth();
    Frames(3, engine::Time::fixedDeltaTime());
    EXPECT_FALSE(ball->exploded()) << "inside the pick-up sphere but off the body";
    EXPECT_FLOAT_EQ(player->carHealth()->currentHealth(), before);
    // The same ball is moved onto the body, so the only thing that changed between the two halves
    // is what it touches.
    obj->transform().SetPosition(player->transform().position() + engine::Vector3(0, 0.8f, 0));
    Frames(3, engine::Time::fixedDeltaTime());
    EXPECT_TRUE(ball->exploded());
    // Exactly the 10 set above: one explosion, one hit, although three steps run.
    EXPECT_FLOAT_EQ(player->carHealth()->currentHealth(), before - 10);
}

struct KillCase {
    const char* name;
    const engine::Template& (*make)();
    engine::Vector3 at;
    float maxSeconds;  ///< of game time from the first hit to the kill
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
class ShippedGun : public RaceSetUpFixture, public ::testing::WithParamInterface<KillCase> {
protected:
    // Puts back the defaults of every record, including the three the base fixture replaces, and
    // does so before a car is spawned. `base` stays valid, since its record was already at its
    // default.
    void SetUp() override {
        RaceSetUpFixture::SetUp();
        for (auto& o : RemoteManager::Instance().remoteObjects) o.json = o.defaultValues;  // the shipped balance
    }
};

TEST_P(ShippedGun, TheStarterGunDestroysAnEnemyWithinSeconds) {
    const KillCase& c = GetParam();
    CarController* player = SpawnPlayer();
    FinishSetUp(*player);
    engine::GameObject* obj = engine::Instantiate(c.make());
    obj->transform().SetPosition(c.at);
    // Held by the common base type, because the cases include cars as well as a helicopter.
    auto* enemy = obj->GetComponent<VehicleController>();
    // A controller is handed over only when the vehicle is a car that has an AI controller; the
    // helicopter is initialized without one.
    if (auto* ai = obj->GetComponent<Track::AIController>(); ai && dynamic_cast<CarController*>(enemy))
        enemy->SetInputController(ai);
    enemy->InitializeStatsAndComponents();
    enemy->Team = c.make == &Content::EnemyCopterTemplate ? 0 : 2;
    auto* health = obj->GetComponent<CarHealth>();
    ASSERT_GT(health->GetMaxHealth(), 0);
    // -1 means "not yet", which lets the checks after the loop tell a gun that never hit from one
    // that hit but was too weak.
    float firstHit = -1, killed = -1, t = 0;
    for (int i = 0; i < 600 && killed < 0; ++i) {  // 12 s
        world->Frame(engine::Time::fixedDeltaTime());
        t += engine::Time::fixedDeltaTime();
        // Checked before the kill, so an enemy destroyed by its very first hit gets the same time
        // for both and a duration of 0.
        if (firstHit < 0 && health->currentHealth() < health->GetMaxHealth()) firstHit = t;
        if (!health->IsAlive()) killed = t;
    }
    ASSERT_GE(firstHit, 0) << "the gun never hit";
    ASSERT_GE(killed, 0) << "the gun never destroyed it";
    // Counted from the first hit, so the time the turret needs to find and aim at its target does
    // not count against the limit.
    EXPECT_LE(killed - firstHit, c.maxSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShippedGun,
    ::testing::Values(KillCase{"BasicEnemyCar", &Content::EnemyCarNullTemplate, {0, 0.1f, 20}, 3.0f},
                      KillCase{"HeavyEnemyCar", &Content::EnemyCarSpikyTemplate, {1.5f, 0.1f, 25}, 6.0f},
                      KillCase{"Helicopter", &Content::EnemyCopterTemplate, {0, 9, 25}, 6.0f}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Table, Mines,
                         ::testing::Values(MineCase{"OnThePlayer", true}, MineCase{"OnAnEnemyCar", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

/// The race as the vehicles see it: who the player is.
class TestRace : public engine::Behaviour, public IVehicleRace {
public:
    // Null until the test has spawned the player; it is set before the enemy leaves the pool, so
    // the enemy finds a player from its first step.
    VehicleController* human = nullptr;
    [[nodiscard]] VehicleController* GetHumanVehicle() const override { return human; }
    [[nodiscard]] engine::Transform* HealthBarCanvas() const override { return nullptr; }
    void VehicleDestroyed(VehicleController&) override {}
};

// The one test here that takes an enemy from a pool, with a race object to name the player and a
// pool for the shots, so that the cannon's whole path from aiming to damage runs.
TEST_F(RaceSetUpFixture, APooledBackCannonCarShootsThePlayerBehindIt) {
    for (auto& o : RemoteManager::Instance().remoteObjects) o.json = o.defaultValues;
    world->BeginBuild();
    auto* race = engine::GameObject::Create("Race")->AddComponent<TestRace>();
    auto* pools = engine::GameObject::Create("Pools")->AddComponent<GlobalObjectPool>();
    pools->_poolInfos = Content::WeaponPoolInfos();
    // The weapon pools supply what the cannon shoots; the car's own pool is added to the same list
    // while the objects are still being built.
    pools->_poolInfos.push_back({PoolID::EnemyCarBackCannon, Content::EnemyCarBackCannonTemplate(), 2, nullptr});
    world->EndBuild();
    Frames(2);
    // Without its gun, so the cannon car lives long enough to be judged.
    carData->RemoveTuningPartFromCar(CarDataObject::c_playerCarId, TuningPartId::MachineGun);
    CarController* player = SpawnPlayer();
    race->human = player;
    FinishSetUp(*player);
    // As the race spawns a wave: from the pool, with its AI, waypoints, stats, team and controls.
    engine::GameObject* obj = GlobalObjectPool::Instance().AcquireObject(PoolID::EnemyCarBackCannon);
    ASSERT_NE(obj, nullptr);
    obj->transform().SetPosition({0, 0.1f, 20});
    auto* car = obj->GetComponent<CarController>();
    car->SetInputController(obj->GetComponent<Track::AIController>());
    // Waypoint 2 lies at z = 20, exactly where the car was just placed, so its place on the road
    // and its index agree.
    car->SetWaypoints(road, 2);
    car->InitializeStatsAndComponents();
    car->Team = 2;
    auto* turret = obj->GetComponentInChildren<AITurretPhysics>();
    ASSERT_NE(turret, nullptr);
    const float before = player->carHealth()->currentHealth();
    bool fired = false;
    for (int i = 0; i < 200; ++i) {  // 4 s
        world->Frame(engine::Time::fixedDeltaTime());
        // Remembers a burst seen in any step; the gun's state after the last step alone could fall
        // between two bursts.
        fired = fired || turret->_gun->IsAutoFiring();
    }
    EXPECT_TRUE(fired) << "near and ahead of the player, the cannon fires";
    WeaponData row;
    ASSERT_TRUE(EnemyWeaponInfo::GetEnemyWeaponStats("AIBasicTurret", row));
    // At least one hit of minimum strength is asked for. More than one may land in 4 s, so there
    // is no upper limit.
    EXPECT_GE(before - player->carHealth()->currentHealth(), row.minDamage - 1e-3f) << "a cannonball hit the player";
}

}  // namespace
