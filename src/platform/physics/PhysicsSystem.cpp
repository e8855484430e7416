/*
 * Keeps a Bullet collision world in step with the game's Collider and Rigidbody components and
 * turns its contacts into enter, stay and exit calls. Changes to components are queued, and Flush
 * turns the queues into shapes, compound bodies and separate objects, colliders first and bodies
 * after. A step flushes, copies transforms moved by game code into Bullet, simulates, writes
 * dynamic poses back, then compares the contact pairs found with those of the previous step and
 * delivers the events. ObjectTag and ColliderNative pointers stored in Bullet's user pointers lead
 * callbacks, filters and queries back to the components. The static Physics functions forward to
 * the system of the current world.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/Transform.h"
#include "platform/physics/BulletBridge.h"

namespace engine {

namespace {

// Collision contacts count from this separation down (m): a resting box hovers around zero, and
// without the margin it would enter and exit every few steps.
constexpr float kContactOffset = 0.01f;
// Bullet puts bodies to sleep below these speeds (m/s, rad/s) for 2 s. Its defaults (0.8, 1.0)
// would stop a box creeping down a slope.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;
// Rays without an end are cast this far (m).
constexpr float kLongestRay = 100000.0f;

// AddObject stores the tag in the user pointer. An object that never went through it, such as the
// query sphere in OverlapSphere, yields null.
ObjectTag* TagOf(const btCollisionObject* o) { return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr; }
// BuildShape stores the collider in its shape. A body's compound gets no such pointer, so asking
// with the compound itself yields null.
ColliderNative* NativeOfShape(const btCollisionShape* s) {
    return s ? static_cast<ColliderNative*>(s->getUserPointer()) : nullptr;
}
// Inside a compound the wrapper's shape is the child's; on a mesh it is a temporary triangle,
// so fall back to the object.
ColliderNative* NativeOfWrapper(const btCollisionObjectWrapper* w) {
    // A box inside a body is found here through its own shape; a mesh hit arrives as a triangle
    // with no pointer and goes on to the object's tag.
    if (auto* n = NativeOfShape(w->getCollisionShape())) return n;
    ObjectTag* tag = TagOf(w->getCollisionObject());
    return tag ? tag->collider : nullptr;
}

// Bullet calls this when a contact point is added to an object with CF_CUSTOM_MATERIAL_CALLBACK.
// It sets friction and bounce per collider pair, because members of one body may have different
// materials while Bullet combines values per object.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int /*part0*/, int /*index0*/,
                    const btCollisionObjectWrapper* w1, int part1, int index1) {
    // Bullet always puts the triangle mesh on side B. Without this, a wheel crossing the shared
    // edge of two road triangles gets that edge's normal and the car is kicked sideways.
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    ColliderNative* a = NativeOfWrapper(w0);
    ColliderNative* b = NativeOfWrapper(w1);
    // The callback is a plain global function, so the collider itself tells which system it
    // belongs to. An unregistered collider has a null impl and is passed over.
    if (a && b && a->impl) a->impl->ApplyMaterial(cp, a, b);
    return true;
}

// ObjectsMayCollide lets two objects through as soon as one pair of their colliders may touch.
// This check then rejects the single child pairs that may not. A shape without a collider, such as
// the query sphere, is let through.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    ColliderNative* a = NativeOfShape(s0);
    ColliderNative* b = NativeOfShape(s1);
    if (!a || !b || !a->impl) return true;
    return a->impl->PairAllowed(*a, *b);
}

// The product wraps modulo 2^64, which is well defined for unsigned integers.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v;
    h *= 1099511628211ULL;
    return h;
}
// Changes whenever a transform on the chain changes its local values or is reparented.
std::uint64_t Stamp(const Transform* t, const Transform* stopAt = nullptr) {
    // The walk leaves out stopAt itself. Members of a body pass the body's transform there, so
    // that the body's own motion does not mark them as moved. The address goes in beside the
    // version, so a new parent with the same version number still changes the result. Stamps are
    // hashes and mean something only when compared for equality.
    std::uint64_t h = 1469598103934665603ULL;
    for (; t && t != stopAt; t = t->parent()) {
        h = Mix(h, t->version());
        h = Mix(h, reinterpret_cast<std::uintptr_t>(t));
    }
    return h;
}

// The smaller id goes first, so ids 7 and 3 give {3, 7} in either argument order, and the contact
// index and the ignore set need one entry per pair.
PairKey KeyOf(const Collider& a, const Collider& b) {
    const auto ia = a.GetInstanceID(), ib = b.GetInstanceID();
    return ia < ib ? PairKey{ia, ib} : PairKey{ib, ia};
}

const PhysicMaterial& DefaultMaterial() {
    static const PhysicMaterial m;
    return m;
}
// The result is a reference, either to the collider's own material or to one default that lives
// until the program ends.
const PhysicMaterial& MaterialOf(const Collider& c) {
    return c.sharedMaterial() ? *c.sharedMaterial() : DefaultMaterial();
}

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Shared by WarnNoSystem and CurrentOrWarn: whichever warns first silences the other until the
// flag is cleared.
bool g_warnedNoSystem = false;
StaticReset g_resetWarning{[] { g_warnedNoSystem = false; }};

}  // namespace

namespace physics_detail {
void WarnNoSystem(const Component& c) {
    if (g_warnedNoSystem) return;
    g_warnedNoSystem = true;
    Log::Warning("Physics: {} has a physics component but the world has no PhysicsSystem", c.name());
}
}  // namespace physics_detail

// =====================================================================================
// Impl: set-up
// =====================================================================================

PhysicsSystem::Impl::Impl(PhysicsSystem& o) : owner(o) {
    // The broadphase asks the filter as soon as two objects overlap, so the filter needs its impl
    // before the first object is added.
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(owner._gravity));
    // Static geometry never moves unless game code moves it, and then we update it ourselves.
    world.setForceUpdateAllAabbs(false);
    // With all 32 bits set in each row, every layer starts out colliding with every other.
    std::fill(std::begin(matrix), std::end(matrix), 0xffffffffu);
    // These three hooks are global to Bullet, not part of one world. Setting them again for a
    // second system changes nothing, since the functions find their Impl through the colliders.
    gContactAddedCallback = &OnContactAdded;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    // Starting from the present count keeps the first step from refreshing materials for changes
    // made before this system existed.
    materialsSeen = PhysicMaterial::changeCount();
}

PhysicsSystem::Impl::~Impl() = default;

// Bullet transforms hold rotation and translation but no scale; scale goes into the shapes in
// BuildShape.
btTransform PhysicsSystem::Impl::ObjectPose(const Transform& t) const {
    return ToBt(t.position(), glm::normalize(t.rotation()));
}

