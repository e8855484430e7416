/*
 * Runs a car each physics step: it reads the ground state, hands the input to the car physics,
 * levels the car in flight, damps bounces, scores its progress along the waypoints and then
 * updates what is only seen. The input controller decides whether progress is measured here or
 * taken from the AI. Alongside, a routine started on each enable samples the car's movement, puts
 * a stuck car back on the road and kills one that has been without ground below it for too long.
 * The combined stats are passed on to the components whenever they change.
 */
#include "vehicles/CarController.h"

#include <algorithm>
#include <numeric>

#include "common/Vector3Math.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Rendering.h"
#include "records/ICarStatsReceiver.h"
#include "session/GlobalObjectPool.h"
#include "session/SessionData.h"
#include "vehicles/AIController.h"
#include "vehicles/AutopilotController.h"
#include "vehicles/HumanVehicleStatsProcessor.h"

namespace OrvaneRumblow {

void CarController::Awake() {
    VehicleController::Awake();
    _rb = GetComponent<engine::Rigidbody>();
    _groundChecker = GetComponent<GroundChecker>();
    _bounceReducer = GetComponent<BounceReducer>();
    _carPhysics = GetComponent<CarPhysics>();
    _carHealth = GetComponent<CarHealth>();
}

void CarController::OnEnable() {
    VehicleController::OnEnable();
    // The time a car spent off the road in its last life must not count against the next one.
    _grounded = false;
    _distanceFromGroundSquared = 0;
    _currentWaypointIndex = 0;
    _resetTimer = 0;
    _resetCount = 0;
    _airTime = 0;
    _dustPlaying = false;
    StartRoutine(ResetRoutine());
}

// The health component is told who drives, and only a car without a human driver gets its top
// speed varied.
void CarController::SetInputController(InputController* controller) {
    VehicleController::SetInputController(controller);
    if (auto* h = _carHealth.Get()) h->SetPlayerType(IsHuman());
    if (!IsHuman() && _enabledTopSpeedVariance)
        if (auto* p = _carPhysics.Get()) p->EnableTopSpeedVariance(_topSpeedVarianceAmount);
}

// Only controllers that steer by themselves need the road: the AI, or an autopilot in the player's
// seat. With any other human controller the list stays with the car, for its progress.
void CarController::SetWaypoints(const Track::WaypointList& waypoints, int currentWaypoint) {
    VehicleController::SetWaypoints(waypoints, currentWaypoint);
    if (!IsHuman()) {
        if (auto* ai = dynamic_cast<Track::AIController*>(_inputController.Get())) ai->SetWaypoints(waypoints, currentWaypoint);
    } else if (auto* autopilot = dynamic_cast<AutopilotController*>(_inputController.Get())) {
        autopilot->SetWaypoints(waypoints, currentWaypoint);
    }
}

// The physics gets its tuning parts before the stats, and components that implement the receiver
// interface are found by a cast, so a new one needs no entry here.
void CarController::InformComponentsAboutChangedCombinedCarStats() {
    VehicleController::InformComponentsAboutChangedCombinedCarStats();
    if (auto* p = _carPhysics.Get()) {
        // The boosters' buffs come from the same catalogue the stats were folded from.
        if (auto* human = GetComponent<HumanVehicleStatsProcessor>()) p->SetTuningPartsData(human->tuningPartsData());
        p->SetCarStats(_combinedStats);
    }
    if (auto* h = _carHealth.Get()) h->SetCarStats(_combinedStats);
    if (auto* f = _carFuelTank.Get()) f->SetCarStats(_combinedStats);
    for (auto& c : gameObject().components())
        if (auto* receiver = dynamic_cast<ICarStatsReceiver*>(c.get())) receiver->SetCarStats(_combinedStats);
}

// The health bar goes first, while the car is still active. Without a pool to return to, the car
// is just switched off.
void CarController::Vanish() {
    if (auto* h = _carHealth.Get()) h->RemoveHealthBar();
    if (GlobalObjectPool::HasInstance() && GlobalObjectPool::Instance().HasPool(PoolID::EnemyCarNull))
        GlobalObjectPool::Instance().ReturnObject(PoolID::EnemyCarNull, gameObject());
    else
        gameObject().SetActive(false);
}

void CarController::OnCollisionEnter(const engine::Collision& collision) {
    if (!isActiveAndEnabled() || !_enableDamageModeling) return;
    if (auto* m = _damageableModel.Get()) m->Hit(collision);
}

// The order matters: the ground state is read first, so the physics, the levelling in flight and
// the bounce reducer all work with the same step's value. Without a rigidbody nothing runs.
void CarController::FixedUpdate() {
    engine::Rigidbody* rb = _rb.Get();
    if (!rb) return;
    // Set again each step, so moving the marker object takes effect at once.
    if (auto* com = _centerOfMass.Get()) rb->SetCenterOfMass(com->transform().localPosition());
    if (auto* g = _groundChecker.Get()) {
        _grounded = g->CurrentState() == GroundChecker::State::Grounded;
        _distanceFromGroundSquared = g->DistanceFromGroundSquared();
    }
    if (auto* p = _carPhysics.Get()) p->Run(_input, _grounded);
    FollowTrackShapeInAir();
    if (auto* b = _bounceReducer.Get()) b->Run(_grounded);
    TrackWaypoints();
    Cosmetics();
}

void CarController::FollowTrackShapeInAir() {
    if (_grounded || !_rotateTowardsTrackShapeDuringFlight) return;
    const GroundChecker* g = _groundChecker.Get();
    // With no ground found there is no usable hit normal, so the car levels to the world's up
    // instead.
    const engine::Vector3 targetUp = (!g || g->CurrentState() == GroundChecker::State::GroundNotFound)
                                         ? engine::Vec3::up
                                         : g->GetRaycastHit().normal;
    const engine::Quaternion current = transform().rotation();
    // Turning the present rotation by the arc between the two up vectors tilts the car without
    // choosing a new heading for it.
    const engine::Quaternion target = engine::Quat::FromToRotation(transform().up(), targetUp) * current;
    transform().SetRotation(engine::Quat::RotateTowards(current, target,
                                                        _rotateTowardsTrackShapeSpeed * engine::Time::fixedDeltaTime()));
}

// Turns the position into a waypoint and a score. `_currentWaypointIndex` is a position in the
// list, while `_currentWaypoint` is the number the waypoint itself carries; for the AI both hold
// the controller's value.
void CarController::TrackWaypoints() {
    if (!_waypoints) return;
    const engine::Vector3 pos = _rb ? _rb->position() : transform().position();
    if (IsHuman()) {
        const auto& list = *_waypoints;
        if (static_cast<std::size_t>(_currentWaypointIndex + 1) >= list.size()) return;  // keeps its last score
        const Track::Waypoint* n = &list[static_cast<std::size_t>(_currentWaypointIndex + 1)];
        // The line to cross runs along the waypoint's lateral vector, starting six lateral lengths
        // to its negative side.
        engine::Vector3 start = n->position - n->lateral * 6.0f;
        // At most one waypoint is passed per step; a car that crossed two lines at once catches up
        // in the next step.
        if (CommonUtilsBlock::Vector3Math::IsPointAccrossLine(start, n->lateral, pos)) {
            ++_currentWaypointIndex;
            _currentWaypoint = n->waypointIndex;
            SessionData::Instance().raceData.playerReachedWaypoint = _currentWaypoint;
            if (static_cast<std::size_t>(_currentWaypointIndex + 1) >= list.size()) return;
            // Aims at the following line, so the score below measures the distance to what is now
            // ahead, not to the line just crossed.
            n = &list[static_cast<std::size_t>(_currentWaypointIndex + 1)];
            start = n->position - n->lateral * 6.0f;
        }
        _waypointScore = CalculateWaypointScore(_currentWaypoint, CommonUtilsBlock::Vector3Math::GetPointDistanceToLine(start, n->lateral, pos));
    } else if (auto* ai = dynamic_cast<Track::AIController*>(_inputController.Get())) {
        _currentWaypoint = ai->CurrentWaypoint();
        _currentWaypointIndex = _currentWaypoint;
        _waypointScore = CalculateWaypointScore(_currentWaypoint, ai->DistanceToNextWaypoint());
    }
}

void CarController::Cosmetics() {
    // The turned wheels, the body's lean, the tyre marks and the dust are only seen.
    if (!engine::Drawing::enabled()) return;
    // The analogue turn input shows too: the player's keys and stick reach the car through it.
    const float digital = _input.rightDown ? 1.0f : (_input.leftDown ? -1.0f : 0.0f);
    // Keys and analogue input are summed, then limited: right key plus 0.5 still shows 30 degrees,
    // -0.5 alone shows -15.
    const float steer = 30.0f * std::clamp(digital + _input.turningValue, -1.0f, 1.0f);
    for (auto& t : _steeringTyreModels)
        if (auto* o = t.Get()) o->transform().SetLocalRotation(engine::Quat::Euler(0, steer, 0));
    if (auto* body = _bodyModel.Get(); body && _allowControls && _rb) {
        const engine::Vector3 v = _rb->velocity();
        float roll = 0;
        // In the air or below speed 1 the roll stays 0, as a near-still car has no meaningful
        // direction of travel.
        if (_grounded && glm::length(v) >= 1) {
            // Half the slip angle, less a dead zone of 5 degrees, capped at 15: a slip of 8 gives
            // no lean, 30 gives 10 and 50 gives 15.
            const float a = 0.5f * CommonUtilsBlock::Vector3Math::GetSignedAngle(v, transform().forward(), transform().up());
            roll = std::clamp(a > 0 ? std::max(a - 5, 0.0f) : std::min(a + 5, 0.0f), -15.0f, 15.0f);
        }
        body->transform().SetLocalRotation(engine::Quat::Euler(0, 0, roll));
    }
    TyreMarksAndDust();
}

void CarController::TyreMarksAndDust() {
    const float dt = engine::Time::fixedDeltaTime();
    const engine::Vector3 v = _rb ? _rb->velocity() : engine::Vec3::zero;
    const float speed = glm::length(v);
    // A car at rest has no direction to compare with its heading, so its slip counts as zero.
    const float slip = speed > 1e-3f ? std::abs(CommonUtilsBlock::Vector3Math::GetSignedAngle(v, transform().forward(), transform().up())) : 0.0f;
    if (_enableTyreTrails && !_tyreTrails.empty()) {
        const bool marking = _allowControls && _grounded && _distanceFromGroundSquared < _skidMarkGroundDistanceSquared &&
                             speed >= _skidMarkMinSpeed && slip > _skidMarkSlipAngle;
        const engine::Vector3 normal = _groundChecker ? _groundChecker->GetRaycastHit().normal : transform().up();
        // Darker the harder it slides: a slide across the road leaves a black strip.
        const float darkness = std::clamp((slip - _skidMarkSlipAngle) / 30.0f + 0.45f, 0.0f, 1.0f);
        for (auto& t : _tyreTrails)
            if (SkidMarkTrail* trail = t.Get()) {
                // Trails are stepped even while not marking, so they learn that emission has
                // stopped.
                trail->emitting = marking;
                trail->intensity = darkness;
                trail->Step(normal);
            }
    }
    if (_tyreDusts.empty()) return;
    // Must be worked out before the next line, which clears the air time on the very step the car
    // touches down.
    const bool landed = _grounded && _airTime >= _landingAirTime;
    _airTime = _grounded ? 0.0f : _airTime + dt;
    // Play and Stop are called only when the ground contact changes, not on every step.
    if (_grounded != _dustPlaying) {
        _dustPlaying = _grounded;
        for (auto& d : _tyreDusts)
            if (auto* ps = d.Get()) {
                if (_grounded)
                    ps->Play();
                else
                    ps->Stop();
            }
    }
    // Dust grows linearly between the two slip angles: halfway gives half the rate. The divisor is
    // kept at 1 or more, so equal angles cannot divide by zero.
    const float share = speed < _skidMarkMinSpeed ? 0.0f
                                                  : std::clamp((slip - _dustSlipAngle) / std::max(1.0f, _dustFullSlipAngle - _dustSlipAngle), 0.0f, 1.0f);
    for (auto& d : _tyreDusts)
        if (auto* ps = d.Get()) {
            ps->main.emissionRate = _dustRate * share;
            if (landed) ps->Emit(_landingDust);
        }
}

// Puts the car at rest above the waypoint, upright and facing along the road. Both velocities are
// cleared first, or the old motion would carry on from the new place.
void CarController::ResetToWaypoint(const Track::Waypoint& wp) {
    if (auto* rb = _rb.Get()) {
        rb->SetVelocity(engine::Vec3::zero);
        rb->SetAngularVelocity(engine::Vec3::zero);
    }
    transform().SetPosition(wp.position + engine::Vec3::up * 2.0f);
    // Upright first, then the yaw: the angle below is measured about the car's up vector, which
    // this line has just set.
    transform().SetRotation(engine::Quat::FromToRotation(transform().up(), engine::Vec3::up) * transform().rotation());
    const float yaw = CommonUtilsBlock::Vector3Math::GetSignedAngle(transform().forward(), wp.tangent, transform().up());
    transform().SetRotation(engine::Quat::AngleAxis(yaw, transform().up()) * transform().rotation());
    // Input from before the reset must not steer the car in its new place.
    ClearInput();
    _resetTimer = 0;
    ++_resetCount;
}

// Judges a car stuck by the sum of its squared moves over a ring of samples; a threshold of 3 with
// checks every 0.5 makes 6 samples. With none, the ring index below would be taken modulo zero, so
// it ends early.
engine::Routine CarController::ResetRoutine() {
    const int n = static_cast<int>(_resetTreshold / _checkForResetInterval);
    if (n == 0) {
        engine::Log::Error("tracking time needs to be higher than checkinterval");
        co_return;
    }
    // The large filler keeps the sum high until real samples have replaced it, so a car just
    // enabled is not taken for a stuck one.
    _resetSamples.assign(static_cast<std::size_t>(n), 9999.0f);
    engine::Vector3 last = transform().position();
    std::size_t index = 0;
    // Sampling pauses while the controls are off or the power is out, so a car held still on
    // purpose is not reset.
    for (;;) {
        while (!_allowControls || (_carPhysics && !_carPhysics->IsPowerOn())) co_await engine::NextFrame();
        co_await engine::WaitRealSeconds(_checkForResetInterval);
        const engine::Vector3 now = transform().position();
        const engine::Vector3 d = now - last;
        _resetSamples[index] = glm::dot(d, d);
        index = (index + 1) % _resetSamples.size();
        last = now;
        const bool stuck = std::accumulate(_resetSamples.begin(), _resetSamples.end(), 0.0f) < _resetMovementTreshold;
        // Refilled so that the car gets a whole new window to move off before it can be judged
        // stuck again.
        if (stuck) std::fill(_resetSamples.begin(), _resetSamples.end(), 9999.0f);
        if (_groundChecker && _groundChecker->CurrentState() == GroundChecker::State::GroundNotFound)
            _resetTimer += _checkForResetInterval;
        // Too long without ground takes precedence over being stuck: the car dies from the fall
        // instead of being put back.
        if (_resetTimer > _resetTreshold) {
            if (auto* h = _carHealth.Get()) h->Kill(true, {DamageKind::Fall});
        } else if (stuck && _waypoints && !_waypoints->empty()) {
            // Clamped so the lookup stays inside the list, which is known not to be empty here.
            const auto i = static_cast<std::size_t>(std::clamp(_currentWaypoint, 0, static_cast<int>(_waypoints->size()) - 1));
            ResetToWaypoint((*_waypoints)[i]);
        }
    }
}

}  // namespace OrvaneRumblow
