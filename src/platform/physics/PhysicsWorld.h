#pragma once
// The Bullet world behind the physics components of one engine::World. Internal to this folder:
// game code uses Rigidbody, the colliders and Physics::*.
//
// Each physics step (WorldSystem::FixedStep, after every FixedUpdate), in this order:
//  1. Registrations waiting since the last step: bodies first, then colliders (Flush).
//  2. Transforms moved by game code since the last step reach Bullet; layer changes too.
//  3. Gathered forces become velocity changes; drag and angular speed limits are applied.
//  4. Bullet steps once by exactly dt (no sub-steps, no interpolation).
//  5. Dynamic bodies that moved write their pose back to their transforms.
//  6. Contacts are compared with the last step's and OnTrigger*/OnCollision* are delivered.
//
// Bullet objects: a Rigidbody is one btRigidBody whose shape is a btCompoundShape of its member
// colliders; a static collider or a trigger has a btCollisionObject of its own (a trigger that
// rides on a body is placed from that body every step). Every collision object's user pointer
// is its Collider or Rigidbody, told apart by the user index; every shape's user pointer is its
// Collider, which is how contacts, rays and filters find colliders inside compounds.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/BoxTriangle.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"

namespace engine {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

/// User index of a Bullet collision object: what its user pointer is.
enum BulletObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

/// The collider behind a contact point or ray hit: `index` is the compound child for bodies.
Collider* ColliderOf(const btCollisionObject* object, int index);
/// Whether two colliders may touch at all (layers and ignored pairs).
bool CollidersInteract(const Collider& a, const Collider& b);
/// Project-wide collision matrix row: bit j of row i set means layers i and j collide.
std::uint32_t LayerCollisionRow(int layer);
/// Bumped whenever the matrix changes, so worlds can drop cached contacts.
std::uint64_t LayerMatrixVersion();

/// Keeps each collider pair's touching state across steps and delivers the callbacks. Warm, it
/// does not allocate: pairs that end are kept for reuse (with their contact lists' capacity) and
/// the pair index is an open-addressing table that only grows.
class ContactTracker {
public:
    /// Reads Bullet's manifolds after a step and delivers enter, stay and exit.
    void AfterStep(btDispatcher& dispatcher);
    /// The collider left the world: its pairs end now, with an exit to every side still active.
    void EndPairsOf(const Collider& c);
    /// Drops every pair without callbacks (the world is going away).
    void Clear();
    [[nodiscard]] std::size_t pairCount() const { return _pairs.size(); }

private:
    struct Pair {
        Ref<Collider> a, b;
        std::uint64_t idA = 0, idB = 0;
        bool trigger = false;
        bool enteredA = false, enteredB = false;  // which sides have had their enter
        bool ended = false;
        std::uint64_t seenStep = 0;
        std::vector<ContactPoint> points;  // from a's side
        Vector3 impulse{0, 0, 0};          // on a
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Pair* pair;
        Phase phase;
    };
    struct Key {
        std::uint64_t lo, hi;
        friend bool operator==(const Key&, const Key&) = default;
    };
    /// Key → position in _pairs; linear probing with backward-shift erase, so no tombstones.
    class PairIndex {
    public:
        /// The slot's value for `key`, inserting `value` when the key is new; second is true then.
        std::pair<std::size_t*, bool> TryEmplace(const Key& key, std::size_t value);
        std::size_t* Find(const Key& key);
        void Erase(const Key& key);
        void Clear();

    private:
        struct Slot {
            Key key{0, 0};
            std::size_t value = 0;
            bool used = false;
        };
        [[nodiscard]] std::size_t Home(const Key& k) const {
            return static_cast<std::size_t>((k.lo * 0x9E3779B97F4A7C15ull) ^ (k.hi * 0xC2B2AE3D27D4EB4Full)) >> 7 & _mask;
        }
        void Grow();
        std::vector<Slot> _slots;
        std::size_t _mask = 0;
        std::size_t _count = 0;
    };

    Pair& Touching(Collider& a, Collider& b);
    void Remove(std::size_t index);
    void Deliver(Pair& p, Phase phase);
    void DeliverSide(Pair& p, Phase phase, bool sideA);
    /// A cleared pair from the spares, or a new one.
    std::unique_ptr<Pair> NewPair();

    std::vector<std::unique_ptr<Pair>> _pairs;  // in order of first touch
    PairIndex _index;
    std::vector<std::unique_ptr<Pair>> _retired;  // ended during delivery; spares from the next step
    std::vector<std::unique_ptr<Pair>> _spare;
    std::vector<Event> _events;
    std::vector<ContactPoint> _flipped;
    std::vector<std::vector<Pair*>> _endedScratch;  // one list per nesting depth of EndPairsOf
    int _endDepth = 0;
    std::uint64_t _step = 0;
};

class PhysicsWorld final : public WorldSystem {
public:
    /// The current world's physics, made on first use and owned by that world.
    static PhysicsWorld& Get();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;
    [[nodiscard]] int Order() const override { return -100; }

