// Combined stats: every row of the bonus rules, the order passive skills, abilities and tuning
// parts are folded in, the enemy table, and the progress score.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/RemoteManager.h"
#include "support/WorldFixture.h"
#include "vehicles/AIVehicleStatsProcessor.h"
#include "vehicles/BonusApplication.h"
#include "vehicles/HumanVehicleStatsProcessor.h"
#include "vehicles/VehicleController.h"

using namespace OrvaneRumblow;

namespace {

// Feeds small hand-made bonuses, parts and enemy rows into the stat calculations and compares
// single fields of the resulting CarStats. The table-driven suite applies one bonus to a copy of
// Base() and reads the changed field back through a small accessor. Separate tests cover what a
// single row cannot show: repeated bonuses, overwriting and the order of sources in Combine. The
// enemy tests look rows up in a table, first passed directly and then taken from RemoteManager.
// Expected values are worked out from the numbers in Base(), so changing one of those means
// recalculating the rows that use it.
CarStats Base() {
    CarStats b;
    b.acceleration = 1000;
    b.maxHP = 100;
    b.tyreFriction = 1.2f;
    b.baseDamage = 2;
    b.criticalHitDamage = 2;
    b.criticalHitChance = 0.05f;
    b.fuelTankSize = 100;
    b.topSpeed = 30;
    b.dodgeChance = 0.1f;
    b.goldGainPerCoin = 3;
    b.damageReduction = 0.1f;
    b.pickUpRadius = 3;
    b.reloadTimeMultiplier = 1;
    b.instantKillChance = 0.01f;
    b.lifeSteal = 0;
    b.bulletsPerShot = 1;
    b.bulletsPerBurst = 3;
    b.diagonalBarrels = 0;
    b.damageMultiplier = 1;
    return b;
}

// One row is one bonus on one stat. inc and level are the inputs, and read picks the field to
// compare, which need not be the one the bonus names in stat: ice and poison use two rows to look
// at both halves of a pair.
struct BonusCase {
    const char* name;
    CarStatNames stat;
    float inc;
    int level;
    // Decides whether ApplyBonus also receives the ability itself, from which ice and poison take
    // their duration.
    bool asAbility;
    float (*read)(const CarStats&);
    float expected;  // the field after applying to a copy of Base()
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }

float Acc(const CarStats& s) { return s.acceleration; }
float Hp(const CarStats& s) { return s.maxHP; }
float Tyre(const CarStats& s) { return s.tyreFriction; }
float Dmg(const CarStats& s) { return s.baseDamage; }
float CritDmg(const CarStats& s) { return s.criticalHitDamage; }
float Fuel(const CarStats& s) { return s.fuelTankSize; }
float Top(const CarStats& s) { return s.topSpeed; }
float Red(const CarStats& s) { return s.damageReduction; }
float Crit(const CarStats& s) { return s.criticalHitChance; }
float Dodge(const CarStats& s) { return s.dodgeChance; }
// Whole-number stats are converted to float so that they fit the same function pointer and
// expected column as the others.
float Gold(const CarStats& s) { return static_cast<float>(s.goldGainPerCoin); }
float Pick(const CarStats& s) { return s.pickUpRadius; }
float Reload(const CarStats& s) { return s.reloadTimeMultiplier; }
float Insta(const CarStats& s) { return s.instantKillChance; }
float Steal(const CarStats& s) { return s.lifeSteal; }
float Shot(const CarStats& s) { return static_cast<float>(s.bulletsPerShot); }
float Burst(const CarStats& s) { return static_cast<float>(s.bulletsPerBurst); }
float Diag(const CarStats& s) { return static_cast<float>(s.diagonalBarrels); }
float Mult(const CarStats& s) { return s.damageMultiplier; }
// In both damage pairs the first half is the duration and the second the amount.
float IceT(const CarStats& s) { return s.iceDamage.first; }
float IceA(const CarStats& s) { return s.iceDamage.second; }
float PoisonT(const CarStats& s) { return s.poisonDamage.first; }
float PoisonA(const CarStats& s) { return s.poisonDamage.second; }
float Extra(const CarStats& s) { return s.extraAbility ? 1.0f : 0.0f; }
float Armor(const CarStats& s) { return s.armor; }
float Lives(const CarStats& s) { return static_cast<float>(s.lives); }

using C = CarStatNames;
// Compounding rows give base x (1 + inc)^level: base damage 2 x 2^3 = 16. Critical hit chance is
// linear: 0.05 + 3 x 0.02 = 0.11. Dodge gains a flat 0.19 plus a share of its base, 0.1 x 0.5 =
// 0.05. Pick-up radius adds the power itself plus one, so level 0 still gives 3 + 1 + 1 = 5.
// Bullets per shot rounds the increase before multiplying by the level: 0.5 becomes 1 and gives 3
// more, while 0.4 becomes 0. Poison at level 2 still takes 12, unscaled by the level.
const BonusCase kBonusCases[] = {
    {"AccelerationCompounds", C::Acceleration, 0.1f, 2, false, Acc, 1000 * 1.21f},
    {"MaxHPCompounds", C::MaxHP, 0.2f, 1, false, Hp, 120},
    {"TyreFrictionCompounds", C::TyreFriction, 0.5f, 1, false, Tyre, 1.8f},
    {"BaseDamageCompounds", C::BaseDamage, 1.0f, 3, false, Dmg, 16},
    {"CriticalHitDamageCompounds", C::CriticalHitDamage, 0.5f, 2, false, CritDmg, 4.5f},
    {"FuelTankCompounds", C::FuelTankSize, 0.1f, 1, false, Fuel, 110},
    {"TopSpeedCompounds", C::TopSpeed, 0.1f, 2, false, Top, 36.3f},
    {"DamageReductionCompounds", C::DamageReduction, 1.0f, 1, false, Red, 0.2f},
    {"CompoundingAtLevelZeroAddsNothing", C::TopSpeed, 0.5f, 0, false, Top, 30},
    {"CriticalHitChanceIsLinear", C::CriticalHitChance, 0.02f, 3, false, Crit, 0.11f},
    {"DodgeAddsFlatNineteenAtAnyLevel", C::DodgeChance, 0.5f, 1, false, Dodge, 0.1f + 0.19f + 0.05f},
    {"DodgeAtLevelZeroAddsNothing", C::DodgeChance, 0.5f, 0, false, Dodge, 0.1f},
    {"GoldCompoundsWithLevel", C::GoldGainPerCoin, 0.5f, 2, false, Gold, 3 + 4},  // 6.75-3=3.75 -> 4
    {"GoldAtLevelZeroAddsNothing", C::GoldGainPerCoin, 0.5f, 0, false, Gold, 3},
    {"GoldRoundsToNearest", C::GoldGainPerCoin, 0.25f, 1, false, Gold, 3 + 1},  // 0.75 -> 1
    {"PickUpRadiusAddsPowerPlusOne", C::PickUpRadius, 0.5f, 2, false, Pick, 3 + 2.25f + 1},
    {"PickUpRadiusAtLevelZeroAddsTwo", C::PickUpRadius, 0.5f, 0, false, Pick, 5},
    {"ReloadTimeMultiplies", C::ReloadTime, -0.1f, 2, false, Reload, 0.81f},
    {"InstantKillAddsPowerMinusOne", C::InstantKillChance, 0.1f, 2, false, Insta, 0.01f + 0.21f},
    {"LifeStealAddsPowerMinusOne", C::LifeSteal, 0.05f, 1, false, Steal, 0.05f},
    {"BulletsPerShotHalfRoundsUp", C::BulletsPerShot, 0.5f, 3, false, Shot, 1 + 3},
    {"BulletsPerShotBelowHalfAddsNothing", C::BulletsPerShot, 0.4f, 3, false, Shot, 1},
    {"BulletsPerBurstSteps", C::BulletsPerBurst, 1.0f, 2, false, Burst, 5},
    {"DiagonalBarrelsSteps", C::DiagonalBarrels, 1.0f, 2, false, Diag, 2},
    {"DamageMultiplierMultiplies", C::DamageMultiplier, 0.25f, 2, false, Mult, 1.5625f},
    {"IceFromAnAbilityTakesItsDuration", C::IceDamage, 0.3f, 1, true, IceT, 4},
    {"IceFromAnAbilityTakesTheIncrease", C::IceDamage, 0.3f, 1, true, IceA, 0.3f},
    {"IceFromASkillDoesNothing", C::IceDamage, 0.3f, 1, false, IceT, 0},
    {"PoisonFromAnAbilityTakesItsDuration", C::PoisonDamage, 12, 2, true, PoisonT, 4},
    {"PoisonFromAnAbilityTakesTheIncrease", C::PoisonDamage, 12, 2, true, PoisonA, 12},
    {"PoisonFromASkillDoesNothing", C::PoisonDamage, 12, 2, false, PoisonA, 0},
    {"ExtraAbilitySetAtALevel", C::ExtraAbility, 1, 1, false, Extra, 1},
    {"OtherStatsAreNotTouched", C::Armor, 5, 3, false, Armor, 0},
    {"LivesAreNotTouched", C::Lives, 5, 3, false, Lives, 1},
};

class BonusRow : public ::testing::TestWithParam<BonusCase> {};

TEST_P(BonusRow, ChangesTheNamedField) {
    const BonusCase& c = GetParam();
    const CarStats base = Base();
    // Starts equal to the base because most formulas add a gain to what is already there, as the
    // processor does when it folds in several sources.
    CarStats combined = base;
    Ability ability;
    ability.duration = 4;
    // The two lists run in parallel: the increase at an index belongs to the stat at the same
    // index.
    ability.affectedCarStats = {c.stat};
    ability.increasesPerStat = {c.inc};
    // The ability is passed twice, first as the plain bonus and then, for ability rows, as the
    // source of the duration. With a null pointer the ice and poison rows must leave the pair at
    // zero.
    ApplyBonus(ability, c.level, base, combined, c.asAbility ? &ability : nullptr);
    EXPECT_NEAR(c.read(combined), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, BonusRow, ::testing::ValuesIn(kBonusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The flag is assigned from the level, not merged with its earlier value, so a later bonus at
// level 0 clears what one at level 2 had set. This makes the order of sources matter.
TEST(BonusApplication, ExtraAbilityAtLevelZeroUndoesAnEarlierBonus) {
    const CarStats base = Base();
    CarStats combined = base;
    Bonus b;
    b.affectedCarStats = {C::ExtraAbility};
    b.increasesPerStat = {1};
    ApplyBonus(b, 2, base, combined);
    ASSERT_TRUE(combined.extraAbility);
    ApplyBonus(b, 0, base, combined);
    EXPECT_FALSE(combined.extraAbility);
}

// The gain of exactly 0.5 becomes 1, so 2 turns into 3. Rounding halves to the even number would
// give 0 and leave 2.
TEST(BonusApplication, GoldHalvesRoundAwayFromZero) {
    CarStats base;
    base.goldGainPerCoin = 2;
    CarStats combined = base;
    Bonus b;
    b.affectedCarStats = {C::GoldGainPerCoin};
    b.increasesPerStat = {0.25f};  // 1.25 x 2 - 2 = 0.5
    ApplyBonus(b, 1, base, combined);
    EXPECT_EQ(combined.goldGainPerCoin, 3);
}

TEST(BonusApplication, DodgeFromZeroBaseIsExactlyNineteenPerBonus) {
    CarStats base;
    CarStats combined = base;
    Bonus b;
    b.affectedCarStats = {C::DodgeChance};
    b.increasesPerStat = {0.3f};
    ApplyBonus(b, 1, base, combined);
    ApplyBonus(b, 4, base, combined);
    EXPECT_FLOAT_EQ(combined.dodgeChance, 0.38f);
}

// Naming the stat twice applies it twice, each time worked out from 30: 30 + 3 + 3 = 36. Reading
// the running value instead would give 36.3.
TEST(BonusApplication, EveryFormulaReadsTheUnchangedBase) {
    const CarStats base = Base();
    CarStats combined = base;
    Bonus b;
    b.affectedCarStats = {C::TopSpeed, C::TopSpeed};
    b.increasesPerStat = {0.1f, 0.1f};
    ApplyBonus(b, 1, base, combined);
    EXPECT_NEAR(combined.topSpeed, 36, 1e-4f) << "two +10 % of the base, not compounded on each other";
}

TEST(HumanStats, SkillsThenAbilitiesThenPartsAndTheLastOverwriteWins) {
    const CarStats base = Base();
    PassiveSkill speed;
    speed.affectedCarStats = {C::TopSpeed, C::ExtraAbility};
    speed.increasesPerStat = {0.1f, 1};
    PassiveSkill unused;
    // Paired with level 0 in the call below, so its full +100 % must leave maxHP at 100.
    unused.affectedCarStats = {C::MaxHP};
    unused.increasesPerStat = {1};
    Ability poison;
    poison.id = AbilityId::Poison;
    poison.duration = 3;
    poison.affectedCarStats = {C::PoisonDamage};
    poison.increasesPerStat = {9};
    Ability extraOff;  // an ability naming ExtraAbility at level 0 undoes the skill's
    extraOff.id = AbilityId::HPBoost;
    extraOff.affectedCarStats = {C::ExtraAbility, C::MaxHP};
    extraOff.increasesPerStat = {1, 0.5f};
    // HPBoost gets no entry, so that ability counts as level 0. It is still applied, which is how
    // it clears the flag set by the skill.
    engine::OrderedMap<AbilityId, int> levels;
    levels[AbilityId::Poison] = 2;
    TuningPartData wings;
    wings.id = static_cast<int>(TuningPartId::Wings);
    wings.affectedCarStats = {C::TopSpeed};
    wings.increasesPerStat = {0.1f};
    // Left out of the installed parts below. It has to be skipped outright: applied at level 0,
    // the pick-up formula would still add 2 and give 5 instead of 3.
    TuningPartData magnet;
    magnet.id = static_cast<int>(TuningPartId::Magnet);
    magnet.affectedCarStats = {C::PickUpRadius};
    magnet.increasesPerStat = {1};

    // Skill levels match the skills by index, while ability and part levels are looked up by id.
    // The part data comes last and may hold parts that are not installed, in any order.
    const CarStats c = HumanVehicleStatsProcessor::Combine(
        base, {speed, unused}, {2, 0}, {poison, extraOff}, levels, {{TuningPartId::Wings, 1}}, {magnet, wings});
    // The skill at level 2 adds 30 x 0.21 = 6.3 and the wings at level 1 add 3, both taken from
    // the base of 30, for 39.3.
    EXPECT_NEAR(c.topSpeed, 30 + 30 * 0.21f + 3, 1e-3f);
    EXPECT_FLOAT_EQ(c.maxHP, 100) << "level-0 skill and an ability without a level add nothing";
    EXPECT_FALSE(c.extraAbility);
    EXPECT_FLOAT_EQ(c.poisonDamage.first, 3);
    EXPECT_FLOAT_EQ(c.poisonDamage.second, 9);
    EXPECT_FLOAT_EQ(c.pickUpRadius, 3) << "a part that is not installed gives nothing";
}

// The row fields are id, health, top speed and acceleration. Two rows share an id and differ in
// all three numbers, so a lookup that stopped at the first match would fail on each of them.
TEST(EnemyStatsTable, TheLaterOfTwoMatchingRowsWins) {
    const std::vector<EnemyStats> table = {
        {"EnemyCar", 40, 27, 400000}, {"EnemyCopter", 60, 28, 0}, {"EnemyCar", 50, 25, 300000}};
    const CarStats s = AIVehicleStatsProcessor::FromTable(table, "EnemyCar");
    EXPECT_FLOAT_EQ(s.maxHP, 50);
    EXPECT_FLOAT_EQ(s.topSpeed, 25);
    EXPECT_FLOAT_EQ(s.acceleration, 300000);
    EXPECT_FLOAT_EQ(s.tyreFriction, 1.2f) << "everything else keeps its default";
    EXPECT_EQ(s.lives, 1);
    // An id without a row is not an error here; the result simply has no health.
    const CarStats none = AIVehicleStatsProcessor::FromTable(table, "Unknown");
    EXPECT_FLOAT_EQ(none.maxHP, 0);
}

// A pooled enemy asks for its stats each time it is handed out; the table it keeps from one time
// to the next must follow the remote value as it changes, and two cars must not share a stale one.
class EnemyStatsRemote : public testing_support::WorldFixture {
protected:
    // Replaces the whole remote list with this one entry. Both value slots hold the same text, so
    // the outcome does not depend on which of them is read.
    static void SetEnemyTable(const std::string& json) {
        RemoteManager::dataFetched = true;
        RemoteManager::Instance().remoteObjects = {{AIVehicleStatsProcessor::c_enemyStatsKey, json, json}};
    }
};

TEST_F(EnemyStatsRemote, EachAskFollowsTheRemoteTableInForce) {
    const std::string weak = R"([{"vehicleId":"EnemyCar","maxHealth":40,"topSpeed":27,"acceleration":400000}])";
    const std::string strong = R"([{"vehicleId":"EnemyCar","maxHealth":90,"topSpeed":31,"acceleration":500000}])";
    auto* first = engine::GameObject::Create("First")->AddComponent<AIVehicleStatsProcessor>();
    auto* second = engine::GameObject::Create("Second")->AddComponent<AIVehicleStatsProcessor>();
    struct Ask {
        const std::string* table;
        AIVehicleStatsProcessor* processor;
        float maxHP;
    };
    // The order is what matters. The repeated weak ask covers an unchanged table, and the switch
    // to strong must refresh the first processor. In the last ask the first processor last saw
    // strong, while the second has since read weak; a table kept without checking the value in
    // force would answer 90 instead of 40.
    const Ask asks[] = {{&weak, first, 40}, {&weak, first, 40}, {&strong, first, 90},
                        {&strong, second, 90}, {&weak, second, 40}, {&weak, first, 40}};
    int n = 0;
    for (const Ask& a : asks) {
        SetEnemyTable(*a.table);
        const std::optional<CarStats> stats = a.processor->CalculateCarStats("EnemyCar");
        ASSERT_TRUE(stats.has_value()) << "ask " << n;
        EXPECT_FLOAT_EQ(stats->maxHP, a.maxHP) << "ask " << n;
        ++n;
    }
}

// Index 4 at distance 0 scores 5, so index 5 must stay above that even at 999. Distance therefore
// ranks cars at the same waypoint but cannot outweigh a waypoint.
TEST(WaypointScore, LaterWaypointsAndCloserCarsScoreHigher) {
    EXPECT_FLOAT_EQ(VehicleController::CalculateWaypointScore(4, 0), 5);
    EXPECT_GT(VehicleController::CalculateWaypointScore(5, 999), VehicleController::CalculateWaypointScore(4, 0));
    EXPECT_GT(VehicleController::CalculateWaypointScore(4, 2), VehicleController::CalculateWaypointScore(4, 10));
}

}  // namespace
