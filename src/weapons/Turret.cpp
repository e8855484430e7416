/*
 * Aims a barrel at the nearest opponent, keeps the guns firing and shows their shots. Awake
 * collects the guns, and Start subscribes to them and starts the fire routine, plus the target
 * search when auto-aim is on. The search and FixedUpdate share _currentTarget: the first picks it
 * anew at intervals, the second drops it once out of range and turns the barrel. HitScanTurret
 * adds trails, hit effects, damage and pushes on top of the same gun events.
 */
#include "weapons/Turret.h"

#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

using engine::Vector3;

void Turret::Awake() {
    Weapon::Awake();
    // Unset barrels are left out, so a turret may have any subset of them. Without a middle gun,
    // the first one kept in this order supplies GunRange.
    for (const auto& g : {_gunForwardMiddle, _gunForwardRight, _gunForwardLeft, _gunDiagonalLeft1, _gunDiagonalLeft2,
                          _gunDiagonalRight1, _gunDiagonalRight2})
        if (g) _allGuns.push_back(g);
}

void Turret::Start() {
    if (_muzzleEffect.valid()) _muzzleEffectPool.InitializePool(_muzzleEffect, 3, &transform());
    for (auto& g : _allGuns)
        if (g) g->GunShot.Add(this, &Turret::OnGunShot);
    StartRoutine(FireControl());
    if (_autoAim) StartRoutine(TargetSearch());
}

void Turret::SetCarStats(const CarStats& stats) {
    Weapon::SetCarStats(stats);
    for (auto& g : _allGuns) {
        if (!g) continue;
        g->range = _weaponData.range;
        g->shotsPerBurst = stats.bulletsPerBurst;
        g->burstCooldown = _combinedWeaponData.reloadTime;
        g->SetFireRate(c_burstFireRate);
    }
    const auto enable = [](const engine::Ref<GunBase>& g, bool on) {
        if (g) g->SetEnabled(on);
    };
    switch (stats.bulletsPerShot) {
        case 1:
            enable(_gunForwardMiddle, true), enable(_gunForwardLeft, false), enable(_gunForwardRight, false);
            break;
        case 2:
            enable(_gunForwardMiddle, false), enable(_gunForwardLeft, true), enable(_gunForwardRight, true);
            break;
        case 3:
            enable(_gunForwardMiddle, true), enable(_gunForwardLeft, true), enable(_gunForwardRight, true);
            break;
        default:
            break;  // the template's choice stands
    }
    // The value counts pairs, not single barrels: 1 turns on the second left and right guns, 2 or
    // more adds the first pair, making four.
    const int d = stats.diagonalBarrels;
    enable(_gunDiagonalLeft1, d > 1), enable(_gunDiagonalRight1, d > 1);
    enable(_gunDiagonalLeft2, d > 0), enable(_gunDiagonalRight2, d > 0);
}

// With no guns the range is 0, so no vehicle at a distance passes the target search.
float Turret::GunRange() const {
    if (_gunForwardMiddle) return _gunForwardMiddle->range;
    return _allGuns.empty() || !_allGuns.front() ? 0.0f : _allGuns.front()->range;
}

// A turret without a vehicle counts as team 0, so it does not aim at vehicles of that team.
int Turret::TurretTeam() const { return _vehicleController ? _vehicleController->Team : 0; }

engine::Transform* Turret::GetClosestTarget() const {
    // Without a race list the whole scene is searched for vehicles. Both ways fill _candidates,
    // and the choice below does not depend on their order except in a tie.
    if (!_raceList) _raceList = engine::InterfaceRef<IRaceVehicleList>::Find();
    if (const IRaceVehicleList* list = _raceList.Get())
        list->GetOrderedVehiclesInto(_candidates);
    else
        _candidates = engine::FindObjectsOfType<VehicleController>();
    const std::vector<VehicleController*>& vehicles = _candidates;
    const int team = TurretTeam();
    const Vector3 origin = barrel().position();
    // The cone is measured from the car's heading rather than the barrel's, so a barrel already
    // turned aside does not carry the search area with it.
    const Vector3 ahead = _vehicleController ? _vehicleController->transform().forward() : transform().forward();
    const float range = GunRange();
    engine::Transform* best = nullptr;
    float bestSqr = 0;
    for (VehicleController* v : vehicles) {
        if (!v || v->Team == team) continue;
        const Vector3 d = v->transform().position() - origin;
        const float sqr = engine::Vec3::SqrMagnitude(d);
        // Squares are compared to save a root: with a range of 30, a car 20 away passes as 400
        // against 900.
        if (sqr > range * range) continue;
        // _maxAngle is taken to each side, so 45 covers a cone 90° wide.
        if (engine::Vec3::Angle(ahead, d) > _maxAngle) continue;
        if (!best || sqr < bestSqr) {
            best = &v->transform();
            bestSqr = sqr;
        }
    }
    return best;
}

engine::Routine Turret::TargetSearch() {
    for (;;) {
        engine::Transform* t = GetClosestTarget();
        _currentTarget = t ? &t->gameObject() : nullptr;
        // Both branches wait, so even an interval of zero gives control back once per round of
        // this endless loop.
        if (_checkForClosestTargetInterval > 0.017f)
            co_await engine::WaitSeconds(_checkForClosestTargetInterval);
        else
            co_await engine::NextFrame();
    }
}

