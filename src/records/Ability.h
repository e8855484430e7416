#pragma once
// Run-scoped upgrades: the ability identifiers and the records shared by abilities, passive
// skills and tuning-part data.

#include <string>
#include <vector>

#include "platform/EnumNames.h"
#include "records/CarStatNames.h"

namespace OrvaneRumblow {

enum class AbilityId : int {
    ExtraBarrel = 0,
    FastLoader = 1,
    AttackBoost = 2,
    Bloodthirst = 3,
    HPBoost = 4,
    DodgeMaster = 5,
    CritMaster = 6,
    EngineShot = 7,
    Poison = 8,
    DiagonalShot = 9,
};

/// Listeners of an ability choice receive this instead of an ability id when the player heals.
inline constexpr int c_healChoice = -1;

constexpr auto EnumNameTable(AbilityId) {
    using A = AbilityId;
    return engine::EnumTable<A, 10>{{{A::ExtraBarrel, "ExtraBarrel"},
                                     {A::FastLoader, "FastLoader"},
                                     {A::AttackBoost, "AttackBoost"},
                                     {A::Bloodthirst, "Bloodthirst"},
                                     {A::HPBoost, "HPBoost"},
                                     {A::DodgeMaster, "DodgeMaster"},
                                     {A::CritMaster, "CritMaster"},
                                     {A::EngineShot, "EngineShot"},
                                     {A::Poison, "Poison"},
                                     {A::DiagonalShot, "DiagonalShot"}}};
}

enum class Rarity : int { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };

constexpr auto EnumNameTable(Rarity) {
    return engine::EnumTable<Rarity, 4>{
        {{Rarity::Common, "Common"}, {Rarity::Rare, "Rare"}, {Rarity::Epic, "Epic"}, {Rarity::Legendary, "Legendary"}}};
}

/// The upgrade record: which stats a bonus raises and by how much per level.
struct Bonus {
    std::string name;
    std::vector<CarStatNames> affectedCarStats;
    std::vector<float> increasesPerStat;  ///< parallel to affectedCarStats
    int maxLevel = 0;

    template <class V>
    void ReflectBonus(V& v) {
        v("name", name);
        v("affectedCarStats", affectedCarStats);
        v("increasesPerStat", increasesPerStat);
        v("maxLevel", maxLevel);
    }
    template <class V>
    void Reflect(V& v) {
        ReflectBonus(v);
    }
};

struct Ability : Bonus {
    AbilityId id = AbilityId::ExtraBarrel;
    float duration = 0;  ///< seconds of the ice or poison effect the ability gives
    std::string description;

    template <class V>
    void Reflect(V& v) {
        v("id", id);
        v("duration", duration);
        v("description", description);
        ReflectBonus(v);
    }
};

}  // namespace OrvaneRumblow
