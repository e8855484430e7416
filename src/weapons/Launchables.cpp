/*
 * Both launchables count down in Update and end in Explode, which the _exploded flag lets through
 * once before the object is destroyed. The dynamite slides along the road while its fuse burns,
 * then goes through the colliders in its radius, taking the drive from cars and knocking bodies
 * away with PowerUp::TumbleEffect. The missile keeps its timers in Update but flies in
 * FixedUpdate, and deals its hit in OnTriggerEnter. Dropped and Initialize are meant to follow
 * straight after spawning: they hand over the car's motion and the target.
 */
#include "weapons/Launchables.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "records/Buff.h"
#include "records/IDamageable.h"
#include "vehicles/VehicleController.h"
#include "weapons/PowerUp.h"

namespace OrvaneRumblow {

namespace {
// An unknown layer name gives an empty mask, so a ray cast with it finds no road and the callers
// leave the height alone.
engine::LayerMask MaskOf(const std::string& layerName) {
    const int layer = engine::LayerMask::NameToLayer(layerName);
    return layer >= 0 ? engine::LayerMask::Of(layer) : engine::LayerMask::Nothing();
}
}  // namespace

// ---- dynamite

void Dynamite::Start() { SitOnRoad(); }

void Dynamite::SitOnRoad() {
    // The ray starts half a metre up so that a stick lying on the surface, or slightly sunk into
    // it, still finds the road below the start.
    const auto hit = engine::Physics::Raycast(transform().position() + engine::Vec3::up * 0.5f, engine::Vec3::down, 10,
                                              MaskOf(_trackLayer), engine::QueryTriggerInteraction::Ignore);
    if (hit) transform().SetPosition(hit->point);
}

void Dynamite::Dropped(engine::Rigidbody& car) {
    _dropper = &car;
    // Along the road only: it lands, it does not fly.
    const engine::Vector3 v = car.velocity();
    // With a share of 0.85 a car moving at (12, 3, 16) gives (10.2, 0, 13.6), a slide of 17 m/s;
    // with the default of 0 the stick stays where it fell.
    _velocity = engine::Vector3(v.x, 0, v.z) * _keepVelocity;
}

void Dynamite::Update() {
    if (_exploded) return;
    // Tested before the countdown, so the frame that brings the timer to zero still slides and the
    // blast comes with the next Update.
    if (_explosionTimer <= 0) {
        Explode();
        return;
    }
    const float dt = engine::Time::deltaTime();
    _explosionTimer -= dt;
    // Sliding on behind the car keeps the blast in the picture, just ahead of the camera, where
    // the cars chasing the player drive into it.
    if (const float speed = glm::length(_velocity); speed > 0) {
        transform().SetPosition(transform().position() + _velocity * dt);
        // Takes off a fixed number of m/s and keeps the direction: 17 m/s at 8 m/s² over 0.02 s
        // becomes 16.84. The clamp ends the slide at exactly zero instead of reversing it.
        _velocity *= std::max(0.0f, speed - _slideDeceleration * dt) / speed;
        // The velocity is level, so the height has to be taken from the road again after each
        // move.
        SitOnRoad();
    }
}

void Dynamite::Explode() {
    if (_exploded) return;
    _exploded = true;
    const engine::Vector3 origin = transform().position();
    if (_explosionEffect.valid()) engine::Instantiate(_explosionEffect, origin, transform().rotation());
    _handledCars.clear();
    // DealDamage gets a pointer to this local list, which is valid only until Explode returns.
    const std::vector<Buff> powerOff{Buff(BuffId::PowerOff, c_powerOffSeconds, 0)};
    for (engine::Collider* c : engine::Physics::OverlapSphere(origin, _explosionRadius)) {
        engine::Rigidbody* body = c->attachedRigidbody();
        // A stick that was never dropped has a null _dropper, which matches no body here, so it
        // spares no car.
        if (!body || &body->gameObject() == &gameObject() || body == _dropper.Get()) continue;
        auto* vehicle = body->gameObject().GetComponent<VehicleController>();
        if (vehicle) {
            // A car is several colliders on one body: it is hit once.
            if (std::find(_handledCars.begin(), _handledCars.end(), body) != _handledCars.end()) continue;
            _handledCars.push_back(body);
            if (auto* damageable = body->gameObject().GetComponent<IDamageable>())
                damageable->DealDamage({.damage = 0, .buffs = &powerOff, .undodgeable = true});
        }
        // Loose bodies get here as well as cars: the buff needs a vehicle, the knock only a rigid
        // body.
        PowerUp::TumbleEffect(origin, *body);
    }
    engine::Destroy(&gameObject());
}

// ---- seeking missile

void SeekingMissile::Awake() { _trackMask = MaskOf(_trackLayer); }

// _nullDir is the heading at launch, since the nose is the negative forward axis. Its great length
// also passes the distance test in FixedUpdate, so a missile without a target still holds its
// height. Without this call it stays zero and such a missile neither turns nor corrects its
// height.
void SeekingMissile::Initialize(engine::Transform* target) {
    _target = target ? &target->gameObject() : nullptr;
    _nullDir = -transform().forward() * 9000.0f;
    _seekTimer = _delayBeforeSeeking;
}

void SeekingMissile::Update() {
    if (_exploded) return;
    if (_destructTimer <= 0) {
        Explode();
        return;
    }
    const float dt = engine::Time::deltaTime();
    _destructTimer -= dt;
    _seekTimer -= dt;
}

void SeekingMissile::FixedUpdate() {
    if (_exploded) return;
    const float dt = engine::Time::fixedDeltaTime();
    // A target that has left the race (back in its pool) is no longer there to follow.
    engine::GameObject* target = _target.Get();
    const bool seeking = target && target->activeInHierarchy() && _seekTimer <= 0;
    const engine::Vector3 d = seeking ? target->transform().position() - transform().position() : _nullDir;
    if (glm::dot(d, d) > 1e-8f) {
        // LookRotation aims the forward axis, so the direction is negated to bring the nose onto
        // the target.
        const engine::Quaternion wanted = engine::Quat::LookRotation(-d);
        // Each step closes a share of the angle that is left: at 0.02 s and a turn speed of 6 that
        // is 0.12, so 90° off becomes about 79°, then about 70°.
        transform().SetRotation(engine::Quat::Slerp(transform().rotation(), wanted, dt * _turnSpeed));
    }
    transform().SetPosition(transform().position() - transform().forward() * _moveSpeed * dt);
    // Within 2 m of the target (4 is the square) the height hold is off, so it cannot pull the
    // missile away from its final approach.
    if (glm::dot(d, d) > 4) {
        const auto hit = engine::Physics::Raycast(transform().position(), engine::Vec3::down, 50, _trackMask,
                                                  engine::QueryTriggerInteraction::Ignore);
        if (hit) {
            // Positive when the missile is too low. At 1.5 m with 1 m wanted, e is -0.5, and the
            // default clamp lets it sink only 0.01 m in this step.
            const float e = _heightFromTrack - (transform().position().y - hit->point.y);
            transform().SetPosition(transform().position() +
                                    engine::Vec3::up * std::clamp(e, -_heightCorrectionSpeed, _heightCorrectionSpeed));
        }
    }
}

void SeekingMissile::OnTriggerEnter(engine::Collider& other) {
    // Pickups and the cars' pick-up spheres are triggers the missile flies through: a coin on
    // the road should not take a missile meant for a car.
    if (_exploded || other.isTrigger()) return;
    // The parents are searched too, because the collider that was hit may sit on a child of the
    // car.
    if (auto* damageable = other.gameObject().GetComponentInParent<IDamageable>()) {
        const std::vector<Buff> powerOff{Buff(BuffId::PowerOff, c_powerOffSeconds, 0)};
        damageable->DealDamage({.damage = 0, .buffs = &powerOff, .undodgeable = true});
        if (engine::Rigidbody* body = other.attachedRigidbody()) PowerUp::SpinEffect(*body);
    }
    Explode();
}

// Deals no hit itself: the buff and the knock are given in OnTriggerEnter, so a missile that runs
// out of time only shows its effect.
void SeekingMissile::Explode() {
    if (_exploded) return;
    _exploded = true;
    if (_explosionEffect.valid()) engine::Instantiate(_explosionEffect, transform().position(), transform().rotation());
    engine::Destroy(&gameObject());
}

}  // namespace OrvaneRumblow
