#pragma once
// A car's conductor: each physics step it reads the ground, drives, follows the track shape in
// the air, damps bounces, tracks waypoints and turns the cosmetic parts. A routine alongside,
// running while the car is active, puts a stuck car back on the road and destroys one that has
// left it.

#include <array>
#include <vector>

#include "vehicles/CarHealth.h"
#include "vehicles/CarPhysics.h"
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
    std::vector<float> _resetSamples;  // squared displacements, one window
};

}  // namespace OrvaneRumblow
