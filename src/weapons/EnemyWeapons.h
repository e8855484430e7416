#pragma once
// Enemy weapons: a turret with one gun whose damage, range and reload come from the weapon table,
// aimed back along the road or ahead of the player before each shot; the physics kind fires
// pooled cannonballs only near and ahead of the player. Cannonballs fly by physics or slide
// along the track's centre curve, and damage the first damageable of another team they touch.
// Mines dropped by helicopters fall to the track and explode on the player's car.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Routine.h"
#include "platform/Template.h"
#include "records/PoolID.h"
#include "records/WeaponData.h"
#include "session/ObjectPool.h"
#include "weapons/GunBase.h"

namespace OrvaneRumblow {

class VehicleController;

class AITurret : public engine::Behaviour {
public:
    static constexpr float c_fireRate = 800;      ///< shots per minute within a burst
    static constexpr float c_leadPerUnit = 0.04f;  ///< aim lead: speed × distance × this (m)

    // --- template values
    engine::Template _muzzleEffect;  ///< may be invalid
    engine::Ref<GunBase> _gun;
    engine::Ref<engine::GameObject> _barrel;
    std::string _weaponId;
    bool _aimTowardsPlayer = false;
    float _minDamage = 0;
    float _maxDamage = 0;

    void SetWeaponStats(const WeaponData& row);
    virtual void OnGunShot(engine::Transform* bulletSpawn, engine::Transform* muzzleEffectSpawn,
                           engine::Vector3 shootingDir, BulletBase* bullet);
    void AimAtRoad();
    void AimAtPlayer();
    [[nodiscard]] static engine::Vector3 AimPoint(const engine::Vector3& playerPosition,
                                                  const engine::Vector3& playerVelocity, float distance);

protected:
    void Awake() override;
    void Start() override;

    engine::Ref<VehicleController> _vehicleController;
    ObjectPool _muzzleEffectPool;
    bool _muzzleEffectEnabled = false;

private:
    void KeepOnlyLocalYaw();
};

class AITurretPhysics : public AITurret {
public:
    static constexpr float c_watchInterval = 0.2f;  ///< s of real time between fire decisions

    bool _dontShootWhileBehindPlayer = true;
    PoolID _bulletObjectPoolID = PoolID::StandardCannonball;

    void OnGunShot(engine::Transform* bulletSpawn, engine::Transform* muzzleEffectSpawn, engine::Vector3 shootingDir,
                   BulletBase* bullet) override;

protected:
    void Awake() override;
    void Start() override;
    /// The fire decisions run while the turret is active, so a pooled car taken again fires again.
    void OnEnable() override;

private:
    engine::Routine DistanceWatcher();
    engine::Routine PositionWatcher();
    void SetFire(bool on);

    engine::Ref<GunPhysics> _gunPhysics;
};

class CannonBall : public BulletBase {
public:
    static constexpr const char* c_containerName = "CannonBallContainer";

    // --- template values
    float _destructTimer = 5;  ///< s of life
    bool _moveForward = true;  ///< lane balls: along the track (true) or back down it
    bool _followLane = false;
    PoolID _hitEffectPool = PoolID::CannonBallHitEffect;
    // Carried by the templates; nothing in play reads them.
    float _heightFromTrack = 0;
    float _distanceToNodeUntilNext = 1;
    float _heightCorrectionSpeed = 0.01f;

    /// `weaponId`: the gun that fired it, named as the source of the damage it deals.
    void Initialize(const engine::Vector3& spawnPos, float shootForce, int team, std::string_view weaponId = {});
    void Explode();
    [[nodiscard]] int team() const { return _team; }
    [[nodiscard]] float distanceInIdx() const { return _distanceInIdx; }
    [[nodiscard]] bool exploded() const { return _exploded; }
    [[nodiscard]] int explosions() const { return _explosions; }

protected:
    /// A ball taken again from its pool is inert until the next Initialize, with no trail left
    /// from where its last flight ended.
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    float _shootForce = 0;      ///< lane speed, m/s
    float _distanceInIdx = -1;  ///< position on the track curve (node parameter)
    engine::Ref<engine::GameObject> parentObject;
    engine::Ref<engine::GameObject> _homeParent;  ///< where the ball lived before its container
    int _team = 0;
    std::string _weaponId;
    float _timer = 0;  ///< s
    bool _exploded = true;  ///< until initialised, nothing moves or explodes
    int _explosions = 0;
};

class HelicopterMine : public engine::Behaviour {
public:
    engine::Template _explosionEffect;
    std::vector<std::string> _triggerLayers;
    std::string _trackLayer = "Track";
    std::string _weaponId;
    float _minDamage = 0;
    float _maxDamage = 0;
    float _range = 1000;     ///< m searched below the mine
    float g = 9.8f;          ///< m/s²
    float closeEnough = 0.1f;  ///< m above the ground at which the fall ends

    [[nodiscard]] bool landed() const { return _landed; }

protected:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Fall(engine::Vector3 target, engine::Vector3 normal);
    void Explode();

    engine::LayerMask _triggerLayerMask;
    engine::LayerMask _trackLayerMask;
    bool _landed = false;
    bool _exploded = false;
};

}  // namespace OrvaneRumblow
