#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/EdgeInfo.h"
#include "platform/physics/MeshShapeData.h"
#include "platform/physics/PrimitiveShapes.h"

namespace engine {

namespace {

PhysicsWorld* g_cached = nullptr;
const World* g_cachedWorld = nullptr;

constexpr float kRestBeforeSleep = 0.4f;    // s below both thresholds
constexpr float kSleepLinearSpeed = 0.1f;   // m/s
constexpr float kSleepAngularSpeed = 0.5f;  // rad/s

Vector3 Abs(const Vector3& v) { return glm::abs(v); }

btTransform FrameTransform(const Rigidbody::MassFrame& f) { return ToBt(f.centerOfMass, f.inertiaRotation); }

// ---- Bullet callbacks (process-wide; they only read the colliders Bullet hands them)

// New contact points on a mesh take the mesh's own normal near internal edges instead of the
// edge's, so a car sliding fast over the road does not catch a seam between two triangles.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int /*part0*/, int /*index0*/,
                    const btCollisionObjectWrapper* w1, int part1, int index1) {
    // Convex-versus-mesh manifolds always have the mesh second, which is what Bullet's utility expects.
    if (w1->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return true;
    const btCollisionShape* mesh = w1->getCollisionObject()->getCollisionShape();
    const btTriangleInfoMap* edges = mesh->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE
                                         ? static_cast<const btBvhTriangleMeshShape*>(mesh)->getTriangleInfoMap()
                                         : nullptr;
    if (edges && ContactFarFromEdges(cp, static_cast<const btTriangleShape&>(*w1->getCollisionShape()), *edges)) return true;
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    return true;
}

// Layer and ignore filtering for colliders inside compounds (Bullet asks per child pair).
bool ChildShapesInteract(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const Collider*>(s0->getUserPointer());
    const auto* b = static_cast<const Collider*>(s1->getUserPointer());
    return !a || !b || CollidersInteract(*a, *b);
}

struct ObjectInfo {
    const Rigidbody* body;    // the body it is or rides on
    const Collider* single;   // its collider, when it is not a compound
    bool trigger;
    bool dynamic;
};

ObjectInfo InfoOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) {
        const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
        return {rb, nullptr, false, !rb->isKinematic()};
    }
    const auto* c = static_cast<const Collider*>(o->getUserPointer());
    return {c->attachedRigidbody(), c, c->isTrigger(), false};
}

/// Pairs worth looking at: one side moves, they are not parts of the same body, a contact needs
/// a dynamic body (kinematic and static never push each other) unless a trigger is involved.
bool ObjectsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1, bool checkColliders) {
    const ObjectInfo a = InfoOf(o0);
    const ObjectInfo b = InfoOf(o1);
    if (!a.body && !b.body) return false;
    if (a.body == b.body) return false;
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
    if (checkColliders && a.single && b.single && !CollidersInteract(*a.single, *b.single)) return false;
    return true;
}

// Runs every step for every broadphase pair, so layer and ignore changes apply at once. A pair
// that may not touch loses its cached algorithm, and with it any contact points it still held.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!ObjectsMayTouch(o0, o1, true)) {
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

/// Friction and bounce of every contact point from the two colliders' materials. Refreshed before
/// each solve: Bullet fixes a point's friction when the point is made, but a tyre's friction may
/// change every step while the same point persists.
void RefreshContactMaterials(btDispatcher& d) {
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!o0->hasContactResponse() || !o1->hasContactResponse()) continue;
        // Two sleepers (a box asleep on the road) are in no island the solver works on; their
        // points get their materials on the step they wake.
        if (!o0->isActive() && !o1->isActive()) continue;
        const Collider* lastA = nullptr;
        const Collider* lastB = nullptr;
        float friction = 0, bounce = 0;
        for (int j = 0; j < points; ++j) {
            btManifoldPoint& p = m->getContactPoint(j);
            const Collider* a = ColliderOf(o0, p.m_index0);
            const Collider* b = ColliderOf(o1, p.m_index1);
            if (!a || !b) continue;
            if (a != lastA || b != lastB) {
                const PhysicMaterial& ma = a->effectiveMaterial();
                const PhysicMaterial& mb = b->effectiveMaterial();
                friction = CombinePhysicValues(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine);
                bounce = CombinePhysicValues(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
                lastA = a;
                lastB = b;
            }
            p.m_combinedFriction = friction;
            p.m_combinedRestitution = bounce;
        }
    }
}

/// Drag shrinks velocity by max(0, 1 − drag·dt) per step. We apply it ourselves: Bullet's damping d
/// shrinks by (1 − d)^dt, and in single precision 1 − d rounds to 0 once drag·dt passes about 0.28
/// (a body with an angular drag of 15/s at 50 Hz could not turn at all).
float DragKeep(float drag, float dt) { return std::max(0.0f, 1.0f - drag * dt); }

