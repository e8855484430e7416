#pragma once
// One row of the remote weapon table: the damage range, its growth per upgrade level, the gun
// range and the time between bursts.

#include <string>

#include "platform/EnumNames.h"
#include "records/Ability.h"

namespace OrvaneRumblow {

enum class WeaponType : int { melee = 0, ranged = 1 };
constexpr auto EnumNameTable(WeaponType) {
    return engine::EnumTable<WeaponType, 2>{{{WeaponType::melee, "melee"}, {WeaponType::ranged, "ranged"}}};
}

struct WeaponData {
    std::string weaponName;  ///< the weapon id
    Rarity rarity = Rarity::Common;
    float minDamage = 0;
    float maxDamage = 0;
    float increasePerLevel = 0;  ///< fraction both bounds grow per upgrade level, compounded
    int maxLevel = 0;
    WeaponType type = WeaponType::melee;
    float range = 0;       ///< m
    float reloadTime = 0;  ///< s between bursts, before the car's reload multiplier

    /// Uniform in [minDamage, maxDamage].
    [[nodiscard]] float GetRandomDamage() const;

    template <class V>
    void Reflect(V& v) {
        v("weaponName", weaponName);
        v("rarity", rarity);
        v("minDamage", minDamage);
        v("maxDamage", maxDamage);
        v("increasePerLevel", increasePerLevel);
        v("maxLevel", maxLevel);
        v("type", type);
        v("range", range);
        v("reloadTime", reloadTime);
    }
};

}  // namespace OrvaneRumblow
