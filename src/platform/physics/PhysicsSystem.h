#pragma once
// The physics world of one engine::World, on Bullet (which game code never sees).
//
//   engine::PhysicsSystem physics;      // or world.AdoptSystem(std::make_unique<PhysicsSystem>())
//   world.AddSystem(physics);
//
// Each fixed step (after every FixedUpdate), in this order:
//  1. Colliders and bodies added or changed since the last step are (re)built.
//  2. Transforms moved by game code reach their bodies and colliders; layer changes too.
//  3. Drag; then Bullet steps once by exactly dt (no sub-steps, no interpolation).
//  4. Bodies that moved write their pose back to their transforms.
//  5. Contacts are compared with the last step's, and OnTrigger*/OnCollision* go to the
//     components of both objects (and of each side's body object).
//
// `Physics::` acts on the current world's system.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/math/Types.h"
#include "platform/physics/Body.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Contacts.h"
#include "platform/physics/Layers.h"

namespace engine {

namespace physics_detail {
struct Access;
}

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0, 0, 0};   ///< world, metres
    Vector3 normal{0, 1, 0};  ///< world, unit, of the surface hit
    float distance = 0;       ///< metres from the ray's origin
    int triangleIndex = -1;   ///< for mesh colliders, else −1
    Ref<Collider> collider;
    [[nodiscard]] Rigidbody* rigidbody() const;
    [[nodiscard]] Transform* transform() const;
};

class PhysicsSystem final : public WorldSystem {
public:
    /// Rays without a mask ignore the "Ignore Raycast" layer.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~LayerMask::Bit(LayerMask::kIgnoreRaycast);

    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void FixedStep(float dt) override;

    /// m/s².
    [[nodiscard]] Vector3 gravity() const { return _gravity; }
    void SetGravity(const Vector3& g);
    /// Whether rays and overlaps report triggers unless told otherwise.
    bool queriesHitTriggers = true;

    /// The collision matrix: whether objects on the two layers collide (symmetric; all collide
    /// until told otherwise).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    [[nodiscard]] bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    /// Lets two colliders pass through each other (until called again with false). Forgotten
    /// when either collider is destroyed.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    [[nodiscard]] bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    /// The nearest hit along the ray within maxDistance on the masked layers.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 std::uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider on the masked layers that touches or lies inside the sphere.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                         std::uint32_t layerMask = LayerMask::kEverything,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Fixed steps simulated so far.
    [[nodiscard]] std::uint64_t stepCount() const { return _steps; }
    /// Collision objects in the Bullet world now (bodies and static or trigger colliders).
    [[nodiscard]] int collisionObjectCount() const;

    /// The system of the current world, or nullptr.
    static PhysicsSystem* Current();

    struct Impl;

private:
    friend struct physics_detail::Access;
    std::unique_ptr<Impl> _impl;
    Vector3 _gravity{0, -9.81f, 0};
    std::uint64_t _steps = 0;
};

/// The current world's physics; without a PhysicsSystem, queries find nothing (logged once).
struct Physics {
    static constexpr std::uint32_t kDefaultRaycastLayers = PhysicsSystem::kDefaultRaycastLayers;

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                std::uint32_t layerMask = LayerMask::kEverything,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
};

}  // namespace engine
