#include "platform/physics/BoxTriangle.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <new>

namespace engine {

namespace {

// Kept above the bound before a pair is skipped: GJK's own distance is good to far less than
// this, so no pair it would have given a contact is left out.
constexpr btScalar kSkipSlack = 0.01f;
// A box face this close to parallel with the triangle rests on it; anything more tilted (a box
// landing on an edge or a corner) goes to GJK.
constexpr btScalar kFaceAlignment = 0.94f;  // cos 20°

/// Gap between the interval [lo, hi] and [-reach, reach].
btScalar IntervalGap(btScalar lo, btScalar hi, btScalar reach) {
    return std::max(lo - reach, -reach - hi);
}

class BoxTriangleAlgorithm final : public btCollisionAlgorithm {
public:
    BoxTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                         btCollisionAlgorithmCreateFunc& exact, bool faceContacts)
        : btCollisionAlgorithm(ci), _ci(ci), _exact(exact), _faceContacts(faceContacts) {}
    ~BoxTriangleAlgorithm() override {
        if (!_inner) return;
        _inner->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(_inner);
    }
    BoxTriangleAlgorithm(const BoxTriangleAlgorithm&) = delete;
    BoxTriangleAlgorithm& operator=(const BoxTriangleAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        if (FarApart(*body0, *body1, *result)) return;
        if (_faceContacts && CornerContacts(*body0, *body1, *result)) return;
        if (!_inner) _inner = _exact.CreateCollisionAlgorithm(_ci, body0, body1);
        _inner->processCollision(body0, body1, info, result);
    }
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& info, btManifoldResult* result) override {
        return _inner ? _inner->calculateTimeOfImpact(body0, body1, info, result) : btScalar(1);
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_inner) _inner->getAllContactManifolds(manifolds);
    }

private:
    /// The pair cannot come within the distance at which Bullet would keep a contact point.
    [[nodiscard]] bool FarApart(const btCollisionObjectWrapper& boxWrap,
                                const btCollisionObjectWrapper& triWrap,
                                const btManifoldResult& result) const {
        // Without a manifold the pair is a closest-points query, which wants an answer at any distance.
        if (!_ci.m_manifold) return false;
        const auto& box = static_cast<const btBoxShape&>(*boxWrap.getCollisionShape());
        const auto& tri = static_cast<const btTriangleShape&>(*triWrap.getCollisionShape());
        const btTransform& t = triWrap.getWorldTransform();
        const btScalar gap =
            BoxTriangleGapBound(boxWrap.getWorldTransform(), box.getHalfExtentsWithMargin(),
                                t(tri.m_vertices1[0]), t(tri.m_vertices1[1]), t(tri.m_vertices1[2]));
        // GJK measures between the shapes' cores less both margins; the box's rounded core lies
        // inside its full extents, the triangle's core is the triangle itself.
        const btScalar reach = _ci.m_manifold->getContactBreakingThreshold() +
                               result.m_closestPointDistanceThreshold + tri.getMargin() + kSkipSlack;
        return gap > reach;
    }

    /// A box lying flat on the triangle: its low corners over the triangle touch it, each a
    /// contact along the triangle's normal, all in one pass (GJK finds one point a step and
    /// builds a resting box's four over several steps). False when the box does not lie so,
    /// or no corner is over the triangle (it may still touch by an edge): GJK decides then.
    [[nodiscard]] bool CornerContacts(const btCollisionObjectWrapper& boxWrap,
                                      const btCollisionObjectWrapper& triWrap,
                                      btManifoldResult& result) const {
        if (!_ci.m_manifold) return false;
        const auto& box = static_cast<const btBoxShape&>(*boxWrap.getCollisionShape());
        const auto& tri = static_cast<const btTriangleShape&>(*triWrap.getCollisionShape());
        const btTransform& t = triWrap.getWorldTransform();
        const btVector3 a = t(tri.m_vertices1[0]), b = t(tri.m_vertices1[1]), c = t(tri.m_vertices1[2]);
        const btTransform& pose = boxWrap.getWorldTransform();
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btScalar reach = _ci.m_manifold->getContactBreakingThreshold() + tri.getMargin();
        BoxCorners corners;
        if (!LowCornersOverTriangle(pose, half, a, b, c, reach, corners)) return false;
        for (int i = 0; i < corners.count; ++i) {
            const btScalar depth = corners.height[i] - tri.getMargin();
            result.addContactPoint(corners.normal, corners.at[i] - corners.normal * depth, depth);
        }
        return true;
    }

    btCollisionAlgorithmConstructionInfo _ci;
    btCollisionAlgorithmCreateFunc& _exact;
    bool _faceContacts;
    btCollisionAlgorithm* _inner = nullptr;
};

}  // namespace

