#pragma once
// Internal to the physics folder: the Bullet objects behind colliders and bodies, and the
// world that owns them. Game code never includes this.
//
// Bullet objects: a Rigidbody is one btRigidBody whose shape is a btCompoundShape of its solid
// colliders, placed in the body's principal frame (origin at the centre of mass, axes along the
// inertia axes), because Bullet puts a body's centre of mass at its origin. A static collider,
// a trigger or a mesh collider has a btCollisionObject of its own; a trigger under a body is
// moved with that body every step. Every collision object's user pointer is its ObjectTag;
// every shape's user pointer is its ColliderNative, which is how contacts, rays and filters find
// the collider inside a compound.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/physics/PhysicsSystem.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

struct ColliderNative;
struct BodyNative;

/// What a Bullet collision object stands for.
struct ObjectTag {
    ColliderNative* collider = nullptr;  ///< set for a collider's own object
    BodyNative* body = nullptr;          ///< the body itself, or the body a collider rides on
    bool isBody = false;
    bool simulated = false;              ///< a body or riding on one (static never meets static)
    std::uint32_t layerBits = 0;         ///< layers of the colliders in the object
    std::uint32_t collidesWith = 0;      ///< layers any of them collides with
    bool allTriggers = false;
};

struct ColliderNative {
    Collider* owner = nullptr;
    PhysicsSystem::Impl* impl = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    // Mesh colliders: Bullet reads the triangles from these arrays, so they live as long as the shape.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
    std::unique_ptr<btCollisionObject> object;  ///< own object, when not a member of a body
    ObjectTag tag;
    BodyNative* member = nullptr;  ///< in this body's compound
    BodyNative* rider = nullptr;   ///< own object that follows this body
    bool inWorld = false;
    bool queued = false;
    bool shapeDirty = true;
    Vector3 builtScale{1, 1, 1};
    std::uint64_t stamp = 0;  ///< transform versions at the last placement
    int layer = 0;
    btTransform relative = btTransform::getIdentity();  ///< members: pose in the body's object frame
    float volume = 0;                                    ///< m³, for mass properties
    Vector3 principalMoments{0, 0, 0};                   ///< per kg, about its own centre, own axes
};

struct BodyNative {
    Rigidbody* owner = nullptr;
    PhysicsSystem::Impl* impl = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    ObjectTag tag;
    std::vector<ColliderNative*> members;  ///< in compound child order
    btTransform principal = btTransform::getIdentity();  ///< centre-of-mass frame in the object frame
    std::uint64_t stamp = 0;
    Vector3 builtScale{1, 1, 1};
    bool queued = false;
    bool inWorld = false;
};

/// Friend of the components: the physics world reads and writes their private parts here.
struct Access {
    static ColliderNative* Native(const Collider& c) { return c._native.get(); }
    static BodyNative* Native(const Rigidbody& b) { return b._native.get(); }
    static std::unique_ptr<ColliderNative>& Slot(Collider& c) { return c._native; }
    static std::unique_ptr<BodyNative>& Slot(Rigidbody& b) { return b._native; }
    static PhysicsSystem::Impl& Impl(PhysicsSystem& s) { return *s._impl; }
    static const Rigidbody& Body(const BodyNative& b) { return *b.owner; }
    static bool AutoCenter(const Rigidbody& b) { return b._autoCenterOfMass; }
    static bool AutoInertia(const Rigidbody& b) { return b._autoInertia; }
    static const Vector3& Center(const Rigidbody& b) { return b._centerOfMass; }
    static const Vector3& Inertia(const Rigidbody& b) { return b._inertia; }
    static void SetComputed(Rigidbody& b, const Vector3& com, const Vector3& inertia) {
        if (b._autoCenterOfMass) b._centerOfMass = com;
        if (b._autoInertia) b._inertia = inertia;
    }
};

/// Logged once per test or run: components without a PhysicsSystem do nothing.
void WarnNoSystem(const Component& c);

