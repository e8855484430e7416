#pragma once
// An enemy helicopter: flies along the waypoints at a fixed height on its lane, turning faster
// the farther it is off course, easing its altitude, and dropping mines.

#include "platform/Template.h"
#include "vehicles/CarHealth.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

class CopterController : public VehicleController {
public:
    // --- template values
    engine::Vector3 _copterOffset{0, 8, 0};  ///< only the height (m above the waypoints) is used
    float _speed = 1;                        ///< m/s; the stats' top speed replaces it
    float _altitudeChangeSpeed = 1;          ///< not used
    float _turnSpeed = 1;                    ///< turn rate factor
    engine::Template _mineTemplate;
    float _mineDropInterval = 4;             ///< s
    float _changeWaypointTreshold = 0.2f;    ///< not used

    CopterController();

    void SetLane(float lane) { _lane = 2.0f * lane; }
    void SetWaypoints(const Track::WaypointList& waypoints, int currentWaypoint) override;
    void InformComponentsAboutChangedCombinedCarStats() override;
    void Vanish() override;
    [[nodiscard]] float DistanceToNextWaypoint() const { return _distanceToNextWaypoint; }
    [[nodiscard]] engine::Vector3 targetPosition() const { return _targetPos; }
    [[nodiscard]] float speed() const { return _speed; }

    /// Radians the forward may turn this step towards a target `angleDegrees` away.
    [[nodiscard]] static float TurnStep(float turnSpeed, float angleDegrees, float dt) {
        return turnSpeed / 180.0f * std::abs(angleDegrees * 0.25f) * dt;
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void ComputeTarget();
    void Progress();
    void Fly();
    engine::Routine DropMines();

    float _roadHalfWidth;
    Track::Waypoint _nextWaypoint;
    bool _hasNext = false;
    engine::Vector3 _roadLeftEdgePos{0, 0, 0};
    int _previousWaypointIndex = 0;
    float _lane = 0;
    float _velocity = 0;  ///< altitude easing state (m/s)
    engine::Vector3 _targetPos{0, 0, 0};
    engine::Ref<CarHealth> _carHealth;
    float _distanceToNextWaypoint = 0;
};

}  // namespace OrvaneRumblow