bool LowCornersOverTriangle(const btTransform& box, const btVector3& halfExtents, const btVector3& a,
                            const btVector3& b, const btVector3& c, btScalar reach, BoxCorners& out) {
    out.count = 0;
    const btVector3 winding = (b - a).cross(c - a);
    const btScalar length = winding.length();
    if (length <= SIMD_EPSILON) return false;
    const btVector3 front = winding / length;
    const btMatrix3x3& basis = box.getBasis();
    const btVector3 centre = box.getOrigin();
    // The side the box's centre is on is the side it touches from (Bullet's triangles have two).
    const btScalar centreHeight = front.dot(centre - a);
    const btVector3 normal = centreHeight >= 0 ? front : -front;
    btScalar aligned = 0;
    for (int i = 0; i < 3; ++i) aligned = std::max(aligned, btFabs(normal.dot(basis.getColumn(i))));
    if (aligned < kFaceAlignment) return false;
    // Sunk deeper than its own half height, the box is going through: no face to rest on. A
    // centre this near the plane cannot tell which side the box came from either.
    const btScalar thinnest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
    if (btFabs(centreHeight) < 0.5f * thinnest) return false;
    // Inward normals of the edges, from the winding: a point is over the triangle when it is on
    // the inner side of all three.
    const btVector3 inAB = front.cross(b - a), inBC = front.cross(c - b), inCA = front.cross(a - c);
    btScalar lowest = BT_LARGE_FLOAT;
    for (int k = 0; k < 8; ++k) {
        const btVector3 local((k & 1) ? halfExtents.x() : -halfExtents.x(),
                              (k & 2) ? halfExtents.y() : -halfExtents.y(),
                              (k & 4) ? halfExtents.z() : -halfExtents.z());
        const btVector3 corner = centre + basis * local;
        const btScalar height = normal.dot(corner - a);
        lowest = std::min(lowest, height);
        if (height >= reach) continue;
        if (height < -thinnest) {
            out.count = 0;
            return false;
        }
        if (inAB.dot(corner - a) < 0 || inBC.dot(corner - b) < 0 || inCA.dot(corner - c) < 0) continue;
        out.at[out.count] = corner;
        out.height[out.count] = height;
        ++out.count;
    }
    out.normal = normal;
    // No corner over the triangle: when none is below its plane either, no part of the box is
    // (the lowest point of a box is a corner), so the triangle is clear of it; it rests on its
    // neighbours. A corner below the plane beside the triangle may be an edge over a crest.
    return out.count > 0 || lowest >= 0;
}

btScalar BoxTriangleGapBound(const btTransform& box, const btVector3& halfExtents, const btVector3& a,
                             const btVector3& b, const btVector3& c) {
    const btMatrix3x3& basis = box.getBasis();
    const btVector3 centre = box.getOrigin();
    const btVector3 pa = a - centre, pb = b - centre, pc = c - centre;
    btScalar gap = -BT_LARGE_FLOAT;
    // The box's axes: the triangle's extent along each against the box's half extent.
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = basis.getColumn(i);
        const btScalar da = axis.dot(pa), db = axis.dot(pb), dc = axis.dot(pc);
        gap = std::max(gap, IntervalGap(std::min({da, db, dc}), std::max({da, db, dc}), halfExtents[i]));
    }
    // The triangle's normal: the plane's distance from the centre against the box's reach along it.
    btVector3 normal = (b - a).cross(c - a);
    const btScalar length = normal.length();
    if (length > SIMD_EPSILON) {
        normal /= length;
        const btScalar reach = halfExtents.x() * btFabs(normal.dot(basis.getColumn(0))) +
                               halfExtents.y() * btFabs(normal.dot(basis.getColumn(1))) +
                               halfExtents.z() * btFabs(normal.dot(basis.getColumn(2)));
        gap = std::max(gap, btFabs(normal.dot(pa)) - reach);
    }
    return gap;
}

btCollisionAlgorithm* BoxTriangleCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper*,
    const btCollisionObjectWrapper*) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleAlgorithm));
    return new (memory) BoxTriangleAlgorithm(ci, _exact, _faceContacts);
}

}  // namespace engine