void ClampAngularVelocity(btRigidBody& body, float limit) {
    const btVector3 w = body.getAngularVelocity();
    const float len2 = w.length2();
    if (len2 > limit * limit) body.setAngularVelocity(w * (limit / std::sqrt(len2)));
}

}  // namespace

template <class T>
void PhysicsWorld::SwapRemove(std::vector<T*>& list, std::size_t slot) {
    if (slot + 1 != list.size()) {
        list[slot] = list.back();
        list[slot]->_slot = slot;
    }
    list.pop_back();
}

// ---- static geometry: live ones first, settled ones after

void PhysicsWorld::SwapStatics(std::size_t a, std::size_t b) {
    std::swap(_statics[a], _statics[b]);
    _statics[a]->_slot = a;
    _statics[b]->_slot = b;
}

void PhysicsWorld::AddStatic(Collider& c) {
    c._settled = false;
    c._unchangedChecks = 0;
    c._slot = _statics.size();
    _statics.push_back(&c);
    SwapStatics(c._slot, _liveStatics++);
}

void PhysicsWorld::RemoveStatic(Collider& c) {
    if (c._settled) {
        c.transform().Unwatch();
        c._settled = false;
    } else {
        SwapStatics(c._slot, --_liveStatics);  // to the end of the live ones
    }
    SwapRemove(_statics, c._slot);
}

void PhysicsWorld::Settle(Collider& c) {
    if (c._settled || !c._registered || c._host) return;
    SwapStatics(c._slot, --_liveStatics);  // the last live one becomes the first settled one
    c._settled = true;
    c.transform().Watch();
}

void PhysicsWorld::Unsettle(Collider& c) {
    if (!c._settled) return;
    c.transform().Unwatch();
    c._settled = false;
    c._unchangedChecks = 0;
    SwapStatics(c._slot, _liveStatics++);  // the first settled one becomes the last live one
}

btTransform PhysicsWorld::Relative(const Collider& c) { return ToBt(c._relPosition, c._relRotation); }

Vector3 PhysicsWorld::ShapeCenterWorld(const Collider& c) {
    const Transform& t = c.transform();
    if (c.shape() == ColliderShape::Mesh) return t.position();
    if (c._shapeScale && !c._host) return t.position() + t.rotation() * (c._center * *c._shapeScale);
    return t.TransformPoint(c._center);
}

Vector3 PhysicsWorld::StaticShapeScale(const Collider& c) {
    const Vector3 scale = c._shapeScale ? *c._shapeScale : c.transform().lossyScale();
    return c.shape() == ColliderShape::Mesh ? scale : Abs(scale);
}

// ---- helpers shared with the other physics files

Collider* ColliderOf(const btCollisionObject* object, int index) {
    if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    if (index < 0 || index >= compound->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(compound->getChildShape(index)->getUserPointer());
}

btTransform PhysicsWorld::ShapeWorldTransform(const Collider& c) {
    if (c._object) return c._object->getWorldTransform();
    const Rigidbody& rb = *c._host;
    return rb._body->getWorldTransform() * rb._compound->getChildTransform(static_cast<int>(c._slot));
}

// ---- the dynamics world: Bullet's, with materials refreshed before every solve

class PhysicsWorld::DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void solveConstraints(btContactSolverInfo& info) override {
        RefreshContactMaterials(*getDispatcher());
        btDiscreteDynamicsWorld::solveConstraints(info);
    }
};

bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!ObjectsMayTouch(o0, o1, false)) return false;
    // Every pair Bullet's pair cache makes is asked for here first.
    for (const btCollisionObject* o : {o0, o1})
        if (o->getUserIndex() == kColliderObject) static_cast<Collider*>(o->getUserPointer())->_objectPaired = true;
    return true;
}

// ---- lifetime

PhysicsWorld& PhysicsWorld::Get() {
    World& w = World::Current();
    if (g_cached && g_cachedWorld == &w) return *g_cached;
    auto* p = w.FindSystem<PhysicsWorld>();
    if (!p) p = &static_cast<PhysicsWorld&>(w.AdoptSystem(std::make_unique<PhysicsWorld>()));
    g_cached = p;
    g_cachedWorld = &w;
    return *p;
}

PhysicsWorld::PhysicsWorld() {
    BulletMemory::Install();  // already done before main; this keeps it linked in
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _dispatcher->setNearCallback(&NearCallback);
    _boxTriangle = std::make_unique<BoxTriangleCreateFunc>(
        *_config->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE), true);
    _dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, _boxTriangle.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&_filter);
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _dynamics = std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _dynamics->setGravity(ToBt(_gravity));
    // Static geometry is only re-boxed when it moves (SyncPoses does that).
    _dynamics->setForceUpdateAllAabbs(false);
    // A body falls asleep after resting 0.4 s, as game physics engines have it, not after
    // Bullet's 2 s: every box of every pile on the road spent those 2 s colliding with the road.
    gDeactivationTime = kRestBeforeSleep;
    gContactAddedCallback = &OnContactAdded;
    gCompoundChildShapePairCallback = &ChildShapesInteract;
    gCompoundCompoundChildShapePairCallback = &ChildShapesInteract;
    _matrixVersion = LayerMatrixVersion();
}

