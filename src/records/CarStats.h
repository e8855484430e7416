#pragma once
// A vehicle's combined stats (the player's base record comes from remote settings, enemies get
// a few values from the enemy table) and one row of that enemy table.

#include <string>
#include <utility>

namespace OrvaneRumblow {

struct CarStats {
    float acceleration = 0;        ///< drive force (N per unit of step time) of a grounded car
    float maxHP = 0;
    float tyreFriction = 1.2f;     ///< dynamic friction of the tyre colliders
    float baseDamage = 0;
    float criticalHitDamage = 0;   ///< damage factor of a critical hit
    float criticalHitChance = 0;   ///< 0..1
    float fuelTankSize = 0;
    float topSpeed = 0;            ///< m/s; also the flying speed of helicopters
    float dodgeChance = 0;         ///< 0..1
    int goldGainPerCoin = 0;
    float armor = 0;               ///< absorbs damage until used up
    float fuelConsumption = 0;     ///< fuel per 100 m
    float bodyMass = 0;            ///< kg; carried, not read
    float damageReduction = 0;     ///< fraction of incoming damage removed
    float pickUpRadius = 0;        ///< m
    float collisionPushForce = 0;  ///< carried, not read
    float reloadTimeMultiplier = 0;
    float range = 0;               ///< carried; guns take their range from the weapon table
    float liftForce = 0;           ///< carried, not read
    float instantKillChance = 0;
    float scale = 1;
    int bulletsPerShot = 0;        ///< forward barrels in use, 1..3
    int bulletsPerBurst = 0;
    int diagonalBarrels = 0;       ///< diagonal barrel pairs in use, 0..2
    float lifeSteal = 0;           ///< fraction of max health healed on a killing hit
    int lives = 1;
    float extraHeal = 0;
    std::pair<float, float> iceDamage{0, 0};     ///< seconds, amount
    bool iceBlastDamage = false;
    std::pair<float, float> poisonDamage{0, 0};  ///< seconds, total damage
    bool poisonBlastDamage = false;
    bool blastDamage = false;
    bool immune = false;
    bool extraAbility = false;
    bool poisonCircleDamage = false;
    bool iceCircleDamage = false;
    float damageMultiplier = 1;

    template <class V>
    void Reflect(V& v) {
        v("acceleration", acceleration);
        v("maxHP", maxHP);
        v("tyreFriction", tyreFriction);
        v("baseDamage", baseDamage);
        v("criticalHitDamage", criticalHitDamage);
        v("criticalHitChance", criticalHitChance);
        v("fuelTankSize", fuelTankSize);
        v("topSpeed", topSpeed);
        v("dodgeChance", dodgeChance);
        v("goldGainPerCoin", goldGainPerCoin);
        v("armor", armor);
        v("fuelConsumption", fuelConsumption);
        v("bodyMass", bodyMass);
        v("damageReduction", damageReduction);
        v("pickUpRadius", pickUpRadius);
        v("collisionPushForce", collisionPushForce);
        v("reloadTimeMultiplier", reloadTimeMultiplier);
        v("range", range);
        v("liftForce", liftForce);
        v("instantKillChance", instantKillChance);
        v("scale", scale);
        v("bulletsPerShot", bulletsPerShot);
        v("bulletsPerBurst", bulletsPerBurst);
        v("diagonalBarrels", diagonalBarrels);
        v("lifeSteal", lifeSteal);
        v("lives", lives);
        v("extraHeal", extraHeal);
        v("iceDamage", iceDamage);
        v("iceBlastDamage", iceBlastDamage);
        v("poisonDamage", poisonDamage);
        v("poisonBlastDamage", poisonBlastDamage);
        v("blastDamage", blastDamage);
        v("immune", immune);
        v("extraAbility", extraAbility);
        v("poisonCircleDamage", poisonCircleDamage);
        v("iceCircleDamage", iceCircleDamage);
        v("damageMultiplier", damageMultiplier);
    }
};

/// One row of the remote enemy table.
struct EnemyStats {
    std::string vehicleId;  ///< the enemy's car id string
    float maxHealth = 0;
    float topSpeed = 0;      ///< m/s
    float acceleration = 0;

    template <class V>
    void Reflect(V& v) {
        v("vehicleId", vehicleId);
        v("maxHealth", maxHealth);
        v("topSpeed", topSpeed);
        v("acceleration", acceleration);
    }
};

}  // namespace OrvaneRumblow
