/*
 * Keeps a vehicle's health from the moment its stats arrive until it is destroyed, along with the
 * dents in its body and the player's fuel. Setting the stats fills health, armour and lives; hits
 * and poison ticks then go through the same damage path, which ends either in a surviving vehicle
 * or in the kill. Observers learn of each step through events, and the player's health is mirrored
 * into the session so that it lasts between stages. Dents and fuel stand apart from this:
 * collisions bend blend shapes, and a once-a-second loop turns distance into fuel used.
 */
#include "vehicles/CarHealth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Collision.h"
#include "session/GlobalObjectPool.h"
#include "session/SessionData.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

void CarHealth::Awake() {
    _raceCoordinator = engine::InterfaceRef<IVehicleRace>::Find();
    if (auto* r = _renderer.Get()) (void)r->material();  // its own instance, so the flash stays on this car
}

// Clears what a previous life left behind. Health, armour and lives are not touched here: they
// hold their old values until SetCarStats runs.
void CarHealth::OnEnable() {
    _dead = false;
    _fellOffTrack = false;
    _hasTakenDamageFromPlayer = false;
    _poisonTicksLeft = 0;
    _tickDamage = 0;
    _poisonKind = DamageKind::Unknown;
    _poisonName.clear();
    // A vehicle given back in the middle of a hit flash would come out still lit.
    SetFlash(false);
    StartRoutine(PoisonRoutine());
}

void CarHealth::SetCarStats(const CarStats& s) {
    _maxHealth = s.maxHP;
    _armor = s.armor;
    _lives = s.lives;
    _damageReduction = s.damageReduction;
    _extraHeal = s.extraHeal;
    _dodgeChance = s.dodgeChance;
    if (_isHumanPlayer) {
        SessionData& session = SessionData::Instance();
        session.playerMaxHealth = s.maxHP;
        // A negative base means none has been recorded yet, so only the first maximum is kept and
        // later boosts do not move it.
        if (session.playerBaseMaxHealth < 0) session.playerBaseMaxHealth = s.maxHP;
        // The run's first stage (a picked one too) starts on full health.
        if (session.raceData.finishedMiniraces <= session.raceData.startStage - 1) {
            _currentHealth = s.maxHP;
            session.playerHealth = _currentHealth;
        } else {
            // Health carries over between the stages of a run, never above this car's maximum:
            // a boost picked between stages is counted from the first stage's maximum, which
            // passive skills and tuning parts make differ from the base the stats raise.
            _currentHealth = std::min(session.playerHealth, s.maxHP);
            session.playerHealth = _currentHealth;
        }
    } else {
        _currentHealth = s.maxHP;
    }
    // Raised last, so that a bar reading this vehicle finds its health and maximum already set.
    healthBarWanted.Invoke();
}

void CarHealth::QueueText(float amount, bool dodged, bool critical, bool heal, bool engineShot, bool poison) {
    healthTextQueued.Invoke(HealthText{amount, dodged, critical, heal, engineShot, poison});
}

// Returns the health taken, without what the armour absorbed; a dodge or a dead vehicle gives 0,
// and an instant kill gives health and armour together.
float CarHealth::DealDamage(const DamageInfo& hit) {
    if (_dead) return 0;

    float chance = _dodgeChance;
    // The low-health bonus adds to the base chance: 0.1 with an extra 0.2 dodges about three hits
    // in ten.
    if (_currentHealth <= lowHealthTreshold && _agilityExtraDodge > 0) chance += _agilityExtraDodge;
    if (!hit.undodgeable && engine::Random::Range(0.0f, 1.0f) < chance) {
        QueueText(0, true, false, false, false, false);
        return 0;
    }

    // Before the instant kill too, so that kill is credited to the player.
    if (hit.isPlayerDamage) _hasTakenDamageFromPlayer = true;
    if (hit.instaKill) {
        QueueText(0, false, false, false, true, false);
        const float lost = _currentHealth + _armor;
        Kill(false, hit.source, lost);
        return lost;
    }

    // Buffs come after the dodge, so a dodged hit passes none on, but before the armour, so a
    // fully absorbed hit still poisons.
    if (hit.buffs)
        for (const Buff& b : *hit.buffs) {
            if (auto* bc = _buffController.Get()) bc->AddBuff(b);
            if (b.id == BuffId::Poison) AddPoison(b, hit.source);
        }

    // The reduction is a fraction: at 0.25, a hit of 40 arrives as 30.
    const float d = hit.damage - _damageReduction * hit.damage;
    float loss = 0;
    const float armorBefore = _armor, healthBefore = _currentHealth;
    // Armour is used up before health: 20 armour against 30 leaves no armour and costs 10 health,
    // while 50 armour against 30 keeps 20 and costs none.
    if (_armor > d) {
        _armor -= d;
    } else {
        loss = d - _armor;
        _armor = 0;
    }
    // What observers count: the armour and the health there were to lose, not the overkill.
    const float taken = (armorBefore - _armor) + std::clamp(loss, 0.0f, std::max(0.0f, healthBefore));
    _currentHealth -= loss;
    if (_isHumanPlayer) SessionData::Instance().playerHealth = _currentHealth;

    healthShown.Invoke();
    QueueText(loss, false, hit.criticalHit, false, false, !hit.criticalHit && hit.poisonDamage);
    damageFlashed.Invoke();
    if (gameObject().activeInHierarchy()) StartRoutine(BodyFlash());

    // The last life is not a spare one: with 2 lives the first hit to reach zero is survived and
    // the next one kills.
    const bool spareLife = _currentHealth <= 0 && _lives > 1;
    if (_currentHealth > 0 || spareLife) {
        if (taken > 0) damageTaken.Invoke(*this, DamageTaken{taken, hit.source, false});
        // A spare life: the vehicle stays alive where its health is; the next hit that leaves it
        // at or below zero uses the next one.
        if (spareLife) --_lives;
        return loss;
    }
    // Kill raises damageTaken itself, marked fatal, which is why the branch above raises it only
    // for survivors.
    Kill(false, hit.source, taken);
    return loss;
}

