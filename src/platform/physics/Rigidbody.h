#pragma once
// A rigid body: the object moves under forces, gravity and contacts, and the physics step writes
// its pose back to the transform. Its shape is every non-trigger collider on its object and on
// children that have no Rigidbody of their own.
//
// Contracts:
//  - Forces are gathered and applied at the next physics step, over that one fixed step (dt):
//      Force          Δv = F·dt / m        Acceleration    Δv = a·dt
//      Impulse        Δv = J / m           VelocityChange  Δv = Δ
//    Torques alike with the inertia tensor in place of the mass (Acceleration and VelocityChange
//    ignore it). velocity() does not show pending forces until the step has run.
//  - Moving the transform teleports the body at the next step and keeps its velocity.
//  - Deactivating the object takes the body out of the world and forgets its velocity and
//    pending forces; reactivating puts it back at its transform, as new (pooled objects).
//  - A resting body falls asleep; any force, velocity change or move through this API wakes it.
//  - Kinematic bodies ignore forces; move them through their transform (they push dynamic bodies
//    with the velocity of that move).
//  - A free body keeps its angular velocity (no gyroscopic torque), as game engines do.
// Units: kg, m, s, rad. Vectors are world space unless the name says local.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Interpolation.h"
#include "platform/math/Types.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    [[nodiscard]] float mass() const { return _mass; }
    /// Clamped to at least 1e-7 kg. An automatic inertia tensor scales with it; a set one does not.
    void SetMass(float kg);

    [[nodiscard]] Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    /// rad/s about the world axes.
    [[nodiscard]] Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    /// Velocity of a world point moving with the body.
    [[nodiscard]] Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    /// Relative to the object's position, in its rotation frame, in metres (its scale does not
    /// apply). Automatic (the colliders' volume centre) until set; cheap to set every step.
    [[nodiscard]] Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    [[nodiscard]] Vector3 worldCenterOfMass() const;
    /// The object's pose as the body has it (the transform's, unless moved since the last step).
    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;

    /// Principal moments (kg·m²) about the centre of mass, along the axes inertiaTensorRotation()
    /// turns the object's axes to. Automatic (solid colliders of even density) until set.
    [[nodiscard]] Vector3 inertiaTensor() const;
    void SetInertiaTensor(const Vector3& principalMoments);
    [[nodiscard]] Quaternion inertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternion& q);
    void ResetInertiaTensor();

    /// Linear drag (1/s): each step the velocity is multiplied by max(0, 1 − drag·dt).
    [[nodiscard]] float drag() const { return _drag; }
    void SetDrag(float perSecond);
    [[nodiscard]] float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float perSecond);
    /// Angular speed limit (rad/s).
    [[nodiscard]] float maxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radPerSecond);

    [[nodiscard]] bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool value);
    [[nodiscard]] bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool value);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// The force at a world point: the force itself plus the torque (point − centre of mass) × force,
    /// both in `mode`.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

    [[nodiscard]] bool IsSleeping() const;
    void Sleep();
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

public:
    /// The body's principal frame relative to its object, and the moments along it.
    struct MassFrame {
        Vector3 centerOfMass{0, 0, 0};
        Quaternion inertiaRotation{1, 0, 0, 0};
        Vector3 inertia{1, 1, 1};
    };

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class ContactTracker;

    /// Centre of mass and principal inertia from the members (automatic) or the set values.
    [[nodiscard]] MassFrame ComputeMassFrame() const;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    float _maxAngularVelocity = 50.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    bool _explicitCenterOfMass = false;
    bool _explicitInertia = false;
    bool _explicitInertiaRotation = false;
    Vector3 _centerOfMass{0, 0, 0};
    Vector3 _inertia{1, 1, 1};
    Quaternion _inertiaRotation{1, 0, 0, 0};

    // Velocity while the body is not in the world (applied when it enters).
    Vector3 _velocity{0, 0, 0};
    Vector3 _angularVelocity{0, 0, 0};

    // Forces gathered since the last step, by mode.
    struct Pending {
        Vector3 force{0}, acceleration{0}, impulse{0}, velocityChange{0};
        Vector3 torque{0}, angularAcceleration{0}, angularImpulse{0}, angularVelocityChange{0};
        bool any = false;
    } _pending;
    bool _wakeRequested = false;

    // --- the physics world's bookkeeping
    PhysicsWorld* _world = nullptr;
    bool _wanted = false;
    std::size_t _slot = 0;
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btRigidBody> _body;
    std::vector<Collider*> _members;    // child i of the compound is _members[i]
    std::vector<Collider*> _followers;  // triggers riding along
    MassFrame _frame;                   // in effect on the Bullet body
    Vector3 _scaleSeen{0, 0, 0};        // lossy scale the members' poses were read at
    std::uint64_t _poseKey = 0;
    std::uint32_t _memberLayers = 0;    // union of the members' layer bits (ray culling)
    float _dampingStep = -1.0f;         // step length the Bullet damping was converted for
    PoseHistory _drawn;                 // the last two step poses, for frames between steps
};

}  // namespace engine
