/*
 * Decides frame by frame whether a gun may fire, then turns one shot into one or more bullets.
 * Update checks the burst state, trigger, shot cooldown and ammunition in that order and calls
 * FireShot, which picks the directions and passes each to the virtual Shoot. The base Shoot stamps
 * the time from which both cooldowns are measured, so overrides call it first. Owners act through
 * the events: before the direction is read, and again for each bullet.
 */
#include "weapons/GunBase.h"

#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"

namespace OrvaneRumblow {

using engine::Vector3;

namespace {
float Now() { return engine::Time::timeSinceLevelLoad(); }
}  // namespace

void GunBase::Awake() {
    if (DerivesCooldownAtCreation() && _fireRate > 0) _cooldownBetweenShots = 60.0f / _fireRate;
}

void GunBase::OnEnable() {
    // A freshly enabled gun waits one burst cooldown before its first shot, and a burst its last
    // activation left unfinished is not carried on.
    _inBurstCooldown = true;
    // Counts as a shot, so the burst cooldown runs from the moment of enabling.
    _lastShotFireTime = Now();
    _burstShotCount = 0;
    _shooting = false;
}

// Zero or less stops the gun in Update but keeps the old shot cooldown. A positive rate also makes
// the gun sit out its burst cooldown, measured from the last shot.
void GunBase::SetFireRate(float shotsPerMinute) {
    _fireRate = shotsPerMinute;
    if (_fireRate > 0) {
        _inBurstCooldown = true;
        _cooldownBetweenShots = 60.0f / _fireRate;
    }
}

void GunBase::AutoFire(bool value) {
    _autoFire = value;
    // Needed because Update latches _shooting while auto-fire is on; without the release the gun
    // would go on firing.
    if (!value) TriggerRelease();
}

void GunBase::TriggerPull() {
    if (_fireRate > 0) _shooting = true;
}

engine::Transform* GunBase::SpawnTransform() const {
    return _bulletSpawnPoint ? &_bulletSpawnPoint->transform() : &transform();
}
engine::Transform* GunBase::MuzzleTransform() const {
    return _muzzleEffectPosition ? &_muzzleEffectPosition->transform() : SpawnTransform();
}

// With 3 shots per burst, 0.075 s between shots and a 2 s burst cooldown, shots fall at about 0,
// 0.075 and 0.15 s, and the next burst starts at about 2.15 s, each on the first frame past its
// time.
void GunBase::Update() {
    if (_autoFire) _shooting = true;
    if (_fireRate <= 0) return;
    const bool midBurst = _burstShotCount > 0 && _burstShotCount < shotsPerBurst;
    const float elapsed = Now() - _lastShotFireTime;
    if (_inBurstCooldown) {
        if (elapsed < burstCooldown) return;
        _burstShotCount = 0;
        _inBurstCooldown = false;
    } else if (_burstShotCount >= shotsPerBurst) {
        _inBurstCooldown = true;
        if (elapsed < burstCooldown) return;
        _burstShotCount = 0;
        _inBurstCooldown = false;
    }
    // A burst that has started finishes even when the trigger is released.
    if (!midBurst && !_shooting) return;
    if (elapsed < _cooldownBetweenShots) return;
    if (_consumeAmmoByBurst && _burstShotCount == 0) {
        if (!_infiniteAmmo) {
            // Nothing has changed yet, so the gun tries again next frame and fires as soon as
            // ammunition is loaded. One unit pays for a whole burst; without _consumeAmmoByBurst
            // none is used.
            if (_ammoCount <= 0) return;
            _ammoCount = std::max(0, _ammoCount - 1);
        }
    }
    FireShot();
}

void GunBase::FireShot() {
    // Raised before the direction is read, so a listener that turns the barrel here aims this very
    // shot.
    BeforeGunShot.Invoke();
    ++_burstShotCount;
    const engine::Transform& gun = _gunTransform ? _gunTransform->transform() : transform();
    Vector3 gunDir = _2D ? gun.right() : gun.forward();
    if (_invertGun) gunDir = -gunDir;
    std::vector<Vector3>& dirs = _shotDirections;
    dirs.clear();
    for (int i = 0; i < bulletsPerShot; ++i) {
        // An offset of 0.05 across a unit direction turns the bullet by about 3 degrees.
        Vector3 deviation{engine::Random::Range(-_maxDeviation, _maxDeviation),
                          _2D ? 0.0f : engine::Random::Range(-_maxDeviation, _maxDeviation),
                          engine::Random::Range(-_maxDeviation, _maxDeviation)};
        if (engine::Vec3::SqrMagnitude(deviation) < 1e-12f) deviation = Vector3{0, 0, 0};
        dirs.push_back(engine::Vec3::Normalized(gunDir + deviation));
    }
    // All directions are drawn before the first bullet leaves, so a GunShot listener that turns
    // the gun cannot bend the rest.
    for (std::size_t i = 0; i < dirs.size(); ++i) Shoot(dirs[i]);
}

void GunBase::Shoot(const Vector3& /*dir*/) {
    _lastShotFireTime = Now();
    if (_hasShells && _shellParticleSystem) _shellParticleSystem->Emit(1);
}

void GunBase::OnGunHitSomething(const engine::RaycastHit& hit, const Vector3& dir) { GunHitSomething.Invoke(hit, dir); }

void GunHitScan::Awake() {
    GunBase::Awake();
    _layerMask = engine::LayerMask::Nothing();
    for (const auto& name : _layersToHit) {
        const int layer = engine::LayerMask::NameToLayer(name);
        if (layer >= 0) _layerMask = _layerMask | engine::LayerMask::Of(layer);
    }
}

void GunHitScan::Shoot(const Vector3& dir) {
    GunBase::Shoot(dir);
    engine::Transform* spawn = SpawnTransform();
    GunShot.Invoke(spawn, MuzzleTransform(), dir, nullptr);
    // GunShot has already gone out with a null bullet, so a miss still shows its flash.
    if (auto hit = engine::Physics::Raycast(spawn->position(), dir, range, _layerMask)) OnGunHitSomething(*hit, dir);
}

void GunPhysics::Shoot(const Vector3& dir) {
    GunBase::Shoot(dir);
    engine::Transform* spawn = SpawnTransform();
    engine::GameObject* bullet = nullptr;
    // Once a delegate is set the template is not used, even when the delegate returns null.
    if (_bulletRequestDelegate) {
        bullet = _bulletRequestDelegate();
        if (bullet)
            bullet->transform().SetPositionAndRotation(spawn->position(),
                                                       engine::Quat::FromToRotation(engine::Vec3::forward, dir));
    } else if (_bulletTemplate.valid()) {
        bullet = engine::Instantiate(_bulletTemplate, spawn->position(), engine::kIdentityRotation);
    }
    BulletBase* bulletBase = bullet ? bullet->GetComponent<BulletBase>() : nullptr;
    // Raised even without a bullet, so listeners must accept null. It precedes the impulse, so a
    // launchForce changed by a listener still counts.
    GunShot.Invoke(spawn, MuzzleTransform(), dir, bulletBase);
    if (!bullet) return;
    if (auto* body = bullet->GetComponent<engine::Rigidbody>())
        body->AddForce(dir * (bulletBase ? bulletBase->launchForce : 0.0f), engine::ForceMode::Impulse);
}

}  // namespace OrvaneRumblow
