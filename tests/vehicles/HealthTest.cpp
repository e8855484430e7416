// Damage in its order (dodge, instant kill, buffs, reduction, armour, health, lives), poison
// ticks, healing and the head-shot flag.

#include <gtest/gtest.h>

#include "platform/math/Random.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"
#include "vehicles/CarHealth.h"

using namespace OrvaneRumblow;

namespace {

class HealthFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Random::InitState(7);
        car = engine::GameObject::Create("Car");
        buffs = car->AddComponent<BuffController>();
        health = car->AddComponent<CarHealth>();
        health->_buffController = buffs;
    }
    void Give(float hp, float armor = 0, float reduction = 0, int lives = 1, float dodge = 0) {
        CarStats s;
        s.maxHP = hp;
        s.armor = armor;
        s.damageReduction = reduction;
        s.lives = lives;
        s.dodgeChance = dodge;
        health->SetCarStats(s);
    }
    float Hit(float damage, bool undodgeable = false, bool instaKill = false, const std::vector<Buff>* b = nullptr,
              bool fromPlayer = false) {
        return health->DealDamage(damage, b, instaKill, undodgeable, false, false, fromPlayer);
    }
    engine::GameObject* car = nullptr;
    BuffController* buffs = nullptr;
    CarHealth* health = nullptr;
};