void Turret::FixedUpdate() {
    if (!_autoAim) return;
    const float range = GunRange();
    // A target can drive out of range between two searches, so it is dropped here and a new one
    // sought in the same step. The angle is not tested again, so a target outside the cone is kept
    // until the next search.
    if (_currentTarget &&
        engine::Vec3::SqrMagnitude(_currentTarget->transform().position() - barrel().position()) > range * range)
        _currentTarget = nullptr;
    if (!_currentTarget) {
        engine::Transform* t = GetClosestTarget();
        _currentTarget = t ? &t->gameObject() : nullptr;
    }
    engine::Transform& b = barrel();
    if (!_currentTarget) {
        b.SetLocalRotation(_originalBarrelRotation);
        return;
    }
    const Vector3 toTarget = _currentTarget->transform().position() - b.position();
    // A target right at the barrel gives no direction to turn to, so the rotation stays.
    if (engine::Vec3::SqrMagnitude(toTarget) < 1e-8f) return;
    // The turn from the present forward to the target is in world space and so goes on the left of
    // the world rotation. It is made in full in one step, with no turning speed.
    b.SetRotation(engine::Quat::FromToRotation(b.forward(), toTarget) * b.rotation());
}

void Turret::SetAutoFire(bool value) {
    for (auto& g : _allGuns)
        if (g) g->AutoFire(value);
}

// Holds fire for the start delay in real time, then decides anew each frame. With
// _onlyShootWhileIdle set, the guns stop as soon as the car steers and start again after a short
// pause.
engine::Routine Turret::FireControl() {
    co_await engine::WaitRealSeconds(c_fireControlStartDelay);
    for (;;) {
        if (!_onlyShootWhileIdle) {
            SetAutoFire(true);
        } else {
            const auto steering = [this] {
                const InputData in = _vehicleController ? _vehicleController->GetInput() : InputData{};
                return in.leftDown || in.rightDown;
            };
            if (steering()) {
                SetAutoFire(false);
            } else if (!(_gunForwardMiddle && _gunForwardMiddle->IsAutoFiring())) {
                // Steering is read again after the wait, so a turn begun during that tenth of a
                // second keeps the guns silent.
                co_await engine::WaitSeconds(0.1f);
                SetAutoFire(!steering());
            }
        }
        co_await engine::NextFrame();
    }
}

void Turret::OnGunShot(engine::Transform* /*bulletSpawn*/, engine::Transform* muzzleEffectSpawn,
                       Vector3 /*shootingDir*/, BulletBase* /*bullet*/) {
    const auto frame = static_cast<std::int64_t>(engine::Time::frameCount());
    // Barrels that fire together raise one event each. Only the first in a frame gets a flash and
    // is counted, so three barrels firing at once show one flash.
    if (_previousMuzzleFlashFrame == frame) return;
    _previousMuzzleFlashFrame = frame;
    ++_muzzleFlashes;
    if (!_muzzleEffectPool.Initialized() || !muzzleEffectSpawn) return;
    if (auto* flash = _muzzleEffectPool.AcquireObject())
        flash->transform().SetPositionAndRotation(muzzleEffectSpawn->position(), muzzleEffectSpawn->rotation());
}

void HitScanTurret::Start() {
    // The base has already subscribed to the shots, so only the hit event is added below.
    Turret::Start();
    _carLayer = engine::LayerMask::NameToLayer("VehicleBody");
    // These pools get no parent, unlike the muzzle flashes, so marks and trails do not ride along
    // with the turret.
    if (_hitEffect.valid()) _hitEffectPool.InitializePool(_hitEffect, 3, nullptr);
    if (_bulletTrail.valid()) _bulletTrailPool.InitializePool(_bulletTrail, 3, nullptr);
    for (auto& g : allGuns())
        if (g) g->GunHitSomething.Add(this, &HitScanTurret::OnGunHit);
}

void HitScanTurret::OnGunShot(engine::Transform* bulletSpawn, engine::Transform* muzzleEffectSpawn, Vector3 shootingDir,
                              BulletBase* bullet) {
    Turret::OnGunShot(bulletSpawn, muzzleEffectSpawn, shootingDir, bullet);
    // Counted for each shot, even without a trail template; the limit of one per frame in the base
    // covers only the flash.
    ++_trailsShown;
    if (!_bulletTrailPool.Initialized() || !muzzleEffectSpawn) return;
    if (auto* trail = _bulletTrailPool.AcquireObject())
        trail->transform().SetPositionAndRotation(muzzleEffectSpawn->position(),
                                                  engine::Quat::FromToRotation(engine::Vec3::forward, shootingDir));
}

void HitScanTurret::OnGunHit(const engine::RaycastHit& hit, Vector3 shootingDir) {
    // The effect comes before the team check, so a hit on a team mate is shown although it does
    // nothing.
    ++_hitEffectsShown;
    if (_hitEffectPool.Initialized())
        if (auto* effect = _hitEffectPool.AcquireObject())
            effect->transform().SetPositionAndRotation(hit.point,
                                                       engine::Quat::FromToRotation(engine::Vec3::forward, hit.normal));
    if (!hit.collider) return;
    engine::GameObject& target = hit.collider->gameObject();
    if (auto* damageable = target.GetComponentInParent<IDamageable>()) {
        auto* vehicle = target.GetComponentInParent<VehicleController>();
        // Returns from the whole method, so a team mate is spared the push as well as the damage.
        // A damageable that is not a vehicle has no team to check and is always hurt.
        if (vehicle && vehicle->Team == TurretTeam()) return;
        DealDamage(*damageable, hit.point);
    }
    engine::Rigidbody* body = hit.rigidbody();
    // Bodies on the car layer are not pushed by bullets. Others take an impulse at the point of
    // the hit, so a light body moves more than a heavy one and an off-centre hit also turns it.
    if (body && body->gameObject().layer() != _carLayer)
        body->AddForceAtPosition(engine::Vec3::Normalized(shootingDir) * _pushBackForce, hit.point,
                                 engine::ForceMode::Impulse);
}

}  // namespace OrvaneRumblow
