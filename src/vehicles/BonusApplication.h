#pragma once
// How one upgrade bonus at a level raises a car's combined stats. Every change reads the
// unchanged base record, so only the overwritten fields (ice, poison, extra ability) depend on
// the order in which bonuses are applied: the last one wins.

#include "records/Ability.h"
#include "records/CarStats.h"

namespace OrvaneRumblow {

/// Applies every (stat, increase) position of `bonus` at `level` to `combined`. `ability` is the
/// bonus itself when it is an ability (ice and poison bonuses take their duration from it).
void ApplyBonus(const Bonus& bonus, int level, const CarStats& base, CarStats& combined,
                const Ability* ability = nullptr);

}  // namespace OrvaneRumblow
