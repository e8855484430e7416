/*
 * Numbers the object pools that different systems share and pairs each number with its name as
 * text. The enum and the name table below it describe the same thirteen pools, so the two have to
 * be changed together.
 */
#pragma once
// The shared pools of the global object pool.

#include <cstdint>

#include "platform/EnumNames.h"

namespace OrvaneRumblow {

// Values run from 1 to 13 without a gap, so 0 names no pool and a zeroed id matches none of them.
enum class PoolID : std::int32_t {
    StandardCannonball = 1,
    PopcornCannonball = 2,
    HealthBar = 3,
    DamageText = 4,
    CarExplosionRegular = 5,
    CarExplosionSmall = 6,
    CannonBallHitEffect = 7,
    /// Also the id every enemy car is given back under, whichever pool made it.
    EnemyCarNull = 8,
    CopterExplosion = 9,
    EnemyCarPopcorn = 10,
    EnemyCarSpiky = 11,
    EnemyCarBackCannon = 12,
    EnemyCopter = 13,
};
constexpr auto EnumNameTable(PoolID) {
    using P = PoolID;
    // The 13 is the row count. A new pool needs its own row and a larger count here.
    return engine::EnumTable<P, 13>{{{P::StandardCannonball, "StandardCannonball"},
                                     {P::PopcornCannonball, "PopcornCannonball"},
                                     {P::HealthBar, "HealthBar"},
                                     {P::DamageText, "DamageText"},
                                     {P::CarExplosionRegular, "CarExplosionRegular"},
                                     {P::CarExplosionSmall, "CarExplosionSmall"},
                                     {P::CannonBallHitEffect, "CannonBallHitEffect"},
                                     {P::EnemyCarNull, "EnemyCarNull"},
                                     {P::CopterExplosion, "CopterExplosion"},
                                     {P::EnemyCarPopcorn, "EnemyCarPopcorn"},
                                     {P::EnemyCarSpiky, "EnemyCarSpiky"},
                                     {P::EnemyCarBackCannon, "EnemyCarBackCannon"},
                                     {P::EnemyCopter, "EnemyCopter"}}};
}

}  // namespace OrvaneRumblow
