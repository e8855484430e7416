#include "vehicles/CarPhysics.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"
#include "platform/math/Random.h"

namespace OrvaneRumblow {

void CarPhysics::Awake() {
    _rb = GetComponent<engine::Rigidbody>();
    if (_tyrePhysicsMaterial)
        for (auto& t : _tyreColliders)
            if (auto* c = t.Get()) c->SetSharedMaterial(_tyrePhysicsMaterial);
}

void CarPhysics::OnEnable() {
    if (auto* rb = _rb.Get()) {
        // A uniform inertia keeps yaw torques (acceleration mode) and the car's roll stability
        // independent of the body box's shape.
        rb->SetInertiaTensorRotation(engine::Quaternion(1, 0, 0, 0));
        rb->SetInertiaTensor({1000, 1000, 1000});
    }
    TakeInstalledTuningParts();
    _isAtMaxVelocity = false;
    _powerOn = true;
    _previousFrameVelocity = engine::Vec3::zero;
    _maximumFlySpeedSquared = 0;
    _input = InputData{};
}

void CarPhysics::OnDisable() {
    // Stops the body, so a car that is enabled again does not start with leftover motion.
    if (auto* rb = _rb.Get()) {
        rb->SetVelocity(engine::Vec3::zero);
        rb->SetAngularVelocity(engine::Vec3::zero);
    }
}

void CarPhysics::LateUpdate() {
    if (auto* rb = _rb.Get()) _previousFrameVelocity = rb->velocity();
}

// Clears the list first, so a car without a tuning part controller ends up with no parts instead
// of keeping old ones.
void CarPhysics::TakeInstalledTuningParts() {
    _installedTuningParts.clear();
    if (auto* parts = GetComponent<ITuningPartController>()) _installedTuningParts = parts->GetInstalledTuningParts();
}

void CarPhysics::SetCarStats(const CarStats& s) {
    // The player's car is enabled before its parts are installed; the stats come after the
    // installation, so the boosters the pickups look for are the ones the car really carries.
    TakeInstalledTuningParts();
    _carStats = s;
    _hasStats = true;
    _forwardForce = s.acceleration;
    _maxSpeed = s.topSpeed;
    ResetTyreFriction();
    transform().SetLocalScale({s.scale, s.scale, s.scale});
}

// Writes the absolute base value, which wipes whatever AddTyreFriction added in the step before;
// without this the additions would pile up step after step.
void CarPhysics::ResetTyreFriction() {
    for (auto& t : _tyreColliders)
        if (auto* c = t.Get()) c->material().dynamicFriction = _carStats.tyreFriction;
}

void CarPhysics::AddTyreFriction(float amount) {
    for (auto& t : _tyreColliders)
        if (auto* c = t.Get()) c->material().dynamicFriction += amount;
}

void CarPhysics::SetBuff(const Buff& buff) {
    if (auto* b = _buffController.Get()) b->AddBuff(buff);
}

void CarPhysics::Run(const InputData& input, bool grounded) {
    if (!_hasStats) return;
    _input = input;
    const float T = _carStats.topSpeed;
    const float A = _carStats.acceleration;
    _forwardForce = A;
    _maxSpeed = T;
    ResetTyreFriction();

    if (const BuffController* buffs = _buffController.Get()) {
        for (BuffId boost : {BuffId::TurboSlab, BuffId::CoinBoost, BuffId::FuelBoost})
            if (const Buff* b = buffs->ActiveBuff(boost)) {
                _maxSpeed += b->buffAmount * T - T;
                _forwardForce += b->buffAmount * A - A;
                AddTyreFriction(b->buffAmount);
            }
        if (const Buff* b = buffs->ActiveBuff(BuffId::RubberBand)) _maxSpeed += b->buffAmount * T - T;
        if (const Buff* b = buffs->ActiveBuff(BuffId::TopSpeedVariance)) {
            _maxSpeed += b->buffAmount * T - T;
            if (b->buffAmount > 0 && T != 0) AddTyreFriction(b->buffAmount / T);
        }
        _powerOn = buffs->ActiveBuff(BuffId::PowerOff) == nullptr;
    }

    if (grounded) {
        HoldTheRoad();
        DriveOnGround();
        _maximumFlySpeedSquared = _maxSpeed * _maxSpeed;
    } else {
        DriveInAir();
    }
}

void CarPhysics::DriveOnGround() {
    engine::Rigidbody* rb = _rb.Get();
    if (!_powerOn || !rb) return;
    const engine::Vector3 v = rb->velocity();
    const float speed = glm::length(v);
    // A standing car cannot turn on the spot. The button torque and the analogue turning value add
    // up, and right wins when both buttons are down.
    if (speed > 0) {
        if (_input.rightDown)
            rb->AddTorque(engine::Vec3::up * _turningTorque, engine::ForceMode::Acceleration);
        else if (_input.leftDown)
            rb->AddTorque(engine::Vec3::up * -_turningTorque, engine::ForceMode::Acceleration);
        rb->AddTorque(engine::Vec3::up * (_turningTorque * _input.turningValue), engine::ForceMode::Acceleration);
    }
    if (_input.forwardDown && speed < _maxSpeed)
        rb->AddForce(transform().forward() * (_forwardForce * engine::Time::fixedDeltaTime()), engine::ForceMode::Force);
    // With a limit of 20 the flag is set above 18. It is not refreshed in the air or without
    // power, so it then holds its last value.
    _isAtMaxVelocity = speed > 0.9f * _maxSpeed;
}

void CarPhysics::HoldTheRoad() {
    // The tyres' friction alone slows a sliding car equally in every direction, so its path would
    // turn only as far as the drive pushes it round. Real tyres hold sideways: the part of the
    // velocity across the car is taken away up to the grip, and only the rest slides. The tyres
    // hold whether or not the engine runs.
    engine::Rigidbody* rb = _rb.Get();
    const float grip = LateralGrip();
    if (!rb || grip <= 0) return;
    // Across the car in the horizontal: a car rolled on a kerb or a ramp's edge is not pushed
    // up or down by its own grip.
    const engine::Vector3 r = transform().right();
    const engine::Vector3 flat{r.x, 0, r.z};
    if (glm::dot(flat, flat) < 1e-6f) return;
    const engine::Vector3 right = glm::normalize(flat);
    const float across = glm::dot(rb->velocity(), right);
    const float most = grip * engine::Time::fixedDeltaTime();
    rb->AddForce(right * -std::clamp(across, -most, most), engine::ForceMode::VelocityChange);
}

float CarPhysics::LateralGrip() const {
    // The friction stat alone sets the colliders' sliding friction, which slows the car the same
    // way in every direction and so barely changes how it corners; what holds it in a bend is
    // this grip, so the stat scales it. The boosts' extra friction is left out: they are about
    // speed, not cornering.
    if (_referenceTyreFriction <= 0) return _lateralGrip;
    return _lateralGrip * (_carStats.tyreFriction / _referenceTyreFriction);
}

void CarPhysics::DriveInAir() {
    engine::Rigidbody* rb = _rb.Get();
    if (!_allowAirControl || !rb) return;
    if (_input.rightDown)
        rb->AddTorque(engine::Vec3::up * _turningTorqueAir, engine::ForceMode::Acceleration);
    else if (_input.leftDown)
        rb->AddTorque(engine::Vec3::up * -_turningTorqueAir, engine::ForceMode::Acceleration);
    // Steering in the air works without power, but the forward push and the speed cap below are
    // skipped.
    if (!_powerOn) return;
    rb->AddForce(transform().forward() * (_forwardForceInAir * engine::Time::fixedDeltaTime()), engine::ForceMode::Force);
    const engine::Vector3 v = rb->velocity();
    const float s2 = glm::dot(v, v);
    // The ratio of the squares, not of the speeds: an over-limit car in the air slows hard.
    if (s2 > _maximumFlySpeedSquared) rb->SetVelocity(v * (_maximumFlySpeedSquared / s2));
}

// Turns an installed part's level into a buff. With an increase of 0.5 at level 2, the time mode
// adds 1.5² = 2.25 s to the entry's duration; the other mode raises base plus increase to the
// level, so 1.2 + 0.1 gives 1.69. If several entries match, the last one counts, and without a
// match no buff is set.
void CarPhysics::EnableCollectibleItemBoostBuff(TuningPartId tuningPartId, BuffId buffId, bool levelIncreasesTime) {
    bool matched = false;
    float duration = 0, amount = 0;
    for (const InstalledTuningPart& part : _installedTuningParts) {
        if (part.tuningPartId != tuningPartId) continue;
        for (const TuningPartData& entry : _tuningPartsData) {
            if (entry.id != static_cast<int>(tuningPartId)) continue;
            const float inc = entry.increasesPerStat.empty() ? 0.0f : entry.increasesPerStat[0];
            const float L = static_cast<float>(part.UpgradeLevel);
            if (levelIncreasesTime) {
                duration = entry.duration + std::pow(1.0f + inc, L);
                amount = entry.baseValue;
            } else {
                duration = entry.duration;
                amount = std::pow(entry.baseValue + inc, L);
            }
            matched = true;
        }
    }
    if (matched) SetBuff({buffId, duration, amount});
}

void CarPhysics::EnableTopSpeedVariance(float amount) { StartRoutine(TopSpeedVariance(amount)); }

// Loops without an end of its own. An amount of 1.25 on a top speed of 20 gives either 25 for 1 s
// or 16 for 1.5 s. The amount must not be 0, since its inverse is taken.
engine::Routine CarPhysics::TopSpeedVariance(float amount) {
    for (;;) {
        co_await engine::WaitSeconds(engine::Random::Range(2.0f, 4.0f) + 2.0f);
        if (engine::Random::Range(0, 2) == 0)
            SetBuff({BuffId::TopSpeedVariance, 1.0f, amount});
        else
            SetBuff({BuffId::TopSpeedVariance, 1.5f, 1.0f / amount});
    }
}

// ---- ground

void GroundChecker::Awake() { _groundLayer = engine::LayerMask::GetMask({_groundLayerName}); }

void GroundChecker::OnEnable() {
    // What the last activation saw below the car says nothing about where it is now.
    _groundSeenLastTime = engine::Time::timeSinceLevelLoad();
    _state = State::Grounded;
    _distanceSquared = 0;
    _hit = engine::RaycastHit{};
}

// A hit within the limit means grounded and a farther one flying: with a squared limit of 1,
// ground at 0.8 m gives 0.64 and counts as grounded, at 1.5 m gives 2.25 and counts as flying.
// Both refresh the time the ground was last seen. On a miss the stored hit keeps its old data, so
// check the state before using it.
void GroundChecker::CheckState() {
    const engine::Transform& origin = _transform ? _transform->transform() : transform();
    _checkDirection = _useLocalDownVector ? -transform().up() : engine::Vec3::down;
    const engine::Vector3 from = origin.position();
    if (auto hit = engine::Physics::Raycast(from, _checkDirection, _groundCheckLength, _groundLayer,
                                            engine::QueryTriggerInteraction::Ignore)) {
        _hit = *hit;
        _hit.collider = nullptr;  // valid for this call only
        _groundSeenLastTime = engine::Time::timeSinceLevelLoad();
        const engine::Vector3 d = hit->point - from;
        _distanceSquared = glm::dot(d, d);
        _state = _distanceSquared < _groundedLimitSquared ? State::Grounded : State::Flying;
    } else {
        _state = State::GroundNotFound;
        _distanceSquared = std::numeric_limits<float>::max();
    }
}

float GroundChecker::GetTimeSinceGroundSeen() const {
    return engine::Time::timeSinceLevelLoad() - _groundSeenLastTime;
}

// ---- bounce

void BounceReducer::Run(bool grounded) {
    engine::Rigidbody* rb = _rb.Get();
    if (!rb) return;
    engine::Vector3 v = rb->velocity();
    // Falling and grounded bodies are left alone. If the last upward speed was 1 and the new one
    // is 3, a limit of 0.5 cuts it to 1.5.
    if (v.y > 0 && !grounded && v.y - _lastFrameVelocity.y > _maxYVelocityChange) {
        v.y = _lastFrameVelocity.y + _maxYVelocityChange;
        rb->SetVelocity(v);
    }
    // Stores the speed after the cut, so the next step's allowance builds on the reduced value.
    _lastFrameVelocity = v;
}

// ---- ramming

void CollisionAmplifier::Awake() {
    _rb = GetComponent<engine::Rigidbody>();
    _carPhysics = GetComponent<CarPhysics>();
    for (const auto& name : applicableLayerNames) _applicableLayers.push_back(engine::LayerMask::NameToLayer(name));
}

void CollisionAmplifier::OnCollisionEnter(const engine::Collision& collision) {
    if (!enabled() || !collision.rigidbody) return;
    if (onlyApplyToSpecificLayers &&
        std::find(_applicableLayers.begin(), _applicableLayers.end(), collision.gameObject().layer()) ==
            _applicableLayers.end())
        return;
    engine::Rigidbody* rb = _rb.Get();
    if (!rb) return;
    const engine::Vector3 delta = collision.rigidbody->position() - rb->position();
    // Normalising a near-zero offset would give an unusable direction.
    if (glm::dot(delta, delta) < 1e-8f) return;
    const engine::Vector3 d = glm::normalize(delta);
    // The contact may already have changed the current velocity, so the saved one from before the
    // impact is preferred.
    const float m = glm::dot(d, _carPhysics ? _carPhysics->PreviousFrameVelocity() : rb->velocity());
    const auto* other = collision.gameObject().GetComponentInParent<CarPhysics>();
    const float o = other ? glm::dot(d, other->PreviousFrameVelocity()) : 0.0f;
    // Subtracts the other car's speed when it is moving away: 20 against 12 pushes with 8. An
    // oncoming car adds nothing, so 20 against -5 still pushes with 20.
    const float push = o > 0 ? m - o : m;
    if (push > 0) collision.rigidbody->AddForce(d * push * collisionForce, engine::ForceMode::Force);
}

}  // namespace OrvaneRumblow
