#pragma once
// What contact callbacks receive. Pointers are valid during the callback only; keep a Ref to
// anything needed later.

#include <vector>

#include "platform/math/Types.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point{0, 0, 0};   ///< world, metres
    Vector3 normal{0, 1, 0};  ///< world, unit, pointing from the other collider towards this one
    float separation = 0;     ///< metres; negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// One collider pair's contact, seen from the receiving side.
struct Collision {
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< the other collider's body, or nullptr for static geometry
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Collider* thisCollider = nullptr;
    std::vector<ContactPoint> contacts;  ///< empty on exit
    /// Total impulse the solver applied to the receiving side in the last step, N·s.
    Vector3 impulse{0, 0, 0};
    /// Velocity of the other body relative to the receiving one at the first contact point, as
    /// the step left them (after the solver), m/s.
    Vector3 relativeVelocity{0, 0, 0};

    [[nodiscard]] int contactCount() const { return static_cast<int>(contacts.size()); }
    [[nodiscard]] const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

}  // namespace engine