namespace {
// Mesh vertices are already relative to the object's origin, so a mesh takes the plain position.
// Spheres and boxes are built around their own middle and need the collider's centre turned into
// world space.
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    const Vector3 p = c.kind() == ColliderKind::Mesh ? t.position() : t.TransformPoint(c.center());
    return ToBt(p, glm::normalize(t.rotation()));
}
}  // namespace

// The tag must be filled in before this call and must outlive the object's stay in the world: the
// filter reads its layers while pairs form, and later lookups follow the pointer.
void PhysicsSystem::Impl::AddObject(btCollisionObject& o, ObjectTag& tag, bool isBody) {
    o.setUserPointer(&tag);
    // Group and mask let everything through; the filter decides with the layer matrix.
    if (isBody)
        world.addRigidBody(static_cast<btRigidBody*>(&o), -1, -1);
    else
        world.addCollisionObject(&o, -1, -1);
}

// Removal also drops the object's overlapping pairs and their cached contacts, which is what
// ReaddAll and IgnoreCollision rely on. isBody has to match the value given to AddObject.
void PhysicsSystem::Impl::RemoveObject(btCollisionObject& o, bool isBody) {
    if (isBody)
        world.removeRigidBody(static_cast<btRigidBody*>(&o));
    else
        world.removeCollisionObject(&o);
}

// =====================================================================================
// Registration
// =====================================================================================

void PhysicsSystem::Impl::Queue(ColliderNative& c) {
    // The flag keeps a pointer in the list at most once, however many changes arrive before the
    // next Flush.
    if (c.queued) return;
    c.queued = true;
    queuedColliders.push_back(&c);
}

void PhysicsSystem::Impl::Queue(BodyNative& b) {
    if (b.queued) return;
    b.queued = true;
    queuedBodies.push_back(&b);
}

// Nothing is built here. The shape and its place in the world come with the next Flush, so several
// settings can change first at the cost of one build.
void PhysicsSystem::Impl::RegisterCollider(ColliderNative& c) {
    c.impl = this;
    colliders.push_back(&c);
    Queue(c);
}

// Exit events go out first, while the collider is still attached and handlers can look at it. The
// queue is cleaned after that because a handler may have queued the collider again, and Flush
// would otherwise follow a pointer to a collider that has left.
void PhysicsSystem::Impl::UnregisterCollider(ColliderNative& c) {
    EndPairsOf(*c.owner);
    Detach(c);
    if (c.queued) std::erase(queuedColliders, &c);
    c.queued = false;
    std::erase(colliders, &c);
    c.impl = nullptr;
}

void PhysicsSystem::Impl::RegisterBody(BodyNative& b) {
    b.impl = this;
    b.compound = std::make_unique<btCompoundShape>();
    // There is no motion state, since SyncPoses and WriteBack carry the poses. The inertia of (1,
    // 1, 1) holds until RebuildBody computes the real one, which happens before the body enters
    // the world.
    btRigidBody::btRigidBodyConstructionInfo info(b.owner->mass(), nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_friction = DefaultMaterial().dynamicFriction();
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    b.tag.isBody = true;
    b.tag.body = &b;
    b.tag.simulated = true;
    bodies.push_back(&b);
    // Colliders below that were static (or on a parent body) until now join this body.
    for (Collider* col : b.owner->gameObject().GetComponentsInChildren<Collider>())
        if (ColliderNative* n = Access::Native(*col)) Queue(*n);
    // Queued on its own account too, so that a body without a single collider is still built and
    // added.
    Queue(b);
}

// Members and riders are queued again, and the next Flush attaches them to whatever body FindBody
// then reports, or makes them static.
void PhysicsSystem::Impl::UnregisterBody(BodyNative& b) {
    for (ColliderNative* m : b.members) {
        // With member cleared, the Detach in the next Flush will not reach into this body, which
        // may be gone by then.
        m->member = nullptr;
        Queue(*m);
    }
    b.members.clear();
    for (ColliderNative* c : colliders)
        if (c->rider == &b) {
            // A rider's own object is in the world with a tag that points to this body. It has to
            // leave now, because the filter would read that pointer.
            Detach(*c);
            Queue(*c);
        }
    if (b.inWorld) RemoveObject(*b.body, true);
    b.inWorld = false;
    if (b.queued) std::erase(queuedBodies, &b);
    b.queued = false;
    std::erase(bodies, &b);
    b.impl = nullptr;
}

// =====================================================================================
// Building shapes and bodies
// =====================================================================================

void PhysicsSystem::Impl::BuildShape(ColliderNative& c) {
    // The collider must be detached before this call, as the old shape is freed here and neither a
    // compound nor a world object may still use it. Sizes that give no solid leave the shape null,
    // and Attach then keeps the collider out of the world.
    const Collider& col = *c.owner;
    // Sphere and box sizes take the scale without its sign. The mesh case below uses the signed
    // scale, so a negative axis mirrors the vertices.
    const Vector3 scale = Abs(col.transform().lossyScale());
    // The shape goes first because a mesh shape points into both the edge info and the mesh array.
    c.shape.reset();
    c.edgeInfo.reset();
    c.meshArray.reset();
    // Stored with its sign and before the early returns, so Flush does not rebuild a collider
    // without a shape again while its scale stays the same.
    c.builtScale = col.transform().lossyScale();
    c.shapeDirty = false;
    c.volume = 0;
    switch (col.kind()) {
    case ColliderKind::Sphere: {
        // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
        // gives 1.5.
        const float r = static_cast<const SphereCollider&>(col).radius() * std::max({scale.x, scale.y, scale.z});
        // Written as a negation so that NaN is turned away along with zero and negative radii.
        if (!(r > 0)) return;
        c.shape = std::make_unique<btSphereShape>(r);
        c.volume = 4.0f / 3.0f * glm::pi<float>() * r * r * r;
        // Moments are kept per unit of mass and RebuildBody multiplies by the member's share. A
        // radius of 1.5 gives 0.4 * 2.25 = 0.9 on each axis.
        c.principalMoments = Vector3(0.4f * r * r);
        break;
    }
    case ColliderKind::Box: {
        const Vector3 size = Abs(static_cast<const BoxCollider&>(col).size()) * scale;
        if (!(size.x > 0 && size.y > 0 && size.z > 0)) return;
        // Bullet takes half extents, hence the 0.5. As for the margin below, a box 0.1 thick gets
        // 0.025, while one at least 0.16 thick on each side keeps 0.04.
        auto box = std::make_unique<btBoxShape>(ToBt(size * 0.5f));
        // Bullet's box margin lies inside the box; a thin box needs a thinner one.
        box->setMargin(std::min(0.04f, 0.25f * std::min({size.x, size.y, size.z})));
        c.shape = std::move(box);
        c.volume = size.x * size.y * size.z;
        // Per unit of mass again: a 2 x 1 x 1 box gives (2, 5, 5) / 12, so it turns most easily
        // about its long x axis.
        c.principalMoments = Vector3(size.y * size.y + size.z * size.z, size.x * size.x + size.z * size.z,
                                     size.x * size.x + size.y * size.y) / 12.0f;
        break;
    }
    case ColliderKind::Mesh: {
        const auto& mesh = static_cast<const MeshCollider&>(col);
        // An empty mesh gets no shape and so stays out of the world.
        if (mesh.triangles().empty()) return;
        // Scale is baked into our copy: Bullet's scaled-mesh wrapper would need its own edge info.
        c.meshVertices.clear();
        c.meshVertices.reserve(mesh.vertices().size() * 3);
        for (const Vector3& v : mesh.vertices()) {
            const Vector3 s = v * col.transform().lossyScale();
            c.meshVertices.insert(c.meshVertices.end(), {s.x, s.y, s.z});
        }
        c.meshIndices.assign(mesh.triangles().begin(), mesh.triangles().end());
        // Bullet keeps pointers into the two vectors instead of copying them, so they must not be
        // resized or freed while the shape exists. Three indices make a triangle: 36 indices are
        // 12 triangles.
        c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(mesh.vertices().size()), c.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        auto bvh = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
        c.edgeInfo = std::make_unique<btTriangleInfoMap>();
        // Fills the map and hangs it on the shape. btAdjustInternalEdgeContacts in OnContactAdded
        // looks for it there and leaves contacts unchanged when it finds none.
        btGenerateInternalEdgeInfo(bvh.get(), c.edgeInfo.get());
        c.shape = std::move(bvh);
        break;
    }
    }
    // The cases that make no shape have returned by now, so the pointer is valid here.
    // NativeOfShape reads this back.
    c.shape->setUserPointer(&c);
}

void PhysicsSystem::Impl::Detach(ColliderNative& c) {
    // Undoes Attach for both kinds of collider and does no harm when repeated. The separate object
    // is only taken out of the world and is kept for the next Attach.
    if (BodyNative* b = c.member) {
        // Out of the compound at once: the shape may be rebuilt or freed before the body is.
        for (int i = b->compound->getNumChildShapes() - 1; i >= 0; --i)
            if (b->compound->getChildShape(i) == c.shape.get()) b->compound->removeChildShapeByIndex(i);
        // Bullet fills the gap with the last child while this erase keeps the order, so removing B
        // from A, B, C, D leaves A, D, C in the compound and A, C, D in members. The queued
        // rebuild brings both lists back into the same order and recomputes the mass properties.
        std::erase(b->members, &c);
        Queue(*b);
        c.member = nullptr;
    }
    if (c.object && c.inWorld) RemoveObject(*c.object, false);
    c.inWorld = false;
    c.rider = nullptr;
}

namespace {
// The nearest Rigidbody wins, starting with the collider's own object. One that has no native body
// is passed over and the search goes on upwards.
BodyNative* FindBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>())
            if (BodyNative* n = Access::Native(*rb)) return n;
    return nullptr;
}
}  // namespace

