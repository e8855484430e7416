/*
 * Gives a game object its simulated body by holding settings here and driving a Bullet body
 * through BodyNative. That native part exists only between OnEnable and OnDisable; without it
 * setters still store settings, pushes do nothing and pose reads fall back to the transform.
 * Changes to mass, gravity, kinematic state, centre of mass or inertia are queued, and the world
 * builds them at Flush. Pushes flush first, then act on the Bullet body directly.
 */
#include "platform/physics/Body.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/BulletBridge.h"

namespace engine {

// Defined here because the header only forward declares BodyNative, and unique_ptr needs the
// complete type to delete it.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Covers destruction while still registered: the world keeps raw pointers to the native part,
    // so it must let go before the member is freed.
    if (_native && _native->impl) _native->impl->UnregisterBody(*_native);
}

// Registers a fresh native part each time, so velocities and pending forces do not survive a
// disable. Without a current PhysicsSystem the body stays unsimulated.
void Rigidbody::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) {
        physics_detail::WarnNoSystem(*this);
        return;
    }
    _native = std::make_unique<physics_detail::BodyNative>();
    _native->owner = this;
    physics_detail::Access::Impl(*system).RegisterBody(*_native);
}

void Rigidbody::OnDisable() {
    if (!_native) return;
    if (_native->impl) _native->impl->UnregisterBody(*_native);
    _native.reset();
}

namespace {
// The Bullet body, with queued shape and mass changes built first so pushes see the real mass
// and inertia; nullptr when the body is not simulated or nothing may push it.
btRigidBody* Pushable(const std::unique_ptr<physics_detail::BodyNative>& n, bool kinematic) {
    if (!n || !n->impl || kinematic) return nullptr;
    // Flush comes before the body is touched, so a mass set just before a push already counts in
    // that push.
    n->impl->Flush();
    n->body->activate(true);
    return n->body.get();
}
void Requeue(const std::unique_ptr<physics_detail::BodyNative>& n) {
    if (n && n->impl) n->impl->Queue(*n);
}
}  // namespace

void Rigidbody::SetMass(float kg) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(kg > 0)) {
        Log::Error("Rigidbody on {}: mass must be above zero, not {}", name(), kg);
        return;
    }
    if (kg == _mass) return;
    _mass = kg;
    Requeue(_native);
}

void Rigidbody::SetUseGravity(bool value) {
    if (value == _useGravity) return;
    _useGravity = value;
    Requeue(_native);
}

void Rigidbody::SetIsKinematic(bool value) {
    if (value == _isKinematic) return;
    // Pushable tests this flag itself, so pushes are ignored at once, before the queued change is
    // built.
    _isKinematic = value;
    Requeue(_native);
}

Vector3 Rigidbody::velocity() const {
    return _native ? physics_detail::ToGlm(_native->body->getLinearVelocity()) : Vector3(0);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (btRigidBody* b = Pushable(_native, _isKinematic)) b->setLinearVelocity(physics_detail::ToBt(v));
}

Vector3 Rigidbody::angularVelocity() const {
    return _native ? physics_detail::ToGlm(_native->body->getAngularVelocity()) : Vector3(0);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (btRigidBody* b = Pushable(_native, _isKinematic)) b->setAngularVelocity(physics_detail::ToBt(w));
}

Vector3 Rigidbody::centerOfMass() const {
    // While the centre is automatic, the build writes the computed value into _centerOfMass, so
    // pending changes must be built before it is read.
    if (_native && _native->impl) _native->impl->Flush();
    return _centerOfMass;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    // Passing the value that was computed automatically is still a change: it pins the centre, so
    // later collider changes no longer move it. Only repeating a pinned value skips the queue.
    const bool same = !_autoCenterOfMass && local == _centerOfMass;
    _autoCenterOfMass = false;
    _centerOfMass = local;
    if (!same) Requeue(_native);
}

void Rigidbody::ResetCenterOfMass() {
    _autoCenterOfMass = true;
    Requeue(_native);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (_native && _native->impl) {
        _native->impl->Flush();
        // Bullet keeps a body's centre of mass at its origin, so this is the simulated position,
        // not one derived from the transform.
        return physics_detail::ToGlm(_native->body->getCenterOfMassPosition());
    }
    return transform().TransformPoint(_centerOfMass);
}

Vector3 Rigidbody::inertiaTensor() const {
    if (_native && _native->impl) _native->impl->Flush();
    return _inertia;
}

