/*
 * Turns a hit by the player's weapon into damage, buffs and healing, and deals contact damage for
 * ramming enemies. The weapon row must arrive through SetWeaponStats before SetCarStats, which
 * scales the reload time from it. DealDamage then reads the combined row and the car stats afresh
 * for each hit.
 */
#include "weapons/Weapon.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "vehicles/CarHealth.h"
#include "vehicles/VehicleController.h"
#include "weapons/EnemyWeaponInfo.h"

namespace OrvaneRumblow {

void Weapon::Awake() {
    _vehicleController = GetComponentInParent<VehicleController>();
    _carHealth = GetComponentInParent<CarHealth>();
    if (!_carHealth) engine::Log::Error("Could not find CarHealth component");
}

// Growth compounds per level: with increasePerLevel 0.1 at level 2 the factor is 1.21, so a
// minimum damage of 10 becomes 12.1. The combined reload time falls back to the row's own value
// here, so SetCarStats has to follow again.
void Weapon::SetWeaponStats(const WeaponData& row) {
    _weaponData = _combinedWeaponData = row;
    _weaponStatsReceived = true;
    const float growth = std::pow(1.0f + row.increasePerLevel, static_cast<float>(UpgradeLevel));
    _combinedWeaponData.minDamage = row.minDamage * growth;
    _combinedWeaponData.maxDamage = row.maxDamage * growth;
}

void Weapon::SetCarStats(const CarStats& stats) {
    TuningPart::SetCarStats(stats);
    if (!_weaponStatsReceived) {
        engine::Log::Error(c_noWeaponStats);
        return;
    }
    // Scaled from the untouched row, so repeated calls do not compound: 2 s at 0.5 gives 1 s each
    // time.
    _combinedWeaponData.reloadTime = _weaponData.reloadTime * stats.reloadTimeMultiplier;
}

std::vector<Buff> Weapon::HitEffects() const {
    std::vector<Buff> effects;
    if (_carStats.iceDamage.first > 0)
        effects.emplace_back(BuffId::FreezeShot, _carStats.iceDamage.first, _carStats.iceDamage.second);
    // Poison makes its own damage roll, separate from the roll of the hit that carries it.
    if (_carStats.poisonDamage.second > 0)
        effects.emplace_back(BuffId::Poison, _carStats.poisonDamage.first,
                             (_carStats.baseDamage + _combinedWeaponData.GetRandomDamage()) *
                                 _carStats.poisonDamage.second);
    return effects;
}

void Weapon::DealDamage(IDamageable& damageable, const engine::Vector3& /*damageablePosition*/) {
    if (!damageable.IsAlive()) return;
    float damage = (_carStats.baseDamage + _combinedWeaponData.GetRandomDamage()) * _carStats.damageMultiplier;
    bool instantKill = false;
    if (damageable.CanBeHeadShot()) instantKill = engine::Random::Range(0.0f, 1.0f) < _carStats.instantKillChance;
    bool critical = false;
    if (engine::Random::Range(0.0f, 1.0f) < _carStats.criticalHitChance) {
        damage *= _carStats.criticalHitDamage;
        critical = true;
    }
    // Read before the hit, so that taking off the returned loss shows whether this hit killed: 30
    // points less a loss of 30 leaves 0.
    const float hitPoints = damageable.GetCurrentHitPoints();
    // Handed over by pointer to a local, so the list is valid only during the call.
    const std::vector<Buff> effects = HitEffects();
    const float loss = damageable.DealDamage({.damage = damage,
                                              .buffs = &effects,
                                              .instaKill = instantKill,
                                              .criticalHit = critical,
                                              .isPlayerDamage = true,
                                              .source = {DamageKind::PlayerWeapon, _weaponId}});
    // Heals a share of maximum health: 0.05 of 200 gives 10.
    if (hitPoints - loss <= 0 && _carStats.lifeSteal > 0 && damageable.IsLifeStealTarget() && _carHealth)
        _carHealth->Heal(_carStats.lifeSteal * _carHealth->GetMaxHealth());
}

void MeleeWeapon::Awake() {
    WeaponData row;
    // Without a table row the template's damage range stays.
    if (EnemyWeaponInfo::GetEnemyWeaponStats(_weaponId, row)) {
        _minDamage = row.minDamage;
        _maxDamage = row.maxDamage;
    }
}

void MeleeWeapon::OnTriggerEnter(engine::Collider& other) {
    auto* target = other.gameObject().GetComponent<IDamageable>();
    if (!target) target = other.gameObject().GetComponentInParent<IDamageable>();
    if (!target) return;
    target->DealDamage({.damage = EnemyWeaponInfo::RollDamage(_minDamage, _maxDamage),
                        .undodgeable = true,
                        .source = {DamageKind::EnemyWeapon, _weaponId}});
}

}  // namespace OrvaneRumblow
