#pragma once
// The damage side of the player's weapon: a tuning part whose damage range comes from the weapon
// table scaled by its upgrade level, and which turns a hit into damage using the car's combined
// stats (base damage, multiplier, criticals, instant kills, ice, poison, life steal).
// MeleeWeapon is the contact damage of ramming enemies.

#include <string>
#include <vector>

#include "platform/render/Effects.h"
#include "progression/TuningPart.h"
#include "records/Buff.h"
#include "records/IDamageable.h"
#include "records/IWeaponPart.h"
#include "records/WeaponData.h"

namespace OrvaneRumblow {

class VehicleController;
class CarHealth;

class Weapon : public TuningPart, public IWeaponPart {
public:
    static constexpr const char* c_noWeaponStats = "Set weapon stats to weapon tuning parts before setting carstats";

    // --- template values
    std::string _weaponId;
    // A life-steal particle display the templates carry; no hit triggers it yet.
    engine::Ref<engine::ParticleSystem> _lifestealParticleSystem;
    int _lifestealParticles = 0;
    float _lifestealParticleLifetime = 2;  ///< s
    int _lifestealParticlesPerTrigger = 2;

    void SetWeaponStats(const WeaponData& row) override;
    void SetCarStats(const CarStats& stats) override;
    void DealDamage(IDamageable& damageable, const engine::Vector3& damageablePosition);
    [[nodiscard]] const std::string& GetWeaponId() const override { return _weaponId; }

    [[nodiscard]] const WeaponData& weaponData() const { return _weaponData; }
    [[nodiscard]] const WeaponData& combinedWeaponData() const { return _combinedWeaponData; }
    [[nodiscard]] bool weaponStatsReceived() const { return _weaponStatsReceived; }
    /// The buffs a hit carries, drawn afresh per hit.
    [[nodiscard]] std::vector<Buff> HitEffects() const;

protected:
    void Awake() override;
    [[nodiscard]] VehicleController* vehicleController() const { return _vehicleController.Get(); }

    WeaponData _weaponData;
    WeaponData _combinedWeaponData;
    bool _weaponStatsReceived = false;
    engine::Ref<VehicleController> _vehicleController;
    engine::Ref<CarHealth> _carHealth;
};

class MeleeWeapon : public engine::Behaviour {
public:
    float _minDamage = 0;
    float _maxDamage = 0;
    std::string _weaponId;

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace OrvaneRumblow