using PairKey = std::pair<std::uint64_t, std::uint64_t>;
struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const noexcept {
        return std::hash<std::uint64_t>()(k.first * 0x9E3779B97F4A7C15ULL ^ k.second);
    }
};

}  // namespace engine::physics_detail

namespace engine {

using namespace physics_detail;

struct PhysicsSystem::Impl {
    explicit Impl(PhysicsSystem& owner);
    ~Impl();

    // --- registration (components call these from OnEnable / OnDisable)
    void RegisterCollider(ColliderNative& c);
    void UnregisterCollider(ColliderNative& c);
    void RegisterBody(BodyNative& b);
    void UnregisterBody(BodyNative& b);
    void Queue(ColliderNative& c);
    void Queue(BodyNative& b);
    /// Builds what was queued; also done before every query.
    void Flush();

    // --- the step
    void Step(float dt);
    void SyncPoses();
    void WriteBack();
    void GatherContacts();
    void Deliver();

    // --- pieces
    void BuildShape(ColliderNative& c);
    void Detach(ColliderNative& c);
    void Attach(ColliderNative& c);
    void RebuildBody(BodyNative& b);
    void PlaceOwnObject(ColliderNative& c);
    void RefreshTag(BodyNative& b);
    void RefreshTag(ColliderNative& c);
    void AddObject(btCollisionObject& o, ObjectTag& tag, bool isBody);
    void RemoveObject(btCollisionObject& o, bool isBody);
    void ReaddAll();
    /// Ends every contact pair involving `c` now (the other side hears Exit at once).
    void EndPairsOf(const Collider& c);
    void RefreshMaterials();
    void ApplyMaterial(btManifoldPoint& p, const ColliderNative* a, const ColliderNative* b) const;
    [[nodiscard]] bool LayersCollide(int a, int b) const { return (matrix[static_cast<std::size_t>(a & 31)] >> (b & 31)) & 1u; }
    [[nodiscard]] bool PairAllowed(const ColliderNative& a, const ColliderNative& b) const;
    [[nodiscard]] bool ObjectsMayCollide(const ObjectTag& a, const ObjectTag& b) const;
    [[nodiscard]] ColliderNative* ColliderAt(const btCollisionObject* o, int index) const;
    [[nodiscard]] btTransform ObjectPose(const Transform& t) const;

    PhysicsSystem& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    } filter;

    std::uint32_t matrix[32];
    std::unordered_set<PairKey, PairKeyHash> ignored;  ///< collider instance ids, smaller first

    std::vector<BodyNative*> bodies;         ///< registration order
    std::vector<ColliderNative*> colliders;  ///< registration order
    std::vector<ColliderNative*> queuedColliders;
    std::vector<BodyNative*> queuedBodies;
    std::uint64_t materialsSeen = 0;
    float lastDt = 0.02f;

    // --- contacts
    struct Pair {
        Ref<Collider> a, b;  ///< a is the smaller instance id
        PairKey key;
        bool trigger = false;
        bool live = true;   ///< false once ended early (a collider left the world)
        bool isNew = false; ///< first step of this contact
        bool announced = false;  ///< its Enter has been delivered (only those hear an Exit)
        std::uint64_t serial = 0;
        std::size_t firstPoint = 0, pointCount = 0;  ///< in `points`, this step only
        Vector3 impulseOnA{0, 0, 0};
        Vector3 relativeVelocity{0, 0, 0};  ///< of b relative to a
    };
    struct Point {
        Vector3 position, normalOnA;  ///< normal points from b towards a
        float separation;
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        std::size_t pair;  ///< index in `current` (Enter/Stay) or `ended` (Exit)
    };
    std::vector<Pair> current, previous, ended;
    std::vector<Point> points;
    std::unordered_map<PairKey, std::size_t, PairKeyHash> currentIndex, previousIndex;
    std::uint64_t nextSerial = 1;
    int deliveryDepth = 0;
    Collision scratch;
    void DeliverPair(const Pair& p, Phase phase, const Point* pts);
};

}  // namespace engine
