#pragma once
// What contact callbacks receive. Contract: a Collision and its contact list are valid only during
// the call; copy what you need, do not keep a pointer or reference.

#include <span>

#include "platform/math/Types.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;       ///< world position (m), midway between the two surfaces
    Vector3 normal;      ///< unit, from the other collider towards this one (the way this one is pushed)
    float separation;    ///< distance between the surfaces (m); negative while they overlap
    Collider* thisCollider;
    Collider* otherCollider;
};

/// One collider pair's contact, seen from the object receiving the callback.
struct Collision {
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< the other collider's body, or nullptr when it is static
    std::span<const ContactPoint> contacts;
    Vector3 impulse{0, 0, 0};  ///< total normal impulse (N·s) of this step's solve, acting on this object

    [[nodiscard]] GameObject& gameObject() const;  ///< the other collider's object
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] int contactCount() const { return static_cast<int>(contacts.size()); }
    [[nodiscard]] const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace engine
