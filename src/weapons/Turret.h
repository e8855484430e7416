#pragma once
// The player's turret: the player's weapon with up to seven guns (three forward barrels, two
// pairs of diagonal ones) switched from the car stats; it picks the nearest enemy ahead, points
// its barrel at it and keeps its guns on automatic fire. HitScanTurret shows a trail per bullet
// and an effect per hit, damages enemies and knocks loose objects away.

#include <cstdint>
#include <vector>

#include "platform/InterfaceRef.h"
#include "platform/Routine.h"
#include "platform/Template.h"
#include "records/IRaceVehicleList.h"
#include "session/ObjectPool.h"
#include "weapons/GunBase.h"
#include "weapons/Weapon.h"

namespace OrvaneRumblow {

class Turret : public Weapon {
public:
    static constexpr float c_fireControlStartDelay = 1.5f;  ///< s of real time
    static constexpr float c_burstFireRate = 800;           ///< shots per minute within a burst

    // --- template values
    engine::Template _muzzleEffect;
    engine::Ref<GunBase> _gunForwardMiddle, _gunForwardLeft, _gunForwardRight;
    engine::Ref<GunBase> _gunDiagonalRight1, _gunDiagonalRight2, _gunDiagonalLeft1, _gunDiagonalLeft2;
    engine::Ref<engine::GameObject> _barrel;  ///< the rotating part; origin of range and angle checks
    bool _onlyShootWhileIdle = false;
    bool _autoAim = true;
    float _checkForClosestTargetInterval = 0.2f;  ///< s
    engine::Quaternion _originalBarrelRotation = engine::kIdentityRotation;  ///< local, with no target
    float _maxAngle = 90;  ///< degrees between the car's forward and a target

    void SetCarStats(const CarStats& stats) override;
    virtual void OnGunShot(engine::Transform* bulletSpawn, engine::Transform* muzzleEffectSpawn,
                           engine::Vector3 shootingDir, BulletBase* bullet);
    /// The nearest vehicle of another team in range and within the angle ahead; null for none.
    [[nodiscard]] engine::Transform* GetClosestTarget() const;

    [[nodiscard]] const std::vector<engine::Ref<GunBase>>& allGuns() const { return _allGuns; }
    [[nodiscard]] engine::Transform* currentTarget() const {
        return _currentTarget ? &_currentTarget->transform() : nullptr;
    }
    [[nodiscard]] int muzzleFlashCount() const { return _muzzleFlashes; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    [[nodiscard]] engine::Transform& barrel() const { return _barrel ? _barrel->transform() : transform(); }
    [[nodiscard]] float GunRange() const;
    [[nodiscard]] int TurretTeam() const;

private:
    engine::Routine FireControl();
    engine::Routine TargetSearch();
    void SetAutoFire(bool value);

    std::vector<engine::Ref<GunBase>> _allGuns;
    // The race's vehicle list, found once instead of by a search at every step, and the list of
    // candidates each search fills, kept for its storage.
    mutable engine::InterfaceRef<IRaceVehicleList> _raceList;
    mutable std::vector<VehicleController*> _candidates;
    ObjectPool _muzzleEffectPool;
    engine::Ref<engine::GameObject> _currentTarget;
    std::int64_t _previousMuzzleFlashFrame = -1;
    int _muzzleFlashes = 0;
};

class HitScanTurret : public Turret {
public:
    engine::Template _bulletTrail;
    engine::Template _hitEffect;
    float _pushBackForce = 0;  ///< N·s given to a loose object a bullet hits

    void OnGunShot(engine::Transform* bulletSpawn, engine::Transform* muzzleEffectSpawn, engine::Vector3 shootingDir,
                   BulletBase* bullet) override;
    void OnGunHit(const engine::RaycastHit& hit, engine::Vector3 shootingDir);
    [[nodiscard]] int trailsShown() const { return _trailsShown; }
    [[nodiscard]] int hitEffectsShown() const { return _hitEffectsShown; }

protected:
    void Start() override;

private:
    ObjectPool _hitEffectPool;
    ObjectPool _bulletTrailPool;
    int _carLayer = -1;
    int _trailsShown = 0;
    int _hitEffectsShown = 0;
};

}  // namespace OrvaneRumblow
