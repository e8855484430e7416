/*
 * Works out what a track prop does to a vehicle that touches it, and how the prop resets for its
 * next use. The vehicle props look up the car layer once, compare the touched object with it and,
 * where they need a health or physics component, search its parents for one. The trap's triggered
 * flag, fallen boxes and a hidden mesh are reset through the enable and disable callbacks. The
 * last two components change physics settings instead: a body's mass, and which colliders ignore
 * each other.
 */
#include "hazards/Hazards.h"

#include <algorithm>

#include "platform/Log.h"
#include "vehicles/CarHealth.h"
#include "vehicles/CarPhysics.h"
#include "weapons/PowerUp.h"

namespace OrvaneRumblow {

namespace {
int VehicleLayer() { return engine::LayerMask::NameToLayer("VehicleBody"); }
}  // namespace

// ---------------------------------------------------------------- Hazard

void Hazard::Awake() {
    _meshRenderer = GetComponent<engine::MeshRenderer>();
    _collider = GetComponent<engine::Collider>();
}

void Hazard::Start() { _carLayer = VehicleLayer(); }

void Hazard::OnEnable() {
    // As a trigger the hazard no longer blocks the car but still hurts it, since trigger and
    // collision callbacks both lead to Contact.
    if (_dontCollide && _collider) _collider->SetIsTrigger(true);
}

void Hazard::Contact(engine::GameObject& other) {
    if (other.layer() != _carLayer) return;
    auto* health = other.GetComponentInParent<CarHealth>();
    if (!health) return;
    if (!health->IsHumanPlayer() && !_collideWithAIDrivers) return;
    Collide(*health);
}

// Damage is a share of the victim's own maximum: with 200 health and a _collisionDamage of 0.5 the
// hit is 100. An AI driver is killed outright instead while _collisionDestroysAIDriver is set.
void Hazard::Collide(CarHealth& health) {
    const DamageSource source{DamageKind::Hazard, _kind};
    if (_collisionDestroysAIDriver && !health.IsHumanPlayer())
        health.Kill(false, source);
    else
        health.DealDamage({.damage = health.GetMaxHealth() * _collisionDamage, .undodgeable = true, .source = source});
    // The explosion belongs to the prop's removal: a hazard that stays on the track returns here,
    // even with _explode set.
    if (!_destroyOnCollision) return;
    gameObject().SetActive(false);
    if (_explode && _explosionEffect.valid())
        engine::Instantiate(_explosionEffect, transform().position(), transform().rotation());
}

// ---------------------------------------------------------------- BearTrap

void BearTrap::Start() {
    _carLayer = VehicleLayer();
    _triggered = false;
}

// Readies the trap for its next activation: a routine left running could still move the jaws, and
// a set _triggered would make OnTriggerEnter ignore the next car.
void BearTrap::OnDisable() {
    StopRoutine(_lockJaws);
    StopRoutine(_unlockJaws);
    _lockJaws = {};
    _unlockJaws = {};
    _triggered = false;
}

void BearTrap::OnTriggerEnter(engine::Collider& other) {
    if (_triggered || other.gameObject().layer() != _carLayer) return;
    auto* physics = other.gameObject().GetComponentInParent<CarPhysics>();
    if (!physics) return;
    if (auto* buffs = physics->_buffController.Get()) buffs->AddBuff({BuffId::PowerOff, c_powerOffSeconds, 1});
    if (auto* body = other.attachedRigidbody()) PowerUp::StopEffect(*body);
    _triggered = true;
    _lockJaws = StartRoutine(LockJaws());
}

void BearTrap::SetJaws(float degrees) {
    if (Jaw1) Jaw1->transform().SetLocalEulerAngles({0, 0, -degrees});
    if (Jaw2) Jaw2->transform().SetLocalEulerAngles({0, 0, degrees});
}

namespace {
// An empty curve counts as zero seconds long, so the jaw loops are skipped instead of reading a
// missing last key.
float LastKeyTime(const engine::AnimationCurve& c) { return c.keys().empty() ? 0.0f : c.keys().back().time; }
}  // namespace

engine::Routine BearTrap::LockJaws() {
    const float end = LastKeyTime(LockingAnimation);
    for (float t = 0; t < end; t += engine::Time::deltaTime()) {
        SetJaws(LockingAnimation.Evaluate(t));
        co_await engine::NextFrame();
    }
    // Frame steps rarely land on the last key: with a 0.2 s curve and 0.03 s frames the loop ends
    // after sampling 0.18, so the final pose is set here.
    SetJaws(LockingAnimation.Evaluate(end));
    co_await engine::NextFrame();
    co_await engine::WaitSeconds(c_holdSeconds);
    _unlockJaws = StartRoutine(UnlockJaws());
}

engine::Routine BearTrap::UnlockJaws() {
    const float end = LastKeyTime(UnlockingAnimation);
    for (float t = 0; t < end; t += engine::Time::deltaTime()) {
        SetJaws(UnlockingAnimation.Evaluate(t));
        co_await engine::NextFrame();
    }
    gameObject().SetActive(false);
}

// ---------------------------------------------------------------- PoisonRiver

void PoisonRiver::Start() { _carLayer = VehicleLayer(); }

void PoisonRiver::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().layer() != _carLayer) return;
    auto* health = other.gameObject().GetComponentInParent<CarHealth>();
    if (!health) return;
    // At the default 10 percent, 400 maximum health gives 40 poison, while 200 gives 20 and is
    // raised to the floor of 25. The list is local and passed by pointer, so it is valid only
    // until DealDamage returns.
    const std::vector<Buff> poison{
        {BuffId::Poison, _poisonDuration,
         std::max(health->GetMaxHealth() * _poisonDamagePercent / 100.0f, c_minimumPoison)}};
    health->DealDamage({.damage = 0, .buffs = &poison, .undodgeable = true, .source = {DamageKind::Hazard, _kind}});
}

