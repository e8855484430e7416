// Ray casts, sphere overlaps, ignored pairs and the Physics:: front door.

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/physics/MeshShapeData.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {

/// Longest ray we trace (m); an infinite one is cut here.
constexpr float kMaxRayLength = 1.0e5f;

}  // namespace

bool PhysicsWorld::Accepts(const Collider& c, LayerMask mask, bool hitTriggers) {
    return mask.Contains(c._layer) && (hitTriggers || !c.isTrigger());
}

// Works in the collider's own frame with sizes already scaled. The comparisons are strict, so a
// point exactly on the surface counts as outside. A mesh gets false, because only spheres and
// boxes are solved here.
bool PhysicsWorld::ContainsPoint(const Collider& c, const btVector3& worldPoint) {
    const btVector3 p = ShapeWorldTransform(c).invXform(worldPoint);
    if (c.shape() == ColliderShape::Sphere) return p.length2() < c._scaledRadius * c._scaledRadius;
    if (c.shape() == ColliderShape::Box) {
        const Vector3& h = c._scaledHalfExtents;
        return std::abs(p.x()) < h.x && std::abs(p.y()) < h.y && std::abs(p.z()) < h.z;
    }
    return false;
}

namespace {

/// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // d1 to d6 are the dot products of the edges ab and ac with the vectors from a, b and c to p.
    // Their signs tell which corner, edge or face p lies nearest to; corners and edges return
    // early, so the last line can count on the face.
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // va, vb and vc are the weights of a, b and c before scaling. For a = (0,0,0), b = (1,0,0), c
    // = (0,1,0) and p = (0.25,0.25,1) they are 0.5, 0.25 and 0.25, which gives (0.25,0.25,0).
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Bullet hands over the mesh triangles near the sphere one at a time. The walk cannot be stopped
// from here, so touching turns the rest into a cheap return. center must be in the mesh's frame,
// as the triangles are.
struct SphereTriangleTest final : btTriangleCallback {
    btVector3 center;
    btScalar radius2;
    bool touching = false;
    void processTriangle(btVector3* tri, int, int) override {
        if (!touching) touching = (ClosestPointOnTriangle(center, tri[0], tri[1], tri[2]) - center).length2() <= radius2;
    }
};

}  // namespace

// Moves the centre into the collider's frame, where each shape has a simple distance test.
// Touching is inclusive: a sphere that just reaches the surface counts, unlike a point in
// ContainsPoint.
bool PhysicsWorld::SphereTouches(const Collider& c, const btVector3& center, float radius) {
    const btTransform t = ShapeWorldTransform(c);
    const btVector3 local = t.invXform(center);
    switch (c.shape()) {
        case ColliderShape::Sphere: {
            const float reach = radius + c._scaledRadius;
            return local.length2() <= reach * reach;
        }
        case ColliderShape::Box: {
            const Vector3& h = c._scaledHalfExtents;
            // Clamping gives the box point nearest to the centre. With h.x = 1 and a centre at
            // (3,0,0) it is (1,0,0), 2 away, so radius 2 touches and 1.9 does not. A centre inside
            // the box is its own nearest point, at distance 0.
            const btVector3 nearest(std::clamp(local.x(), -h.x, h.x), std::clamp(local.y(), -h.y, h.y),
                                    std::clamp(local.z(), -h.z, h.z));
            return (nearest - local).length2() <= radius * radius;
        }
        case ColliderShape::Mesh: {
            SphereTriangleTest test;
            test.center = local;
            test.radius2 = radius * radius;
            const btVector3 r(radius, radius, radius);
            // Only triangles are tested, so a sphere floating inside a closed mesh without
            // reaching its surface does not touch. The box from local - r to local + r just
            // narrows down the triangles; the exact distance decides.
            static_cast<const btConcaveShape&>(*c._bulletShape).processAllTriangles(&test, local - r, local + r);
            return test.touching;
        }
    }
    return false;
}

