// The player's weapon: the damage range after upgrade levels, the reload time after the car's
// multiplier, and each hit's damage with base damage, multiplier, criticals, instant kills only
// on targets the player has not hit yet, ice and poison effects and life steal. The ramming
// spikes' damage.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/RemoteManager.h"
#include "platform/physics/Physics.h"
#include "platform/math/Random.h"
#include "support/WorldFixture.h"
#include "vehicles/CarHealth.h"
#include "vehicles/VehicleController.h"
#include "weapons/EnemyWeaponInfo.h"
#include "weapons/Weapon.h"

using namespace OrvaneRumblow;

namespace {

/// A target that remembers how it was hit and loses what it is dealt.
class RecordingTarget : public engine::Behaviour, public IDamageable {
public:
    // Tests write this directly to set up a weak, dead or very tough target. GetMaxHealth stays at
    // 100 whatever the value is.
    float hp = 100;
    // This is true until the player's first hit, which clears it. Tests can also clear it
    // themselves to pose as a target already hit.
    bool headShot = true;
    bool lifeStealTarget = true;
    int hits = 0;
    float lastDamage = 0;
    bool lastInstaKill = false, lastCritical = false, lastUndodgeable = false, lastFromPlayer = false;
    std::vector<Buff> lastBuffs;

    // The hit is recorded as it arrived, then applied. The return value is the health really lost:
    // 5 damage on 4 hit points returns 4, and an instant kill returns all that was left.
    float DealDamage(const DamageInfo& hit) override {
        ++hits;
        lastDamage = hit.damage;
        lastInstaKill = hit.instaKill;
        lastCritical = hit.criticalHit;
        lastUndodgeable = hit.undodgeable;
        lastFromPlayer = hit.isPlayerDamage;
        // The buffs come through a pointer that may be null. They are copied so the test can
        // examine them after the call, and a hit without buffs clears those of the hit before.
        lastBuffs = hit.buffs ? *hit.buffs : std::vector<Buff>{};
        const float loss = hit.instaKill ? hp : std::min(hp, hit.damage);
        hp -= loss;
        if (hit.isPlayerDamage) headShot = false;
        return loss;
    }
    [[nodiscard]] float GetCurrentHitPoints() const override { return hp; }
    [[nodiscard]] float GetMaxHealth() const override { return 100; }
    [[nodiscard]] bool IsLifeStealTarget() const override { return lifeStealTarget; }
    [[nodiscard]] bool CanBeHeadShot() const override { return headShot; }
    [[nodiscard]] bool IsAlive() const override { return hp > 0; }
};

// The weapon hangs under a car with its own CarHealth, which it needs for life steal, and fires at
// a RecordingTarget that stores what reaches it.
class WeaponFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Random::InitState(3);
        world->BeginBuild();
        car = engine::GameObject::Create("Player");
        buffs = car->AddComponent<BuffController>();
        health = car->AddComponent<CarHealth>();
        health->_buffController = buffs;
        // The gun is a child of the car because the weapon looks for a CarHealth when it starts
        // and logs an error if there is none.
        auto* gunObj = engine::GameObject::Create("Gun", &car->transform());
        weapon = gunObj->AddComponent<Weapon>();
        weapon->_weaponId = "MachineGun";
        target = engine::GameObject::Create("Enemy")->AddComponent<RecordingTarget>();
        world->EndBuild();
        CarStats own;
        // A maximum of 200 leaves room to lower the player's health to 100 and then see life steal
        // raise it.
        own.maxHP = 200;
        health->SetCarStats(own);
    }
    // Only the damage range is required. By default levels add nothing, so the range stays as
    // given unless perLevel is passed and the weapon has a level.
    static WeaponData Row(float min, float max, float perLevel = 0, float reload = 1.2f) {
        WeaponData w;
        w.weaponName = "MachineGun";
        w.minDamage = min;
        w.maxDamage = max;
        w.increasePerLevel = perLevel;
        w.reloadTime = reload;
        w.range = 40;
        return w;
    }
    engine::GameObject* car = nullptr;
    BuffController* buffs = nullptr;
    CarHealth* health = nullptr;
    Weapon* weapon = nullptr;
    RecordingTarget* target = nullptr;
};

