/*
 * Feeds table values into enemy guns and runs the flight and end of what they fire or drop. A
 * turret fills its gun in Awake and subscribes in Start, so the barrel turns on BeforeGunShot,
 * while flash and damage follow on GunShot. The physics turret's routines only switch auto-fire;
 * the gun's own Update times the shots. A cannonball goes from OnEnable (inert) through Initialize
 * (armed) to Explode (back to its pool), and _exploded gates its callbacks throughout. Mines skip
 * the pool: one raycast finds the ground, a routine drops them, and they are destroyed.
 */
#include "weapons/EnemyWeapons.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "records/IDamageable.h"
#include "session/GlobalObjectPool.h"
#include "track/RailHelper.h"
#include "track/RandomTrackController.h"
#include "vehicles/VehicleController.h"
#include "weapons/EnemyWeaponInfo.h"

namespace OrvaneRumblow {

using engine::Vector3;

// ---------------------------------------------------------------- AITurret

void AITurret::Awake() {
    _vehicleController = GetComponentInParent<VehicleController>();
    WeaponData row;
    // Without a matching row the template's gun settings and damage bounds stay in force.
    if (EnemyWeaponInfo::GetEnemyWeaponStats(_weaponId, row)) SetWeaponStats(row);
    _muzzleEffectEnabled = _muzzleEffect.valid();
}

void AITurret::SetWeaponStats(const WeaponData& row) {
    if (_gun) {
        _gun->range = row.range;
        _gun->burstCooldown = row.reloadTime;
        // 60 / 800 gives 0.075 s between shots of a burst. The call also starts the gun's burst
        // cooldown, so the reload time applies before the next shot.
        _gun->SetFireRate(c_fireRate);
    }
    _minDamage = row.minDamage;
    _maxDamage = row.maxDamage;
}

void AITurret::Start() {
    if (_muzzleEffectEnabled) _muzzleEffectPool.InitializePool(_muzzleEffect, 2, &transform());
    if (!_gun) return;
    // OnGunShot is virtual, so on a physics turret this subscription reaches the AITurretPhysics
    // override.
    _gun->GunShot.Add(this, &AITurret::OnGunShot);
    if (_aimTowardsPlayer)
        _gun->BeforeGunShot.Add([self = engine::Ref<AITurret>(this)] {
            if (self) self->AimAtPlayer();
        });
    else
        _gun->BeforeGunShot.Add([self = engine::Ref<AITurret>(this)] {
            if (self) self->AimAtRoad();
        });
}

void AITurret::OnGunShot(engine::Transform* /*bulletSpawn*/, engine::Transform* muzzleEffectSpawn,
                         Vector3 /*shootingDir*/, BulletBase* /*bullet*/) {
    if (!_muzzleEffectEnabled || !muzzleEffectSpawn) return;
    if (auto* flash = _muzzleEffectPool.AcquireObject())
        flash->transform().SetPositionAndRotation(muzzleEffectSpawn->position(), muzzleEffectSpawn->rotation());
}

// Drops pitch and roll relative to the parent after a world-space aim, so the barrel only swivels
// on its mount however the car tilts: local angles (12, 40, 3) become (0, 40, 0).
void AITurret::KeepOnlyLocalYaw() {
    engine::Transform& b = _barrel->transform();
    const Vector3 e = b.localEulerAngles();
    b.SetLocalEulerAngles({0, e.y, 0});
}

void AITurret::AimAtRoad() {
    if (!_barrel) return;
    const Vector3 road = _vehicleController ? _vehicleController->GetRoadDirection() : engine::Vec3::forward;
    // Negated to face back down the road. With the fallback direction (0, 0, 1) the barrel looks
    // along (0, 0, -1), a yaw of 180 degrees.
    const engine::Quaternion r = engine::Quat::LookRotation(-road);
    const float yaw = engine::Quat::ToEuler(r).y;
    _barrel->transform().SetRotation(engine::Quat::Euler(0, yaw, 0));
    KeepOnlyLocalYaw();
}

// Leads the target along its velocity, by a length that grows with both speed and distance: 30 m/s
// seen from 50 m gives 30 * 50 * 0.04 = 60 m ahead. A player almost at rest is aimed at directly,
// which also avoids dividing by zero.
Vector3 AITurret::AimPoint(const Vector3& playerPosition, const Vector3& playerVelocity, float distance) {
    const float speed = engine::Vec3::Magnitude(playerVelocity);
    if (speed < 1e-6f) return playerPosition;
    return playerPosition + playerVelocity / speed * (speed * distance * c_leadPerUnit);
}

void AITurret::AimAtPlayer() {
    if (!_barrel || !_vehicleController) return;
    VehicleController* player = _vehicleController->GetHumanVehicle();
    // Without a human vehicle the barrel keeps its last rotation; the gun still fires, as it takes
    // no answer from this listener.
    if (!player) return;
    const auto* body = player->GetComponent<engine::Rigidbody>();
    const Vector3 v = body ? body->velocity() : Vector3{0, 0, 0};
    const float d = engine::Vec3::Distance(transform().position(), player->transform().position());
    _barrel->transform().LookAt(AimPoint(player->transform().position(), v, d));
    KeepOnlyLocalYaw();
}

// ---------------------------------------------------------------- AITurretPhysics

void AITurretPhysics::Awake() {
    AITurret::Awake();
    _gunPhysics = dynamic_cast<GunPhysics*>(_gun.Get());
    if (!_gunPhysics) {
        engine::Log::Error("AITurretPhysics requires a GunPhysics");
        SetEnabled(false);
    }
}

void AITurretPhysics::Start() {
    AITurret::Start();
    if (!_gunPhysics) return;
    // Copied so that the delegate kept by the gun holds no pointer to the turret. Changing
    // _bulletObjectPoolID after Start therefore has no effect.
    const PoolID pool = _bulletObjectPoolID;
    _gunPhysics->SetBulletRequestDelegate([pool]() -> engine::GameObject* {
        auto& global = GlobalObjectPool::Instance();
        return global.HasPool(pool) ? global.AcquireObject(pool) : nullptr;
    });
}

void AITurretPhysics::OnEnable() {
    if (!_gunPhysics) return;
    StartRoutine(DistanceWatcher());
    if (_dontShootWhileBehindPlayer) StartRoutine(PositionWatcher());
}

void AITurretPhysics::SetFire(bool on) {
    if (_gun) _gun->AutoFire(on);  // switching off also releases the trigger
}

engine::Routine AITurretPhysics::DistanceWatcher() {
    for (;;) {
        SetFire(_vehicleController && _vehicleController->IsCloseToHuman());
        co_await engine::WaitRealSeconds(c_watchInterval);
    }
}

engine::Routine AITurretPhysics::PositionWatcher() {
    engine::Ref<VehicleController> player = _vehicleController ? _vehicleController->GetHumanVehicle() : nullptr;
    // With no human vehicle at this moment the routine ends, and DistanceWatcher alone decides
    // until the next activation.
    if (!player) co_return;
    for (;;) {
        SetFire(player && _vehicleController && _vehicleController->WaypointScore() > player->WaypointScore());
        co_await engine::WaitRealSeconds(c_watchInterval);
    }
}

void AITurretPhysics::OnGunShot(engine::Transform* bulletSpawn, engine::Transform* muzzleEffectSpawn,
                                Vector3 shootingDir, BulletBase* bullet) {
    AITurret::OnGunShot(bulletSpawn, muzzleEffectSpawn, shootingDir, bullet);
    if (!bullet) return;
    // Rolled per bullet at launch, so bullets of the same shot can differ. GunPhysics raises this
    // event before adding the launch impulse, so the ball carries its damage and is armed before
    // it flies.
    bullet->SetDamage(EnemyWeaponInfo::RollDamage(_minDamage, _maxDamage));
    if (auto* ball = dynamic_cast<CannonBall*>(bullet))
        ball->Initialize(bulletSpawn ? bulletSpawn->position() : transform().position(), bullet->launchForce,
                         _vehicleController ? _vehicleController->Team : 0, _weaponId);
}

// ---------------------------------------------------------------- CannonBall

void CannonBall::Initialize(const Vector3& spawnPos, float shootForce, int team, std::string_view weaponId) {
    _team = team;
    _weaponId.assign(weaponId);
    _timer = _destructTimer;
    _exploded = false;
    if (!_followLane) return;
    // A lane ball is moved by FixedUpdate through its container, so physics must not move it too.
    // A reused ball has already lost its body.
    if (auto* body = GetComponent<engine::Rigidbody>()) engine::Destroy(body);
    const Track::Spline* spline = Track::RandomTrackController::SplineInstance.Get();
    if (!spline || spline->nodes().empty()) {
        Explode();
        return;
    }
    _distanceInIdx = RailHelper::ClosestIndex(spawnPos);
    // Turns the launch force into a lane speed: 40000 becomes 40 m/s.
    _shootForce = shootForce / 1000.0f;
    const float last = static_cast<float>(spline->nodes().size()) - 1.0f;
    // No track is left in the direction of travel: with 100 nodes, a forward ball starting at
    // index 99 ends at once.
    if ((_distanceInIdx == 1.0f && !_moveForward) || (_distanceInIdx == last && _moveForward)) {
        Explode();
        return;
    }
    // Must be read before the ball moves under its container, because Explode puts it back under
    // this parent.
    if (!_homeParent) {
        engine::Transform* home = transform().parent();
        _homeParent = home ? &home->gameObject() : nullptr;
    }
    const Track::CurveSample s = spline->GetSample(_distanceInIdx);
    if (!parentObject) parentObject = engine::GameObject::Create(c_containerName);
    parentObject->SetActive(true);
    parentObject->transform().SetPositionAndRotation(s.location, s.rotation);
    transform().SetParent(&parentObject->transform(), true);
}

// Resets what the last flight left. Clearing _explosions matters most: while it is above zero,
// Explode ignores an exploded ball.
void CannonBall::OnEnable() {
    _exploded = true;
    _explosions = 0;
    _timer = 0;
    _weaponId.clear();
    if (auto* trail = GetComponent<engine::TrailRenderer>()) trail->Clear();
}

void CannonBall::Update() {
    if (_exploded) return;
    if (_timer <= 0) {
        Explode();
        return;
    }
    _timer -= engine::Time::deltaTime();
}

void CannonBall::FixedUpdate() {
    if (_exploded || !_followLane || !parentObject) return;
    const Track::Spline* spline = Track::RandomTrackController::SplineInstance.Get();
    if (!spline) return;
    const float t = engine::Time::fixedDeltaTime();
    // At 40 m/s and a 0.02 s step this is 0.8 m. Curve parameters are not metres, so the loop
    // below looks for the parameter step whose sample lies 0.72 to 0.88 m from the container.
    const float target = t * _shootForce;  // m to travel this step
    if (target <= 0) return;
    const float nodes = static_cast<float>(spline->nodes().size());
    const float sign = _moveForward ? 1.0f : -1.0f;
    float delta = t;
    float a = _distanceInIdx + sign * delta;
    if (a > nodes || a < 0) {
        Explode();
        return;
    }
    Track::CurveSample s = spline->GetSample(a);
    float dist = engine::Vec3::Distance(parentObject->transform().position(), s.location);
    // Search the parameter step that covers the wanted distance; the step count is bounded so a
    // degenerate curve stops the ball instead of the frame.
    for (int i = 0; i < 2000 && (dist < 0.9f * target || dist > 1.1f * target); ++i) {
        // One percent per round is too fine to jump over the 20 percent wide band. If the first
        // guess lands 1 m away and distance scales with the step, 13 rounds bring it to about 0.88
        // m.
        delta *= dist > target ? 0.99f : 1.01f;
        a = _distanceInIdx + sign * delta;
        if (a < 0 || a > nodes - 1) {
            Explode();
            return;
        }
        s = spline->GetSample(a);
        dist = engine::Vec3::Distance(parentObject->transform().position(), s.location);
    }
    parentObject->transform().SetPosition(s.location);
    parentObject->transform().SetForward(s.tangent);
    // Stored together with the container's new position: the next step measures metres from the
    // container and parameters from this value, so the two must describe the same point.
    _distanceInIdx = a;
}

void CannonBall::OnTriggerEnter(engine::Collider& other) {
    if (_exploded) return;
    auto* target = other.gameObject().GetComponentInParent<IDamageable>();
    if (!target) return;
    // Team mates let the ball pass on. Damageables that belong to no vehicle are hit whatever the
    // team.
    if (auto* vehicle = other.gameObject().GetComponentInParent<VehicleController>())
        if (vehicle->Team == _team) return;
    // Dealt before Explode, which hands the ball back to its pool.
    target->DealDamage({.damage = Damage(), .source = {DamageKind::EnemyWeapon, _weaponId}});
    Explode();
}

void CannonBall::Explode() {
    // _exploded is also true for a ball that was never initialised, so the count tells the two
    // apart: an inert ball can still be sent back once, a finished one is not returned twice.
    if (_exploded && _explosions > 0) return;
    _exploded = true;
    ++_explosions;
    auto& global = GlobalObjectPool::Instance();
    if (global.HasPool(_hitEffectPool))
        if (auto* effect = global.AcquireObject(_hitEffectPool)) effect->transform().SetPosition(transform().position());
    if (!_followLane) {
        if (auto* body = GetComponent<engine::Rigidbody>()) {
            // The next launch adds an impulse to the existing velocity, so leftover motion would
            // bend that shot.
            body->SetVelocity({0, 0, 0});
            body->SetAngularVelocity({0, 0, 0});
        }
        ObjectPool::ReturnObject(gameObject());
        return;
    }
    // A lane ball goes home to its pool and its container waits for the next shot.
    transform().SetParent(_homeParent ? &_homeParent->transform() : nullptr, true);
    // Done only once the ball has left, since a child goes inactive along with its parent.
    if (parentObject) parentObject->SetActive(false);
    ObjectPool::ReturnObject(gameObject());
}

// ---------------------------------------------------------------- HelicopterMine

void HelicopterMine::Awake() {
    _triggerLayerMask = engine::LayerMask::Nothing();
    for (const auto& name : _triggerLayers) {
        const int layer = engine::LayerMask::NameToLayer(name);
        if (layer >= 0) _triggerLayerMask = _triggerLayerMask | engine::LayerMask::Of(layer);
    }
    const int track = engine::LayerMask::NameToLayer(_trackLayer);
    // An unknown track layer leaves the mask empty; the ray in Start then finds nothing and the
    // mine is destroyed.
    _trackLayerMask = track >= 0 ? engine::LayerMask::Of(track) : engine::LayerMask::Nothing();
    WeaponData row;
    if (EnemyWeaponInfo::GetEnemyWeaponStats(_weaponId, row)) {
        _minDamage = row.minDamage;
        _maxDamage = row.maxDamage;
    }
}

void HelicopterMine::Start() {
    auto hit = engine::Physics::Raycast(transform().position(), engine::Vec3::down, _range, _trackLayerMask,
                                        engine::QueryTriggerInteraction::Ignore);
    if (!hit) {
        engine::Destroy(&gameObject());
        return;
    }
    StartRoutine(Fall(hit->point, hit->normal));
}

engine::Routine HelicopterMine::Fall(Vector3 target, Vector3 normal) {
    const Vector3 start = transform().position();
    const float startTime = engine::Time::timeSinceLevelLoad();
    while (transform().position().y - target.y > closeEnough) {
        const float t = engine::Time::timeSinceLevelLoad() - startTime;
        // Computed from the start point and total elapsed time instead of summed per frame, so the
        // frame rate does not change the fall: after 2 s it is 4.9 * 4 = 19.6 m down.
        transform().SetPosition(start + engine::Vec3::down * (g / 2.0f * t * t));
        co_await engine::NextFrame();
    }
    // The last step may end slightly above the ground or well below it (at 20 m/s a 60 Hz frame
    // covers 0.33 m), so the mine is snapped to the hit point and tilted to the surface.
    transform().SetPositionAndRotation(target, engine::Quat::FromToRotation(engine::Vec3::up, normal));
    _landed = true;
}

void HelicopterMine::OnTriggerEnter(engine::Collider& other) {
    if (_exploded || !_triggerLayerMask.Contains(other.gameObject().layer())) return;
    if (auto* target = other.gameObject().GetComponentInParent<IDamageable>()) {
        auto* vehicle = other.gameObject().GetComponentInParent<VehicleController>();
        // Computer-driven cars pass over without setting the mine off. An object on a trigger
        // layer with nothing damageable does set it off, but takes no damage.
        if (vehicle && !vehicle->IsHuman()) return;
        target->DealDamage({.damage = EnemyWeaponInfo::RollDamage(_minDamage, _maxDamage),
                            .undodgeable = true,
                            .source = {DamageKind::EnemyWeapon, _weaponId}});
    }
    Explode();
}

void HelicopterMine::Explode() {
    // Further contacts reported before the object is gone are ignored.
    _exploded = true;
    if (_explosionEffect.valid())
        engine::Instantiate(_explosionEffect, transform().position(), transform().rotation());
    engine::Destroy(&gameObject());
}

}  // namespace OrvaneRumblow