void CarHealth::AddPoison(const Buff& poison, const DamageSource& source) {
    _poisonKind = source.kind;
    _poisonName.assign(source.name);
    // Only whole ticks count, and at least one: 5 s at a 2 s tick gives 2 ticks, so an amount of
    // 10 deals 5 on each.
    const int ticks = std::max(static_cast<int>(poison.duration / _poisonTick), 1);
    _tickDamage = poison.buffAmount / static_cast<float>(ticks);
    // A new poison replaces the tick damage but never shortens the count: with 6 ticks left, a
    // fresh poison of 3 ticks runs for 6 at its own damage.
    _poisonTicksLeft = std::max(_poisonTicksLeft, ticks);
}

engine::Routine CarHealth::PoisonRoutine() {
    for (;;) {
        if (_poisonTicksLeft > 0) {
            // The tick carries no buffs, so it cannot renew the poison, and it skips the dodge
            // roll. Armour and damage reduction still apply to it.
            DealDamage({.damage = _tickDamage,
                        .undodgeable = true,
                        .poisonDamage = true,
                        .source = {_poisonKind, _poisonName}});
            --_poisonTicksLeft;
            co_await engine::WaitRealSeconds(_poisonTick);
        } else {
            co_await engine::NextFrame();
        }
    }
}

void CarHealth::SetFlash(bool on) {
    // Made once: the name is too long to fit inside a string, and every hit flashes twice.
    static const std::string keyword = c_flashKeyword;
    if (auto* r = _renderer.Get()) {
        if (on)
            r->material().EnableKeyword(keyword);
        else
            r->material().DisableKeyword(keyword);
    }
}

engine::Routine CarHealth::BodyFlash() {
    SetFlash(true);
    co_await engine::WaitSeconds(0.2f);
    SetFlash(false);
}

void CarHealth::Heal(float amountToHeal) {
    if (_dead) return;
    const bool wasBelowMax = _currentHealth < _maxHealth;
    // Health can be below zero after a spare life was used, so healing starts from there: -10
    // healed by 30 gives 20.
    _currentHealth = std::clamp(_currentHealth + amountToHeal, 0.0f, _maxHealth);
    if (_isHumanPlayer) SessionData::Instance().playerHealth = _currentHealth;
    if (wasBelowMax) {
        healthShown.Invoke();
        QueueText(amountToHeal, false, false, true, false, false);
    }
}

void CarHealth::Kill(bool fellOffTrack, const DamageSource& source) { Kill(fellOffTrack, source, 0); }