    // --- component lifecycle
    void Enable(Collider& c);
    void Disable(Collider& c);
    void Enable(Rigidbody& rb);
    void Disable(Rigidbody& rb);
    /// A registered collider's trigger flag changed: it finds its new place at the next flush.
    void Rehost(Collider& c);
    /// A body switched between kinematic and dynamic.
    void ChangeBodyType(Rigidbody& rb);
    /// The collider's pairs end now (exits delivered); for a change of what kind of pair it makes.
    void EndPairs(const Collider& c) { _contacts.EndPairsOf(c); }
    /// Cached contacts of this collider's Bullet object are dropped (layers, ignores changed).
    void ForgetCachedContacts(const Collider& c);
    /// Wakes what a change to how `c` collides can move: its body, or the sleeping bodies on it.
    void WakeTouching(const Collider& c);
    /// Mass, centre of mass or inertia changed, or the members did.
    void UpdateMass(Rigidbody& rb);
    void SyncTransforms();

    // --- queries (Physics::*)
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                                      bool hitTriggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool hitTriggers);
    /// The same into `out` (cleared first), through kept storage: allocates nothing once warm.
    void OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool hitTriggers,
                       std::vector<Collider*>& out);
    /// A ray whose layers hold at most this many collision objects tests them one by one instead
    /// of walking the broadphase: a ground check on the road layer (the road and a few ramps)
    /// spent most of its time in a walk past hundreds of props, coins and triggers.
    static constexpr std::size_t kRayShortListLimit = 8;
    /// Every ray walks the broadphase whatever its layers (tests compare the two ways).
    void SetAlwaysWalkBroadphase(bool always) { _alwaysWalk = always; }
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);
    /// The body a collider would ride on now: the nearest enabled Rigidbody on it or above it.
    static Rigidbody* FindHost(const Collider& c);
    /// FindHost for a static collider that moved, which asks the hierarchy only when a parent
    /// or a body has changed since it last found none.
    bool GainedHost(Collider& c);
    void SwapStatics(std::size_t a, std::size_t b);
    void AddStatic(Collider& c);
    void RemoveStatic(Collider& c);
    /// A static collider that has kept still stops being looked at every step: its transform is
    /// watched, and settled ones are looked at again only when a watched transform changes.
    void Settle(Collider& c);
    void Unsettle(Collider& c);
    /// World pose of a registered collider's shape.
    static btTransform ShapeWorldTransform(const Collider& c);
    /// Takes a collider out of Bullet; its pairs are left to the caller.
    void Detach(Collider& c);

    [[nodiscard]] const Vector3& gravity() const { return _gravity; }
    void SetGravity(const Vector3& g);

    [[nodiscard]] btDiscreteDynamicsWorld& bullet() { return *_dynamics; }
    [[nodiscard]] btBroadphaseInterface& broadphase() { return *_broadphase; }
    [[nodiscard]] const ContactTracker& contacts() const { return _contacts; }
    [[nodiscard]] std::size_t bodyCount() const { return _bodies.size(); }

