#include "platform/physics/BoxTriangle.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <new>

namespace engine {

namespace {

// Kept above the bound before a pair is skipped: GJK's own distance is good to far less than
// this, so no pair it would have given a contact is left out.
constexpr btScalar kSkipSlack = 0.01f;

/// Gap between the interval [lo, hi] and [-reach, reach].
btScalar IntervalGap(btScalar lo, btScalar hi, btScalar reach) {
    return std::max(lo - reach, -reach - hi);
}

class BoxTriangleAlgorithm final : public btCollisionAlgorithm {
public:
    BoxTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                         btCollisionAlgorithmCreateFunc& exact)
        : btCollisionAlgorithm(ci), _ci(ci), _exact(exact) {}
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

    btCollisionAlgorithmConstructionInfo _ci;
    btCollisionAlgorithmCreateFunc& _exact;
    btCollisionAlgorithm* _inner = nullptr;
};

}  // namespace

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
    return new (memory) BoxTriangleAlgorithm(ci, _exact);
}

}  // namespace engine
