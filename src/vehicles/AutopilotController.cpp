#include "vehicles/AutopilotController.h"

#include <algorithm>
#include <cmath>

#include "common/Vector3Math.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "vehicles/CarPhysics.h"
#include "vehicles/HandlingTuning.h"

namespace OrvaneRumblow {

namespace {

using CommonUtilsBlock::Vector3Math;
constexpr auto Flat = &Vector3Math::Flat;
constexpr auto SignedYaw = &Vector3Math::SignedYaw;

/// Radians above the horizontal.
float Pitch(const engine::Vector3& t) { return std::atan2(t.y, glm::length(Flat(t))); }

}  // namespace

void AutopilotController::Awake() {
    HumanController::Awake();
    _dodge = HandlingTuning::Shipped().dodge;
    if (engine::Settings::GetString(c_autopilotDriverSetting) == "human") {
        _driver = Driver::HumanLimited;
        engine::Log::Info("Autopilot: the human-limited driver steers the player's car");
    }
}

void AutopilotController::SetHumanDriverTuning(const HumanDriverTuning& tuning) {
    _human = HumanLikeDriver(tuning, _steering, _dodge);
    _human.SetRoad(_waypoints);
}

void AutopilotController::Update() {
    // The person's part of the player's input path: always on the throttle. The planner drives
    // the turn input itself and lifts off on its own.
    if (_driver == Driver::HumanLimited) HumanController::Update();
}

void AutopilotController::SetWaypoints(const Track::WaypointList& waypoints, int currentWaypoint) {
    _human.SetRoad(waypoints);
    _waypoints = waypoints;
    _index = std::max(0, currentWaypoint);
    // The highest speed² the road after each waypoint allows: a curve's radius R (the turn of
    // the tangent over the distance to the next waypoint) allows grip × R; a crest of vertical
    // radius Rv allows g × Rv before the car leaves the road and flies.
    _allowedSpeed2.assign(waypoints ? waypoints->size() : 0, 1e12f);
    for (std::size_t i = 0; i + 1 < _allowedSpeed2.size(); ++i) {
        const Track::Waypoint& a = (*waypoints)[i];
        const Track::Waypoint& b = (*waypoints)[i + 1];
        const float length = glm::length(Flat(b.position - a.position));
        const float turn = std::abs(SignedYaw(Flat(a.tangent), Flat(b.tangent)));
        if (turn > 1e-3f) _allowedSpeed2[i] = _lateralGrip * length / turn;
        const float crest = Pitch(a.tangent) - Pitch(b.tangent);
        if (crest > 1e-3f) _allowedSpeed2[i] = std::min(_allowedSpeed2[i], _crestGravityShare * 9.81f * length / crest);
    }
}

bool AutopilotController::TooFastForWhatComes(const engine::Vector3& pos, float speed) const {
    // Lifting off slows the sliding car at about its tyres' friction; every curve within reach must
    // be entered at no more than the speed its radius allows.
    float distance = 0;
    engine::Vector3 from = pos;
    for (std::size_t i = static_cast<std::size_t>(_index); i + 1 < _waypoints->size() && distance < _brakeHorizon; ++i) {
        if (i > static_cast<std::size_t>(_index)) {
            distance += glm::length(Flat((*_waypoints)[i].position - from));
            from = (*_waypoints)[i].position;
        }
        const float allowed2 = _allowedSpeed2[i] + 2.0f * _coastDeceleration * distance;
        if (speed * speed > allowed2) return true;
    }
    return false;
}

bool AutopilotController::Finished() const {
    return !_waypoints || static_cast<std::size_t>(_index + 1) >= _waypoints->size();
}

engine::Vector3 AutopilotController::LanePoint(std::size_t i) const {
    const Track::Waypoint& w = (*_waypoints)[i];
    const engine::Vector3 lateral = Flat(w.lateral);
    const float len = glm::length(lateral);
    return w.position + (len > 1e-6f ? lateral / len : lateral) * _line;
}

void AutopilotController::Sense(const engine::Vector3& pos, int index, float sight) {
    _sinceSensed += engine::Time::fixedDeltaTime();
    if (_sinceSensed < _dodge.senseSeconds) return;
    _sinceSensed = 0;
    const int hazardLayer = engine::LayerMask::NameToLayer("Hazard");
    if (hazardLayer < 0) return;
    SenseRoadObstacles(_waypoints, index, pos, sight, static_cast<int>(engine::LayerMask::Of(hazardLayer).value), _dodge,
                       _hazards, _hazardColliders);
}

void AutopilotController::Advance(const engine::Vector3& pos) {
    // A reset puts the car back at an earlier waypoint; it re-passes the ones in between.
    while (static_cast<std::size_t>(_index + 1) < _waypoints->size()) {
        const Track::Waypoint& next = (*_waypoints)[static_cast<std::size_t>(_index + 1)];
        if (glm::dot(Flat(pos - next.position), Flat(next.tangent)) < 0) break;
        ++_index;
    }
}

engine::Vector3 AutopilotController::AimAt(const engine::Vector3& pos, float distance) const {
    engine::Vector3 from = pos;
    for (std::size_t i = static_cast<std::size_t>(_index + 1); i < _waypoints->size(); ++i) {
        const engine::Vector3 to = LanePoint(i);
        const float step = glm::length(Flat(to - from));
        if (step >= distance && step > 1e-4f) return from + (to - from) * (distance / step);
        distance -= step;
        from = to;
    }
    // Past the end: straight on along the last tangent.
    const Track::Waypoint& last = _waypoints->back();
    return from + Flat(last.tangent) * distance;
}

void AutopilotController::FixedUpdate() {
    if (!IsActive) return;
    if (_driver == Driver::Planner) {
        Steer();
        return;
    }
    // It looks, and what it decided a reaction time ago is where its hand has the stick now; the
    // stick then steers the car exactly as a player's would.
    const engine::Rigidbody* rb = GetComponent<engine::Rigidbody>();
    const engine::Vector3 pos = rb ? rb->position() : transform().position();
    Sense(pos, _human.view().Index(), _human.view().horizon());
    _human.Look(_clock, pos, transform().forward(), rb ? rb->velocity() : engine::Vec3::zero, _hazards);
    SetStick(_human.StickAt(_clock));
    HumanController::FixedUpdate();
    _clock += engine::Time::fixedDeltaTime();
}

void AutopilotController::Steer() {
    if (!_waypoints || _waypoints->empty()) {
        Forward(true);
        return;
    }
    const engine::Rigidbody* rb = GetComponent<engine::Rigidbody>();
    const engine::Vector3 pos = rb ? rb->position() : transform().position();
    Advance(pos);
    Sense(pos, _index, _dodge.sightDistance);
    _line = ChooseDodgeLine(_hazards, _lane, OffsetOnRoad(_waypoints, _index, pos), _dodge.sightDistance, _dodge);

    const engine::Vector3 velocity = rb ? Flat(rb->velocity()) : engine::Vec3::zero;
    const float speed = glm::length(velocity);
    const engine::Vector3 forward = Flat(transform().forward());
    _aim = AimAt(pos, std::max(_minLookAhead, speed * _lookAheadTime));

    // Slow, the heading is the course; at speed the travel direction lags the heading.
    const engine::Vector3 course = speed > 2.0f ? velocity : forward;
    const float courseError = SignedYaw(course, Flat(_aim - pos));

    // The chord to a point ahead and its angle to the course give the coming curve's radius,
    // R = L / (2 sin angle). Too fast for it, the car drifts: with the heading turned past the
    // travel direction by more than a right angle the drive both turns and slows it (it has no
    // brake, and lifting off would leave it sliding straight on).
    const float chord = std::max(_minLookAhead, speed * _brakeLookAheadTime);
    const float bend = SignedYaw(course, Flat(AimAt(pos, chord) - pos));
    const float radius = std::abs(bend) > 1e-3f ? chord / (2.0f * std::sin(std::min(std::abs(bend), 1.5f))) : 1e6f;
    const bool tooFast = speed > _minThrottleSpeed && speed * speed > _lateralGrip * radius;
    // On the straight before a curve it lifts off; in the curve it needs the drive to turn at all.
    const bool lift = speed > _minThrottleSpeed && std::abs(courseError) < _liftMaxCourseError * engine::Mathf::Deg2Rad &&
                      TooFastForWhatComes(pos, speed);
    const float maxSlip = (tooFast ? _brakeSlipAngle : _maxSlipAngle) * engine::Mathf::Deg2Rad;
    const float wantedLead = tooFast && !lift ? std::copysign(maxSlip, bend) : std::clamp(_slipGain * courseError, -maxSlip, maxSlip);
    const float lead = SignedYaw(course, forward);
    const float wantedYawRate = std::clamp(_headingGain * (wantedLead - lead), -_maxYawRate, _maxYawRate);
    const float yawRate = rb ? rb->angularVelocity().y : 0.0f;
    // Too fast inside a curve: coast while the heading swings round, then drive once it points
    // far enough across the travel direction to turn and slow the car at once.
    const bool swinging = tooFast && !lift && std::abs(lead) < _driftDriveAngle * engine::Mathf::Deg2Rad;
    Forward(!lift && !swinging);

    const CarPhysics* physics = GetComponent<CarPhysics>();
    const float torque = physics && physics->_turningTorque > 0 ? physics->_turningTorque : 1.0f;  // rad/s² at full turn
    Turn(std::clamp((wantedYawRate - yawRate) * _yawResponse / torque, -1.0f, 1.0f));
}

}  // namespace OrvaneRumblow
