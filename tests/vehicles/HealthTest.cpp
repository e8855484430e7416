// Damage in its order (dodge, instant kill, buffs, reduction, armour, health, lives), the number
// each hit shows and whom it credits, poison ticks, healing and the head-shot flag, and what
// observers are told of each hit's source.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/math/Random.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"
#include "vehicles/CarHealth.h"

using namespace OrvaneRumblow;

namespace {

// Puts one car with a buff controller and a health component through blows, poison, healing and
// kills, and checks the loss returned, what is left and what listeners are told. A test gives the
// car its stats through Give, then strikes it through Hit or Kill; poison needs the world's time
// to run before its ticks land. Session data is shared state: the carry-over tests fill it before
// Give, because the stats are applied against it. Where a listener is added matters too, as it
// hears only what happens afterwards. The later fixtures build on this one, and DamageSources adds
// a recorder for damage events.
class HealthFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // A fixed seed makes draws from engine::Random repeat from run to run. The dodge chances
        // in these tests are only 0 or 1, so no expected value hangs on a particular roll.
        engine::Random::InitState(7);
        car = engine::GameObject::Create("Car");
        buffs = car->AddComponent<BuffController>();
        health = car->AddComponent<CarHealth>();
        // Wired by hand before any stats or hits arrive, so the buffs a hit applies can be looked
        // up on the same controller the test holds.
        health->_buffController = buffs;
    }
    // The defaults describe a plain car: one life, no armour, no reduction and no dodge. A test
    // names only what it is about, and the stats not set here keep the defaults of CarStats. For a
    // player's car after the first stage the starting health comes from the session, not from hp.
    void Give(float hp, float armor = 0, float reduction = 0, int lives = 1, float dodge = 0) {
        CarStats s;
        s.maxHP = hp;
        s.armor = armor;
        s.damageReduction = reduction;
        s.lives = lives;
        s.dodgeChance = dodge;
        health->SetCarStats(s);
    }
    // Returns the health loss as DealDamage reports it, overkill included: 15 damage on 10 health
    // gives 15. What armour absorbs is not part of it.
    float Hit(const DamageInfo& hit) { return health->DealDamage(hit); }
    engine::GameObject* car = nullptr;
    BuffController* buffs = nullptr;
    CarHealth* health = nullptr;
};

struct DamageCase {
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* name;
    float hp, armor, reduction;
    int lives;
    float dodge;
    float damage;
    bool undodgeable, instaKill;
    // The loss is the return value, not the drop in health: an instant kill returns 110 while
    // health and armour keep their 100 and 10.
    float expectedLoss, expectedHealth, expectedArmor;
    bool alive;
};
// GoogleTest finds this by argument lookup and prints the case's name in a failure; without it the
// struct would show up as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class DamageOrder : public HealthFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageOrder, GivesTheLossAndLeavesTheRest) {
    const DamageCase& c = GetParam();
    Give(c.hp, c.armor, c.reduction, c.lives, c.dodge);
    // Designated initialisers must follow the order in which DamageInfo declares its fields, so
    // keep that order when adding one.
    EXPECT_FLOAT_EQ(Hit({.damage = c.damage, .instaKill = c.instaKill, .undodgeable = c.undodgeable}),
                    c.expectedLoss);
    EXPECT_FLOAT_EQ(health->currentHealth(), c.expectedHealth);
    EXPECT_FLOAT_EQ(health->armor(), c.expectedArmor);
    // Asked separately because health does not tell: a car with a spare life lives on at -5, and
    // an instant kill leaves a dead one at 100.
    EXPECT_EQ(health->IsAlive(), c.alive);
}

// The reduction row pins the order: 20 less a quarter is 15, armour takes 10 and 5 reach health.
// Armour first would leave 10, and a quarter off that would give 7.5. The instant kill row has
// three lives to show that spare ones do not help.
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

/// What one hit shows over the car and whom it credits: each flag of the hit has a visible effect.
struct HitTextCase {
    const char* name;
    float dodge;
    DamageInfo hit;
    HealthText expectedText;
    // Whether the car counts as hit by the player afterwards. A dodged hit from the player leaves
    // this false.
    bool expectedFromPlayer;
};
void PrintTo(const HitTextCase& c, std::ostream* os) { *os << c.name; }
class HitText : public HealthFixture, public ::testing::WithParamInterface<HitTextCase> {};