void CarHealth::Kill(bool fellOffTrack, const DamageSource& source, float lost) {
    // Remembered before _dead is set, so a repeated call does not report damageTaken or
    // vehicleKilled again, nor change how the vehicle died.
    const bool wasAlive = !_dead;
    if (wasAlive) damageTaken.Invoke(*this, DamageTaken{lost, source, true});
    if (_isHumanPlayer) humanPlayerDied.Invoke();
    const engine::Vector3 at = transform().position();
    const bool pools = GlobalObjectPool::HasInstance();
    if (fellOffTrack && _deathEffectAfterFalling.valid()) {
        engine::Instantiate(_deathEffectAfterFalling, at, engine::Quaternion(1, 0, 0, 0));
    } else if (pools && GlobalObjectPool::Instance().HasPool(_deathEffectPool)) {
        if (engine::GameObject* fx = GlobalObjectPool::Instance().AcquireObject(_deathEffectPool))
            fx->transform().SetPositionAndRotation(at, engine::Quaternion(1, 0, 0, 0));
    }
    if (_destroyedModel.valid())
        engine::Instantiate(_destroyedModel, at + engine::Vec3::up,
                            engine::Quat::FromToRotation(engine::Vec3::forward, transform().forward()));
    if (auto* race = _raceCoordinator.Get())
        if (auto* vehicle = GetComponent<VehicleController>()) race->VehicleDestroyed(*vehicle);
    RemoveHealthBar();
    // Set before vehicleKilled, whose listeners therefore see IsAlive as false; damageTaken was
    // raised while it was still true.
    _dead = true;
    if (wasAlive) _fellOffTrack = fellOffTrack;
    SetFlash(false);
    if (wasAlive) vehicleKilled.Invoke(*this);
    // Every vehicle goes back under the one id; it stays in the pool that made it.
    if (pools && GlobalObjectPool::Instance().HasPool(PoolID::EnemyCarNull))
        GlobalObjectPool::Instance().ReturnObject(PoolID::EnemyCarNull, gameObject());
    else
        gameObject().SetActive(false);
}

void CarHealth::RemoveHealthBar() { healthBarRemoved.Invoke(); }

// ---- dents

void DamageableModel::Awake() {
    _skinnedMeshRenderer = GetComponent<engine::SkinnedMeshRenderer>();
    if (auto* r = _skinnedMeshRenderer.Get(); r && r->sharedMesh()) _blendShapeCount = r->sharedMesh()->blendShapeCount();
    _blendShapeDamageStatuses.assign(static_cast<std::size_t>(_blendShapeCount), 0.0f);
    _collected.reserve(16);
}

void DamageableModel::OnEnable() {
    std::fill(_blendShapeDamageStatuses.begin(), _blendShapeDamageStatuses.end(), 0.0f);
    if (auto* r = _skinnedMeshRenderer.Get())
        for (int j = 0; j < _blendShapeCount; ++j) r->SetBlendShapeWeight(j, 0);
}

void DamageableModel::Start() {
    // A trigger point's index is also its blend shape's index, so unequal counts would let Hit
    // index past the statuses.
    if (_blendShapeCount == 0 || static_cast<int>(_blendShapeTriggerPoints.size()) != _blendShapeCount) _enabled = false;
}

void DamageableModel::Hit(const engine::Collision& collision) {
    if (!_enabled) return;
    _collected.clear();
    for (const engine::ContactPoint& c : collision.contacts)
        for (std::size_t j = 0; j < _blendShapeTriggerPoints.size(); ++j) {
            auto* p = _blendShapeTriggerPoints[j].Get();
            if (!p) continue;
            const engine::Vector3 d = c.point - p->transform().position();
            // A point near several contacts is collected once for each, and so takes a larger
            // share of the dent.
            if (glm::dot(d, d) < _triggerPointRadiusSqr) _collected.push_back(static_cast<int>(j));
        }
    if (_collected.empty()) return;
    const float m = glm::length(collision.impulse);
    const float k = static_cast<float>(_collected.size());
    for (int j : _collected) {
        float& status = _blendShapeDamageStatuses[static_cast<std::size_t>(j)];
        // The impulse is split over the collected entries: 20 at intensity 1 over two entries adds
        // 10 for each. Dents add up over collisions until 100.
        status = std::clamp(status + m * _damageIntensity / k, 0.0f, 100.0f);
        if (auto* r = _skinnedMeshRenderer.Get()) r->SetBlendShapeWeight(j, status);
    }
}

// ---- fuel

void CarFuelTank::SetCarStats(const CarStats& s) {
    _fuelTankSize = s.fuelTankSize;
    _fuelAmount = s.fuelTankSize;
    _refuelAmount = s.fuelTankSize * 0.5f;
    _fuelConsumption = s.fuelConsumption;
}

engine::Routine CarFuelTank::Consume() {
    _lastPosition = transform().position();
    for (;;) {
        co_await engine::WaitRealSeconds(1.0f);
        const engine::Vector3 now = transform().position();
        const float distance = glm::distance(_lastPosition, now);
        // Consumption is per 100 m: 50 m at 8 uses 4. Distance is the straight line between two
        // samples a second apart, so a curve counts slightly short.
        _fuelAmount -= distance * _fuelConsumption / 100.0f;
        _distanceTravelled += distance;
        _lastPosition = now;
    }
}

}  // namespace OrvaneRumblow