void PhysicsSystem::Impl::Attach(ColliderNative& c) {
    // Expects a detached collider. A solid one becomes a child of its body's compound; a trigger,
    // a mesh or a collider without a body gets a collision object of its own.
    if (!c.shape) return;
    Collider& col = *c.owner;
    c.layer = col.gameObject().layer();
    BodyNative* body = FindBody(col);
    // Triggers stay separate because the flag that turns off contact response applies to a whole
    // Bullet object, not to one child of a compound.
    const bool solid = !col.isTrigger() && col.kind() != ColliderKind::Mesh;
    if (body && solid) {
        c.member = body;
        body->members.push_back(&c);
        // The stamp covers the chain from the collider up to, but not including, the body. A
        // collider on the body's own object therefore has an empty chain.
        c.stamp = Stamp(&col.transform(), &body->owner->transform());
        // The compound is filled by RebuildBody, which runs after the colliders in the same Flush;
        // until then the collider is only listed.
        Queue(*body);
        return;
    }
    // A kinematic body gives no warning, since a mesh that follows it behaves as a part of it
    // would.
    if (body && col.kind() == ColliderKind::Mesh && !body->owner->isKinematic())
        Log::Warning("MeshCollider on {}: triangle meshes are static, so it follows the object instead of "
                     "joining its Rigidbody",
                     col.name());
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Overlaps still produce contact points for GatherContacts, but the solver does not push the
    // objects apart.
    if (col.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A collider carried by a body counts as kinematic, because its pose is set from the transform
    // and not by the solver.
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    // A rider is moved every step; sleeping would hide its overlaps.
    o.forceActivationState(body ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // The order matters from here on: RefreshTag copies the rider into the tag, and the tag and
    // the pose must both be complete when AddObject creates the broadphase entry.
    c.rider = body;
    c.tag.collider = &c;
    RefreshTag(c);
    PlaceOwnObject(c);
    AddObject(o, c.tag, false);
    c.inWorld = true;
}

// The body pointer lets ObjectsMayCollide drop a rider against its own body, and simulated
// separates riders from static objects, which are not tested against one another.
void PhysicsSystem::Impl::RefreshTag(ColliderNative& c) {
    ObjectTag& t = c.tag;
    t.isBody = false;
    t.body = c.rider;
    t.simulated = c.rider != nullptr;
    t.layerBits = LayerMask::Bit(c.layer);
    t.collidesWith = matrix[static_cast<std::size_t>(c.layer & 31)];
    t.allTriggers = c.owner->isTrigger();
}

// The tag holds the union over the members: with members on layers 0 and 3 it passes if either
// layer may collide, and ChildPairAllowed sorts out the rest. A body without members has no bits
// and so collides with nothing.
void PhysicsSystem::Impl::RefreshTag(BodyNative& b) {
    ObjectTag& t = b.tag;
    t.layerBits = 0;
    t.collidesWith = 0;
    for (const ColliderNative* m : b.members) {
        t.layerBits |= LayerMask::Bit(m->layer);
        t.collidesWith |= matrix[static_cast<std::size_t>(m->layer & 31)];
    }
    // Only solid colliders become members, so a query that skips triggers must still look at the
    // body.
    t.allTriggers = false;
}

void PhysicsSystem::Impl::PlaceOwnObject(ColliderNative& c) {
    const btTransform pose = ColliderPose(*c.owner);
    c.object->setWorldTransform(pose);
    c.object->setInterpolationWorldTransform(pose);
    // The box is updated by hand because the world does not refresh the boxes of inactive objects.
    // On the first placement the object is not in the world yet, and adding it computes the box.
    if (c.inWorld) world.updateSingleAabb(c.object.get());
    // Taken after placing, so SyncPoses leaves the object alone until a transform on its chain
    // changes again.
    c.stamp = Stamp(&c.owner->transform());
}

// Builds the compound, mass properties and flags from scratch with the body out of the world.
// Bullet sorts static from moving bodies when a body is added, so a change of mass or of the
// kinematic flag has to be finished before AddObject. Velocities of a dynamic body are not
// touched.
void PhysicsSystem::Impl::RebuildBody(BodyNative& b) {
    Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    if (b.inWorld) RemoveObject(body, true);
    b.inWorld = false;
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);

    const Transform& t = rb.transform();
    const btTransform objectPose = ObjectPose(t);
    const btTransform toObject = objectPose.inverse();
    // Member poses relative to the game object, with its scale left out. They are inputs for the
    // mass properties and, shifted by the principal frame, for the child transforms.
    for (ColliderNative* m : b.members) m->relative = toObject * ColliderPose(*m->owner);

    // Mass properties from the members: solid shapes of one density.
    float volume = 0;
    Vector3 centroid(0);
    for (const ColliderNative* m : b.members) {
        volume += m->volume;
        centroid += m->volume * ToGlm(m->relative.getOrigin());
    }
    // Weighted by volume: volumes 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3. Without any volume
    // the centroid stays at the object's origin.
    if (volume > 0) centroid /= volume;
    const Vector3 com = Access::AutoCenter(rb) ? centroid : Access::Center(rb);
    const Quaternion axes = glm::normalize(rb.inertiaTensorRotation());
    // These values remain when the inertia is automatic but no member has volume to compute it
    // from.
    Vector3 inertia(1, 1, 1);
    if (Access::AutoInertia(rb) && volume > 0) {
        const glm::mat3 toAxes = glm::mat3_cast(glm::conjugate(axes));
        glm::mat3 sum(0.0f);
        for (const ColliderNative* m : b.members) {
            // Mass is split by volume: a body of mass 8 with member volumes 1 and 3 assigns them 2
            // and 6.
            const float share = rb.mass() * m->volume / volume;
            // Turns the member's own axes into the body's inertia axes, in which the sum is
            // collected.
            const glm::mat3 r = toAxes * glm::mat3_cast(ToGlm(m->relative.getRotation()));
            glm::mat3 own(0.0f);
            own[0][0] = m->principalMoments.x;
            own[1][1] = m->principalMoments.y;
            own[2][2] = m->principalMoments.z;
            const Vector3 d = toAxes * (ToGlm(m->relative.getOrigin()) - com);
            // The parallel axis theorem: an offset of (2, 0, 0) from the centre of mass adds 0, 4
            // and 4 per unit of mass about x, y and z.
            const glm::mat3 shift = glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d);
            sum += share * (r * own * glm::transpose(r) + shift);
        }
        // Bullet stores inertia as three moments along the body's axes, so just the diagonal is
        // passed on. inertiaTensorRotation chose those axes.
        inertia = {sum[0][0], sum[1][1], sum[2][2]};
    } else if (!Access::AutoInertia(rb)) {
        inertia = Access::Inertia(rb);
    }
    // Bullet reads a zero moment as infinite inertia and would lock that axis, so a tiny floor is
    // applied.
    inertia = glm::max(inertia, Vector3(1e-6f));
    Access::SetComputed(rb, com, inertia);

    // Bullet wants the body's origin at the centre of mass. This frame converts between the two:
    // with the centre at (0, 1, 0) and no rotation, an object at height 5 has its Bullet body at
    // height 6, and a member at (0, 1, 0) sits at the compound's origin. WriteBack applies the
    // inverse.
    b.principal = btTransform(ToBt(axes), ToBt(com));
    const btTransform fromPrincipal = b.principal.inverse();
    // Children are added in the order of members. ColliderAt and SyncPoses use one index for both
    // lists.
    for (ColliderNative* m : b.members) b.compound->addChildShape(fromPrincipal * m->relative, m->shape.get());
    b.compound->recalculateLocalAabb();
    body.setCollisionShape(b.compound.get());

    int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb.isKinematic()) {
        // Bullet's kinematic bodies have no mass; it derives their velocity from our moves.
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        // Speed left from a time as a dynamic body must not carry on into the kinematic one.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // A positive mass also clears the static flag that Bullet sets when a kinematic body is
        // given mass 0.
        body.setMassProps(rb.mass(), ToBt(inertia));
        // Bullet's ordinary state change, which activate uses, refuses to leave
        // DISABLE_DEACTIVATION. A body that was kinematic until now would never sleep unless the
        // state is forced.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    // Adding a body to the world gives it the world's gravity unless the flag is set, so setting
    // its gravity to zero alone would be undone by AddObject below.
    if (rb.useGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(owner._gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.updateInertiaTensor();
    const btTransform pose = objectPose * b.principal;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    // Recorded here so that the next SyncPoses does not take the pose just used for a move by game
    // code.
    b.stamp = Stamp(&t);
    b.builtScale = t.lossyScale();
    RefreshTag(b);
    AddObject(body, b.tag, true);
    b.inWorld = true;
}

void PhysicsSystem::Impl::Flush() {
    // Attaching a collider queues its body, so colliders go first and one RebuildBody covers them:
    // three new colliders on a body cost one rebuild. The loop ends when neither pass has queued
    // anything more.
    while (!queuedColliders.empty() || !queuedBodies.empty()) {
        std::vector<ColliderNative*> cs;
        // Work moves to a local list because Detach and Attach may add to the queues while it
        // runs.
        cs.swap(queuedColliders);
        for (ColliderNative* c : cs) {
            c->queued = false;
            // Before BuildShape, which frees the shape that a compound or a world object might
            // still hold.
            Detach(*c);
            // A collider that only changed its layer or its body keeps its shape, which spares a
            // mesh the cost of a new tree and edge info.
            if (c->shapeDirty || c->builtScale != c->owner->transform().lossyScale()) BuildShape(*c);
            Attach(*c);
        }
        std::vector<BodyNative*> bs;
        bs.swap(queuedBodies);
        for (BodyNative* b : bs) {
            b->queued = false;
            RebuildBody(*b);
        }
    }
}

// =====================================================================================
// The step
// =====================================================================================

void PhysicsSystem::Impl::SyncPoses() {
    // Brings changes made by game code since the last step into Bullet, using stamps to skip what
    // did not move. Scale and layer changes cannot be applied in place, so they are queued for the
    // Flush at the end.
    for (BodyNative* b : bodies) {
        const Transform& t = b->owner->transform();
        btRigidBody& body = *b->body;
        const std::uint64_t s = Stamp(&t);
        if (s != b->stamp) {
            b->stamp = s;
            if (t.lossyScale() != b->builtScale) {
                for (ColliderNative* m : b->members) {
                    m->shapeDirty = true;
                    Queue(*m);
                }
                Queue(*b);
            } else {
                // Moved by game code: the body jumps there and keeps its velocity.
                const btTransform pose = ObjectPose(t) * b->principal;
                body.setWorldTransform(pose);
                // Bullet computes a kinematic body's velocity from the distance between this
                // transform and the new pose, so it must keep the old one. For a dynamic body both
                // are set, which makes the move a jump and not a motion.
                if (!b->owner->isKinematic()) body.setInterpolationWorldTransform(pose);
                // A sleeping body would otherwise hang where it was put.
                body.activate(true);
                if (b->inWorld) world.updateSingleAabb(&body);
            }
        }
        for (std::size_t i = 0; i < b->members.size(); ++i) {
            ColliderNative& m = *b->members[i];
            const Collider& col = *m.owner;
            // A layer is not part of the stamp and needs a check of its own. Attach reads the new
            // layer.
            if (col.gameObject().layer() != m.layer) Queue(m);
            const Transform& mt = col.transform();
            // On the body's own object there is no chain in between to compare.
            if (&mt == &t) continue;
            const std::uint64_t ms = Stamp(&mt, &t);
            if (ms == m.stamp) continue;
            m.stamp = ms;
            if (mt.lossyScale() != m.builtScale) {
                m.shapeDirty = true;
                Queue(m);
                continue;
            }
            m.relative = ObjectPose(t).inverse() * ColliderPose(col);
            // Member i is child i here because Step has flushed before this call. The shape moves
            // at once, while mass, centre and inertia stay as the last RebuildBody computed them.
            b->compound->updateChildTransform(static_cast<int>(i), b->principal.inverse() * m.relative);
        }
    }
    // Now the colliders with an object of their own. Their stamp covers the whole chain up to the
    // root, so a rider is placed again after its body has moved.
    for (ColliderNative* c : colliders) {
        if (!c->object || !c->inWorld) continue;
        const Collider& col = *c->owner;
        if (col.gameObject().layer() != c->layer) {
            Queue(*c);
            continue;
        }
        const Transform& t = col.transform();
        const std::uint64_t s = Stamp(&t);
        if (s == c->stamp) continue;
        if (t.lossyScale() != c->builtScale) {
            c->shapeDirty = true;
            Queue(*c);
        } else {
            PlaceOwnObject(*c);
        }
    }
    // Applies what the loops above have queued, so the simulation starts with up-to-date shapes
    // and layers.
    Flush();
}

void PhysicsSystem::Impl::WriteBack() {
    for (BodyNative* b : bodies) {
        const btRigidBody& body = *b->body;
        // Game code owns the pose of a kinematic body, and a sleeping body has not moved, so
        // writing either would only disturb transforms.
        if (!b->inWorld || b->owner->isKinematic() || !body.isActive()) continue;
        const btTransform pose = body.getWorldTransform() * b->principal.inverse();
        Transform& t = b->owner->transform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), glm::normalize(ToGlm(pose.getRotation())));
        // Without the new stamp the next SyncPoses would see this write as a move by game code,
        // and activate the body each time.
        b->stamp = Stamp(&t);
    }
}