PhysicsWorld::~PhysicsWorld() {
    if (g_cached == this) {
        g_cached = nullptr;
        g_cachedWorld = nullptr;
    }
    _contacts.Clear();
    // Scenes unload before systems go, so normally nothing is left; whatever is forgets this world.
    while (!_bodies.empty()) {
        Rigidbody& rb = *_bodies.back();
        UnregisterBody(rb);  // its colliders join the pending list
        rb._world = nullptr;
    }
    while (!_statics.empty()) {
        Collider& c = *_statics.back();
        Detach(c);
        c._world = nullptr;
    }
    for (auto& ref : _pending)
        if (auto* c = dynamic_cast<Collider*>(ref.Get()))
            c->_world = nullptr;
        else if (auto* rb = dynamic_cast<Rigidbody*>(ref.Get()))
            rb->_world = nullptr;
}

// ---- component lifecycle

void PhysicsWorld::Enable(Collider& c) {
    c._world = this;
    c._wanted = true;
    _pending.emplace_back(&c);
}

void PhysicsWorld::Disable(Collider& c) {
    c._wanted = false;
    Detach(c);
    _contacts.EndPairsOf(c);  // last: its exit handlers may do anything, even destroy c
}

void PhysicsWorld::Enable(Rigidbody& rb) {
    rb._world = this;
    rb._wanted = true;
    ++_bodyChanges;
    _pending.emplace_back(&rb);
}

void PhysicsWorld::Disable(Rigidbody& rb) {
    rb._wanted = false;
    ++_bodyChanges;
    if (rb._body) UnregisterBody(rb);
    // A pooled object comes back as new.
    rb._velocity = Vector3(0);
    rb._angularVelocity = Vector3(0);
    rb._pending = {};
    rb._wakeRequested = false;
}

void PhysicsWorld::Rehost(Collider& c) {
    Detach(c);
    if (c._wanted) _pending.emplace_back(&c);
}

void PhysicsWorld::ForgetCachedContacts(const Collider& c) {
    if (c._object && !c._objectPaired) return;  // in no pair, so nothing cached: spares a walk over every pair
    btCollisionObject* o = c._object ? c._object.get() : (c._host && c._host->_body ? c._host->_body.get() : nullptr);
    if (!o || !o->getBroadphaseHandle()) return;
    _broadphase->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), _dispatcher.get());
}

void PhysicsWorld::WakeTouching(const Collider& c) {
    if (!c._registered) return;
    if (c._host && c._host->_body)
        c._host->_body->activate(true);
    else if (c._object)
        WakeBodiesAround(*c._object);
}

Rigidbody* PhysicsWorld::FindHost(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->_wanted) return rb;
    return nullptr;
}

bool PhysicsWorld::GainedHost(Collider& c) {
    if (c._hostlessAtReparents == Transform::reparentCount() && c._hostlessAtBodies == _bodyChanges) return false;
    if (FindHost(c)) return true;
    c._hostlessAtReparents = Transform::reparentCount();
    c._hostlessAtBodies = _bodyChanges;
    return false;
}

void PhysicsWorld::Flush() {
    if (LayerMatrixVersion() != _matrixVersion) {
        _matrixVersion = LayerMatrixVersion();
        for (Rigidbody* rb : _bodies)
            if (rb->_body->getActivationState() == ISLAND_SLEEPING) rb->_body->activate(true);
        btOverlappingPairCache* cache = _broadphase->getOverlappingPairCache();
        btCollisionObjectArray& objects = _dynamics->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (objects[i]->getBroadphaseHandle()) cache->cleanProxyFromPairs(objects[i]->getBroadphaseHandle(), _dispatcher.get());
    }
    while (!_pending.empty()) {
        // Two lists swapped back and forth keep their storage: a flush allocates nothing.
        std::vector<Ref<Component>> batch = std::move(_flushBatch);
        batch.clear();
        batch.swap(_pending);
        // Bodies first, so colliders find their body already there.
        for (auto& ref : batch)
            if (auto* rb = dynamic_cast<Rigidbody*>(ref.Get()); rb && rb->_wanted && !rb->_body) RegisterBody(*rb);
        for (auto& ref : batch)
            if (auto* c = dynamic_cast<Collider*>(ref.Get()); c && c->_wanted && !c->_registered) RegisterCollider(*c);
        batch.clear();
        _flushBatch = std::move(batch);
    }
}