// ---------------------------------------------------------------- CardboardBoxPile

void CardboardBoxPile::Awake() {
    _boxes.clear();
    _boxPositions.clear();
    for (int i = 0; i < transform().childCount(); ++i) {
        engine::Transform* child = transform().GetChild(i);
        _boxes.push_back(child);
        _boxPositions.push_back(child->localPosition());
    }
}

// Returns the boxes to the local positions stored in Awake. Just those this pile put away are
// reactivated, so a box switched off by something else stays off.
void CardboardBoxPile::OnEnable() {
    _putAway.resize(_boxes.size(), false);
    for (std::size_t i = 0; i < _boxes.size(); ++i) {
        _boxes[i]->SetLocalPosition(_boxPositions[i]);
        if (_putAway[i]) _boxes[i]->gameObject().SetActive(true);
        _putAway[i] = false;
    }
}

void CardboardBoxPile::FixedUpdate() {
    // A world height: a pile at y = 3 with a _fallDepth of 20 puts away boxes below -17.
    const float floor = transform().position().y - _fallDepth;
    for (std::size_t i = 0; i < _boxes.size(); ++i) {
        if (_putAway[i] || _boxes[i]->position().y >= floor) continue;
        _boxes[i]->gameObject().SetActive(false);
        _putAway[i] = true;
    }
}

// ---------------------------------------------------------------- DestroyableProp

void DestroyableProp::Awake() {
    _carLayer = VehicleLayer();
    _meshRenderer = GetComponent<engine::MeshRenderer>();
    _collider = GetComponent<engine::Collider>();
}

void DestroyableProp::OnEnable() {
    if (_meshRenderer) _meshRenderer->SetEnabled(true);
    if (_collider) _collider->SetEnabled(true);
    _destroyed = false;
}

// Hides the prop through its renderer and collider but leaves the object active; the next OnEnable
// shows it again.
void DestroyableProp::Explode() {
    if (_meshRenderer) _meshRenderer->SetEnabled(false);
    if (_collider) _collider->SetEnabled(false);
    _destroyed = true;
    for (auto& p : _explosions)
        if (p) p->Play();
}

void DestroyableProp::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().layer() == _carLayer) Explode();
}

// ---------------------------------------------------------------- TurboSlab

void TurboSlab::Start() { _carLayer = VehicleLayer(); }

void TurboSlab::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().layer() != _carLayer) return;
    if (auto* physics = other.gameObject().GetComponentInParent<CarPhysics>()) physics->EnableTurboBuff();
}

// ---------------------------------------------------------------- RemoveMassAfterCollision

void RemoveMassAfterCollision::Awake() {
    _applicableLayers.clear();
    for (const auto& name : _applicableLayerNames) _applicableLayers.push_back(engine::LayerMask::NameToLayer(name));
    _rb = GetComponent<engine::Rigidbody>();
}

void RemoveMassAfterCollision::OnCollisionEnter(const engine::Collision& collision) {
    if (_onlyApplyToSpecificLayers &&
        std::find(_applicableLayers.begin(), _applicableLayers.end(), collision.gameObject().layer()) ==
            _applicableLayers.end())
        return;
    if (_rb) _rb->SetMass(_massAfterCollision);
}

}  // namespace OrvaneRumblow

// ---------------------------------------------------------------- IgnoreCollisions

void IgnoreCollisions::Awake() {
    if (!ignoreBetweenOwnColliders && _otherIgnoredColliders.empty()) engine::Log::Warning(c_doesNothing);
    std::vector<engine::Collider*> list;
    for (auto& c : _otherIgnoredColliders)
        if (c) list.push_back(c.Get());
    // Without the flag the listed colliders are made to ignore each other, and this object's own
    // are not added.
    if (ignoreBetweenOwnColliders)
        for (auto* c : gameObject().GetComponents<engine::Collider>()) list.push_back(c);
    // The inner loop starts at i, so each pair of entries is taken once and an entry is also
    // paired with itself: three entries make 3 + 2 + 1 = 6 calls.
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i; j < list.size(); ++j) {
            engine::Physics::IgnoreCollision(*list[i], *list[j]);
            ++_ignoreCalls;
        }
}