void Rigidbody::SetInertiaTensor(const Vector3& principalMoments) {
    if (!(principalMoments.x > 0 && principalMoments.y > 0 && principalMoments.z > 0)) {
        Log::Error("Rigidbody on {}: inertia moments must be above zero", name());
        return;
    }
    const bool same = !_autoInertia && principalMoments == _inertia;
    _autoInertia = false;
    _inertia = principalMoments;
    if (!same) Requeue(_native);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternion& q) {
    if (q == _inertiaRotation) return;
    _inertiaRotation = q;
    Requeue(_native);
}

void Rigidbody::ResetInertiaTensor() {
    _autoInertia = true;
    // The rotation goes back to identity too, as it describes axes for moments that are no longer
    // in use.
    _inertiaRotation = Quaternion(1, 0, 0, 0);
    Requeue(_native);
}

Vector3 Rigidbody::position() const {
    if (!_native) return transform().position();
    // The Bullet pose is the object pose times principal, so the inverse takes the centre-of-mass
    // offset back out. With no rotation and a centre at (0, 1, 0), a Bullet origin of (0, 5, 0)
    // gives an object position of (0, 4, 0).
    const btTransform pose = _native->body->getWorldTransform() * _native->principal.inverse();
    return physics_detail::ToGlm(pose.getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!_native) return transform().rotation();
    const btTransform pose = _native->body->getWorldTransform() * _native->principal.inverse();
    return glm::normalize(physics_detail::ToGlm(pose.getRotation()));
}

namespace {
// World inertia tensor times v: what turns an angular acceleration into a torque.
btVector3 InertiaTimes(const btRigidBody& b, const btVector3& v) {
    return b.getInvInertiaTensorWorld().inverse() * v;
}
}  // namespace

// Force and Acceleration add to Bullet's accumulated force and act during the step; Impulse and
// VelocityChange alter the velocity immediately, so a following velocity() call sees them.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* b = Pushable(_native, _isKinematic);
    if (!b) return;
    const btVector3 f = physics_detail::ToBt(force);
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Multiplying by mass cancels Bullet's division by it. At 2 kg, an acceleration of 3 becomes 6
    // N, which over 0.02 s adds 0.06 m/s.
    case ForceMode::Acceleration: b->applyCentralForce(f * _mass); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f); break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform().TransformDirection(force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* b = Pushable(_native, _isKinematic);
    if (!b) return;
    const btVector3 t = physics_detail::ToBt(torque);
    switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    // Inertia differs by axis, so the tensor takes the place that mass has in AddForce.
    case ForceMode::Acceleration: b->applyTorque(InertiaTimes(*b, t)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t); break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform().TransformDirection(torque), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    btRigidBody* b = Pushable(_native, _isKinematic);
    if (!b) return;
    const btVector3 f = physics_detail::ToBt(force);
    // Bullet wants the offset from the centre of mass in world axes. A force of (0, 0, 10) with
    // arm (1, 0, 0) gives a torque of (0, -10, 0).
    const btVector3 arm = physics_detail::ToBt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: b->applyForce(f, arm); break;
    case ForceMode::Acceleration: b->applyForce(f * _mass, arm); break;
    case ForceMode::Impulse: b->applyImpulse(f, arm); break;
    // Goes through an impulse so the arm can also spin the body; scaling by mass makes the linear
    // change exactly f.
    case ForceMode::VelocityChange: b->applyImpulse(f * _mass, arm); break;
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!_native) return Vector3(0);
    const btRigidBody& b = *_native->body;
    // Despite its name, the Bullet call takes a world-axes offset from the centre of mass.
    // Spinning at (0, 2, 0), a point at offset (1, 0, 0) adds (0, 0, -2) to the linear velocity.
    return physics_detail::ToGlm(b.getVelocityInLocalPoint(physics_detail::ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

// Unsimulated and kinematic bodies report false, so false does not mean the body is moving.
bool Rigidbody::IsSleeping() const { return _native && !_isKinematic && !_native->body->isActive(); }

void Rigidbody::WakeUp() {
    if (_native && !_isKinematic) _native->body->activate(true);
}

void Rigidbody::Sleep() {
    if (!_native || _isKinematic) return;
    btRigidBody& b = *_native->body;
    // Velocities are cleared first, otherwise the old motion would resume when the body wakes.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