void PhysicsWorld::RegisterCollider(Collider& c) {
    Rigidbody* host = FindHost(c);
    if (c.shape() == ColliderShape::Mesh && host) {
        if (!c._warnedStaticMesh)
            Log::Warning("MeshCollider on '{}' is under a Rigidbody; it stays static geometry", c.gameObject().name());
        c._warnedStaticMesh = true;
        host = nullptr;
    }
    if (!host) {
        AttachAsStatic(c);
        return;
    }
    if (!host->_body) {
        RegisterBody(*host);  // takes c along
        if (c._registered) return;
    }
    AttachToBody(c, *host);
    if (!c._isTrigger) UpdateMass(*host);
}

void PhysicsWorld::MeasurePrimitive(Collider& c, const Vector3& scale) {
    c._builtScale = scale;
    const Vector3 s = Abs(scale);
    if (c.shape() == ColliderShape::Sphere) {
        const auto& sphere = static_cast<const SphereCollider&>(c);
        c._scaledRadius = std::max(std::abs(sphere.radius()) * std::max({s.x, s.y, s.z}), 1e-4f);
    } else if (c.shape() == ColliderShape::Box) {
        const auto& box = static_cast<const BoxCollider&>(c);
        c._scaledHalfExtents = glm::max(Abs(box.size()) * 0.5f * s, Vector3(1e-4f));
    }
}

bool PhysicsWorld::BuildShape(Collider& c, const Vector3& scale) {
    c._builtScale = scale;
    c._bulletShape.reset();  // callers detach first: nothing in Bullet uses it any more
    c._meshData.reset();
    switch (c.shape()) {
        case ColliderShape::Sphere:
            MeasurePrimitive(c, scale);
            c._bulletShape = NewSphereShape(c._scaledRadius);
            break;
        case ColliderShape::Box:
            MeasurePrimitive(c, scale);
            c._bulletShape = NewBoxShape(ToBt(c._scaledHalfExtents));
            break;
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            std::unique_ptr<MeshShapeData> built = std::move(c._builtMeshData);
            if (built && mesh.sharedMesh() && built->BuiltFrom(*mesh.sharedMesh(), scale))
                c._meshData = std::move(built);
            else
                c._meshData = MeshShapeData::Build(mesh.sharedMesh(), scale, c.gameObject().name());
            if (!c._meshData) return false;
            c._bulletShape = c._meshData->TakeShape();
            break;
        }
    }
    c._bulletShape->setUserPointer(&c);
    return true;
}

void PhysicsWorld::AttachAsStatic(Collider& c) {
    const Transform& t = c.transform();
    c._host = nullptr;
    c._layer = c.gameObject().layer();
    c._poseKey = t.chainKey();
    c._registered = true;
    AddStatic(c);
    if (!BuildShape(c, StaticShapeScale(c))) return;  // an empty mesh: registered, nothing to collide with
    c._object = std::make_unique<btCollisionObject>();
    c._objectPaired = false;
    btCollisionObject& o = *c._object;
    o.setCollisionShape(c._bulletShape.get());
    o.setUserIndex(kColliderObject);
    o.setUserPointer(&c);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.shape() == ColliderShape::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o.setCollisionFlags(flags);
    o.setWorldTransform(ToBt(ShapeCenterWorld(c), t.rotation()));
    o.setActivationState(ISLAND_SLEEPING);  // no box update per step; PlaceStatic does it on a move
    // Static geometry goes into the broadphase only, not into Bullet's list of objects: every
    // step Bullet walks that list several times (boxes, kinematic state, islands), and the
    // props and rocks standing between the shredder and the player, hundreds of them, made most
    // of each walk. Pairs, contacts and queries all start from the broadphase.
    btVector3 lo, hi;
    BoxOf(o, lo, hi);
    o.setBroadphaseHandle(_broadphase->createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o,
                                                   btBroadphaseProxy::StaticFilter,
                                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter,
                                                   _dispatcher.get()));
    NoteLayerEdit(c._layer);
}

void PhysicsWorld::RemoveStaticObject(btCollisionObject& o) {
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        _broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, _dispatcher.get());
        _broadphase->destroyProxy(proxy, _dispatcher.get());
        o.setBroadphaseHandle(nullptr);
    }
}

void PhysicsWorld::RefreshRelativePose(Collider& c, Rigidbody& rb) {
    const Transform& bt = rb.transform();
    const Quaternion inv = glm::inverse(bt.rotation());
    c._relPosition = inv * (ShapeCenterWorld(c) - bt.position());
    c._relRotation = glm::normalize(inv * c.transform().rotation());
    c._poseKey = c.transform().chainKey(&bt);
}