/// Nearest accepted hit; rejected colliders leave the search window as it was.
struct PhysicsWorld::NearestRayHit final : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool hitTriggers = true;
    btVector3 from;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    int triangle = -1;

    // A coarse filter ahead of the exact test. A body passes if any member layer is in the mask;
    // which member was hit, and whether it is a trigger, is settled in addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kBodyObject)
            return (static_cast<const Rigidbody*>(o->getUserPointer())->_memberLayers & mask.value) != 0;
        return Accepts(*static_cast<const Collider*>(o->getUserPointer()), mask, hitTriggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        // Inside a compound, Bullet reports the child's index as the "triangle".
        const int child = (o->getUserIndex() == kBodyObject && r.m_localShapeInfo) ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOf(o, child);
        if (!c || !Accepts(*c, mask, hitTriggers)) return m_closestHitFraction;
        // A ray that starts inside a sphere or box passes out of it unseen. Meshes skip the check,
        // as ContainsPoint never holds for them.
        if (c->shape() != ColliderShape::Mesh && ContainsPoint(*c, from)) return m_closestHitFraction;
        // Nothing compares fractions here: Bullet and RayTestOne report only hits nearer than
        // m_closestHitFraction, so the latest accepted hit is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = o;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        triangle = (c->shape() == ColliderShape::Mesh && r.m_localShapeInfo) ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

namespace {

struct CollectObjects final : btBroadphaseAabbCallback {
    explicit CollectObjects(std::vector<const btCollisionObject*>& into) : objects(into) { objects.clear(); }
    std::vector<const btCollisionObject*>& objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
}

/// The ray against one collision object. A box is met exactly, in its own frame: Bullet's GJK
/// cast stops short of the answer by a share of the shape's size, so on a ground slab hundreds
/// of metres long a ray a fraction of a degree off the vertical missed it about once in a dozen.
/// Every other shape goes to Bullet.
void RayTestOne(btCollisionObject* o, const btVector3& from, const btVector3& to,
                btCollisionWorld::RayResultCallback& cb) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
        const btTransform fromPose(btMatrix3x3::getIdentity(), from);
        const btTransform toPose(btMatrix3x3::getIdentity(), to);
        btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, o->getWorldTransform(), cb);
        return;
    }
    const btTransform& pose = o->getWorldTransform();
    // In the box's frame the ray is a + t * d, with t from 0 at the start to 1 at the end. d keeps
    // the ray's full length, so t is already the hit fraction the callback expects.
    const btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
    const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    // Each axis narrows the stretch of ray inside the box. With h = 1, a = -3 and d = 8 on x, the
    // faces are met at 2 / 8 = 0.25 and 4 / 8 = 0.5, so enter becomes 0.25 and the face is the one
    // at -1.
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        // Where the ray hardly moves along an axis, the division would blow up. The start alone
        // decides: outside the slab is a miss, inside puts no limit on t.
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -h[i] || a[i] > h[i]) return;
            continue;
        }
        btScalar nearer = (-h[i] - a[i]) / d[i], further = (h[i] - a[i]) / d[i];
        btScalar face = -1;  // going up the axis, the ray comes in through the face at −h
        if (nearer > further) {
            std::swap(nearer, further);
            face = 1;
        }
        // Strictly greater: when two axes tie, the earlier one gives the normal, and a ray
        // starting on or inside the box leaves axis at -1.
        if (nearer > enter) {
            enter = nearer;
            axis = i;
            side = face;
        }
        leave = std::min(leave, further);
        if (enter > leave) return;
    }
    if (axis < 0 || enter >= cb.m_closestHitFraction) return;  // starts inside, or a nearer hit is known
    btVector3 normal(0, 0, 0);
    normal[axis] = side;
    btCollisionWorld::LocalRayResult hit(o, nullptr, pose.getBasis() * normal, enter);
    cb.addSingleResult(hit, true);
}

/// Bullet's broadphase walk for a ray, each object it reaches tested by RayTestOne.
struct WalkRay final : btBroadphaseRayCallback {
    // Fills the fields the broadphase reads while it walks its tree: inverse direction, signs and
    // length. from and to must differ, as normalize divides by their distance.
    WalkRay(const btVector3& from_, const btVector3& to_, btCollisionWorld::RayResultCallback& cb_)
        : from(from_), to(to_), cb(cb_) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == btScalar(0)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (cb.needsCollision(o->getBroadphaseHandle())) RayTestOne(o, from, to, cb);
        return true;
    }
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& cb;
};