struct LevelCase {
    const char* name;
    int level;
    float perLevel;
    float reloadMultiplier;
    float expectedMin, expectedMax, expectedReload;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
class WeaponLevels : public WeaponFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(WeaponLevels, ScaleTheDamageRangeAndReload) {
    const LevelCase& c = GetParam();
    // The level is set before the row arrives, so it is already known when the range is scaled.
    weapon->UpgradeLevel = c.level;
    weapon->SetWeaponStats(Row(10, 20, c.perLevel, 2.0f));
    CarStats s;
    s.reloadTimeMultiplier = c.reloadMultiplier;
    weapon->SetCarStats(s);
    // combinedWeaponData holds the values after levels and car stats. weaponData keeps the row
    // unscaled, so applying stats again does not build on a result already scaled.
    EXPECT_NEAR(weapon->combinedWeaponData().minDamage, c.expectedMin, 1e-3f);
    EXPECT_NEAR(weapon->combinedWeaponData().maxDamage, c.expectedMax, 1e-3f);
    EXPECT_NEAR(weapon->combinedWeaponData().reloadTime, c.expectedReload, 1e-4f);
    EXPECT_FLOAT_EQ(weapon->weaponData().minDamage, 10);  // the row itself is kept
}

// Growth compounds: at level 3 with 0.1 per level the factor is 1.1 cubed, or 1.331, which turns
// 10 to 20 into 13.31 to 26.62. The reload time depends on the multiplier only, so 2.0 s times
// 0.75 gives 1.5 s.
INSTANTIATE_TEST_SUITE_P(Table, WeaponLevels,
                         ::testing::Values(LevelCase{"LevelZeroIsTheRow", 0, 0.1f, 1.0f, 10, 20, 2.0f},
                                           LevelCase{"LevelOneGrowsOnce", 1, 0.1f, 1.0f, 11, 22, 2.0f},
                                           LevelCase{"LevelsCompound", 3, 0.1f, 1.0f, 13.31f, 26.62f, 2.0f},
                                           LevelCase{"AFasterLoaderShortensReload", 1, 0.0f, 0.75f, 10, 20, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponFixture, CarStatsBeforeTheRowAreAnErrorAndLeaveReloadUnset) {
    CarStats s;
    s.reloadTimeMultiplier = 0.5f;
    // With no row there is no reload time to multiply, so the call must log the error and leave
    // the combined value at 0.
    weapon->SetCarStats(s);
    EXPECT_TRUE(log.Contains(Weapon::c_noWeaponStats));
    EXPECT_FLOAT_EQ(weapon->combinedWeaponData().reloadTime, 0);
}

struct HitCase {
    const char* name;
    float baseDamage, multiplier;
    float critChance, critDamage;
    float instantKillChance;
    bool targetHitBefore;  ///< the player has already damaged it
    float targetHp;
    float lifeSteal;
    // In both pairs the first number is the duration. The second is the buff amount for ice, and
    // for poison the share of a damage draw.
    std::pair<float, float> ice, poison;
    // expectations
    float expectedDamage;
    bool expectedCritical, expectedInstaKill;
    float expectedOwnHealth;  ///< after the hit, from 100 of 200
    bool expectFreeze;
    float expectedPoisonAmount;  ///< 0: no poison buff
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
class WeaponHits : public WeaponFixture, public ::testing::WithParamInterface<HitCase> {};

TEST_P(WeaponHits, DealTheRightHit) {
    const HitCase& c = GetParam();
    weapon->SetWeaponStats(Row(5, 5));  // fixed weapon damage, so the table can state results
    CarStats s;
    s.baseDamage = c.baseDamage;
    s.damageMultiplier = c.multiplier;
    s.criticalHitChance = c.critChance;
    s.criticalHitDamage = c.critDamage;
    s.instantKillChance = c.instantKillChance;
    s.lifeSteal = c.lifeSteal;
    s.iceDamage = c.ice;
    s.poisonDamage = c.poison;
    s.reloadTimeMultiplier = 1;
    weapon->SetCarStats(s);
    target->hp = c.targetHp;
    // The field has the opposite sense to the table: a target already hit can no longer be killed
    // instantly.
    target->headShot = !c.targetHitBefore;
    // The hit on the player's own car is undodgeable so that it always lands, because every
    // expected own health in the table starts from 100.
    health->DealDamage({.damage = 100, .undodgeable = true});  // own car at 100 of 200

    weapon->DealDamage(*target, {0, 0, 0});
    ASSERT_EQ(target->hits, 1);
    EXPECT_FLOAT_EQ(target->lastDamage, c.expectedDamage);
    EXPECT_EQ(target->lastCritical, c.expectedCritical);
    EXPECT_EQ(target->lastInstaKill, c.expectedInstaKill);
    EXPECT_FALSE(target->lastUndodgeable);
    EXPECT_TRUE(target->lastFromPlayer);
    EXPECT_FLOAT_EQ(health->currentHealth(), c.expectedOwnHealth);
    // The result points into lastBuffs, so it is valid only until the target takes its next hit.
    const auto has = [&](BuffId id) -> const Buff* {
        for (const auto& b : target->lastBuffs)
            if (b.id == id) return &b;
        return nullptr;
    };
    // The buff's presence is compared with the table first, so an unwanted freeze fails as well as
    // a missing one.
    EXPECT_EQ(has(BuffId::FreezeShot) != nullptr, c.expectFreeze);
    if (const Buff* f = has(BuffId::FreezeShot)) {
        EXPECT_FLOAT_EQ(f->duration, c.ice.first);
        EXPECT_FLOAT_EQ(f->buffAmount, c.ice.second);
    }
    const Buff* p = has(BuffId::Poison);
    EXPECT_EQ(p != nullptr, c.expectedPoisonAmount > 0);
    if (p) {
        EXPECT_FLOAT_EQ(p->duration, c.poison.first);
        EXPECT_FLOAT_EQ(p->buffAmount, c.expectedPoisonAmount);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WeaponHits,
    ::testing::Values(
        HitCase{"BasePlusWeaponTimesMultiplier", 3, 2, 0, 2, 0, false, 100, 0, {0, 0}, {0, 0}, 16, false, false, 100,
                false, 0},
        HitCase{"ACertainCriticalMultiplies", 3, 1, 1, 2.5f, 0, false, 100, 0, {0, 0}, {0, 0}, 20, true, false, 100,
                false, 0},
        HitCase{"InstantKillOnAFreshTarget", 0, 1, 0, 2, 1, false, 100, 0, {0, 0}, {0, 0}, 5, false, true, 100, false,
                0},
        HitCase{"NoInstantKillOnATargetAlreadyHit", 0, 1, 0, 2, 1, true, 100, 0, {0, 0}, {0, 0}, 5, false, false, 100,
                false, 0},
        HitCase{"CriticalAndInstantKillTogether", 0, 1, 1, 3, 1, false, 100, 0, {0, 0}, {0, 0}, 15, true, true, 100,
                false, 0},
        HitCase{"LifeStealOnAKillingHit", 0, 1, 0, 2, 0, true, 4, 0.25f, {0, 0}, {0, 0}, 5, false, false, 150, false,
                0},
        HitCase{"LifeStealOnAnInstantKill", 0, 1, 0, 2, 1, false, 100, 0.1f, {0, 0}, {0, 0}, 5, false, true, 120,
                false, 0},
        HitCase{"NoLifeStealWhenTheTargetSurvives", 0, 1, 0, 2, 0, true, 50, 0.25f, {0, 0}, {0, 0}, 5, false, false,
                100, false, 0},
        HitCase{"IceGoesWithTheHit", 0, 1, 0, 2, 0, true, 100, 0, {2, 0.5f}, {0, 0}, 5, false, false, 100, true, 0},
        HitCase{"PoisonIsAShareOfAFreshDamageDraw", 2, 1, 0, 2, 0, true, 100, 0, {0, 0}, {3, 0.5f}, 7, false, false,
                100, false, 3.5f},
        HitCase{"PoisonWithoutAmountGivesNoBuff", 2, 1, 0, 2, 0, true, 100, 0, {0, 0}, {3, 0}, 7, false, false, 100,
                false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponFixture, ADeadTargetTakesNoHit) {
    weapon->SetWeaponStats(Row(5, 5));
    target->hp = 0;
    weapon->DealDamage(*target, {0, 0, 0});
    // The count shows that DealDamage was never called on the target, not merely that it took no
    // loss.
    EXPECT_EQ(target->hits, 0);
}

TEST_F(WeaponFixture, WeaponDamageIsDrawnWithinTheScaledRange) {
    weapon->UpgradeLevel = 2;
    // Two levels at 0.5 multiply the row by 1.5 twice, so 4 becomes 9 and 6 becomes 13.5.
    weapon->SetWeaponStats(Row(4, 6, 0.5f));  // 9 .. 13.5
    CarStats s;
    s.reloadTimeMultiplier = 1;
    weapon->SetCarStats(s);
    // The starting values lie far outside the range, so the first draw replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 400; ++i) {
        // Health is restored before each shot, because a target that died would take no more hits
        // and the last damage would stop changing.
        target->hp = 1000;
        weapon->DealDamage(*target, {0, 0, 0});
        lo = std::min(lo, target->lastDamage);
        hi = std::max(hi, target->lastDamage);
    }
    EXPECT_GE(lo, 9.0f);
    EXPECT_LE(hi, 13.5f);
    // Staying within the limits is not enough, as a constant would pass. The draws must also come
    // within 0.5 of both ends of the range.
    EXPECT_LT(lo, 9.5f);
    EXPECT_GT(hi, 13.0f);
}

// This repeats the rule with a real CarHealth, which has to remember by itself that the player has
// hit it.
TEST_F(WeaponFixture, OnARealCarOnlyTheFirstPlayerHitCanInstantKill) {
    world->BeginBuild();
    auto* enemy = engine::GameObject::Create("EnemyCar");
    auto* enemyBuffs = enemy->AddComponent<BuffController>();
    auto* enemyHealth = enemy->AddComponent<CarHealth>();
    enemyHealth->_buffController = enemyBuffs;
    world->EndBuild();
    CarStats e;
    e.maxHP = 100;
    enemyHealth->SetCarStats(e);
    weapon->SetWeaponStats(Row(5, 5));
    CarStats s;
    s.instantKillChance = 0;  // the first hit misses its chance ...
    s.reloadTimeMultiplier = 1;
    weapon->SetCarStats(s);
    weapon->DealDamage(*enemyHealth, {0, 0, 0});
    // The first hit takes 5 from 100, and it uses up the target's only chance of an instant kill.
    EXPECT_FLOAT_EQ(enemyHealth->currentHealth(), 95);
    s.instantKillChance = 1;  // ... and no later hit gets one
    weapon->SetCarStats(s);
    weapon->DealDamage(*enemyHealth, {0, 0, 0});
    EXPECT_TRUE(enemyHealth->IsAlive());
    // The chance is now certain, so an instant kill would leave 0. A normal hit of 5 leaves 90.
    EXPECT_FLOAT_EQ(enemyHealth->currentHealth(), 90);
}

TEST_F(WeaponFixture, AWeaponWithoutACarHealthSaysSo) {
    // The object has no parent and no CarHealth, and no build is open, so the message must appear
    // as soon as the component is added.
    engine::GameObject::Create("Loose")->AddComponent<Weapon>();
    EXPECT_TRUE(log.Contains("Could not find CarHealth component"));
}

class MeleeFixture : public testing_support::WorldFixture {
protected:
    // The whole remote list is replaced by one weapon_stats entry, and the data is marked as
    // fetched. Call this before building a component that reads the table on starting.
    static void SetWeaponTable(const std::string& json) {
        RemoteManager::dataFetched = true;
        RemoteManager::Instance().remoteObjects = {{"weapon_stats", json, json}};
    }
};

// The weapon table is read once and kept; whatever the remote settings put in its place since
// the last ask is what the next ask answers from.
TEST_F(MeleeFixture, WeaponRowsFollowTheTableInForce) {
    // The asks run in order against shared state, so each row also tests what the one before it
    // left behind.
    struct Ask {
        const char* table;
        const char* weaponId;
        bool found;
        float minDamage;
    };
    // The third ask changes the number for the same id, so an answer from the old table would give
    // 3 in place of 9. The last ask follows two unreadable tables and must recover.
    const Ask asks[] = {
        {R"([{"weaponName":"EnemyMine","minDamage":3,"maxDamage":4,"type":0}])", "EnemyMine", true, 3},
        {R"([{"weaponName":"EnemyMine","minDamage":3,"maxDamage":4,"type":0}])", "AIBasicTurret", false, 0},
        {R"([{"weaponName":"EnemyMine","minDamage":9,"maxDamage":9,"type":0}])", "EnemyMine", true, 9},
        {R"(not a table)", "EnemyMine", false, 0},
        {R"(not a table)", "EnemyMine", false, 0},
        {R"([{"weaponName":"EnemyMine","minDamage":5,"maxDamage":6,"type":0}])", "EnemyMine", true, 5},
    };
    int n = 0;
    for (const Ask& a : asks) {
        SetWeaponTable(a.table);
        WeaponData row;
        // The -1 shows whether the row was touched: a failed search has to reset it to 0, not
        // leave the caller's old value.
        row.minDamage = -1;
        EXPECT_EQ(EnemyWeaponInfo::GetEnemyWeaponStats(a.weaponId, row), a.found) << "ask " << n;
        EXPECT_FLOAT_EQ(row.minDamage, a.minDamage) << "ask " << n << ": a row not found is left empty";
        ++n;
    }
    int reported = 0;
    for (const std::string& m : log.Messages(engine::LogLevel::Error))
        if (m.find("Failed to parse JSON") != std::string::npos) ++reported;
    // The unreadable text is asked for twice without changing, so a failed read must not be kept
    // as if it were a table already handled.
    EXPECT_EQ(reported, 2) << "a table that cannot be read is reported at each ask";
    log.Clear();
}

TEST_F(MeleeFixture, SpikesTakeTheirRangeFromTheTableAndHitUndodgeably) {
    SetWeaponTable(R"([{"weaponName":"RamSpikes","minDamage":7,"maxDamage":7,"type":0}])");
    world->BeginBuild();
    auto* spikes = engine::GameObject::Create("Spikes");
    // The trigger is 1 deep and the victim's box, also 1 deep, sits 0.5 further along z, so the
    // two overlap from the start without any movement.
    spikes->AddComponent<engine::BoxCollider>(engine::Vector3(2, 1, 1))->SetIsTrigger(true);
    auto* body = spikes->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    auto* melee = spikes->AddComponent<MeleeWeapon>();
    melee->_weaponId = "RamSpikes";
    // The template damage of 1 differs from the table's 7, so the check after the build shows
    // which one was used.
    melee->_minDamage = 1;
    melee->_maxDamage = 1;
    auto* victim = engine::GameObject::Create("Victim");
    victim->transform().SetPosition({0, 0, 0.5f});
    victim->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1));
    auto* t = victim->AddComponent<RecordingTarget>();
    world->EndBuild();
    EXPECT_FLOAT_EQ(melee->_minDamage, 7);
    Frames(3);
    // The boxes overlap during all three frames, yet one hit is expected: damage comes with the
    // contact and is not repeated each frame.
    ASSERT_EQ(t->hits, 1);
    EXPECT_FLOAT_EQ(t->lastDamage, 7);
    EXPECT_TRUE(t->lastUndodgeable);
    // Spike damage is not marked as the player's, so it does not use up the target's chance of an
    // instant kill.
    EXPECT_FALSE(t->lastFromPlayer);
    EXPECT_TRUE(t->lastBuffs.empty());
}

TEST_F(MeleeFixture, AnUnknownIdKeepsTheTemplateDamage) {
    SetWeaponTable(R"([{"weaponName":"RamSpikes","minDamage":7}])");
    world->BeginBuild();
    auto* melee = engine::GameObject::Create("Spikes")->AddComponent<MeleeWeapon>();
    melee->_weaponId = "Nope";
    // The values 2 and 3 differ from the table's 7 and from the 0 of an empty row, so copying
    // either by mistake would be noticed.
    melee->_minDamage = 2;
    melee->_maxDamage = 3;
    world->EndBuild();
    EXPECT_FLOAT_EQ(melee->_minDamage, 2);
    EXPECT_FLOAT_EQ(melee->_maxDamage, 3);
}

}  // namespace