void PhysicsWorld::AttachToBody(Collider& c, Rigidbody& rb) {
    c._host = &rb;
    c._layer = c.gameObject().layer();
    RefreshRelativePose(c, rb);
    BuildShape(c, Abs(c.transform().lossyScale()));
    c._registered = true;
    if (c._isTrigger) {
        c._object = std::make_unique<btCollisionObject>();
        c._objectPaired = false;
        btCollisionObject& o = *c._object;
        o.setCollisionShape(c._bulletShape.get());
        o.setUserIndex(kColliderObject);
        o.setUserPointer(&c);
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.forceActivationState(DISABLE_DEACTIVATION);
        const btTransform objectPose = rb._body->getWorldTransform() * FrameTransform(rb._frame).inverse();
        o.setWorldTransform(objectPose * Relative(c));
        c._slot = rb._followers.size();
        rb._followers.push_back(&c);
        _dynamics->addCollisionObject(&o, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
        NoteLayerEdit(c._layer);
        return;
    }
    c._slot = rb._members.size();
    rb._members.push_back(&c);
    rb._compound->addChildShape(FrameTransform(rb._frame).inverse() * Relative(c), c._bulletShape.get());
    RecountMemberLayers(rb);
}

void PhysicsWorld::RecountMemberLayers(Rigidbody& rb) {
    const std::uint32_t was = rb._memberLayers;
    rb._memberLayers = 0;
    for (const Collider* m : rb._members) rb._memberLayers |= LayerMask::Of(m->_layer).value;
    NoteLayerEdits(was ^ rb._memberLayers);  // rays on the layers it joined or left
}

void PhysicsWorld::Detach(Collider& c) {
    if (!c._registered) return;
    Rigidbody* host = c._host;
    if (c._object) {
        NoteLayerEdit(c._layer);
        if (host) {
            _dynamics->removeCollisionObject(c._object.get());
        } else {
            WakeBodiesAround(*c._object);
            RemoveStaticObject(*c._object);
        }
    }
    if (!host) {
        RemoveStatic(c);
    } else if (c._object) {
        SwapRemove(host->_followers, c._slot);
    } else {
        // Bullet moves the last child into the gap; the member list does the same.
        host->_compound->removeChildShapeByIndex(static_cast<int>(c._slot));
        SwapRemove(host->_members, c._slot);
        RecountMemberLayers(*host);
        if (host->_body) {
            host->_body->activate(true);
            UpdateMass(*host);
        }
    }
    c._object.reset();
    c._bulletShape.reset();
    c._meshData.reset();
    c._host = nullptr;
    c._registered = false;
}

void PhysicsWorld::RegisterBody(Rigidbody& rb) {
    rb._compound = std::make_unique<btCompoundShape>(false, 5);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, rb._compound.get(), btVector3(0, 0, 0));
    rb._body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *rb._body;
    body.setUserIndex(kBodyObject);
    body.setUserPointer(&rb);
    rb._frame = {};
    const Transform& t = rb.transform();
    const btTransform objectPose = ToBt(t.position(), t.rotation());
    body.setWorldTransform(objectPose);
    body.setInterpolationWorldTransform(objectPose);

    // Colliders placed elsewhere (static, or on a body further up) move here; their pairs go on.
    rb.gameObject().GetComponentsInChildren(_bodyColliders);
    for (Collider* c : _bodyColliders) {
        if (!c->_wanted || c->shape() == ColliderShape::Mesh || FindHost(*c) != &rb) continue;
        Detach(*c);
        AttachToBody(*c, rb);
    }
    rb._scaleSeen = t.lossyScale();
    rb._poseKey = t.chainKey();

    // A box resting on the road mesh twitches at up to ~0.4 rad/s from one step to the next; a
    // lower angular threshold kept such bodies awake (and colliding) for good.
    body.setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    // Keep the angular velocity, not the angular momentum, of a free body (no gyroscopic torque),
    // as game engines do: a spin set or pushed stays what it was set to.
    body.setFlags((body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb._useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
    if (rb._isKinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    }
    rb._dampingStep = -1.0f;
    UpdateMass(rb);
    if (!rb._isKinematic) {
        body.setLinearVelocity(ToBt(rb._velocity));
        body.setAngularVelocity(ToBt(rb._angularVelocity));
    }
    rb._slot = _bodies.size();
    _bodies.push_back(&rb);
    _dynamics->addRigidBody(&body);
    PlaceFollowers(rb);
}

void PhysicsWorld::UnregisterBody(Rigidbody& rb) {
    _dynamics->removeRigidBody(rb._body.get());
    SwapRemove(_bodies, rb._slot);
    // Its colliders wait for the next flush: they ride another body or become static then.
    for (auto* list : {&rb._members, &rb._followers})
        for (Collider* c : *list) {
            if (c->_object) {
                NoteLayerEdit(c->_layer);
                _dynamics->removeCollisionObject(c->_object.get());
            }
            c->_object.reset();
            c->_bulletShape.reset();
            c->_host = nullptr;
            c->_registered = false;
            if (c->_wanted) _pending.emplace_back(c);
        }
    rb._members.clear();
    rb._followers.clear();
    RecountMemberLayers(rb);  // to none
    rb._body.reset();
    rb._compound.reset();
}

void PhysicsWorld::ChangeBodyType(Rigidbody& rb) {
    btRigidBody& body = *rb._body;
    _dynamics->removeRigidBody(&body);
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb._isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    body.setCollisionFlags(flags);
    body.forceActivationState(rb._isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setInterpolationWorldTransform(body.getWorldTransform());
    UpdateMass(rb);
    _dynamics->addRigidBody(&body);
}

void PhysicsWorld::UpdateMass(Rigidbody& rb) {
    btRigidBody& body = *rb._body;
    const btTransform objectPose = body.getWorldTransform() * FrameTransform(rb._frame).inverse();
    const btVector3 oldCenter = body.getWorldTransform().getOrigin();
    rb._frame = rb.ComputeMassFrame();
    const btTransform frame = FrameTransform(rb._frame);
    const btTransform toFrame = frame.inverse();
    for (std::size_t i = 0; i < rb._members.size(); ++i)
        rb._compound->updateChildTransform(static_cast<int>(i), toFrame * Relative(*rb._members[i]), false);
    rb._compound->recalculateLocalAabb();
    const btTransform pose = objectPose * frame;
    if (!rb._isKinematic)  // the new centre moves with the body: v + ω × shift
        body.setLinearVelocity(body.getLinearVelocity() + body.getAngularVelocity().cross(pose.getOrigin() - oldCenter));
    body.setCenterOfMassTransform(pose);
    // The object did not move, only its frame: no velocity for Bullet to derive for a kinematic body.
    body.setInterpolationWorldTransform(pose);
    if (rb._isKinematic)
        body.setMassProps(0, btVector3(0, 0, 0));
    else
        body.setMassProps(rb._mass, ToBt(rb._frame.inertia));
    body.updateInertiaTensor();
    if (body.getBroadphaseHandle()) _dynamics->updateSingleAabb(&body);
}

void PhysicsWorld::PlaceFollowers(Rigidbody& rb) {
    if (rb._followers.empty()) return;
    const btTransform objectPose = rb._body->getWorldTransform() * FrameTransform(rb._frame).inverse();
    for (Collider* f : rb._followers) {
        f->_object->setWorldTransform(objectPose * Relative(*f));
        if (f->_object->getBroadphaseHandle()) _dynamics->updateSingleAabb(f->_object.get());
    }
}

void PhysicsWorld::PlaceStatic(Collider& c) {
    if (!c._object) return;
    const btTransform pose = ToBt(ShapeCenterWorld(c), c.transform().rotation());
    // A sphere turned about its centre (a spinning coin) shows the same surface: its box stays and
    // nothing near it needs waking, which kept every resting body near a coin awake for ever.
    if (c.shape() == ColliderShape::Sphere && pose.getOrigin().distance2(c._object->getWorldTransform().getOrigin()) < 1e-10f) {
        c._object->setWorldTransform(pose);
        return;
    }
    btVector3 wasLo, wasHi;
    BoxOf(*c._object, wasLo, wasHi);
    SettleStatic(c, wasLo, wasHi);
}

bool PhysicsWorld::ReshapeStatic(Collider& c, const Vector3& scale) {
    if (c.shape() == ColliderShape::Mesh || !c._object) return false;
    // A primitive that grows or shrinks (a prop popping up) keeps its place in the broadphase and
    // its shape, resized to exactly what a new one of that size would be: taking it out and putting
    // it back every step cost more than the rest of the step, and a new shape an allocation.
    btVector3 wasLo, wasHi;
    BoxOf(*c._object, wasLo, wasHi);
    MeasurePrimitive(c, scale);
    if (c.shape() == ColliderShape::Sphere)
        ResizeSphereShape(static_cast<btSphereShape&>(*c._bulletShape), c._scaledRadius);
    else
        ResizeBoxShape(static_cast<btBoxShape&>(*c._bulletShape), ToBt(c._scaledHalfExtents));
    // Contact points found against the old size, and the pair thresholds Bullet took from it,
    // start over (keeping them changes how the game plays).
    ForgetCachedContacts(c);
    SettleStatic(c, wasLo, wasHi);
    return true;
}

void PhysicsWorld::SettleStatic(Collider& c, const btVector3& wasLo, const btVector3& wasHi) {
    btCollisionObject& o = *c._object;
    o.setWorldTransform(ToBt(ShapeCenterWorld(c), c.transform().rotation()));
    btVector3 lo, hi;
    BoxOf(o, lo, hi);
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        const bool inside = proxy->m_aabbMin.x() <= lo.x() && proxy->m_aabbMin.y() <= lo.y() && proxy->m_aabbMin.z() <= lo.z() &&
                            hi.x() <= proxy->m_aabbMax.x() && hi.y() <= proxy->m_aabbMax.y() && hi.z() <= proxy->m_aabbMax.z();
        // Static geometry that moves or grows every step (a prop popping up, a swinging hazard)
        // gets its broadphase box with room to spare: re-boxing it in Bullet's tree, and looking
        // for new pairs, at every step cost more than the rest of the step. The box only sorts
        // out candidates; every contact and query still tests the shape itself.
        if (!inside) {
            const btVector3 room = (hi - lo) * 0.5f + btVector3(0.1f, 0.1f, 0.1f);
            _broadphase->setAabb(proxy, lo - room, hi + room, _dispatcher.get());
        }
    }
    // Bodies asleep where it was or where it is now. One box round both when they overlap; a
    // jump far away wakes round each end, not everything in between.
    if (TestAabbAgainstAabb2(wasLo, wasHi, lo, hi)) {
        lo.setMin(wasLo);
        hi.setMax(wasHi);
    } else {
        WakeBodiesIn(wasLo, wasHi);
    }
    WakeBodiesIn(lo, hi);
}

void PhysicsWorld::BoxOf(const btCollisionObject& o, btVector3& lo, btVector3& hi) {
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
}

void PhysicsWorld::WakeBodiesAround(const btCollisionObject& o) {
    btVector3 lo, hi;
    BoxOf(o, lo, hi);
    WakeBodiesIn(lo, hi);
}

void PhysicsWorld::WakeBodiesIn(const btVector3& lo, const btVector3& hi) {
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    if (_sleepersFrozen) {
        if (!_sleepersListed) ListSleepers();
        if (_sleepers.empty() || !TestAabbAgainstAabb2(_sleepersLo, _sleepersHi, lo - margin, hi + margin)) return;
        // Listed asleep; one woken since by an earlier call is left as it is, as below.
        for (const SleepingBody& s : _sleepers)
            if (s.body->getActivationState() == ISLAND_SLEEPING && TestAabbAgainstAabb2(s.lo, s.hi, lo - margin, hi + margin))
                s.body->activate(true);
        return;
    }
    // The bodies are few next to the static geometry in the broadphase: looking at each sleeping
    // one costs less than a query of Bullet's trees.
    for (Rigidbody* rb : _bodies) {
        btRigidBody& body = *rb->_body;
        const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
        if (proxy && body.getActivationState() == ISLAND_SLEEPING &&
            TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, lo - margin, hi + margin))
            body.activate(true);
    }
}

void PhysicsWorld::ListSleepers() {
    _sleepers.clear();
    for (Rigidbody* rb : _bodies) {
        btRigidBody& body = *rb->_body;
        const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
        if (!proxy || body.getActivationState() != ISLAND_SLEEPING) continue;
        if (_sleepers.empty()) {
            _sleepersLo = proxy->m_aabbMin;
            _sleepersHi = proxy->m_aabbMax;
        } else {
            _sleepersLo.setMin(proxy->m_aabbMin);
            _sleepersHi.setMax(proxy->m_aabbMax);
        }
        _sleepers.push_back({proxy->m_aabbMin, proxy->m_aabbMax, &body});
    }
    _sleepersListed = true;
}

// ---- the step

namespace {
// Steps a static collider must keep still before it counts as settled. Props growing in change
// every refresh, which is every other step or so; a coin turns every step.
constexpr int kChecksBeforeSettling = 8;
}  // namespace

void PhysicsWorld::SyncPoses() {
    std::vector<Collider*>& replace = _syncReplace;  // colliders to take out and place again (re-parented, rescaled)
    replace.clear();
    auto noteLayer = [&](Collider& c) {
        const int layer = c.gameObject().layer();
        if (layer == c._layer) return false;
        NoteLayerEdits(LayerMask::Of(c._layer).value | LayerMask::Of(layer).value);
        c._layer = layer;
        ForgetCachedContacts(c);
        WakeTouching(c);
        return true;
    };

    for (Rigidbody* rbp : _bodies) {
        Rigidbody& rb = *rbp;
        Transform& bt = rb.transform();
        btRigidBody& body = *rb._body;
        const std::uint64_t key = bt.chainKey();
        const bool moved = key != rb._poseKey;
        bool rescaled = false;
        if (moved) {
            rb._poseKey = key;
            const Vector3 scale = bt.lossyScale();
            rescaled = scale != rb._scaleSeen;
            rb._scaleSeen = scale;
        }
        bool massChanged = false;
        bool layersChanged = false;
        for (auto* list : {&rb._members, &rb._followers})
            for (Collider* c : *list) {
                const Transform& ct = c->transform();
                if (rescaled || ct.chainKey(&bt) != c->_poseKey) {
                    if (!ct.IsChildOf(bt) || Abs(ct.lossyScale()) != c->_builtScale) {
                        replace.push_back(c);
                        continue;
                    }
                    RefreshRelativePose(*c, rb);
                    massChanged |= !c->_isTrigger;
                }
                layersChanged |= noteLayer(*c);
            }
        if (layersChanged) RecountMemberLayers(rb);
        if (massChanged) UpdateMass(rb);
        if (moved) {
            rb._drawn.Snap();  // moved by hand (a teleport): drawn there, not swept across the view
            const btTransform pose = ToBt(bt.position(), bt.rotation()) * FrameTransform(rb._frame);
            if (rb._isKinematic) {
                body.setWorldTransform(pose);  // Bullet derives the velocity of the move from it
            } else {
                body.setCenterOfMassTransform(pose);
                body.activate(true);
            }
            _dynamics->updateSingleAabb(&body);
        }
        if (moved || massChanged) PlaceFollowers(rb);
    }

    // Settled geometry is looked at only when something it hangs from has changed, or some
    // object changed layer.
    const bool recheckSettled =
        Transform::watchedEdits() != _seenWatchedEdits || GameObject::layerChanges() != _seenLayerChanges;
    _seenWatchedEdits = Transform::watchedEdits();
    _seenLayerChanges = GameObject::layerChanges();
    std::vector<Collider*>& settling = _syncSettling;
    std::vector<Collider*>& unsettling = _syncUnsettling;
    settling.clear();
    unsettling.clear();
    const std::size_t scanned = recheckSettled ? _statics.size() : _liveStatics;
    // Placing static geometry wakes bodies but puts none to sleep, moves none and adds or removes
    // none: the sleeping ones are listed once for the whole loop.
    _sleepersFrozen = true;
    _sleepersListed = false;
    for (std::size_t i = 0; i < scanned; ++i) {
        Collider* c = _statics[i];
        const Transform& t = c->transform();
        const std::uint64_t key = t.chainKey();
        if (key != c->_poseKey) {
            c->_poseKey = key;
            c->_unchangedChecks = 0;
            if (c->_settled) unsettling.push_back(c);
            const Vector3 scale = StaticShapeScale(*c);
            const bool underBody = c->shape() != ColliderShape::Mesh && GainedHost(*c);
            if (underBody)
                replace.push_back(c);
            else if (scale == c->_builtScale)
                PlaceStatic(*c);
            else if (!ReshapeStatic(*c, scale))
                replace.push_back(c);
        } else if (!c->_settled && ++c->_unchangedChecks >= kChecksBeforeSettling) {
            settling.push_back(c);
        }
        noteLayer(*c);
    }
    _sleepersFrozen = false;
    for (Collider* c : unsettling) Unsettle(*c);
    for (Collider* c : settling) Settle(*c);

    for (Collider* c : replace) {
        Detach(*c);
        RegisterCollider(*c);
    }
}

void PhysicsWorld::ApplyForces(float dt) {
    for (Rigidbody* rbp : _bodies) {
        Rigidbody& rb = *rbp;
        btRigidBody& body = *rb._body;
        if (rb._isKinematic) {
            rb._pending = {};
            rb._wakeRequested = false;
            continue;
        }
        if (rb._dampingStep != dt) {
            body.setDamping(0, 0);
            rb._dampingStep = dt;
        }
        if (rb._pending.any) {
            const Rigidbody::Pending& p = rb._pending;
            const Vector3 dv = (p.force * dt + p.impulse) / rb._mass + p.acceleration * dt + p.velocityChange;
            const btVector3 dw = body.getInvInertiaTensorWorld() * ToBt(p.torque * dt + p.angularImpulse) +
                                 ToBt(p.angularAcceleration * dt + p.angularVelocityChange);
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv));
            body.setAngularVelocity(body.getAngularVelocity() + dw);
            rb._pending = {};
            rb._wakeRequested = true;
        }
        if (rb._drag > 0) body.setLinearVelocity(body.getLinearVelocity() * DragKeep(rb._drag, dt));
        if (rb._angularDrag > 0) body.setAngularVelocity(body.getAngularVelocity() * DragKeep(rb._angularDrag, dt));
        if (rb._wakeRequested) body.activate(true);
        rb._wakeRequested = false;
        ClampAngularVelocity(body, rb._maxAngularVelocity);
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* rbp : _bodies) {
        Rigidbody& rb = *rbp;
        btRigidBody& body = *rb._body;
        if (rb._isKinematic || !body.isActive()) continue;
        ClampAngularVelocity(body, rb._maxAngularVelocity);
        const btTransform objectPose = body.getWorldTransform() * FrameTransform(rb._frame).inverse();
        Transform& t = rb.transform();
        t.SetPositionAndRotation(ToGlm(objectPose.getOrigin()), ToGlm(objectPose.getRotation()));
        rb._poseKey = t.chainKey();
        // Bullet boxes bodies before it moves them; queries until the next step need the new box.
        _dynamics->updateSingleAabb(&body);
        PlaceFollowers(rb);
    }
}

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    Flush();
    SyncPoses();
    ApplyForces(dt);
    _dynamics->stepSimulation(dt, 0, dt);
    WriteBack();
    _contacts.AfterStep(*_dispatcher);
}

void PhysicsWorld::SyncTransforms() {
    Flush();
    SyncPoses();
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    _gravity = g;
    _dynamics->setGravity(ToBt(g));
    for (Rigidbody* rb : _bodies)
        if (rb->_useGravity) rb->_body->setGravity(ToBt(g));
}

}  // namespace engine
