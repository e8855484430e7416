#pragma once
// A passive skill of the remote catalogue; its position in the catalogue is its index in the
// saved skill levels. The price and the player level a purchase needs depend only on how many
// levels the player already owns in all: entry n of each list is for the purchase made with n.

#include <vector>

#include "platform/EnumNames.h"
#include "records/Ability.h"

namespace OrvaneRumblow {

enum class PassiveSkillId : int {
    Acceleration = 0,
    Grip = 1,
    Gold = 2,
    FuelTank = 3,
    TopSpeed = 4,
    DodgeChance = 5,
    ExtraAbility = 6,
    TeamSpeed = 7,
};
constexpr auto EnumNameTable(PassiveSkillId) {
    using P = PassiveSkillId;
    return engine::EnumTable<P, 8>{{{P::Acceleration, "Acceleration"},
                                    {P::Grip, "Grip"},
                                    {P::Gold, "Gold"},
                                    {P::FuelTank, "FuelTank"},
                                    {P::TopSpeed, "TopSpeed"},
                                    {P::DodgeChance, "DodgeChance"},
                                    {P::ExtraAbility, "ExtraAbility"},
                                    {P::TeamSpeed, "TeamSpeed"}}};
}

struct PassiveSkill : Bonus {
    PassiveSkillId id = PassiveSkillId::Acceleration;
    Rarity rarity = Rarity::Common;

    template <class V>
    void Reflect(V& v) {
        ReflectBonus(v);
        v("id", id);
        v("rarity", rarity);
    }
};

/// Coins each passive-skill purchase costs, by the total level owned before it.
struct PassiveSkillCosts {
    std::vector<int> costs;

    template <class V>
    void Reflect(V& v) {
        v("costs", costs);
    }
};

/// Player level each passive-skill purchase needs, by the total level owned before it.
struct PassiveLevelGates {
    std::vector<int> levelGates;

    template <class V>
    void Reflect(V& v) {
        v("levelGates", levelGates);
    }
};

}  // namespace OrvaneRumblow
