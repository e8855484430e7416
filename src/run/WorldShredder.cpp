#include "run/WorldShredder.h"

#include <cmath>

#include "common/Vector3Math.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "run/RaceCoordinator.h"
#include "vehicles/CarHealth.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

using CommonUtilsBlock::Vector3Math;

void WorldShredder::Awake() { _raceCoordinator = engine::FindObjectOfType<RaceCoordinator>(); }

void WorldShredder::Target(const Track::Waypoint& waypoint) {
    _nextWaypoint = waypoint;
    _targetPos = waypoint.position;
    _roadLeftEdgePos = waypoint.position - waypoint.lateral * _roadHalfWidth;
}

void WorldShredder::SetWaypoints(const Track::WaypointList& waypoints) {
    _waypoints = waypoints;
    _currentWaypoint = -1;
    _previousWaypointIndex = 0;
    const std::size_t count = _waypoints ? _waypoints->size() : 0;
    if (count < 2) {
        engine::Log::Error("WorldShredder: {} waypoints are too few to follow", count);
        _waypoints.reset();
        _hasWaypoints = false;
        return;
    }
    _hasWaypoints = true;
    Target((*_waypoints)[1]);
}

void WorldShredder::FixedUpdate() {
    if (_moving) Step(engine::Time::fixedDeltaTime());
}

void WorldShredder::Step(float dt) {
    // Without a human vehicle the speed stays as it was.
    if (VehicleController* human = RaceCoordinator::GetLastHumanVehicle()) {
        _currentSpeed = human->CurrentWaypoint() - _currentWaypoint < _startCatchingUpWhenBehindInWaypoints
                            ? _normalSpeed
                            : _catchUpSpeed;
    }

    engine::Transform& t = transform();
    if (_hasWaypoints && Vector3Math::IsPointAccrossLine(_roadLeftEdgePos, _nextWaypoint.lateral, t.position())) {
        ++_previousWaypointIndex;
        const std::vector<Track::Waypoint>& list = *_waypoints;
        if (static_cast<std::size_t>(_previousWaypointIndex) + 1 >= list.size()) {
            // The last target stays: from here on the shredder drives straight on towards it.
            _waypoints.reset();
            _hasWaypoints = false;
            return;
        }
        Target(list[static_cast<std::size_t>(_previousWaypointIndex) + 1]);
        _currentWaypoint = list[static_cast<std::size_t>(_previousWaypointIndex)].waypointIndex;
    }

    // Steer in the horizontal plane only: the wall keeps the height it was placed at, and its
    // trigger is tall enough to reach the road over hills and dips.
    engine::Vector3 forward = t.forward();
    forward.y = 0;
    if (glm::length(forward) < 1e-5f) forward = engine::Vec3::forward;
    forward = glm::normalize(forward);
    engine::Vector3 toTarget = _targetPos - t.position();
    toTarget.y = 0;
    if (_hasWaypoints && glm::length(toTarget) > 1e-4f) {
        const float angle = engine::Vec3::Angle(forward, toTarget);
        const float maxRadians = _turnSpeed / 180.0f * std::abs(angle / 4.0f) * dt;
        forward = engine::Vec3::RotateTowards(forward, glm::normalize(toTarget), maxRadians, 0.0f);
        forward.y = 0;
        if (glm::length(forward) > 1e-5f) forward = glm::normalize(forward);
    }
    t.SetRotation(engine::Quat::LookRotation(forward, engine::Vec3::up));
    t.SetPosition(t.position() + forward * (_currentSpeed * dt));
}

void WorldShredder::OnTriggerEnter(engine::Collider& other) {
    // A car enters with its body and each tyre in the same step: it dies once.
    if (auto* health = other.gameObject().GetComponentInParent<CarHealth>(); health && health->IsAlive())
        health->Kill(false, {DamageKind::Shredder});
}

}  // namespace OrvaneRumblow
