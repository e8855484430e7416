#pragma once
// Turns a car's input record into forces, with the speed buffs folded in; the ground checker,
// the bounce damper and the ramming push that go with it.

#include <limits>
#include <memory>
#include <vector>

#include "platform/World.h"
#include "platform/physics/Physics.h"
#include "records/CarStats.h"
#include "records/ITuningPartController.h"
#include "records/InputData.h"
#include "records/TuningPartData.h"
#include "vehicles/BuffController.h"
#include "vehicles/HandlingTuning.h"

namespace OrvaneRumblow {

class CarPhysics : public engine::Behaviour {
public:
    // --- template values
    engine::Ref<BuffController> _buffController;
    float _turningTorque = 0;               ///< rad/s² of yaw on the ground
    float _turningTorqueIncreaseSpeed = 0;  ///< not used
    float _turningTorqueAir = 0;            ///< rad/s² of yaw in the air
    bool _allowAirControl = false;
    float _forwardForceInAir = 500000;      ///< N per unit of step time
    float _breakForce = 100;                ///< not used: the cars have no brake
    std::shared_ptr<engine::PhysicMaterial> _tyrePhysicsMaterial;  ///< may be absent
    std::vector<engine::Ref<engine::SphereCollider>> _tyreColliders;
    /// m/s² of sideways acceleration the tyres hold on the ground before the car slides.
    float _lateralGrip = HandlingTuning::Shipped().grip.lateralGrip;
    /// The tyre friction stat at which the car holds _lateralGrip; the stat scales the grip.
    float _referenceTyreFriction = HandlingTuning::Shipped().grip.referenceTyreFriction;

    void SetCarStats(const CarStats& combinedStats);
    /// The physics step.
    void Run(const InputData& input, bool grounded);
    void SetBuff(const Buff& buff);
    void EnableTurboBuff() { SetBuff({BuffId::TurboSlab, 2.0f, 1.5f}); }
    void EnableRubberBandBuff(float duration, float buffAmount) { SetBuff({BuffId::RubberBand, duration, buffAmount}); }
    void EnableCollectibleItemBoostBuff(TuningPartId tuningPartId, BuffId buffId, bool levelIncreasesTime);
    void EnableTopSpeedVariance(float amount);
    void SetTuningPartsData(std::vector<TuningPartData> data) { _tuningPartsData = std::move(data); }

    [[nodiscard]] bool IsCarAtMaxVelocity() const { return _isAtMaxVelocity; }
    [[nodiscard]] bool IsPowerOn() const { return _powerOn; }
    [[nodiscard]] engine::Vector3 PreviousFrameVelocity() const { return _previousFrameVelocity; }
    [[nodiscard]] float maxSpeed() const { return _maxSpeed; }
    [[nodiscard]] float forwardForce() const { return _forwardForce; }
    [[nodiscard]] float maximumFlySpeedSquared() const { return _maximumFlySpeedSquared; }
    /// m/s² of sideways acceleration the tyres hold with the car's stats.
    [[nodiscard]] float LateralGrip() const;
    [[nodiscard]] bool hasStats() const { return _hasStats; }
    [[nodiscard]] const CarStats& carStats() const { return _carStats; }
    [[nodiscard]] const std::vector<InstalledTuningPart>& installedTuningParts() const { return _installedTuningParts; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void TakeInstalledTuningParts();
    void ResetTyreFriction();
    void AddTyreFriction(float amount);
    void DriveOnGround();
    void HoldTheRoad();
    void DriveInAir();
    engine::Routine TopSpeedVariance(float amount);

    float _maxSpeed = 10;       ///< m/s, this step's limit
    float _forwardForce = 0;    ///< this step's drive force
    CarStats _carStats;
    bool _hasStats = false;
    InputData _input;
    engine::Ref<engine::Rigidbody> _rb;
    bool _isAtMaxVelocity = false;
    std::vector<InstalledTuningPart> _installedTuningParts;
    std::vector<TuningPartData> _tuningPartsData;
    bool _powerOn = true;
    engine::Vector3 _previousFrameVelocity{0, 0, 0};
    float _maximumFlySpeedSquared = 0;  ///< m²/s², the last grounded step's limit squared
};

class GroundChecker : public engine::Behaviour {
public:
    enum class State { Grounded = 0, Flying = 1, GroundNotFound = 2 };

    // --- template values
    engine::Ref<engine::GameObject> _transform;  ///< ray origin; the car itself when unset
    std::string _groundLayerName = "Track";
    float _groundCheckLength = 2;        ///< m
    float _groundedLimitSquared = 1;     ///< m²
    bool _useLocalDownVector = true;

    void CheckState();
    [[nodiscard]] State CurrentState() const { return _state; }
    [[nodiscard]] float DistanceFromGroundSquared() const { return _distanceSquared; }
    [[nodiscard]] const engine::RaycastHit& GetRaycastHit() const { return _hit; }
    [[nodiscard]] float GetTimeSinceGroundSeen() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override { CheckState(); }

private:
    engine::LayerMask _groundLayer;
    engine::RaycastHit _hit;
    float _groundSeenLastTime = 0;
    engine::Vector3 _checkDirection{0, -1, 0};
    float _distanceSquared = 0;
    State _state = State::Grounded;
};

/// Caps how fast the body may gain upward speed in the air, so ramps and bumps do not launch it.
class BounceReducer : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> _rb;
    float _maxYVelocityChange = 0.5f;  ///< m/s per step

    void Run(bool grounded);

protected:
    void OnEnable() override { _lastFrameVelocity = {0, 0, 0}; }

private:
    engine::Vector3 _lastFrameVelocity{0, 0, 0};
};

/// An extra push for whatever the car rams.
class CollisionAmplifier : public engine::Behaviour {
public:
    float collisionForce = 0;  ///< N per m/s of closing speed
    bool onlyApplyToSpecificLayers = false;
    std::vector<std::string> applicableLayerNames;

    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Rigidbody> _rb;
    engine::Ref<CarPhysics> _carPhysics;
    std::vector<int> _applicableLayers;
};

}  // namespace OrvaneRumblow