/// What btCollisionWorld::rayTest does for each object its broadphase walk reaches, done over a
/// short list instead of the walk: the same box test on the object's leaf in the btDbvtBroadphase
/// tree, the same filter, the same exact test, so the ray ends at the same hit. Only hits at
/// exactly the same distance on two objects may come in another order.
void RayTestObjects(const std::vector<btCollisionObject*>& objects, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& cb) {
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        signs[i] = inverse[i] < btScalar(0);
    }
    const btScalar lambdaMax = dir.dot(to - from);
    for (btCollisionObject* o : objects) {
        if (cb.m_closestHitFraction == btScalar(0)) return;  // nothing can be nearer
        btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        // The cast holds only while the broadphase is a btDbvtBroadphase, and every listed object
        // must be in it, or there is no handle to read.
        const btDbvtVolume& leaf = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
        const btVector3 bounds[2] = {leaf.Mins(), leaf.Maxs()};
        btScalar enter = 1;
        if (!btRayAabb2(from, inverse, signs, bounds, enter, 0, lambdaMax) || !cb.needsCollision(proxy)) continue;
        RayTestOne(o, from, to, cb);
    }
}

}  // namespace

// Finds or makes the list for one pair of mask and trigger setting, rebuilding it only when an
// edit touched its layers. The reference is for immediate use: a later call may give the slot to
// another pair.
const PhysicsWorld::RayShortList& PhysicsWorld::ShortListFor(LayerMask mask, bool hitTriggers) {
    constexpr std::size_t kLists = 8;
    RayShortList* list = nullptr;
    for (RayShortList& l : _rayLists)
        if (l.mask == mask.value && l.hitTriggers == hitTriggers) {
            list = &l;
            break;
        }
    if (!list) {
        list = _rayLists.size() < kLists ? &_rayLists.emplace_back() : &_rayLists[_nextRayList++ % kLists];
        list->mask = mask.value;
        list->hitTriggers = hitTriggers;
        list->built = false;
    }
    if (list->built && list->builtAt != _edits) {
        bool stale = false;
        // Visits only the set bits, as bits &= bits - 1 clears the lowest: mask 9 checks layers 0
        // and 3. For a list built at edit 10, a layer last edited at 12 makes it stale, while one
        // at 10 does not.
        for (std::uint32_t bits = mask.value; bits && !stale; bits &= bits - 1)
            stale = _layerEdits[static_cast<std::size_t>(std::countr_zero(bits))] > list->builtAt;
        list->built = !stale;
        list->builtAt = _edits;  // no edit since it was built touched its layers: good up to now
    }
    if (!list->built) BuildShortList(*list);
    return *list;
}

// built is set before the filling, so a list cut short by the limit is kept too, with walk telling
// Raycast not to use its partial contents. That spares later rays from trying the same build
// again.
void PhysicsWorld::BuildShortList(RayShortList& list) {
    list.built = true;
    list.builtAt = _edits;
    list.walk = false;
    list.objects.clear();
    const LayerMask mask(list.mask);
    // What NearestRayHit::needsCollision lets through: own objects of colliders (static ones and
    // triggers riding on bodies) on the layers, and bodies with members on them.
    const auto take = [&](btCollisionObject* o) {
        list.walk = list.objects.size() == kRayShortListLimit;
        if (!list.walk) list.objects.push_back(o);
        return !list.walk;
    };
    for (Collider* c : _statics)
        if (c->_object && Accepts(*c, mask, list.hitTriggers) && !take(c->_object.get())) return;
    for (Rigidbody* rb : _bodies) {
        if ((rb->_memberLayers & list.mask) != 0 && !take(rb->_body.get())) return;
        for (Collider* f : rb->_followers)
            if (f->_object && Accepts(*f, mask, list.hitTriggers) && !take(f->_object.get())) return;
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                LayerMask mask, bool hitTriggers) {
    const float len2 = glm::dot(direction, direction);
    // Written as negations so that NaN is turned away too, along with a zero direction and a
    // distance of zero or less.
    if (!(len2 > 1e-12f) || !(maxDistance > 0.0f)) return std::nullopt;
    Flush();
    const Vector3 dir = direction / std::sqrt(len2);
    const float length = std::min(maxDistance, kMaxRayLength);
    NearestRayHit cb;
    cb.mask = mask;
    cb.hitTriggers = hitTriggers;
    cb.from = ToBt(origin);
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    const btVector3 to = ToBt(origin + dir * length);
    if (const RayShortList* list = _alwaysWalk ? nullptr : &ShortListFor(mask, hitTriggers); list && !list->walk)
        RayTestObjects(list->objects, cb.from, to, cb);
    else
    {
        WalkRay walk(cb.from, to, cb);
        _broadphase->rayTest(cb.from, to, walk);
    }
    if (!cb.collider) return std::nullopt;
    RaycastHit hit;
    // The fraction refers to the cut length, not to maxDistance: an infinite ray with fraction
    // 0.0001 hits at 10 m.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    // A zero normal cannot be normalized, so the hit then faces back along the ray.
    hit.normal = cb.normal.fuzzyZero() ? -dir : glm::normalize(ToGlm(cb.normal));
    hit.collider = cb.collider;
    hit.triangleIndex = cb.triangle;
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool hitTriggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, mask, hitTriggers, out);
    return out;
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool hitTriggers,
                                 std::vector<Collider*>& out) {
    out.clear();
    // A negative or NaN radius finds nothing, and out is already empty by then. Radius 0 is
    // allowed and still finds spheres and boxes that hold the point.
    if (!(radius >= 0.0f)) return;
    Flush();
    const btVector3 c = ToBt(center);
    const btVector3 r(radius, radius, radius);
    // The candidates go into one vector shared by the world's overlaps, so one overlap must not
    // start inside another.
    CollectObjects candidates(_overlapCandidates);
    _broadphase->aabbTest(c - r, c + r, candidates);
    for (const btCollisionObject* o : candidates.objects) {
        if (o->getUserIndex() == kBodyObject) {
            // A body is one broadphase object for all its members, so each member is filtered and
            // tested by itself, and one body can add several colliders.
            for (Collider* m : static_cast<const Rigidbody*>(o->getUserPointer())->_members)
                if (Accepts(*m, mask, hitTriggers) && SphereTouches(*m, c, radius)) out.push_back(m);
        } else if (auto* single = static_cast<Collider*>(o->getUserPointer());
                   Accepts(*single, mask, hitTriggers) && SphereTouches(*single, c, radius)) {
            out.push_back(single);
        }
    }
}