// The order is fixed by what each part reads: queues before poses, poses before the simulation,
// write-back before the events so that handlers see the new transforms. Delivery comes last
// because handlers may change components.
void PhysicsSystem::Impl::Step(float dt) {
    lastDt = dt;
    Flush();
    if (PhysicMaterial::changeCount() != materialsSeen) RefreshMaterials();
    SyncPoses();
    for (BodyNative* b : bodies) {
        const Rigidbody& rb = *b->owner;
        if (rb.isKinematic() || !b->inWorld) continue;
        btRigidBody& body = *b->body;
        // Dividing instead of subtracting slows the body without ever reversing it, however large
        // drag * dt gets: speed 10 with drag 1 and dt 0.02 becomes 10 / 1.02, about 9.80.
        if (rb.drag() > 0) body.setLinearVelocity(body.getLinearVelocity() / (1 + rb.drag() * dt));
        if (rb.angularDrag() > 0) body.setAngularVelocity(body.getAngularVelocity() / (1 + rb.angularDrag() * dt));
    }
    // With 0 substeps Bullet takes one step of exactly dt and does no accumulating or
    // interpolating of its own.
    world.stepSimulation(dt, 0);
    WriteBack();
    GatherContacts();
    Deliver();
}

// =====================================================================================
// Materials and filters
// =====================================================================================

