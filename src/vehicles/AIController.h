#pragma once
// Enemy input: always accelerate, hold a lane and steer along the track's waypoints.

#include <vector>

#include "records/Waypoint.h"
#include "vehicles/InputController.h"

namespace engine {
class Rigidbody;
}

namespace OrvaneRumblow::Track {

class AIController : public InputController {
public:
    float maxSteeringAngle = 50;         ///< degrees
    float turnTowardsMidTreshold = 0.2f; ///< m from the lane line below which it does not steer

    AIController();

    void SetLane(int lane) { _lane = 2.0f * static_cast<float>(lane); }
    /// m along the waypoints' lateral vector (the race coordinator writes it directly too).
    float _lane = 0;
    /// Follows `waypoints` from `currentWaypoint` on; driving is on exactly when two more
    /// waypoints follow that one.
    void SetWaypoints(const WaypointList& waypoints, int currentWaypoint);
    [[nodiscard]] int CurrentWaypoint() const;
    [[nodiscard]] float DistanceToNextWaypoint() const { return _distanceToNextWaypoint; }
    [[nodiscard]] bool drivingEnabled() const { return _drivingEnabled; }

    /// One step of the follower (what FixedUpdate runs while active); public for tests.
    void FollowWaypoints();

    /// The steering rule: -1 left, +1 right, 0 none.
    [[nodiscard]] static int SteeringFor(bool across, float v, float f, float g);

protected:
    void Awake() override;
    /// Taken again from a pool, the controller starts as a new one: no list, no gate or lane line
    /// passed yet, not driving for anyone until its car's controls are given.
    void OnEnable() override;
    void FixedUpdate() override;

private:
    WaypointList _waypoints;
    engine::Rigidbody* RigidbodyOrNull() const;
    Waypoint _segmentStart, _segmentMiddle, _segmentEnd;
    int _previousWaypointIndex = 0;
    bool _drivingEnabled = true;
    float _roadHalfWidth;
    engine::Vector3 _midline{0, 0, 0};
    engine::Vector3 _roadLeftEdgePos{0, 0, 0};
    engine::Vector3 _segmentStartPos{0, 0, 0}, _segmentEndPos{0, 0, 0};
    float _distanceToNextWaypoint = 0;
};

}  // namespace OrvaneRumblow::Track