// Keeps both _ignored lists in step: a is in b's exactly when b is in a's. GetIgnoreCollision and
// CollidersInteract depend on that. Returning early when nothing changes prevents double entries.
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;  // a collider never touches itself anyway
    const bool already = GetIgnoreCollision(a, b);
    if (ignore == already) return;
    if (ignore) {
        a._ignored.push_back(&b);
        b._ignored.push_back(&a);
        // Points the pair may already hold would keep pushing; drop them.
        if (a._registered) a._world->ForgetCachedContacts(a);
        if (b._registered) b._world->ForgetCachedContacts(b);
    } else {
        std::erase(a._ignored, &b);
        std::erase(b._ignored, &a);
    }
    // A sleeping body on the other would not notice either way.
    if (a._registered) a._world->WakeTouching(a);
    if (b._registered) b._world->WakeTouching(b);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) {
    const auto& shorter = a._ignored.size() <= b._ignored.size() ? a._ignored : b._ignored;
    const Collider* other = &shorter == &a._ignored ? &b : &a;
    return std::find(shorter.begin(), shorter.end(), other) != shorter.end();
}

// The layer matrix is asked first, by one bit: for b on layer 3 the row is shifted by 3 and its
// lowest bit kept. An empty list on either side already proves the pair is not ignored, which
// saves the search.
bool CollidersInteract(const Collider& a, const Collider& b) {
    if (((LayerCollisionRow(a._layer) >> static_cast<unsigned>(b._layer)) & 1u) == 0) return false;
    return a._ignored.empty() || b._ignored.empty() || !PhysicsWorld::GetIgnoreCollision(a, b);
}

// ---- hits

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// Needs a collider, unlike rigidbody(), which gives null without one. Hits returned by Raycast
// have one.
Transform& RaycastHit::transform() const { return collider->transform(); }

// ---- Physics::

namespace Physics {

std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                                  QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers));
}

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask layerMask,
                                     QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, HitsTriggers(triggers));
}

void OverlapSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction triggers,
                   std::vector<Collider*>& out) {
    PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, HitsTriggers(triggers), out);
}

// The ignore calls are static and need no world instance, so a pair can be set before either
// collider is registered.
void IgnoreCollision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::IgnoreCollision(a, b, ignore); }
bool GetIgnoreCollision(const Collider& a, const Collider& b) { return PhysicsWorld::GetIgnoreCollision(a, b); }

Vector3 gravity() { return PhysicsWorld::Get().gravity(); }
void SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }

void SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

}  // namespace Physics
}  // namespace engine
