/*
 * Moves an enemy along the waypoint list in two parts per physics step, progress first and then
 * flight. SetWaypoints fixes the next waypoint and the target; crossing that waypoint's line moves
 * both one on, and the flight steers at whatever target stands. Height is eased apart from
 * heading. When the list ends, the waypoints are dropped but the target is kept, so the flight
 * goes on without scoring.
 */
#include "vehicles/CopterController.h"

#include <algorithm>
#include <cmath>

#include "common/Vector3Math.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "track/RandomPropController.h"

namespace OrvaneRumblow {

using CommonUtilsBlock::Vector3Math;

CopterController::CopterController() : _roadHalfWidth(Track::RandomPropController::trackWidth * 0.5f) {}

void CopterController::Awake() {
    VehicleController::Awake();
    _carHealth = GetComponent<CarHealth>();
}

void CopterController::OnEnable() {
    VehicleController::OnEnable();
    _previousWaypointIndex = 0;
    // Fly does nothing while this is false, so the helicopter stays put until SetWaypoints finds a
    // waypoint ahead.
    _hasNext = false;
    _velocity = 0;
    _distanceToNextWaypoint = 0;
    if (_mineTemplate.valid()) StartRoutine(DropMines());
}

void CopterController::SetWaypoints(const Track::WaypointList& waypoints, int c) {
    VehicleController::SetWaypoints(waypoints, c);
    _previousWaypointIndex = c;
    // Progress only moves the count on when a line is crossed, so a helicopter spawned mid-track
    // must start from its own waypoint: the finish check and the weapons' road direction read it.
    if (waypoints && !waypoints->empty())
        _currentWaypoint = (*waypoints)[static_cast<std::size_t>(std::clamp(c, 0, static_cast<int>(waypoints->size()) - 1))].waypointIndex;
    _hasNext = waypoints && static_cast<std::size_t>(c + 1) < waypoints->size();
    if (!_hasNext) return;
    _nextWaypoint = (*waypoints)[static_cast<std::size_t>(c + 1)];
    ComputeTarget();
}

// Reads _lane as it stands, so a later SetLane shows only from the next computed target;
// SetLane(1) puts the target 2 m along the lateral.
void CopterController::ComputeTarget() {
    _targetPos = _nextWaypoint.position + _nextWaypoint.lateral * _lane + engine::Vec3::up * _copterOffset.y;
    _roadLeftEdgePos = _nextWaypoint.position - _nextWaypoint.lateral * _roadHalfWidth;
}

void CopterController::InformComponentsAboutChangedCombinedCarStats() {
    VehicleController::InformComponentsAboutChangedCombinedCarStats();
    if (auto* h = _carHealth.Get()) h->SetCarStats(_combinedStats);
    _speed = _combinedStats.topSpeed;
}

void CopterController::Vanish() {
    VehicleController::Vanish();
    if (auto* h = _carHealth.Get()) h->RemoveHealthBar();
    engine::Destroy(&gameObject());  // helicopters are not pooled
}

void CopterController::FixedUpdate() {
    Progress();
    Fly();
}

void CopterController::Progress() {
    if (!_waypoints) return;
    const engine::Vector3 pos = transform().position();
    if (Vector3Math::IsPointAccrossLine(_roadLeftEdgePos, _nextWaypoint.lateral, pos)) {
        // At most one waypoint is passed per step. With five waypoints and a start at 0, crossing
        // waypoint 1 makes p 1 and aims at 2; crossing waypoint 4 makes p 4 and ends the list.
        const int p = ++_previousWaypointIndex;
        if (static_cast<std::size_t>(p + 1) >= _waypoints->size()) {
            _waypoints.reset();  // keeps flying to its last target
            _distanceToNextWaypoint = 0;
            return;
        }
        _nextWaypoint = (*_waypoints)[static_cast<std::size_t>(p + 1)];
        ComputeTarget();
        _currentWaypoint = (*_waypoints)[static_cast<std::size_t>(p)].waypointIndex;
    }
    _distanceToNextWaypoint = Vector3Math::GetPointDistanceToLine(_roadLeftEdgePos, _nextWaypoint.lateral, pos);
    const auto p = static_cast<std::size_t>(std::clamp(_previousWaypointIndex, 0, static_cast<int>(_waypoints->size()) - 1));
    _waypointScore = CalculateWaypointScore((*_waypoints)[p].waypointIndex, _distanceToNextWaypoint);
}

void CopterController::Fly() {
    if (!_hasNext) return;
    const float dt = engine::Time::fixedDeltaTime();
    engine::Vector3 pos = transform().position();
    const engine::Vector3 to = _targetPos - pos;
    engine::Vector3 forward = transform().forward();
    if (glm::dot(to, to) > 1e-8f) {
        const float a = engine::Vec3::Angle(forward, to);
        // The turn grows with the error: at turn speed 1, 90 degrees off and a 0.02 s step give
        // 22.5 / 180 * 0.02 = 0.0025 rad.
        const float maxRadians = TurnStep(_turnSpeed, a, dt);
        forward = engine::Vec3::RotateTowards(forward, to, maxRadians, 0.0f);
        // Pitch is dropped because height is handled below; a nearly vertical forward has no
        // heading to normalize, so the old rotation stays.
        engine::Vector3 flat(forward.x, 0, forward.z);
        if (glm::dot(flat, flat) > 1e-8f) transform().SetRotation(engine::Quat::LookRotation(glm::normalize(flat)));
    }
    pos += transform().forward() * (_speed * dt);
    // Replaces the height after the move; _velocity carries the easing from one step to the next.
    pos.y = engine::Mathf::SmoothDamp(pos.y, _targetPos.y, _velocity, 0.6f, dt);
    transform().SetPosition(pos);
}

engine::Routine CopterController::DropMines() {
    for (;;) {
        // Waits first, so the first mine drops a full interval after enabling.
        co_await engine::WaitSeconds(_mineDropInterval);
        engine::Instantiate(_mineTemplate, transform().position() + engine::Vec3::down * 0.5f,
                            engine::Quaternion(1, 0, 0, 0));
    }
}

}  // namespace OrvaneRumblow
