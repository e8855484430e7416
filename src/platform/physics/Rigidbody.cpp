/*
 * Holds a rigid body's settings and passes them to a Bullet body while there is one. Without a
 * body, velocities are kept in fields and poses come from the transform. The setters for mass,
 * centre of mass and inertia store their value and ask the world for UpdateMass, while
 * ComputeMassFrame works out the frame from the members. Bullet's body sits at the centre of mass,
 * turned to the principal axes, so position() and rotation() convert back through _frame. Forces
 * are only summed in _pending here.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <numbers>

#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() = default;

// OnDisable may not have run, so a body still in a world is disabled here.
Rigidbody::~Rigidbody() {
    if (_body && _world) _world->Disable(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Enable(*this);
    // A pooled body taken out again starts where it is put, not where it was last drawn.
    _drawn.Track(transform());
}

void Rigidbody::OnDisable() {
    _drawn.Untrack();
    if (_world) _world->Disable(*this);
}

// ---- mass

void Rigidbody::SetMass(float kg) {
    // The floor keeps the mass above zero, and clamping before the comparison makes a repeated
    // zero mass count as no change.
    const float m = std::max(kg, 1e-7f);
    if (m == _mass) return;
    _mass = m;
    if (_body) _world->UpdateMass(*this);
    _wakeRequested = true;
}

// Shares the mass by volume: solids of 8 and 24 at x = 0 and x = 4 put the centre at 96 / 32 = 3.
// Values set explicitly replace the computed centre, moments or axes one by one.
Rigidbody::MassFrame Rigidbody::ComputeMassFrame() const {
    // Every member a solid of the same density: sphere or box, at its pose in the object's frame.
    float total = 0;
    Vector3 weighted(0);
    for (const Collider* c : _members) {
        const float v = c->shape() == ColliderShape::Sphere
                            ? 4.0f / 3.0f * std::numbers::pi_v<float> * c->_scaledRadius * c->_scaledRadius * c->_scaledRadius
                            : 8.0f * c->_scaledHalfExtents.x * c->_scaledHalfExtents.y * c->_scaledHalfExtents.z;
        total += v;
        weighted += v * c->_relPosition;
    }
    MassFrame f;
    f.centerOfMass = _explicitCenterOfMass ? _centerOfMass : (total > 0 ? weighted / total : Vector3(0));
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (total > 0) {
        for (const Collider* c : _members) {
            const bool sphere = c->shape() == ColliderShape::Sphere;
            const float r = c->_scaledRadius;
            const Vector3 h = c->_scaledHalfExtents;
            const float v = sphere ? 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r : 8.0f * h.x * h.y * h.z;
            const float m = _mass * v / total;
            // Moments about the solid's own centre: 2/5 m r² for a sphere, m/3 times the squared
            // half extents of the other two axes for a box. A cube of half extent 1 and mass 6
            // gets 4 on each axis.
            const btVector3 own = sphere ? btVector3(0.4f, 0.4f, 0.4f) * (m * r * r)
                                         : btVector3(h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y) * (m / 3.0f);
            const btMatrix3x3 rot(ToBt(c->_relRotation));
            tensor += rot.scaled(own) * rot.transpose();
            // Parallel axes: m (|d|² E − d dᵀ)
            const btVector3 d = ToBt(c->_relPosition - f.centerOfMass);
            const float d2 = d.length2();
            // For m = 2 and d = (3,0,0) this adds 0 about x and 18 about y and z.
            tensor += btMatrix3x3(m * (d2 - d.x() * d.x()), -m * d.x() * d.y(), -m * d.x() * d.z(),  //
                                  -m * d.y() * d.x(), m * (d2 - d.y() * d.y()), -m * d.y() * d.z(),  //
                                  -m * d.z() * d.x(), -m * d.z() * d.y(), m * (d2 - d.z() * d.z()));
        }
    } else {
        // No solid collider: inertia of a unit solid sphere of the body's mass.
        tensor.setValue(0.4f * _mass, 0, 0, 0, 0.4f * _mass, 0, 0, 0, 0.4f * _mass);
    }
    btMatrix3x3 axes;
    axes.setIdentity();
    // Leaves the principal moments on the diagonal of tensor, and in axes the rotation from those
    // axes to the object's frame.
    tensor.diagonalize(axes, 1e-7f, 32);
    btQuaternion q;
    axes.getRotation(q);
    // A collapsed shape or rounding can leave a moment of zero, which has no inverse; the floor
    // scales with the mass.
    const float floor = 1e-6f * _mass;
    const Vector3 moments(std::max(tensor[0][0], floor), std::max(tensor[1][1], floor), std::max(tensor[2][2], floor));
    f.inertia = _explicitInertia ? _inertia : moments;
    f.inertiaRotation = _explicitInertiaRotation ? _inertiaRotation : glm::normalize(ToGlm(q));
    return f;
}

Vector3 Rigidbody::centerOfMass() const { return _explicitCenterOfMass ? _centerOfMass : _frame.centerOfMass; }

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (_explicitCenterOfMass && local == _centerOfMass) return;  // cars set it every step
    _explicitCenterOfMass = true;
    _centerOfMass = local;
    if (_body) _world->UpdateMass(*this);
}

void Rigidbody::ResetCenterOfMass() {
    if (!_explicitCenterOfMass) return;
    _explicitCenterOfMass = false;
    if (_body) _world->UpdateMass(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (_body) return ToGlm(_body->getWorldTransform().getOrigin());
    return transform().position() + transform().rotation() * centerOfMass();
}

Vector3 Rigidbody::position() const {
    if (!_body) return transform().position();
    return ToGlm(_body->getWorldTransform().getOrigin()) - rotation() * _frame.centerOfMass;
}

Quaternion Rigidbody::rotation() const {
    if (!_body) return transform().rotation();
    // Bullet's rotation is the object's times inertiaRotation, so the inverse has to stand on the
    // right to undo it.
    return glm::normalize(ToGlm(_body->getWorldTransform().getRotation()) * glm::inverse(_frame.inertiaRotation));
}

Vector3 Rigidbody::inertiaTensor() const { return _explicitInertia ? _inertia : _frame.inertia; }

void Rigidbody::SetInertiaTensor(const Vector3& principalMoments) {
    _explicitInertia = true;
    _inertia = glm::max(principalMoments, Vector3(1e-9f));
    if (_body) _world->UpdateMass(*this);
}

Quaternion Rigidbody::inertiaTensorRotation() const {
    return _explicitInertiaRotation ? _inertiaRotation : _frame.inertiaRotation;
}

void Rigidbody::SetInertiaTensorRotation(const Quaternion& q) {
    _explicitInertiaRotation = true;
    _inertiaRotation = glm::normalize(q);
    if (_body) _world->UpdateMass(*this);
}

void Rigidbody::ResetInertiaTensor() {
    _explicitInertia = false;
    _explicitInertiaRotation = false;
    if (_body) _world->UpdateMass(*this);
}

// ---- velocity

Vector3 Rigidbody::velocity() const { return _body ? ToGlm(_body->getLinearVelocity()) : _velocity; }

// Without a body the value is stored, even for a kinematic one, and velocity() returns it; once
// there is a body, a kinematic one ignores the call.
void Rigidbody::SetVelocity(const Vector3& v) {
    if (!_body) {
        _velocity = v;
        return;
    }
    if (_isKinematic) return;
    _body->setLinearVelocity(ToBt(v));
    _body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return _body ? ToGlm(_body->getAngularVelocity()) : _angularVelocity; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    const float len = glm::length(w);
    // Scaling keeps the axis: with a limit of 7, (0,14,0) becomes (0,7,0). SetMaxAngularVelocity
    // keeps the limit at zero or more, so a zero vector does not reach the division.
    const Vector3 limited = len > _maxAngularVelocity ? w * (_maxAngularVelocity / len) : w;
    if (!_body) {
        _angularVelocity = limited;
        return;
    }
    if (_isKinematic) return;
    _body->setAngularVelocity(ToBt(limited));
    _body->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::SetDrag(float perSecond) {
    _drag = std::max(0.0f, perSecond);
    _dampingStep = -1.0f;
}

void Rigidbody::SetAngularDrag(float perSecond) {
    _angularDrag = std::max(0.0f, perSecond);
    _dampingStep = -1.0f;
}

void Rigidbody::SetMaxAngularVelocity(float radPerSecond) { _maxAngularVelocity = std::max(0.0f, radPerSecond); }

void Rigidbody::SetIsKinematic(bool value) {
    if (_isKinematic == value) return;
    _isKinematic = value;
    // Forces gathered before the switch are dropped, so they cannot act after it.
    _pending = {};
    if (_body) _world->ChangeBodyType(*this);
}

void Rigidbody::SetUseGravity(bool value) {
    _useGravity = value;
    if (!_body) return;
    // Bullet keeps gravity per body, so switching it off means zero gravity here; activate makes a
    // sleeping body notice.
    _body->setGravity(value ? ToBt(_world->gravity()) : btVector3(0, 0, 0));
    _body->activate(true);
}

// ---- forces

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (_isKinematic) return;
    switch (mode) {
        case ForceMode::Force: _pending.force += force; break;
        case ForceMode::Acceleration: _pending.acceleration += force; break;
        case ForceMode::Impulse: _pending.impulse += force; break;
        case ForceMode::VelocityChange: _pending.velocityChange += force; break;
    }
    _pending.any = true;
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (_isKinematic) return;
    switch (mode) {
        case ForceMode::Force: _pending.torque += torque; break;
        case ForceMode::Acceleration: _pending.angularAcceleration += torque; break;
        case ForceMode::Impulse: _pending.angularImpulse += torque; break;
        case ForceMode::VelocityChange: _pending.angularVelocityChange += torque; break;
    }
    _pending.any = true;
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    AddForce(force, mode);
    // A push of (0,0,10) one metre along x from the centre of mass adds the torque (0,-10,0).
    AddTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

// ---- sleep

bool Rigidbody::IsSleeping() const { return _body && _body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
    if (!_body || _isKinematic) return;
    // Velocities go to zero first, so the body does not move on with its old speed when it wakes.
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    _body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (_body) _body->activate(true);
}

}  // namespace engine