TEST_P(HitText, ShowsTheHitAsItWasDealt) {
    const HitTextCase& c = GetParam();
    Give(100, 0, 0, 1, c.dodge);
    std::vector<HealthText> shown;
    // Added after Give, so only texts from the one hit under test are collected.
    health->healthTextQueued.Add([&](const HealthText& t) { shown.push_back(t); });
    Hit(c.hit);
    // Stops the test here when nothing was shown, since the next line reads the first element.
    ASSERT_EQ(shown.size(), 1u);
    const HealthText& t = shown[0];
    EXPECT_FLOAT_EQ(t.amount, c.expectedText.amount);
    EXPECT_EQ(t.dodged, c.expectedText.dodged);
    EXPECT_EQ(t.criticalHit, c.expectedText.criticalHit);
    EXPECT_EQ(t.heal, c.expectedText.heal);
    EXPECT_EQ(t.engineShot, c.expectedText.engineShot);
    EXPECT_EQ(t.poison, c.expectedText.poison);
    EXPECT_EQ(health->hasTakenDamageFromPlayer(), c.expectedFromPlayer);
}

// Critical wins over poison when a hit is both, so the poison flag stays off. An instant kill
// shows an amount of 0 and the engine-shot flag, although the loss it returns is the car's whole
// health and armour.
INSTANTIATE_TEST_SUITE_P(
    Table, HitText,
    ::testing::Values(
        HitTextCase{"APlainHitShowsItsLoss", 0,
                    {.damage = 10},
                    {.amount = 10}, false},
        HitTextCase{"ACriticalShowsAsCritical", 0,
                    {.damage = 10, .criticalHit = true},
                    {.amount = 10, .criticalHit = true}, false},
        HitTextCase{"PoisonDamageShowsAsPoison", 0,
                    {.damage = 10, .poisonDamage = true},
                    {.amount = 10, .poison = true}, false},
        HitTextCase{"ACriticalPoisonShowsOnlyAsCritical", 0,
                    {.damage = 10, .criticalHit = true, .poisonDamage = true},
                    {.amount = 10, .criticalHit = true}, false},
        HitTextCase{"AnInstantKillShowsAsAnEngineShot", 0,
                    {.damage = 1, .instaKill = true},
                    {.amount = 0, .engineShot = true}, false},
        HitTextCase{"ADodgedHitShowsDodgedAndCreditsNoOne", 1,
                    {.damage = 10, .isPlayerDamage = true},
                    {.amount = 0, .dodged = true}, false},
        HitTextCase{"AnUndodgeablePoisonTickLandsOnACarThatAlwaysDodges", 1,
                    {.damage = 10, .undodgeable = true, .poisonDamage = true},
                    {.amount = 10, .poison = true}, false},
        HitTextCase{"ThePlayersHitIsCredited", 0,
                    {.damage = 10, .isPlayerDamage = true},
                    {.amount = 10}, true},
        HitTextCase{"ThePlayersInstantKillIsCredited", 0,
                    {.damage = 1, .instaKill = true, .isPlayerDamage = true},
                    {.amount = 0, .engineShot = true}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthFixture, PoisonTicksLandOnACarThatAlwaysDodgesAndShowAsPoison) {
    Give(100, 0, 0, 1, 1.0f);
    // Ten damage over two seconds makes two ticks of 5.
    const std::vector<Buff> p = {{BuffId::Poison, 2, 10}};
    // Must be undodgeable: with a dodge chance of 1 the hit would be dodged and its poison never
    // applied. The listener is added after it, so only the ticks are counted.
    Hit({.buffs = &p, .undodgeable = true});
    std::vector<HealthText> shown;
    health->healthTextQueued.Add([&](const HealthText& t) { shown.push_back(t); });
    // A second longer than the poison lasts, so a surplus tick would be caught as well as a
    // missing one.
    Seconds(3);
    ASSERT_EQ(shown.size(), 2u);
    for (const HealthText& t : shown) {
        EXPECT_FLOAT_EQ(t.amount, 5);
        EXPECT_FALSE(t.dodged);
        EXPECT_TRUE(t.poison);
        EXPECT_FALSE(t.criticalHit);
    }
    EXPECT_FLOAT_EQ(health->currentHealth(), 90);
}

TEST_F(HealthFixture, ADodgedHitAppliesNoneOfItsBuffs) {
    Give(100, 0, 0, 1, 1.0f);
    // One buff of each sort, because the test looks both at the controller's active list and at
    // the health's own tick count.
    const std::vector<Buff> b = {{BuffId::PowerOff, 1, 0}, {BuffId::Poison, 5, 10}};
    EXPECT_FLOAT_EQ(Hit({.damage = 10, .buffs = &b}), 0);
    EXPECT_TRUE(buffs->GetActiveBuffs().empty());
    EXPECT_EQ(health->poisonTicksLeft(), 0);
}

TEST_F(HealthFixture, TheNextLifeIsUsedByTheNextHitBelowZero) {
    Give(10, 0, 0, 2);
    Hit({.damage = 15});
    ASSERT_TRUE(health->IsAlive());
    // The first hit has already used up a life: 10 - 15 leaves -5 and the count falls from 2 to 1.
    // Health is not refilled, so the next single point of damage is enough to destroy the car.
    EXPECT_EQ(health->lives(), 1);
    Hit({.damage = 1});
    EXPECT_FALSE(health->IsAlive());
    EXPECT_FALSE(car->activeSelf()) << "a destroyed vehicle goes back to its pool";
    EXPECT_FLOAT_EQ(Hit({.damage = 5}), 0) << "and takes nothing more";
}

TEST_F(HealthFixture, PoisonTicksAndASecondPoisonResetsTheTickDamage) {
    Give(100);
    const std::vector<Buff> first = {{BuffId::Poison, 5, 10}};
    Hit({.buffs = &first, .undodgeable = true});
    EXPECT_EQ(health->poisonTicksLeft(), 5);
    // The buff's 10 is the damage of the whole poison, spread over its ticks: 10 / 5 = 2 each.
    EXPECT_FLOAT_EQ(health->tickDamage(), 2);
    Frames(1);  // the first tick lands at once
    EXPECT_EQ(health->poisonTicksLeft(), 4);
    EXPECT_FLOAT_EQ(health->currentHealth(), 98);
    const std::vector<Buff> second = {{BuffId::Poison, 2, 10}};
    Hit({.buffs = &second, .undodgeable = true});
    // The second poison sets the tick to 10 / 2 = 5, but the four ticks still to come are neither
    // cut to 2 nor raised to 6.
    EXPECT_FLOAT_EQ(health->tickDamage(), 5);
    EXPECT_EQ(health->poisonTicksLeft(), 4);
    Seconds(5);
    EXPECT_EQ(health->poisonTicksLeft(), 0);
    // The four remaining ticks all land at the new strength, so health ends at 98 - 20 = 78.
    EXPECT_FLOAT_EQ(health->currentHealth(), 98 - 4 * 5);
}

TEST_F(HealthFixture, APoisonShorterThanATickStillGivesOneTick) {
    Give(100);
    // Less than one second would round down to no ticks at all. The count is held at one, and that
    // tick carries the full 7.
    const std::vector<Buff> p = {{BuffId::Poison, 0.3f, 7}};
    Hit({.buffs = &p, .undodgeable = true});
    EXPECT_EQ(health->poisonTicksLeft(), 1);
    Seconds(2);
    EXPECT_FLOAT_EQ(health->currentHealth(), 93);
}

TEST_F(HealthFixture, HealingClampsAtMaximumAndIsIgnoredWhenDestroyed) {
    Give(100);
    Hit({.damage = 30, .undodgeable = true});
    // 70 + 50 would be 120; the surplus above the maximum is dropped.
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
    Hit({.damage = 5, .undodgeable = true, .isPlayerDamage = false});
    EXPECT_TRUE(health->CanBeHeadShot()) << "enemy fire does not count";
    Hit({.damage = 5, .undodgeable = true, .isPlayerDamage = true});
    // Armour went from 50 to 40 and health was never touched, so the flag must follow the player's
    // hit itself and not a loss of health.
    EXPECT_FLOAT_EQ(health->currentHealth(), 100);
    EXPECT_FALSE(health->CanBeHeadShot());
}

TEST_F(HealthFixture, ThePlayersHealthCarriesOverAfterTheFirstStage) {
    health->SetPlayerType(true);
    // A finished stage together with the player type is what makes Give take the carried 42
    // instead of the full 100. All three must be set before Give.
    SessionData::Instance().raceData.finishedMiniraces = 1;
    SessionData::Instance().playerHealth = 42;
    Give(100);
    EXPECT_FLOAT_EQ(health->currentHealth(), 42);
    EXPECT_FLOAT_EQ(SessionData::Instance().playerMaxHealth, 100);
    EXPECT_FLOAT_EQ(SessionData::Instance().playerBaseMaxHealth, 100);
    Hit({.damage = 2, .undodgeable = true});
    // Each loss is written back to the session, 42 - 2 = 40, so the next stage starts from it.
    EXPECT_FLOAT_EQ(SessionData::Instance().playerHealth, 40);
    int died = 0;
    CarHealth::humanPlayerDied.Add([&] { ++died; });
    Hit({.damage = 100, .undodgeable = true});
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
    // True when either the earlier hit or the lethal one was the player's; the last blow alone
    // does not decide it.
    bool credited;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
class KillCredit : public HealthFixture, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillCredit, OneDeathIsReportedOnceWithWhoHitIt) {
    const KillCase& c = GetParam();
    Give(100);
    std::vector<bool> reported;
    // The credit is read inside the callback, so a hit has to be marked as the player's before the
    // kill is announced. Marking it afterwards would fail the rows where only the last blow is the
    // player's.
    CarHealth::vehicleKilled.Add([&](CarHealth& h) { reported.push_back(h.hasTakenDamageFromPlayer()); });
    if (c.playerHit) Hit({.damage = 10, .undodgeable = true, .isPlayerDamage = true});
    // 500 is far more than the car's 100 health, while the instant kill deals just 1, so there the
    // flag alone must do the killing.
    Hit({.damage = c.instaKill ? 1.0f : 500.0f,
         .instaKill = c.instaKill,
         .undodgeable = true,
         .isPlayerDamage = c.lethalFromPlayer});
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

/// What observers heard of one hit, with its name copied out (the event's lives only in the call).
struct Told {
    float amount;  ///< armour and health lost, no more than there was
    DamageKind kind;
    std::string name;
    bool fatal;
};

class DamageSources : public HealthFixture {
protected:
    void SetUp() override {
        HealthFixture::SetUp();
        CarHealth::damageTaken.Add([this](CarHealth& h, const DamageTaken& d) {
            // The event belongs to the class and hears of every car, so hits on others are
            // filtered out.
            if (&h == health) told.push_back({d.amount, d.source.kind, std::string(d.source.name), d.fatal});
        });
    }
    std::vector<Told> told;
};

/// One blow to a car and what its observers must hear of it.
struct SourceCase {
    const char* name;
    float hp, armor;
    int lives;
    float dodge;
    float damage;
    bool instaKill;
    DamageKind kind;
    const char* source;
    std::vector<float> amounts;  ///< one per event, in order: armour and health lost, never the overkill
    // Runs parallel to amounts and must have the same length: only the size of amounts is checked
    // before both are indexed.
    std::vector<bool> fatal;
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }
class SourceTold : public DamageSources, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourceTold, EachHitThatCostsSomethingIsToldWithItsSource) {
    const SourceCase& c = GetParam();
    Give(c.hp, c.armor, 0, c.lives, c.dodge);
    Hit({.damage = c.damage, .instaKill = c.instaKill, .source = {c.kind, c.source}});
    // Guards the loop below, and for a dodged hit, with both lists empty, it is the whole test.
    ASSERT_EQ(told.size(), c.amounts.size());
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_FLOAT_EQ(told[i].amount, c.amounts[i]);
        EXPECT_EQ(told[i].kind, c.kind);
        EXPECT_EQ(told[i].name, c.source);
        EXPECT_EQ(told[i].fatal, c.fatal[i]);
    }
}

// These amounts differ from what DealDamage returns. Armour counts, so 4 absorbed is told as 4,
// and overkill does not: 50 on 20 health and 5 armour is told as 25, and 15 on 10 health as 10
// even with a life to spare.
INSTANTIATE_TEST_SUITE_P(
    Health, SourceTold,
    ::testing::Values(
        SourceCase{"AHitOnHealth", 100, 0, 1, 0, 30, false, DamageKind::EnemyWeapon, "AIBasicTurret", {30}, {false}},
        SourceCase{"ArmourTakenCountsToo", 100, 10, 1, 0, 4, false, DamageKind::Hazard, "HazardBarrel", {4}, {false}},
        SourceCase{"AKillingHitIsToldOnceAsFatal", 20, 5, 1, 0, 50, false, DamageKind::Hazard, "HazardSawblades", {25},
                   {true}},
        SourceCase{"ASpareLifeIsNoDeath", 10, 0, 2, 0, 15, false, DamageKind::EnemyWeapon, "RamSpikes", {10}, {false}},
        SourceCase{"AnInstantKillTakesAllThatWasLeft", 40, 10, 1, 0, 1, true, DamageKind::EnemyWeapon, "EnemyMine",
                   {50}, {true}},
        SourceCase{"ADodgedHitIsNotTold", 100, 0, 1, 1.0f, 30, false, DamageKind::EnemyWeapon, "AIBasicTurret", {},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamageSources, PoisonTicksAreToldAsThePoisonsSource) {
    Give(100);
    const std::vector<Buff> p = {{BuffId::Poison, 2, 10}};
    Hit({.buffs = &p, .undodgeable = true, .source = {DamageKind::Hazard, "poisonRiver"}});
    Seconds(3);
    // The recorder was already listening when the poisoning hit landed, so a count of two also
    // shows that a hit costing nothing is not told.
    ASSERT_EQ(told.size(), 2u);
    for (const Told& t : told) {
        EXPECT_EQ(t.kind, DamageKind::Hazard);
        EXPECT_EQ(t.name, "poisonRiver");
        EXPECT_FLOAT_EQ(t.amount, 5);
    }
}

TEST_F(DamageSources, AKillWithoutAHitIsToldOnceWithWhatDidIt) {
    Give(100);
    health->Kill(true, {DamageKind::Fall});
    health->Kill(false, {DamageKind::Shredder});  // the wreck caught again is no second death
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, DamageKind::Fall);
    EXPECT_TRUE(told[0].fatal);
    // Kill takes the car out without dealing damage, so the amount is 0 although 100 health was
    // left. It is still told, unlike a hit that costs nothing, because it is fatal.
    EXPECT_FLOAT_EQ(told[0].amount, 0);
}

}  // namespace

namespace {

// The boost picked between stages raises the carried health from the first stage's maximum, which
// passive skills lift above the base the next car's stats raise: the health it brings may be above
// that car's maximum, and must not stay so.
struct CarryCase {
    const char* name;
    // The expected health is the smaller of the other two: 132 carried into a maximum of 130 gives
    // 130, while 57.5 into 120 stays 57.5 and is not topped up.
    float carried, maxHP, expected;
};
void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }
class HealthCarry : public HealthFixture, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(HealthCarry, NeverAboveTheNewCarsMaximum) {
    const CarryCase& c = GetParam();
    health->SetPlayerType(true);
    SessionData::Instance().raceData.finishedMiniraces = 2;
    SessionData::Instance().playerHealth = c.carried;
    Give(c.maxHP);
    EXPECT_FLOAT_EQ(health->currentHealth(), c.expected);
    // The clamped value must reach the session as well, or the surplus would be carried on into
    // the next stage.
    EXPECT_FLOAT_EQ(SessionData::Instance().playerHealth, c.expected);
    EXPECT_LE(health->currentHealth(), health->GetMaxHealth());
}

INSTANTIATE_TEST_SUITE_P(Table, HealthCarry,
                         ::testing::Values(CarryCase{"BoostedAboveTheNewMaximum", 132, 130, 130},
                                           CarryCase{"AFractionAbove", 120.4f, 120, 120},
                                           CarryCase{"BelowStaysAsItWas", 57.5f, 120, 57.5f},
                                           CarryCase{"ExactlyFull", 120, 120, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
