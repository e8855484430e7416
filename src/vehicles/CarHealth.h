#pragma once
// A vehicle's health, armour pool, lives, dodge and damage reduction; poison ticks, the hit
// flash, and destruction. What the floating health bar shows is raised as events, for the HUD's
// bar to follow.

#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/InterfaceRef.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/render/Rendering.h"
#include "records/CarStats.h"
#include "records/IDamageable.h"
#include "records/IVehicleRace.h"
#include "records/PoolID.h"
#include "vehicles/BuffController.h"

namespace OrvaneRumblow {

/// A floating number over a vehicle: how much health changed and why.
struct HealthText {
    float amount = 0;
    bool dodged = false;
    bool criticalHit = false;
    bool heal = false;
    bool engineShot = false;
    bool poison = false;
};

/// Health a vehicle lost to one hit, or its end, and what did it.
struct DamageTaken {
    float amount = 0;  ///< health and armour lost (0 for a kill that takes no health, e.g. a fall)
    DamageSource source;
    bool fatal = false;  ///< this ended the vehicle
};

class CarHealth : public engine::Behaviour, public IDamageable {
public:
    static constexpr const char* c_flashKeyword = "OVERRIDE_TEX_COLOR";

    /// Raised when the player's vehicle is destroyed.
    static inline engine::StaticEvent<> humanPlayerDied;
    /// Raised once per death of any vehicle (the player's too), before it leaves for its pool, so
    /// its state can still be read (a kill counter credits kills with hasTakenDamageFromPlayer).
    static inline engine::StaticEvent<CarHealth&> vehicleKilled;
    /// Raised for every hit that cost health or armour and for every death (before
    /// vehicleKilled), with what dealt it, for observers that keep count; the source's name is
    /// valid only during the call.
    static inline engine::StaticEvent<CarHealth&, const DamageTaken&> damageTaken;

    // What a health bar over this vehicle shows, raised at the moments the bar must change.
    /// The stats were set: a bar shows the vehicle from now on.
    engine::Event<> healthBarWanted;
    /// Current or maximum health changed in a way the bar shows.
    engine::Event<> healthShown;
    /// A floating number rises from the bar.
    engine::Event<const HealthText&> healthTextQueued;
    /// A hit that cost health: the bar flashes.
    engine::Event<> damageFlashed;
    /// The vehicle is done with its bar (destroyed, or fallen and about to be reset).
    engine::Event<> healthBarRemoved;

    // --- template values
    engine::Ref<BuffController> _buffController;
    PoolID _deathEffectPool = PoolID::CarExplosionRegular;
    engine::Template _deathEffectAfterFalling;  ///< may be invalid
    engine::Template _destroyedModel;           ///< may be invalid
    engine::Ref<engine::MeshRenderer> _renderer;
    float _agilityExtraDodge = 0;  ///< extra dodge chance at low health
    float lowHealthTreshold = 0;   ///< health at or below which the extra applies
    float _poisonTick = 1;         ///< s of real time between poison ticks

    void SetCarStats(const CarStats& combinedStats);
    float DealDamage(const DamageInfo& hit) override;
    [[nodiscard]] float GetCurrentHitPoints() const override { return _currentHealth + _armor; }
    [[nodiscard]] float GetMaxHealth() const override { return _maxHealth; }
    [[nodiscard]] bool IsLifeStealTarget() const override { return true; }
    [[nodiscard]] bool CanBeHeadShot() const override { return !_hasTakenDamageFromPlayer; }
    [[nodiscard]] bool IsAlive() const override { return !_dead; }
    void Heal(float amountToHeal);
    /// Ends the vehicle; `source` says what did (told to damageTaken).
    void Kill(bool fellOffTrack, const DamageSource& source = {});
    void RemoveHealthBar();
    void SetPlayerType(bool isHuman) { _isHumanPlayer = isHuman; }
    [[nodiscard]] bool IsHumanPlayer() const { return _isHumanPlayer; }
    /// True once the player's weapons have hit this vehicle since it was last enabled.
    [[nodiscard]] bool hasTakenDamageFromPlayer() const { return _hasTakenDamageFromPlayer; }
    /// True when its last death was falling off the track (or lying off it too long).
    [[nodiscard]] bool fellOffTrack() const { return _fellOffTrack; }

    [[nodiscard]] float currentHealth() const { return _currentHealth; }
    [[nodiscard]] float armor() const { return _armor; }
    [[nodiscard]] int lives() const { return _lives; }
    [[nodiscard]] int poisonTicksLeft() const { return _poisonTicksLeft; }
    [[nodiscard]] float tickDamage() const { return _tickDamage; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void AddPoison(const Buff& poison, const DamageSource& source);
    /// Kill, telling observers `lost` health went with the blow that ended the vehicle.
    void Kill(bool fellOffTrack, const DamageSource& source, float lost);
    void QueueText(float amount, bool dodged, bool critical, bool heal, bool engineShot, bool poison);
    engine::Routine PoisonRoutine();
    engine::Routine BodyFlash();
    void SetFlash(bool on);

    engine::InterfaceRef<IVehicleRace> _raceCoordinator;
    float _maxHealth = 0;
    float _armor = 0;
    int _lives = 0;
    float _damageReduction = 0;
    float _extraHeal = 0;
    float _dodgeChance = 0;
    bool _isHumanPlayer = false;
    float _currentHealth = 0;
    bool _dead = false;
    bool _fellOffTrack = false;
    bool _hasTakenDamageFromPlayer = false;
    int _poisonTicksLeft = 0;
    float _tickDamage = 0;
    /// What the poison being ticked came from, so its ticks are told as that source's damage.
    DamageKind _poisonKind = DamageKind::Unknown;
    std::string _poisonName;
};

/// Dents the body mesh where the car collides: one blend shape per trigger point.
class DamageableModel : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> _blendShapeTriggerPoints;
    float _triggerPointRadiusSqr = 1;  ///< m²
    float _damageIntensity = 1;        ///< dent percent per N·s of impulse

    void Hit(const engine::Collision& collision);
    [[nodiscard]] bool modelEnabled() const { return _enabled; }
    [[nodiscard]] const std::vector<float>& statuses() const { return _blendShapeDamageStatuses; }

protected:
    void Awake() override;
    void Start() override;
    /// A car taken again from its pool comes back unbent, as a new one.
    void OnEnable() override;

private:
    engine::Ref<engine::SkinnedMeshRenderer> _skinnedMeshRenderer;
    std::vector<float> _blendShapeDamageStatuses;
    std::vector<int> _collected;
    int _blendShapeCount = 0;
    bool _enabled = true;
};

/// The player's fuel. Nothing reads the level yet: an empty tank does not stop the car.
class CarFuelTank : public engine::Behaviour {
public:
    void SetCarStats(const CarStats& combinedStats);
    void Refuel() { _fuelAmount = std::min(_fuelTankSize, _fuelAmount + _refuelAmount); }
    [[nodiscard]] float fuelAmount() const { return _fuelAmount; }
    [[nodiscard]] float distanceTravelled() const { return _distanceTravelled; }

protected:
    void Start() override { StartRoutine(Consume()); }

private:
    engine::Routine Consume();

    float _fuelTankSize = 0;
    float _fuelConsumption = 0;  ///< fuel per 100 m
    float _fuelAmount = 0;
    float _refuelAmount = 0;
    float _distanceTravelled = 0;  ///< m
    engine::Vector3 _lastPosition{0, 0, 0};
};

}  // namespace OrvaneRumblow