void PhysicsSystem::Impl::ApplyMaterial(btManifoldPoint& p, const ColliderNative* a, const ColliderNative* b) const {
    // Replaces what Bullet combined from the two objects with values from the two colliders that
    // touch.
    const PhysicMaterial& ma = MaterialOf(*a->owner);
    const PhysicMaterial& mb = MaterialOf(*b->owner);
    p.m_combinedFriction =
        PhysicMaterial::Combine(ma.dynamicFriction(), ma.frictionCombine(), mb.dynamicFriction(), mb.frictionCombine());
    p.m_combinedRestitution =
        PhysicMaterial::Combine(ma.bounciness(), ma.bounceCombine(), mb.bounciness(), mb.bounceCombine());
}

// OnContactAdded runs when a point is added, but a resting contact keeps its points over many
// steps. Changed materials are therefore written into the existing points too.
void PhysicsSystem::Impl::RefreshMaterials() {
    materialsSeen = PhysicMaterial::changeCount();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            btManifoldPoint& p = m->getContactPoint(j);
            const ColliderNative* a = ColliderAt(m->getBody0(), p.m_index0);
            const ColliderNative* b = ColliderAt(m->getBody1(), p.m_index1);
            if (a && b) ApplyMaterial(p, a, b);
        }
    }
}

// For a body the index is the child's place in the compound, the same as in members. With three
// members, index 1 gives the second and -1 gives null; with a single member any unusable index
// still gives that one. For a separate object the index is not used, as it may be a triangle's.
ColliderNative* PhysicsSystem::Impl::ColliderAt(const btCollisionObject* o, int index) const {
    const ObjectTag* tag = TagOf(o);
    if (!tag) return nullptr;
    if (!tag->isBody) return tag->collider;
    const auto& members = tag->body->members;
    if (index >= 0 && static_cast<std::size_t>(index) < members.size()) return members[static_cast<std::size_t>(index)];
    return members.size() == 1 ? members[0] : nullptr;
}

bool PhysicsSystem::Impl::PairAllowed(const ColliderNative& a, const ColliderNative& b) const {
    if (!LayersCollide(a.layer, b.layer)) return false;
    // The test for empty avoids building a key in the usual case where nothing is ignored.
    return ignored.empty() || !ignored.contains(KeyOf(*a.owner, *b.owner));
}

bool PhysicsSystem::Impl::ObjectsMayCollide(const ObjectTag& a, const ObjectTag& b) const {
    // Two static objects have nothing to tell each other, and the next test drops a rider against
    // the body that carries it. This is the coarse check per object; PairAllowed is the exact one
    // per collider.
    if (!a.simulated && !b.simulated) return false;
    if (a.body && a.body == b.body) return false;
    // Testing one direction is enough because IgnoreLayerCollision always writes both rows of the
    // matrix.
    if (!(a.layerBits & b.collidesWith)) return false;
    if (ignored.empty()) return true;
    // Let the pair through when any collider pair in it may touch; the child filter does the rest.
    auto each = [](const ObjectTag& t, auto&& fn) {
        if (t.isBody) {
            for (const ColliderNative* m : t.body->members)
                if (fn(*m)) return true;
            return false;
        }
        return t.collider && fn(*t.collider);
    };
    return each(a, [&](const ColliderNative& ca) {
        return each(b, [&](const ColliderNative& cb) { return PairAllowed(ca, cb); });
    });
}

