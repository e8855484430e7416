/*
 * Steers a car along a list of waypoints by setting the same forward, left and right inputs each
 * physics step. Three consecutive waypoints form the current segment: the first and last, shifted
 * sideways by the lane, give the line to hold, and the middle one gives the gate across the road.
 * Crossing the gate moves the segment on by one waypoint. Distance and angles to the line then
 * decide the steering.
 */
#include "vehicles/AIController.h"

#include <algorithm>

#include "common/Vector3Math.h"
#include "platform/physics/Physics.h"
#include "track/RandomPropController.h"

namespace OrvaneRumblow::Track {

AIController::AIController() : _roadHalfWidth(RandomPropController::trackWidth * 0.5f) {}

void AIController::Awake() {}

void AIController::OnEnable() {
    IsActive = false;
    _waypoints.reset();
    _previousWaypointIndex = 0;
    _drivingEnabled = true;
    _segmentStart = _segmentMiddle = _segmentEnd = Waypoint{};
    _midline = _roadLeftEdgePos = _segmentStartPos = _segmentEndPos = engine::Vector3{0, 0, 0};
    _distanceToNextWaypoint = 0;
}

engine::Rigidbody* AIController::RigidbodyOrNull() const { return GetComponent<engine::Rigidbody>(); }

void AIController::SetWaypoints(const WaypointList& waypoints, int c) {
    _waypoints = waypoints;
    _previousWaypointIndex = c;
    // A segment needs waypoints c, c + 1 and c + 2: in a list of five, c = 2 is the last index
    // that works, and 3 turns driving off.
    if (!waypoints || static_cast<std::size_t>(c + 2) >= waypoints->size()) {
        _drivingEnabled = false;
        Forward(false);
        return;
    }
    _drivingEnabled = true;
    _segmentStart = (*waypoints)[static_cast<std::size_t>(c)];
    _segmentMiddle = (*waypoints)[static_cast<std::size_t>(c + 1)];
    _segmentEnd = (*waypoints)[static_cast<std::size_t>(c + 2)];
}

// Returns the waypoint's own waypointIndex, not its place in the list; the clamp keeps the lookup
// in range.
int AIController::CurrentWaypoint() const {
    if (!_waypoints || _waypoints->empty()) return 0;
    const auto i = static_cast<std::size_t>(std::clamp(_previousWaypointIndex, 0, static_cast<int>(_waypoints->size()) - 1));
    return (*_waypoints)[i].waypointIndex;
}

// On one side of the line the heading angle f is compared with g, on the other with -g, and the
// travel angle v must have the matching sign. Not across, with v = 10 and g = 20, f = 30 steers
// right but f = 15 does nothing.
int AIController::SteeringFor(bool across, float v, float f, float g) {
    if (!across && v < 0 && f < g) return -1;
    if (!across && v > 0 && f > g) return 1;
    if (across && v > 0 && f > -g) return 1;
    if (across && v < 0 && f < -g) return -1;
    return 0;
}

void AIController::FixedUpdate() {
    if (!IsActive) return;
    Forward(true);
    // Cleared every step because FollowWaypoints() only ever switches steering on; otherwise a
    // turn would stick.
    Left(false);
    Right(false);
    FollowWaypoints();
}

void AIController::FollowWaypoints() {
    if (!_drivingEnabled || !_waypoints) return;
    engine::Rigidbody* rb = RigidbodyOrNull();
    const engine::Vector3 pos = rb ? rb->position() : transform().position();
    const std::vector<Waypoint>& list = *_waypoints;

    if (CommonUtilsBlock::Vector3Math::IsPointAccrossLine(_roadLeftEdgePos, _segmentMiddle.lateral, pos)) {
        ++_previousWaypointIndex;
        const int p = _previousWaypointIndex;
        // Keeps p + 2 inside the list: with five waypoints, p = 2 is still read and p = 3 ends the
        // following.
        if (p > static_cast<int>(list.size()) - 3) {
            _drivingEnabled = false;
            Forward(false);
            return;
        }
        _segmentStart = list[static_cast<std::size_t>(p)];
        _segmentMiddle = list[static_cast<std::size_t>(p + 1)];
        _segmentEnd = list[static_cast<std::size_t>(p + 2)];
        // The lane is read only here, so a changed `_lane` moves the line at the next gate.
        _segmentStartPos = _segmentStart.position + _segmentStart.lateral * _lane;
        _segmentEndPos = _segmentEnd.position + _segmentEnd.lateral * _lane;
        _midline = _segmentEndPos - _segmentStartPos;
        _roadLeftEdgePos = _segmentMiddle.position - _segmentMiddle.lateral * _roadHalfWidth;
    }

    const float d = CommonUtilsBlock::Vector3Math::GetPointDistanceToLine(_segmentStartPos, _midline, pos);
    const bool s = CommonUtilsBlock::Vector3Math::IsPointAccrossLine(_segmentStartPos, _midline, pos);
    _distanceToNextWaypoint = CommonUtilsBlock::Vector3Math::GetPointDistanceToLine(_roadLeftEdgePos, _segmentMiddle.lateral, pos);
    const engine::Vector3 up = transform().up();
    const float f = CommonUtilsBlock::Vector3Math::GetSignedAngle(transform().forward(), _midline, up);
    // The direction of travel, which can differ from where the car points when it slides; without
    // a body the facing stands in.
    const float v = CommonUtilsBlock::Vector3Math::GetSignedAngle(rb ? rb->velocity() : transform().forward(), _midline, up);
    // The allowed angle grows with distance from the line: at the default 50 degrees, 1 m off
    // gives 15, and from about 3.3 m on it stays at 50.
    const float g = std::min(maxSteeringAngle, d * 0.3f * maxSteeringAngle);
    if (d <= turnTowardsMidTreshold) return;
    const int steer = SteeringFor(s, v, f, g);
    if (steer < 0) Left(true);
    if (steer > 0) Right(true);
}

}  // namespace OrvaneRumblow::Track
