#pragma once
// The firing mechanism every gun shares: a fire rate in shots per minute, bursts with a cooldown
// between them, several bullets per shot with random deviation, optional ammunition, and three
// notifications the gun's owner listens to. GunHitScan casts a ray per bullet; GunPhysics
// launches a bullet object.

#include <functional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"

namespace OrvaneRumblow {

/// A bullet object fired by a GunPhysics; its owner reads and writes the damage it carries.
class BulletBase : public engine::Behaviour {
public:
    float launchForce = 0;  ///< N·s of the launch impulse
    [[nodiscard]] float Damage() const { return _damage; }
    void SetDamage(float value) { _damage = value; }

private:
    float _damage = 0;
};

class GunBase : public engine::Behaviour {
public:
    using ShotEvent = engine::Event<engine::Transform*, engine::Transform*, engine::Vector3, BulletBase*>;
    using HitEvent = engine::Event<const engine::RaycastHit&, engine::Vector3>;

    // --- template values
    bool _2D = false;  ///< the gun points along its right axis; deviation has no y part
    bool _consumeAmmoByBurst = false;
    bool _infiniteAmmo = false;
    bool _autoFire = false;
    engine::Ref<engine::GameObject> _bulletSpawnPoint;
    engine::Ref<engine::GameObject> _muzzleEffectPosition;
    engine::Ref<engine::GameObject> _gunTransform;
    engine::Ref<engine::ParticleSystem> _shellParticleSystem;
    std::vector<engine::Vector3> _shotDirections;  // one shot's bullets, kept for its storage
    bool _hasShells = false;
    bool _invertGun = false;
    float _fireRate = 60;  ///< shots per minute; 0 or less disables the gun
    int shotsPerBurst = 1;
    float burstCooldown = 2;  ///< s between bursts
    int bulletsPerShot = 1;
    float range = 100;          ///< m, ray length of hit-scan guns
    float _maxDeviation = 0;    ///< per-axis random offset added to the unit direction
    float _cooldownBetweenShots = 0.075f;  ///< s
    float _bulletSpreadMaxAngle = 0;       ///< degrees; kept for the templates, nothing reads it
    int _ammoCount = 0;

    void SetFireRate(float shotsPerMinute);
    void AutoFire(bool value);
    [[nodiscard]] bool IsAutoFiring() const { return _autoFire; }
    void TriggerPull();
    void TriggerRelease() { _shooting = false; }
    void LoadMoreAmmo(int count) { _ammoCount += count; }
    [[nodiscard]] int GetAmmoCount() const { return _ammoCount; }
    [[nodiscard]] bool IsShooting() const { return _shooting; }
    [[nodiscard]] float FireRate() const { return _fireRate; }
    [[nodiscard]] float CooldownBetweenShots() const { return _cooldownBetweenShots; }

    /// Raised before each shot.
    engine::Event<> BeforeGunShot;
    /// (bullet spawn point, muzzle effect point, shooting direction, bullet or null), per bullet.
    ShotEvent GunShot;
    /// (ray hit, shooting direction), per ray hit.
    HitEvent GunHitSomething;

    /// Fires one bullet along `dir` (unit).
    virtual void Shoot(const engine::Vector3& dir);
    virtual void OnGunHitSomething(const engine::RaycastHit& hit, const engine::Vector3& dir);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    /// The plain gun derives its shot cooldown from the template fire rate; the concrete guns
    /// keep the default until SetFireRate.
    virtual bool DerivesCooldownAtCreation() const { return true; }

    [[nodiscard]] engine::Transform* SpawnTransform() const;
    [[nodiscard]] engine::Transform* MuzzleTransform() const;

private:
    void FireShot();

    bool _shooting = false;
    float _lastShotFireTime = 0;  ///< s since scene load
    int _burstShotCount = 0;
    bool _inBurstCooldown = false;
};

class GunHitScan : public GunBase {
public:
    std::vector<std::string> _layersToHit;
    void Shoot(const engine::Vector3& dir) override;
    [[nodiscard]] engine::LayerMask layerMask() const { return _layerMask; }

protected:
    void Awake() override;
    bool DerivesCooldownAtCreation() const override { return false; }

private:
    engine::LayerMask _layerMask;
};

class GunPhysics : public GunBase {
public:
    engine::Template _bulletTemplate;
    void SetBulletRequestDelegate(std::function<engine::GameObject*()> request) {
        _bulletRequestDelegate = std::move(request);
    }
    void Shoot(const engine::Vector3& dir) override;

protected:
    bool DerivesCooldownAtCreation() const override { return false; }

private:
    std::function<engine::GameObject*()> _bulletRequestDelegate;
};

}  // namespace OrvaneRumblow