bool PhysicsSystem::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ObjectTag* a = TagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* b = TagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    return impl->ObjectsMayCollide(*a, *b);
}

void PhysicsSystem::Impl::ReaddAll() {
    // The broadphase decides about pairs only when they first overlap, so re-adding is how a
    // changed filter reaches pairs that already exist.
    for (BodyNative* b : bodies)
        if (b->inWorld) {
            // The tag holds a copy of the matrix bits, so it is refreshed before the filter is
            // asked again. Objects not in the world are passed over; they get fresh tags when they
            // are added.
            RefreshTag(*b);
            RemoveObject(*b->body, true);
            AddObject(*b->body, b->tag, true);
        }
    for (ColliderNative* c : colliders)
        if (c->object && c->inWorld) {
            RefreshTag(*c);
            RemoveObject(*c->object, false);
            AddObject(*c->object, c->tag, false);
        }
}

// =====================================================================================
// Contacts
// =====================================================================================

namespace {
// Riders count as well: a trigger or a mesh carried by a dynamic body is treated as part of that
// body.
bool HasDynamicBody(const ColliderNative& c) {
    const BodyNative* b = c.member ? c.member : c.rider;
    return b && !b->owner->isKinematic();
}
bool HasBody(const ColliderNative& c) { return c.member || c.rider; }
btVector3 PointVelocity(const ColliderNative& c, const btVector3& at) {
    const BodyNative* b = c.member ? c.member : c.rider;
    if (!b) return btVector3(0, 0, 0);
    // Bullet expects the offset from the centre of mass in world axes and adds the spin: 2 rad/s
    // at an offset of 3 m across the axis contributes 6 m/s.
    return b->body->getVelocityInLocalPoint(at - b->body->getCenterOfMassPosition());
}
}  // namespace

void PhysicsSystem::Impl::GatherContacts() {
    // The last step's pairs become the reference for stay and exit. Swapping instead of copying
    // lets the vectors reuse their memory.
    previous.swap(current);
    previousIndex.swap(currentIndex);
    current.clear();
    currentIndex.clear();
    ended.clear();
    struct Raw {
        std::size_t pair;
        Point point;
    };
    // Points in the order Bullet gives them. One collider pair may have points in several places,
    // so they are collected first and grouped below.
    static thread_local std::vector<Raw> raw;
    raw.clear();

    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderNative* c0 = ColliderAt(o0, p.m_index0);
            ColliderNative* c1 = ColliderAt(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->owner->isTrigger() || c1->owner->isTrigger();
            // Triggers need real penetration, solid contacts may have a small gap: at a separation
            // of 0.004 a collision is reported but a trigger is not.
            if (p.getDistance() >= (trigger ? 0.0f : kContactOffset)) continue;
            // A trigger event needs a body on either side, even a kinematic one. A collision needs
            // a dynamic body, so a kinematic body against a static wall reports none.
            if (trigger ? !(HasBody(*c0) || HasBody(*c1)) : !(HasDynamicBody(*c0) || HasDynamicBody(*c1))) continue;
            // Side a is always the collider with the smaller id, as in KeyOf, so the signs below
            // do not depend on the order in which Bullet names the bodies.
            const bool swapped = c0->owner->GetInstanceID() > c1->owner->GetInstanceID();
            const PairKey key = KeyOf(*c0->owner, *c1->owner);
            // The stored index is the slot that push_back fills further down, so nothing may be
            // added to current in between.
            auto [it, inserted] = currentIndex.try_emplace(key, current.size());
            if (inserted) {
                Pair pair;
                pair.key = key;
                pair.a = swapped ? c1->owner : c0->owner;
                pair.b = swapped ? c0->owner : c1->owner;
                pair.trigger = trigger;
                auto prev = previousIndex.find(key);
                // A pair that EndPairsOf has closed is not continued. If the colliders touch
                // again, they begin a new pair with an Enter.
                if (prev != previousIndex.end() && previous[prev->second].live) {
                    pair.serial = previous[prev->second].serial;
                    pair.announced = previous[prev->second].announced;
                } else
                    pair.serial = 0;  // new this step
                const btVector3 at = p.getPositionWorldOnB();
                // The velocity of b seen from a, taken at the first point found for the pair and
                // after the solver has run.
                const btVector3 rel = swapped ? PointVelocity(*c0, at) - PointVelocity(*c1, at)
                                              : PointVelocity(*c1, at) - PointVelocity(*c0, at);
                pair.relativeVelocity = ToGlm(rel);
                current.push_back(std::move(pair));
            }
            Pair& pair = current[it->second];
            // Bullet's normal points from body 1 to body 0.
            const Vector3 n0 = ToGlm(p.m_normalWorldOnB);
            const Vector3 normalOnA = swapped ? -n0 : n0;
            // Summed over the pair's points: two points with impulse 3 along the same normal give
            // 6.
            pair.impulseOnA += normalOnA * p.getAppliedImpulse();
            ++pair.pointCount;
            raw.push_back({it->second,
                           {ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f), normalOnA, p.getDistance()}});
        }
    }
    // Points grouped by pair, in the order they were found.
    std::size_t offset = 0;
    // Counts turn into start offsets: 2, 3 and 1 points start at 0, 2 and 5, with 6 in total.
    // pointCount is set to zero, then serves as the write position below and ends at its old
    // value.
    for (Pair& p : current) {
        p.firstPoint = offset;
        offset += p.pointCount;
        p.pointCount = 0;
    }
    points.resize(offset);
    for (const Raw& r : raw) {
        Pair& p = current[r.pair];
        points[p.firstPoint + p.pointCount++] = r.point;
    }
    // Serial 0 marks the pairs that were not carried over from the last step. They get their
    // number here and are delivered as Enter.
    for (Pair& p : current)
        if (p.serial == 0) {
            p.serial = nextSerial++;
            p.isNew = true;
        }
    // A pair that never had its Enter delivered gets no Exit, and one closed by EndPairsOf has
    // already had it.
    for (const Pair& p : previous)
        if (p.live && p.announced && !currentIndex.contains(p.key)) ended.push_back(p);
}