struct DamageCase {
    const char* name;
    float hp, armor, reduction;
    int lives;
    float dodge;
    float damage;
    bool undodgeable, instaKill;
    float expectedLoss, expectedHealth, expectedArmor;
    bool alive;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
class DamageOrder : public HealthFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageOrder, GivesTheLossAndLeavesTheRest) {
    const DamageCase& c = GetParam();
    Give(c.hp, c.armor, c.reduction, c.lives, c.dodge);
    EXPECT_FLOAT_EQ(Hit(c.damage, c.undodgeable, c.instaKill), c.expectedLoss);
    EXPECT_FLOAT_EQ(health->currentHealth(), c.expectedHealth);
    EXPECT_FLOAT_EQ(health->armor(), c.expectedArmor);
    EXPECT_EQ(health->IsAlive(), c.alive);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamageOrder,
    ::testing::Values(DamageCase{"ArmourAbsorbsASmallHit", 100, 10, 0, 1, 0, 4, false, false, 0, 100, 6, true},
                      DamageCase{"ArmourBreaksAndPassesTheRest", 100, 10, 0, 1, 0, 25, false, false, 15, 85, 0, true},
                      DamageCase{"ReductionComesBeforeArmour", 100, 10, 0.25f, 1, 0, 20, false, false, 5, 95, 0, true},
                      DamageCase{"ACertainDodgeTakesNothing", 100, 0, 0, 1, 1.0f, 50, false, false, 0, 100, 0, true},
                      DamageCase{"UndodgeableIgnoresDodge", 100, 0, 0, 1, 1.0f, 30, true, false, 30, 70, 0, true},
                      DamageCase{"InstantKillReturnsHealthPlusArmour", 100, 10, 0, 3, 0, 1, false, true, 110, 100, 10,
                                 false},
                      DamageCase{"LastLifeAtZeroDestroys", 20, 0, 0, 1, 0, 20, false, false, 20, 0, 0, false},
                      DamageCase{"ASpareLifeKeepsItAliveBelowZero", 10, 0, 0, 2, 0, 15, false, false, 15, -5, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthFixture, ADodgedHitAppliesNoneOfItsBuffs) {
    Give(100, 0, 0, 1, 1.0f);
    const std::vector<Buff> b = {{BuffId::PowerOff, 1, 0}, {BuffId::Poison, 5, 10}};
    EXPECT_FLOAT_EQ(Hit(10, false, false, &b), 0);
    EXPECT_TRUE(buffs->GetActiveBuffs().empty());
    EXPECT_EQ(health->poisonTicksLeft(), 0);
}

TEST_F(HealthFixture, TheNextLifeIsUsedByTheNextHitBelowZero) {
    Give(10, 0, 0, 2);
    Hit(15);
    ASSERT_TRUE(health->IsAlive());
    EXPECT_EQ(health->lives(), 1);
    Hit(1);
    EXPECT_FALSE(health->IsAlive());
    EXPECT_FALSE(car->activeSelf()) << "a destroyed vehicle goes back to its pool";
    EXPECT_FLOAT_EQ(Hit(5), 0) << "and takes nothing more";
}

TEST_F(HealthFixture, PoisonTicksAndASecondPoisonResetsTheTickDamage) {
    Give(100);
    const std::vector<Buff> first = {{BuffId::Poison, 5, 10}};
    Hit(0, true, false, &first);
    EXPECT_EQ(health->poisonTicksLeft(), 5);
    EXPECT_FLOAT_EQ(health->tickDamage(), 2);
    Frames(1);  // the first tick lands at once
    EXPECT_EQ(health->poisonTicksLeft(), 4);
    EXPECT_FLOAT_EQ(health->currentHealth(), 98);
    const std::vector<Buff> second = {{BuffId::Poison, 2, 10}};
    Hit(0, true, false, &second);
    EXPECT_FLOAT_EQ(health->tickDamage(), 5);
    EXPECT_EQ(health->poisonTicksLeft(), 4);
    Seconds(5);
    EXPECT_EQ(health->poisonTicksLeft(), 0);
    EXPECT_FLOAT_EQ(health->currentHealth(), 98 - 4 * 5);
}

TEST_F(HealthFixture, APoisonShorterThanATickStillGivesOneTick) {
    Give(100);
    const std::vector<Buff> p = {{BuffId::Poison, 0.3f, 7}};
    Hit(0, true, false, &p);
    EXPECT_EQ(health->poisonTicksLeft(), 1);
    Seconds(2);
    EXPECT_FLOAT_EQ(health->currentHealth(), 93);
}

TEST_F(HealthFixture, HealingClampsAtMaximumAndIsIgnoredWhenDestroyed) {
    Give(100);
    Hit(30, true);
    health->Heal(50);
    EXPECT_FLOAT_EQ(health->currentHealth(), 100);
    health->Heal(10);
    EXPECT_FLOAT_EQ(health->currentHealth(), 100);
    health->Kill(false);
    health->Heal(10);
    EXPECT_FALSE(health->IsAlive());
}

TEST_F(HealthFixture, HeadShotsOnlyUntilThePlayerFirstHitsEvenThroughArmour) {
    Give(100, 50);
    EXPECT_TRUE(health->CanBeHeadShot());
    Hit(5, true, false, nullptr, false);
    EXPECT_TRUE(health->CanBeHeadShot()) << "enemy fire does not count";
    Hit(5, true, false, nullptr, true);
    EXPECT_FLOAT_EQ(health->currentHealth(), 100);
    EXPECT_FALSE(health->CanBeHeadShot());
}

TEST_F(HealthFixture, ThePlayersHealthCarriesOverAfterTheFirstStage) {
    health->SetPlayerType(true);
    SessionData::Instance().raceData.finishedMiniraces = 1;
    SessionData::Instance().playerHealth = 42;
    Give(100);
    EXPECT_FLOAT_EQ(health->currentHealth(), 42);
    EXPECT_FLOAT_EQ(SessionData::Instance().playerMaxHealth, 100);
    EXPECT_FLOAT_EQ(SessionData::Instance().playerBaseMaxHealth, 100);
    Hit(2, true);
    EXPECT_FLOAT_EQ(SessionData::Instance().playerHealth, 40);
    int died = 0;
    CarHealth::humanPlayerDied.Add([&] { ++died; });
    Hit(100, true);
    EXPECT_EQ(died, 1);
}

}  // namespace

namespace {

/// How a vehicle dies and whether the player is credited with the kill.
struct KillCase {
    const char* name;
    bool playerHit;    ///< an earlier, non-lethal hit from the player's weapons
    bool lethalFromPlayer;
    bool instaKill;
    bool credited;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
class KillCredit : public HealthFixture, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillCredit, OneDeathIsReportedOnceWithWhoHitIt) {
    const KillCase& c = GetParam();
    Give(100);
    std::vector<bool> reported;
    CarHealth::vehicleKilled.Add([&](CarHealth& h) { reported.push_back(h.hasTakenDamageFromPlayer()); });
    if (c.playerHit) Hit(10, true, false, nullptr, true);
    Hit(c.instaKill ? 1 : 500, true, c.instaKill, nullptr, c.lethalFromPlayer);
    ASSERT_FALSE(health->IsAlive());
    health->Kill(false);  // a second blow to the wreck, say the shredder, is no second death
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], c.credited);
}

INSTANTIATE_TEST_SUITE_P(Health, KillCredit,
                         ::testing::Values(KillCase{"EnemyFireOnly", false, false, false, false},
                                           KillCase{"PlayerFinishesIt", false, true, false, true},
                                           KillCase{"PlayerHitThenEnemyFinishes", true, false, false, true},
                                           KillCase{"PlayerInstantKill", false, true, true, true},
                                           KillCase{"HazardInstantKill", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
