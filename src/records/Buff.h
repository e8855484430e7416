#pragma once
// A timed effect on a vehicle; what the amount means depends on the id.

#include "platform/EnumNames.h"

namespace OrvaneRumblow {

enum class BuffId : int {
    TurboSlab = 0,         ///< speed and force factor, added to tyre friction
    RubberBand = 1,        ///< top-speed factor
    FreezeShot = 2,        ///< ice amount; only stored and counted down
    CoinBoost = 3,         ///< as TurboSlab
    FuelBoost = 4,         ///< as TurboSlab
    PowerOff = 5,          ///< no drive while active
    Poison = 6,            ///< total poison damage, dealt in ticks
    TopSpeedVariance = 7,  ///< top-speed factor
};
constexpr auto EnumNameTable(BuffId) {
    using B = BuffId;
    return engine::EnumTable<B, 8>{{{B::TurboSlab, "TurboSlab"},
                                    {B::RubberBand, "RubberBand"},
                                    {B::FreezeShot, "FreezeShot"},
                                    {B::CoinBoost, "CoinBoost"},
                                    {B::FuelBoost, "FuelBoost"},
                                    {B::PowerOff, "PowerOff"},
                                    {B::Poison, "Poison"},
                                    {B::TopSpeedVariance, "TopSpeedVariance"}}};
}
inline constexpr int c_buffIdCount = 8;

struct Buff {
    Buff() = default;
    Buff(BuffId id_, float duration_, float buffAmount_) : id(id_), duration(duration_), buffAmount(buffAmount_) {}

    BuffId id = BuffId::TurboSlab;
    float duration = 0;  ///< s remaining
    float buffAmount = 0;
};

}  // namespace OrvaneRumblow
