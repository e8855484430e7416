#pragma once
// The remote weapon table, read by the enemies' weapons (and the ramming spikes).

#include <string>

#include "records/WeaponData.h"

namespace OrvaneRumblow {

/// Looks weapon rows up by id for the enemies' weapons (and the ramming spikes).
class EnemyWeaponInfo {
public:
    static constexpr const char* c_weaponKey = "weapon_stats";
    /// Clears `row`; true with the first row named `weaponId` copied into it.
    static bool GetEnemyWeaponStats(const std::string& weaponId, WeaponData& row);
    /// One hit's damage of an enemy weapon: a roll between the row's bounds, raised by the
    /// current stage's difficulty handicap (read at the hit, so a pooled enemy meets the stage
    /// it is in).
    static float RollDamage(float minDamage, float maxDamage);
};

}  // namespace OrvaneRumblow
