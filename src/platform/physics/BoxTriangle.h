#pragma once
// Boxes against the triangles of a mesh. A car's body box rides a hand's breadth above the road, and
// its bounding box, tilted with the car, takes in a dozen road triangles each step; Bullet runs
// GJK on every one of them only to find no contact. A cheap separating-axis bound answers most of
// them first, and only the pairs it cannot clear go on to Bullet's own algorithm, so the contacts
// made are exactly Bullet's.

#include <btBulletCollisionCommon.h>

namespace engine {

/// A lower bound of the distance between a solid box (centre and axes in `box`, half extents
/// `halfExtents`) and the triangle `a b c`, all in one frame: the largest gap along the
/// triangle's normal and the box's three axes. Zero or less when they may touch.
btScalar BoxTriangleGapBound(const btTransform& box, const btVector3& halfExtents, const btVector3& a,
                             const btVector3& b, const btVector3& c);

/// Creates the algorithm for a box (first) against a triangle (second): pairs farther apart
/// than the contact threshold are skipped, the rest are handed to `exact`, the algorithm Bullet
/// would have used.
class BoxTriangleCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    explicit BoxTriangleCreateFunc(btCollisionAlgorithmCreateFunc& exact) : _exact(exact) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

private:
    btCollisionAlgorithmCreateFunc& _exact;
};

}  // namespace engine
