/*
 * Gives each car stat a fixed number and a text name, so that a bonus record can say which stats
 * it raises without referring to the fields of CarStats. A Bonus lists these values in
 * affectedCarStats, with the matching increases at the same positions in increasesPerStat. The
 * enum and the name table below must be kept in step.
 */
#pragma once
// The names with which bonus records address a car's stats.

#include "platform/EnumNames.h"

namespace OrvaneRumblow {

// The numbers are not positions in CarStats: diagonalBarrels follows bulletsPerBurst there, but
// DiagonalBarrels is 35 here and BulletsPerBurst 22. Match a stat to its field by name, never by
// order.
enum class CarStatNames : int {
    Acceleration = 0,
    MaxHP = 1,
    TyreFriction = 2,
    BaseDamage = 3,
    CriticalHitDamage = 4,
    CriticalHitChance = 5,
    FuelTankSize = 6,
    TopSpeed = 7,
    DodgeChance = 8,
    GoldGainPerCoin = 9,
    Armor = 10,
    FuelConsumption = 11,
    BodyMass = 12,
    DamageReduction = 13,
    PickUpRadius = 14,
    CollisionPushForce = 15,
    ReloadTime = 16,  ///< the stat field is reloadTimeMultiplier
    Range = 17,
    LiftForce = 18,
    InstantKillChance = 19,
    Scale = 20,
    // A whole number in CarStats, like BulletsPerBurst, DiagonalBarrels, Lives and
    // GoldGainPerCoin, although bonus increases are floats.
    BulletsPerShot = 21,
    BulletsPerBurst = 22,
    LifeSteal = 23,
    Lives = 24,
    ExtraHeal = 25,
    // The field is a pair, seconds and amount, so a single increase does not say by itself which
    // half it means. PoisonDamage has the same shape.
    IceDamage = 26,
    // A bool in CarStats, as are the other blast and circle entries, Immune and ExtraAbility: such
    // a stat is switched on, not raised by degrees.
    IceBlastDamage = 27,
    PoisonDamage = 28,
    PoisonBlastDamage = 29,
    BlastDamage = 30,
    Immune = 31,
    ExtraAbility = 32,
    PoisonCircleDamage = 33,
    IceCircleDamage = 34,
    DiagonalBarrels = 35,
    DamageMultiplier = 36,
};

// The unnamed parameter only selects this overload among the tables of the other enums; its value
// is not used.
constexpr auto EnumNameTable(CarStatNames) {
    using C = CarStatNames;
    // 37 is the number of rows, for values 0 to 36. A new stat needs an enumerator, a row here and
    // a higher count.
    return engine::EnumTable<C, 37>{{
        {C::Acceleration, "Acceleration"},
        {C::MaxHP, "MaxHP"},
        {C::TyreFriction, "TyreFriction"},
        {C::BaseDamage, "BaseDamage"},
        {C::CriticalHitDamage, "CriticalHitDamage"},
        {C::CriticalHitChance, "CriticalHitChance"},
        {C::FuelTankSize, "FuelTankSize"},
        {C::TopSpeed, "TopSpeed"},
        {C::DodgeChance, "DodgeChance"},
        {C::GoldGainPerCoin, "GoldGainPerCoin"},
        {C::Armor, "Armor"},
        {C::FuelConsumption, "FuelConsumption"},
        {C::BodyMass, "BodyMass"},
        {C::DamageReduction, "DamageReduction"},
        {C::PickUpRadius, "PickUpRadius"},
        {C::CollisionPushForce, "CollisionPushForce"},
        {C::ReloadTime, "ReloadTime"},
        {C::Range, "Range"},
        {C::LiftForce, "LiftForce"},
        {C::InstantKillChance, "InstantKillChance"},
        {C::Scale, "Scale"},
        {C::BulletsPerShot, "BulletsPerShot"},
        {C::BulletsPerBurst, "BulletsPerBurst"},
        {C::LifeSteal, "LifeSteal"},
        {C::Lives, "Lives"},
        {C::ExtraHeal, "ExtraHeal"},
        {C::IceDamage, "IceDamage"},
        {C::IceBlastDamage, "IceBlastDamage"},
        {C::PoisonDamage, "PoisonDamage"},
        {C::PoisonBlastDamage, "PoisonBlastDamage"},
        {C::BlastDamage, "BlastDamage"},
        {C::Immune, "Immune"},
        {C::ExtraAbility, "ExtraAbility"},
        {C::PoisonCircleDamage, "PoisonCircleDamage"},
        {C::IceCircleDamage, "IceCircleDamage"},
        {C::DiagonalBarrels, "DiagonalBarrels"},
        {C::DamageMultiplier, "DamageMultiplier"},
    }};
}

}  // namespace OrvaneRumblow
