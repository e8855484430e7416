#pragma once
// Queries and settings of the current world's physics. Include this one header for everything
// physics: bodies, colliders, layers, materials, contacts.
//
// Queries see the colliders as the last physics step left them, plus colliders enabled since;
// a transform moved since the last step is seen after the next step or SyncTransforms().

#include <limits>
#include <optional>
#include <vector>

#include "platform/math/Types.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

class Transform;

/// Whether a query reports triggers. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0, 0, 0};   ///< world
    Vector3 normal{0, 0, 0};  ///< unit surface normal at the hit, facing the ray
    float distance = 0;       ///< from the origin (m)
    Collider* collider = nullptr;  ///< valid for the current call chain only; keep a Ref<Collider>
    int triangleIndex = -1;   ///< mesh colliders: the triangle hit
    [[nodiscard]] Rigidbody* rigidbody() const;
    [[nodiscard]] Transform& transform() const;
};

namespace Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The nearest hit along the ray within maxDistance on the masked layers. A ray that starts
/// inside a sphere or box does not hit that collider; mesh triangles are hit from the front only.
std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                                  LayerMask layerMask = LayerMask::DefaultRaycastLayers(),
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

/// Every collider on the masked layers that touches or lies inside the sphere, each once.
/// The pointers are valid for the current call chain only.
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask layerMask = LayerMask::Everything(),
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// The same into `out` (cleared first); a caller that keeps `out` allocates nothing once warm.
void OverlapSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction triggers,
                   std::vector<Collider*>& out);

/// The two colliders pass through each other from now on (or collide again with ignore false),
/// until either is destroyed; the setting outlives deactivation.
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
[[nodiscard]] bool GetIgnoreCollision(const Collider& a, const Collider& b);

/// The collision matrix: whether colliders on these two layers touch (contacts and triggers).
/// Process-wide project setting; tests reset it with ResetStaticState().
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
[[nodiscard]] bool GetIgnoreLayerCollision(int layerA, int layerB);

/// m/s²; (0, −9.81, 0) in a new world.
[[nodiscard]] Vector3 gravity();
void SetGravity(const Vector3& g);

/// Whether queries report triggers when asked with UseGlobal (true by default).
[[nodiscard]] bool queriesHitTriggers();
void SetQueriesHitTriggers(bool value);

/// Makes queries see transforms moved since the last step now.
void SyncTransforms();

}  // namespace Physics
}  // namespace engine