namespace {
// The object is looked up and its component list measured again before each call, so a component
// added by one handler is reached in the same delivery.
template <class Fn>
void ForEachTarget(Collider& self, Fn&& fn) {
    // The collider's own object, then its body's object when that is another one.
    Ref<GameObject> own(&self.gameObject());
    Ref<GameObject> bodyObject;
    if (Rigidbody* rb = self.attachedRigidbody())
        if (&rb->gameObject() != own.Get()) bodyObject = &rb->gameObject();
    for (const Ref<GameObject>& target : {own, bodyObject}) {
        // Index loop: a handler may add components (never remove: destruction waits for the
        // frame's end) or deactivate the object, which ends delivery to it.
        for (std::size_t i = 0;; ++i) {
            GameObject* obj = target.Get();
            if (!obj || !obj->activeInHierarchy() || i >= obj->components().size()) break;
            fn(*obj->components()[i]);
        }
    }
}
}  // namespace

void PhysicsSystem::Impl::DeliverPair(const Pair& p, Phase phase, const Point* pts) {
    // Copies: a handler may end this pair, which changes `p`.
    const bool trigger = p.trigger;
    // Held as Ref and resolved again for each side, because a handler called for the first side
    // may remove one of the colliders.
    const Ref<Collider> refs[2] = {p.a, p.b};
    const Vector3 impulse = p.impulseOnA;
    const Vector3 rel = p.relativeVelocity;
    const std::size_t count = pts ? p.pointCount : 0;
    for (int side = 0; side < 2; ++side) {
        Collider* self = refs[side].Get();
        Collider* other = refs[1 - side].Get();
        if (!self || !other) continue;
        if (trigger) {
            ForEachTarget(*self, [&](Component& c) {
                Collider* o = refs[1 - side].Get();
                if (!o) return;
                if (phase == Phase::Enter) c.OnTriggerEnter(*o);
                else if (phase == Phase::Stay) c.OnTriggerStay(*o);
                else c.OnTriggerExit(*o);
            });
            continue;
        }
        // Nested deliveries (a handler disabling a collider) get their own record.
        Collision local;
        // The outermost delivery reuses one record and so keeps the memory of its contact list. A
        // nested one must not overwrite the record that the outer handler is still reading.
        Collision& col = deliveryDepth == 0 ? scratch : local;
        ++deliveryDepth;
        // The second side sees everything reversed: an impulse of (0, 5, 0) on a is handed to b as
        // (0, -5, 0), and the normals and relative velocity turn with it.
        const float sign = side == 0 ? 1.0f : -1.0f;
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = &other->gameObject();
        col.transform = &other->transform();
        col.thisCollider = self;
        col.impulse = sign * impulse;
        col.relativeVelocity = sign * rel;
        col.contacts.clear();
        // An Exit is delivered without points, so the list stays empty there.
        for (std::size_t i = 0; i < count; ++i)
            col.contacts.push_back({pts[i].position, sign * pts[i].normalOnA, pts[i].separation, self, other});
        ForEachTarget(*self, [&](Component& c) {
            if (!refs[0] || !refs[1]) return;
            if (phase == Phase::Enter) c.OnCollisionEnter(col);
            else if (phase == Phase::Stay) c.OnCollisionStay(col);
            else c.OnCollisionExit(col);
        });
        --deliveryDepth;
    }
}

void PhysicsSystem::Impl::Deliver() {
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (!current[i].live) continue;
        // Set before delivery, so that a handler that ends this very pair also causes its Exit.
        current[i].announced = true;
        const Pair p = current[i];  // a handler may end the pair while it is being delivered
        DeliverPair(p, p.isNew ? Phase::Enter : Phase::Stay, points.data() + p.firstPoint);
    }
    // EndPairsOf clears the references of entries it has already reported, and DeliverPair does
    // nothing for those.
    for (const Pair& p : ended) DeliverPair(p, Phase::Exit, nullptr);
    ended.clear();
}

// Closes the pairs of a collider that is about to leave. Each pair is marked before its handlers
// run, so a handler that gets back here does not send the same Exit twice.
void PhysicsSystem::Impl::EndPairsOf(const Collider& c) {
    for (std::size_t i = 0; i < current.size(); ++i) {
        Pair& p = current[i];
        if (!p.live || (p.a.Get() != &c && p.b.Get() != &c)) continue;
        p.live = false;
        if (!p.announced) continue;  // ended before anyone heard it begin
        const Pair copy = p;
        DeliverPair(copy, Phase::Exit, nullptr);
    }
    // Exits found by the last step but not yet delivered would name a collider that is leaving.
    for (Pair& p : ended)
        if (p.a.Get() == &c || p.b.Get() == &c) {
            const Pair copy = p;
            p.a.Reset();
            p.b.Reset();
            DeliverPair(copy, Phase::Exit, nullptr);
        }
}

// =====================================================================================
// Queries
// =====================================================================================

