#pragma once
// A car's conductor: each physics step it reads the ground, drives, follows the track shape in
// the air, damps bounces, tracks waypoints and turns the cosmetic parts. A routine alongside,
// running while the car is active, puts a stuck car back on the road and destroys one that has
// left it.

#include <array>
#include <vector>

#include "platform/render/Effects.h"

#include "vehicles/CarHealth.h"
#include "vehicles/CarPhysics.h"
#include "vehicles/SkidMarks.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

namespace Track {
class AIController;
}

class CarController : public VehicleController {
public:
    // --- template values
    std::vector<engine::Ref<engine::GameObject>> _steeringTyreModels;
    engine::Ref<engine::GameObject> _bodyModel;  ///< may be absent
    bool _enableDamageModeling = true;
    bool _rotateTowardsTrackShapeDuringFlight = true;
    float _rotateTowardsTrackShapeSpeed = 120;  ///< degrees per second
    engine::Ref<DamageableModel> _damageableModel;
    std::vector<engine::Ref<SkidMarkTrail>> _tyreTrails;  ///< skid marks, one per tyre that leaves them
    bool _enableTyreTrails = true;
    /// Squared distance from the ground ray's origin to the road under which the tyres press on
    /// it: the origin's height at rest, plus a little.
    float _skidMarkGroundDistanceSquared = 0.03f;
    float _skidMarkSlipAngle = 35;  ///< degrees between travel and heading from which tyres mark
    /// m/s under which nothing marks: a car all but standing has no direction of travel to slip from.
    float _skidMarkMinSpeed = 3;
    std::vector<engine::Ref<engine::ParticleSystem>> _tyreDusts;  ///< dust under the wheels
    /// Dust, while on the ground, grows from nothing at this slip angle (degrees)...
    float _dustSlipAngle = 12;
    float _dustFullSlipAngle = 40;  ///< ...to _dustRate here
    float _dustRate = 30;           ///< particles per second and wheel
    int _landingDust = 10;          ///< particles per wheel when it comes down from a jump
    float _landingAirTime = 0.3f;   ///< s in the air that makes a landing
    engine::Ref<CarFuelTank> _carFuelTank;          ///< may be absent
    engine::Ref<engine::GameObject> _centerOfMass;  ///< its local position is the body's centre of mass
    bool _enabledTopSpeedVariance = false;
    float _topSpeedVarianceAmount = 1.1f;
    float _checkForResetInterval = 0.2f;  ///< s of real time between stuck checks
    float _resetMovementTreshold = 1;     ///< m², summed squared displacements of one window
    float _resetTreshold = 1.5f;          ///< s without ground before the car is destroyed

    void SetInputController(InputController* controller) override;
    void SetWaypoints(const Track::WaypointList& waypoints, int currentWaypoint) override;
    void InformComponentsAboutChangedCombinedCarStats() override;
    void Vanish() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Puts the car 2 m above the waypoint, upright and facing along the road.
    void ResetToWaypoint(const Track::Waypoint& wp);

    [[nodiscard]] bool grounded() const { return _grounded; }
    [[nodiscard]] float resetTimer() const { return _resetTimer; }
    [[nodiscard]] int resetCount() const { return _resetCount; }
    [[nodiscard]] CarPhysics* carPhysics() const { return _carPhysics.Get(); }
    [[nodiscard]] CarHealth* carHealth() const { return _carHealth.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    engine::Routine ResetRoutine();
    void FollowTrackShapeInAir();
    void TrackWaypoints();
    void Cosmetics();
    void TyreMarksAndDust();

    engine::Ref<engine::Rigidbody> _rb;
    engine::Ref<GroundChecker> _groundChecker;
    engine::Ref<BounceReducer> _bounceReducer;
    engine::Ref<CarPhysics> _carPhysics;
    engine::Ref<CarHealth> _carHealth;
    bool _grounded = false;
    float _distanceFromGroundSquared = 0;
    int _currentWaypointIndex = 0;
    float _resetTimer = 0;
    int _resetCount = 0;
    float _airTime = 0;  ///< s since the car last had ground, for the landing's dust
    bool _dustPlaying = false;
    std::vector<float> _resetSamples;  // squared displacements, one window
};

}  // namespace OrvaneRumblow
