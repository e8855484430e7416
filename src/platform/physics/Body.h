#pragma once
// A simulated body. Its shape is every solid collider on its object and on child objects that
// have no Rigidbody of their own; its pose is the object's transform, kept in sync both ways
// (the step writes the pose back; a move made by game code teleports the body at the next step).
//
// Deactivating the object takes the body out of the world; reactivating puts it back like new
// (at rest, no pending forces), which is what pooled objects need.
//
// Forces and torques gathered during a fixed step act over that step (dt = the fixed step):
//   Force           Δv = F·dt / m          (N)
//   Acceleration    Δv = a·dt              (m/s², mass ignored)
//   Impulse         Δv = J / m             (N·s)
//   VelocityChange  Δv = Δv                (m/s, mass ignored)
// and alike for torques, with the world-space inertia tensor in place of the mass.
// Every push wakes the body, so a driven body never falls asleep under its driver.

#include <memory>

#include "platform/Component.h"
#include "platform/math/Types.h"

namespace engine {

class PhysicsSystem;
namespace physics_detail {
struct BodyNative;
struct Access;
}  // namespace physics_detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// kg, > 0.
    [[nodiscard]] float mass() const { return _mass; }
    void SetMass(float kg);
    /// Linear damping, 1/s: each step v ← v / (1 + drag·dt).
    [[nodiscard]] float drag() const { return _drag; }
    void SetDrag(float perSecond) { _drag = perSecond < 0 ? 0 : perSecond; }
    /// Angular damping, 1/s, applied like drag.
    [[nodiscard]] float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float perSecond) { _angularDrag = perSecond < 0 ? 0 : perSecond; }
    [[nodiscard]] bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool value);
    /// A kinematic body is moved only by its transform; it pushes dynamic bodies but nothing
    /// pushes it, and forces on it are ignored.
    [[nodiscard]] bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool value);

    /// m/s, world space, of the centre of mass.
    [[nodiscard]] Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    /// rad/s, world space.
    [[nodiscard]] Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    /// Object-local position of the centre of mass. Until set it follows the colliders (their
    /// volume-weighted centre). Setting the same value every step costs nothing.
    [[nodiscard]] Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    [[nodiscard]] Vector3 worldCenterOfMass() const;

    /// Principal moments, kg·m², in the frame given by inertiaTensorRotation (object-local).
    /// Until set they follow the colliders (solid spheres and boxes of uniform density; products
    /// of inertia are left out, which is exact for shapes symmetric about the body's axes).
    [[nodiscard]] Vector3 inertiaTensor() const;
    void SetInertiaTensor(const Vector3& principalMoments);
    [[nodiscard]] Quaternion inertiaTensorRotation() const { return _inertiaRotation; }
    void SetInertiaTensorRotation(const Quaternion& q);
    void ResetInertiaTensor();

    /// World pose of the body (the object's pose after the last step or the last move).
    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Force given in the object's local axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: the part off the centre of mass also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    /// Velocity of the body's material at a world point (linear + angular × offset).
    [[nodiscard]] Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    [[nodiscard]] bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    /// In the physics world now (enabled, active, and a PhysicsSystem exists).
    [[nodiscard]] bool isSimulated() const { return _native != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct physics_detail::Access;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _autoCenterOfMass = true;
    bool _autoInertia = true;
    Vector3 _centerOfMass{0, 0, 0};
    Vector3 _inertia{1, 1, 1};
    Quaternion _inertiaRotation{1, 0, 0, 0};
    std::unique_ptr<physics_detail::BodyNative> _native;
};

}  // namespace engine