private:
    class DynamicsWorld;
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    void Flush();
    void RegisterBody(Rigidbody& rb);
    void UnregisterBody(Rigidbody& rb);
    void RegisterCollider(Collider& c);
    void AttachAsStatic(Collider& c);
    void RemoveStaticObject(btCollisionObject& o);
    void AttachToBody(Collider& c, Rigidbody& rb);
    /// Which layers a body's members are on, for culling rays early.
    void RecountMemberLayers(Rigidbody& rb);
    /// Builds the collider's Bullet shape for its current scale; false when it has none (an
    /// empty mesh).
    bool BuildShape(Collider& c, const Vector3& absScale);
    /// A sphere's or box's world size for a scale (what its shape is built or resized to).
    static void MeasurePrimitive(Collider& c, const Vector3& absScale);
    /// Re-reads a member's or follower's pose relative to its body (and rebuilds a rescaled shape).
    void RefreshRelativePose(Collider& c, Rigidbody& rb);
    void PlaceFollowers(Rigidbody& rb);
    void PlaceStatic(Collider& c);
    /// Resizes a static primitive's shape for a new scale without leaving the broadphase; false
    /// for what must be rebuilt from scratch (meshes).
    bool ReshapeStatic(Collider& c, const Vector3& absScale);
    /// Puts a moved or reshaped static object at its transform, gives it a broadphase box that
    /// holds it with room to spare, and wakes the bodies asleep where it was (`wasLo`..`wasHi`)
    /// or is now.
    void SettleStatic(Collider& c, const btVector3& wasLo, const btVector3& wasHi);
    static void BoxOf(const btCollisionObject& o, btVector3& lo, btVector3& hi);
    /// Bodies asleep on static geometry that moves or goes would hang in the air: wake them.
    void WakeBodiesAround(const btCollisionObject& o);
    /// Wakes the sleeping bodies whose broadphase box reaches within 5 cm of lo..hi.
    void WakeBodiesIn(const btVector3& lo, const btVector3& hi);
    /// The sleeping bodies with their boxes, for WakeBodiesIn while _sleepersFrozen.
    void ListSleepers();
    void SyncPoses();
    void ApplyForces(float dt);
    void WriteBack();

    template <class T>
    static void SwapRemove(std::vector<T*>& list, std::size_t slot);
    /// Where the collider's shape centre is in the world (its transform, moved by its centre).
    static Vector3 ShapeCenterWorld(const Collider& c);
    /// The scale static geometry is built for: its own shape scale, or its transform's.
    static Vector3 StaticShapeScale(const Collider& c);
    static btTransform Relative(const Collider& c);
    // query helpers (Queries.cpp)
    struct NearestRayHit;
    static bool Accepts(const Collider& c, LayerMask mask, bool hitTriggers);
    static bool ContainsPoint(const Collider& c, const btVector3& worldPoint);
    static bool SphereTouches(const Collider& c, const btVector3& center, float radius);

    /// The collision objects a ray on `mask` may hit, while they are few (Queries.cpp).
    struct RayShortList {
        std::uint32_t mask = 0;
        bool hitTriggers = false;
        bool built = false;
        bool walk = false;           // too many objects (the list is left unfinished): walk instead
        std::uint64_t builtAt = 0;   // _layerEdits stamp the list is good up to
        std::vector<btCollisionObject*> objects;
    };
    const RayShortList& ShortListFor(LayerMask mask, bool hitTriggers);
    void BuildShortList(RayShortList& list);
    /// What a ray on these layers may hit changed: a collider's own Bullet object came or went
    /// or changed layer, or a body's member layers changed. Short lists over these layers are
    /// built again before their next use; moves need nothing, the boxes are read at each ray.
    void NoteLayerEdits(std::uint32_t layers) {
        ++_edits;
        for (; layers; layers &= layers - 1) _layerEdits[static_cast<std::size_t>(std::countr_zero(layers))] = _edits;
    }
    void NoteLayerEdit(int layer) { NoteLayerEdits(LayerMask::Of(layer).value); }

    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<BoxTriangleCreateFunc> _boxTriangle;  // registered with the dispatcher, outlives it
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;
    PairFilter _filter;

    std::vector<Ref<Component>> _pending;  // enabled since the last flush
    std::vector<Ref<Component>> _flushBatch;  // the flush's working list, kept for its storage
    std::vector<Collider*> _syncReplace, _syncSettling, _syncUnsettling;  // SyncPoses' lists, likewise
    std::vector<Collider*> _bodyColliders;  // RegisterBody's, likewise
    std::vector<const btCollisionObject*> _overlapCandidates;  // OverlapSphere's broadphase hits, likewise
    std::vector<Rigidbody*> _bodies;
    // Static geometry (followers are listed on their body). The first _liveStatics are looked at
    // every step; the rest have kept still for a while and are watched instead (Settle).
    std::vector<Collider*> _statics;
    std::size_t _liveStatics = 0;
    std::uint64_t _seenWatchedEdits = 0, _seenLayerChanges = 0;
    ContactTracker _contacts;
    std::uint64_t _matrixVersion = 0;
    std::uint64_t _bodyChanges = 0;  // bodies switched on or off so far
    std::uint64_t _edits = 0;
    std::array<std::uint64_t, kLayerCount> _layerEdits{};  // the last edit to each layer's objects
    std::vector<RayShortList> _rayLists;  // the masks rays use; past a few, reused in turn
    std::size_t _nextRayList = 0;
    bool _alwaysWalk = false;
    // While _sleepersFrozen no body may fall asleep, move, come or go: WakeBodiesIn then looks only
    // at the bodies found asleep at its first call (listed once, with their boxes and a box round all).
    struct SleepingBody {
        btVector3 lo, hi;
        btRigidBody* body;
    };
    std::vector<SleepingBody> _sleepers;
    btVector3 _sleepersLo{0, 0, 0}, _sleepersHi{0, 0, 0};
    bool _sleepersFrozen = false;
    bool _sleepersListed = false;
};

}  // namespace engine
