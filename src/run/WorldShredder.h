#pragma once
// The wall of destruction behind the field. It starts at the track's start point, drives along
// the waypoints in the horizontal plane it was placed in (never tilting, never changing height),
// speeds up while the player is far ahead, and kills every vehicle that enters its trigger.
// The race coordinator hands it the waypoints and switches Moving on and off.

#include <vector>

#include "platform/World.h"
#include "records/Waypoint.h"

namespace OrvaneRumblow {

class RaceCoordinator;

class WorldShredder : public engine::Behaviour {
public:
    float _turnSpeed = 100;                          ///< steering rate factor
    float _normalSpeed = 10;                         ///< m/s
    float _catchUpSpeed = 14;                        ///< m/s while the player is far ahead
    int _startCatchingUpWhenBehindInWaypoints = 5;   ///< lead in waypoints from which it catches up
    float _roadHalfWidth = 8;                        ///< m from the centre line to the left edge

    /// Follows `waypoints` from its second entry. Fewer than two waypoints leave it without a
    /// target (logged): it then only moves straight on.
    void SetWaypoints(const Track::WaypointList& waypoints);

    [[nodiscard]] bool Moving() const { return _moving; }
    void SetMoving(bool value) { _moving = value; }
    /// waypointIndex of the last waypoint passed; −1 right after SetWaypoints.
    [[nodiscard]] int CurrentWaypoint() const { return _currentWaypoint; }
    void SetCurrentWaypoint(int value) { _currentWaypoint = value; }
    [[nodiscard]] float CurrentSpeed() const { return _currentSpeed; }
    /// True while there are waypoints left to steer to.
    [[nodiscard]] bool HasWaypoints() const { return _hasWaypoints; }
    [[nodiscard]] const engine::Vector3& TargetPos() const { return _targetPos; }

    /// One physics step of motion (what FixedUpdate runs while Moving); public for tests.
    void Step(float dt);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Target(const Track::Waypoint& waypoint);

    Track::WaypointList _waypoints;
    bool _hasWaypoints = false;
    Track::Waypoint _nextWaypoint;
    engine::Vector3 _roadLeftEdgePos{0, 0, 0};
    int _previousWaypointIndex = 0;
    engine::Vector3 _targetPos{0, 0, 0};
    float _currentSpeed = 0;
    bool _moving = false;
    int _currentWaypoint = -1;
    engine::Ref<RaceCoordinator> _raceCoordinator;
};

}  // namespace OrvaneRumblow
