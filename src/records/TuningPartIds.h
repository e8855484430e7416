#pragma once
// Which tuning part, and which slot of the car it sits in. Saved by member name in enum-keyed
// maps and by number elsewhere, so the numbers never change.

#include "platform/EnumNames.h"

namespace OrvaneRumblow {

enum class TuningPartId : int {
    None = 0,
    MachineGun = 1,
    Magnet = 2,
    WinterTyres = 3,
    Wings = 4,
    CoinBoost = 5,
    FuelBoost = 6,
    AIBasicTurret = 7,
};

constexpr auto EnumNameTable(TuningPartId) {
    using T = TuningPartId;
    return engine::EnumTable<T, 8>{{{T::None, "None"},
                                    {T::MachineGun, "MachineGun"},
                                    {T::Magnet, "Magnet"},
                                    {T::WinterTyres, "WinterTyres"},
                                    {T::Wings, "Wings"},
                                    {T::CoinBoost, "CoinBoost"},
                                    {T::FuelBoost, "FuelBoost"},
                                    {T::AIBasicTurret, "AIBasicTurret"}}};
}

enum class TuningPartSlotId : int { Back = 0, Front = 1, Side = 2, Body = 3, Roof = 4, Tyres = 5 };

constexpr auto EnumNameTable(TuningPartSlotId) {
    using S = TuningPartSlotId;
    return engine::EnumTable<S, 6>{{{S::Back, "Back"},
                                    {S::Front, "Front"},
                                    {S::Side, "Side"},
                                    {S::Body, "Body"},
                                    {S::Roof, "Roof"},
                                    {S::Tyres, "Tyres"}}};
}

}  // namespace OrvaneRumblow
