/*
 * Folds one upgrade bonus into a car's combined stats by walking its stat and increase lists in
 * step and choosing a rule by stat. Most stats compound the increase over the levels and add the
 * gain on the base value, so several bonuses on one stat add up. Reload time and the damage
 * multiplier are scaled in place instead, shot and barrel counts grow by whole steps per level,
 * and the ice, poison and extra-ability fields are simply assigned.
 */
#include "vehicles/BonusApplication.h"

#include <cmath>
#include <cstddef>

#include "platform/math/Mathf.h"

namespace OrvaneRumblow {

namespace {

// The growth factor after `level` compounded steps: 0.1 at level 2 gives 1.1² = 1.21. Level 0
// gives 1, which leaves a compounded stat unchanged.
float Grow(float inc, int level) { return std::pow(1.0f + inc, static_cast<float>(level)); }

// Adds only the gain over the base: 100 with 0.1 at level 2 adds 21. A second such bonus adds
// another 21, giving 142 rather than 146.41.
void Compound(float& combined, float base, float inc, int level) { combined += base * Grow(inc, level) - base; }

int RoundedSteps(float inc) { return static_cast<int>(engine::Mathf::RoundAwayFromZero(inc)); }

}  // namespace

void ApplyBonus(const Bonus& bonus, int level, const CarStats& base, CarStats& combined, const Ability* ability) {
    // The shorter list sets the count, so a stat without an increase, or an increase without a
    // stat, is ignored.
    const std::size_t n = std::min(bonus.affectedCarStats.size(), bonus.increasesPerStat.size());
    for (std::size_t j = 0; j < n; ++j) {
        const float inc = bonus.increasesPerStat[j];
        CarStats& c = combined;
        const CarStats& b = base;
        switch (bonus.affectedCarStats[j]) {
            case CarStatNames::Acceleration: Compound(c.acceleration, b.acceleration, inc, level); break;
            case CarStatNames::MaxHP: Compound(c.maxHP, b.maxHP, inc, level); break;
            case CarStatNames::TyreFriction: Compound(c.tyreFriction, b.tyreFriction, inc, level); break;
            case CarStatNames::BaseDamage: Compound(c.baseDamage, b.baseDamage, inc, level); break;
            case CarStatNames::CriticalHitDamage: Compound(c.criticalHitDamage, b.criticalHitDamage, inc, level); break;
            case CarStatNames::FuelTankSize: Compound(c.fuelTankSize, b.fuelTankSize, inc, level); break;
            case CarStatNames::TopSpeed: Compound(c.topSpeed, b.topSpeed, inc, level); break;
            case CarStatNames::DamageReduction: Compound(c.damageReduction, b.damageReduction, inc, level); break;
            // Linear, not compounded: 0.05 at level 3 adds 0.15, whatever the base chance is.
            case CarStatNames::CriticalHitChance: c.criticalHitChance += inc * static_cast<float>(level); break;
            case CarStatNames::DodgeChance:
                // Any level of a dodge bonus gives a flat 0.19 on top of the compounded base.
                c.dodgeChance += (level != 0 ? 0.19f : 0.0f) + b.dodgeChance * Grow(inc, level) - b.dodgeChance;
                break;
            case CarStatNames::GoldGainPerCoin: {
                // Compounded by level like the other stats: a fixed square would give the whole
                // bonus to a skill at level 0 and nothing more to each level bought.
                const float base = static_cast<float>(b.goldGainPerCoin);
                const float gain = base * Grow(inc, level) - base;
                c.goldGainPerCoin += static_cast<int>(engine::Mathf::RoundAwayFromZero(gain));
                break;
            }
            case CarStatNames::PickUpRadius: c.pickUpRadius += Grow(inc, level) + 1.0f; break;
            // Multiplied onto what earlier bonuses left, so these do compound with each other; a
            // negative increase shortens the reload, -0.1 at level 2 giving a factor of 0.81.
            case CarStatNames::ReloadTime: c.reloadTimeMultiplier *= Grow(inc, level); break;
            // The base chance plays no part: the growth beyond 1 is itself the chance added, 0.21
            // for 0.1 at level 2.
            case CarStatNames::InstantKillChance: c.instantKillChance += Grow(inc, level) - 1.0f; break;
            case CarStatNames::LifeSteal: c.lifeSteal += Grow(inc, level) - 1.0f; break;
            // The increase is made whole before the level multiplies it, so the count stays an
            // integer: 1 at level 3 adds 3.
            case CarStatNames::BulletsPerShot: c.bulletsPerShot += level * RoundedSteps(inc); break;
            case CarStatNames::BulletsPerBurst: c.bulletsPerBurst += level * RoundedSteps(inc); break;
            case CarStatNames::DiagonalBarrels: c.diagonalBarrels += level * RoundedSteps(inc); break;
            case CarStatNames::DamageMultiplier: c.damageMultiplier *= Grow(inc, level); break;
            case CarStatNames::IceDamage:
                if (ability) c.iceDamage = {ability->duration, inc};
                break;
            case CarStatNames::PoisonDamage:
                if (ability) c.poisonDamage = {ability->duration, inc};
                break;
            case CarStatNames::ExtraAbility: c.extraAbility = level > 0; break;
            default: break;
        }
    }
}

}  // namespace OrvaneRumblow