namespace {
// Filters in two stages. needsCollision judges the whole object by its tag, where a body stands
// for the union of its layers, and addSingleResult then judges the collider that was hit.
struct MaskedRay : btCollisionWorld::ClosestRayResultCallback {
    MaskedRay(const btVector3& from, const btVector3& to, std::uint32_t m, bool triggers, const PhysicsSystem::Impl& i)
        : ClosestRayResultCallback(from, to), mask(m), hitTriggers(triggers), impl(i) {}
    std::uint32_t mask;
    bool hitTriggers;
    const PhysicsSystem::Impl& impl;
    ColliderNative* found = nullptr;
    int triangle = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* t = TagOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return t && (t->layerBits & mask) && (hitTriggers || !t->allTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectTag* t = TagOf(r.m_collisionObject);
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // For a compound Bullet reports the child index in the triangle index field, so it is
        // passed on for bodies alone.
        ColliderNative* c = impl.ColliderAt(r.m_collisionObject, t && t->isBody ? index : -1);
        // Returning the present fraction rejects the hit without shortening the ray, so colliders
        // behind this one can still be found.
        if (!c || !LayerMask::Contains(mask, c->layer) || (!hitTriggers && c->owner->isTrigger()))
            return m_closestHitFraction;
        found = c;
        // Only a mesh has triangles to report; for other shapes the number is -1.
        triangle = (t && !t->isBody && c->owner->kind() == ColliderKind::Mesh) ? index : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Collects the colliders that touch the query sphere, with the same two stages of filtering as
// MaskedRay.
struct SphereOverlap : btCollisionWorld::ContactResultCallback {
    SphereOverlap(const btCollisionObject& q, std::uint32_t m, bool triggers, const PhysicsSystem::Impl& i)
        : query(q), mask(m), hitTriggers(triggers), impl(i) {}
    const btCollisionObject& query;
    std::uint32_t mask;
    bool hitTriggers;
    const PhysicsSystem::Impl& impl;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* t = TagOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return t && (t->layerBits & mask) && (hitTriggers || !t->allTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are close but still apart. A distance of exactly 0
        // counts as touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may put the query object on either side.
        const btCollisionObjectWrapper* w = w0->getCollisionObject() == &query ? w1 : w0;
        ColliderNative* c = NativeOfWrapper(w);
        if (!c) return 0;
        if (!LayerMask::Contains(mask, c->layer) || (!hitTriggers && c->owner->isTrigger())) return 0;
        // One collider can yield several points, for instance one per triangle of a mesh, but it
        // is listed once.
        if (std::find(found.begin(), found.end(), c->owner) == found.end()) found.push_back(c->owner);
        return 0;
    }
};

bool HitsTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}
}  // namespace

// =====================================================================================
// PhysicsSystem
// =====================================================================================

PhysicsSystem::PhysicsSystem() : _impl(std::make_unique<Impl>(*this)) {}

// Colliders go before bodies because Detach still edits the compound and member list of the body.
// No exit events are sent on this path.
PhysicsSystem::~PhysicsSystem() {
    // Components may outlive the system (a world torn down after it): cut them loose first.
    Impl& impl = *_impl;
    // The loop runs over a copy of the list, so its iteration does not depend on what clearing a
    // component's slot does.
    const std::vector<ColliderNative*> cs = impl.colliders;
    for (ColliderNative* c : cs) {
        impl.Detach(*c);
        c->impl = nullptr;
        Access::Slot(*c->owner).reset();
    }
    const std::vector<BodyNative*> bs = impl.bodies;
    for (BodyNative* b : bs) {
        if (b->inWorld) impl.RemoveObject(*b->body, true);
        b->impl = nullptr;
        Access::Slot(*b->owner).reset();
    }
}

PhysicsSystem* PhysicsSystem::Current() {
    World* w = World::CurrentOrNull();
    return w ? w->FindSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::FixedStep(float dt) {
    _impl->Step(dt);
    // Raised after the step, so while handlers run it still counts finished steps only.
    ++_steps;
}

void PhysicsSystem::SetGravity(const Vector3& g) {
    _gravity = g;
    _impl->world.setGravity(ToBt(g));
    // Bullet hands a new world gravity only to bodies that are awake. Setting it on each body and
    // waking it makes a resting one react as well.
    for (BodyNative* b : _impl->bodies)
        if (b->owner->useGravity()) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

void PhysicsSystem::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= LayerMask::kLayerCount || layerB < 0 || layerB >= LayerMask::kLayerCount) {
        Log::Error("Physics.IgnoreLayerCollision: layers {} and {} are not both in 0..31", layerA, layerB);
        return;
    }
    // Changes one bit and keeps the rest of the row. It is called for both orders to keep the
    // matrix symmetric, on which ObjectsMayCollide depends.
    auto set = [&](int a, int b) {
        auto& row = _impl->matrix[static_cast<std::size_t>(a)];
        row = ignore ? (row & ~LayerMask::Bit(b)) : (row | LayerMask::Bit(b));
    };
    set(layerA, layerB);
    set(layerB, layerA);
    _impl->ReaddAll();
}

bool PhysicsSystem::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // Layers out of range are reported as not ignored, without an error message.
    if (layerA < 0 || layerA >= LayerMask::kLayerCount || layerB < 0 || layerB >= LayerMask::kLayerCount) return false;
    return !_impl->LayersCollide(layerA, layerB);
}

void PhysicsSystem::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    const PairKey key = KeyOf(a, b);
    if (ignore)
        _impl->ignored.insert(key);
    else
        _impl->ignored.erase(key);
    // Pairs that already exist only hear about it when their objects are added again.
    for (Collider* c : {&a, &b}) {
        ColliderNative* n = Access::Native(*c);
        // A queued collider is attached afresh by the next Flush, and its pairs then form under
        // the new rule.
        if (!n || n->queued) continue;
        if (n->member) {
            // A member cannot be added again alone, so its whole body is rebuilt at the next
            // Flush. A separate object is added again at once.
            _impl->Queue(*n->member);
        } else if (n->object && n->inWorld) {
            _impl->RemoveObject(*n->object, false);
            _impl->AddObject(*n->object, n->tag, false);
        }
    }
}

bool PhysicsSystem::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return _impl->ignored.contains(KeyOf(a, b));
}

bool PhysicsSystem::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                            std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Colliders added or changed since the last step are included. Plain moves by game code reach
    // the world in SyncPoses, so existing objects are tested where the last step or rebuild put
    // them.
    _impl->Flush();
    const float len = glm::length(direction);
    // A zero direction has no heading, and the negated form turns away NaN too. Whenever false is
    // returned, hit is left as it was.
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    const float reach = std::min(maxDistance, kLongestRay);
    const Vector3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    MaskedRay ray(from, to, layerMask, HitsTriggers(triggers, queriesHitTriggers), *_impl);
    _impl->world.rayTest(from, to, ray);
    if (!ray.hasHit() || !ray.found) return false;
    hit.point = ToGlm(ray.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(ray.m_hitNormalWorld));
    // The fraction refers to the clamped ray: 0.25 of a reach of 40 is 10 m. The direction's own
    // length plays no part.
    hit.distance = ray.m_closestHitFraction * reach;
    hit.collider = ray.found->owner;
    hit.triangleIndex = ray.triangle;
    return true;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                                    QueryTriggerInteraction triggers) {
    _impl->Flush();
    // Negative and NaN radii find nothing. Zero is allowed and becomes a tiny sphere, which acts
    // as a point test.
    if (!(radius >= 0)) return {};
    btSphereShape shape(std::max(radius, 1e-6f));
    // This object lives on the stack and is never added to the world; contactTest only compares it
    // with the objects there.
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    SphereOverlap overlap(query, layerMask, HitsTriggers(triggers, queriesHitTriggers), *_impl);
    _impl->world.contactTest(&query, overlap);
    return std::move(overlap.found);
}

// A body counts once however many colliders it has; each collider with its own object in the world
// adds one.
int PhysicsSystem::collisionObjectCount() const { return _impl->world.getNumCollisionObjects(); }

// ---- RaycastHit

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

// ---- Physics: the current world's system

namespace {
// Called on each use, so the warning is printed once and not every frame.
PhysicsSystem* CurrentOrWarn() {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s && !g_warnedNoSystem) {
        g_warnedNoSystem = true;
        Log::Warning("Physics: the world has no PhysicsSystem; queries find nothing");
    }
    return s;
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = CurrentOrWarn();
    return s && s->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsSystem* s = CurrentOrWarn();
    return s ? s->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // Without a system the call has no effect and is not remembered for a system created later.
    if (PhysicsSystem* s = CurrentOrWarn()) s->IgnoreCollision(a, b, ignore);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsSystem* s = CurrentOrWarn()) s->IgnoreLayerCollision(layerA, layerB, ignore);
}

Vector3 Physics::gravity() {
    PhysicsSystem* s = CurrentOrWarn();
    // Code that reads gravity still gets a usable downward value in a world without physics.
    return s ? s->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
    if (PhysicsSystem* s = CurrentOrWarn()) s->SetGravity(g);
}

}  // namespace engine
