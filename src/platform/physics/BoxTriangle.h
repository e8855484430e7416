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

/// The corners of a box lying flat on a triangle that touch it.
struct BoxCorners {
    btVector3 normal;    ///< the triangle's normal on the box's side
    btVector3 at[8];     ///< the corners, in the box's frame order
    btScalar height[8];  ///< each one's height above the triangle's plane (negative: below)
    int count = 0;
};

/// Whether the box (centre and axes in `box`) lies with a face within about 20° of the
/// triangle's plane and its contacts with the triangle are its corners lower than `reach` above
/// the plane and over the triangle; they go into `out` (none when the whole box stands above the
/// plane). False when the box is tilted further, when a corner is sunk deeper than the box's
/// thinnest half, and when a corner beside the triangle is below its plane (an edge may cross it).
bool LowCornersOverTriangle(const btTransform& box, const btVector3& halfExtents, const btVector3& a,
                            const btVector3& b, const btVector3& c, btScalar reach, BoxCorners& out);

/// Creates the algorithm for a box (first) against a triangle (second): pairs farther apart
/// than the contact threshold are skipped, the rest are handed to `exact`, the algorithm Bullet
/// would have used. With `faceContacts`, a box lying flat on the triangle gets its corner
/// contacts directly instead (LowCornersOverTriangle), and only boxes on an edge or corner
/// meet GJK.
class BoxTriangleCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    explicit BoxTriangleCreateFunc(btCollisionAlgorithmCreateFunc& exact, bool faceContacts = false)
        : _exact(exact), _faceContacts(faceContacts) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

private:
    btCollisionAlgorithmCreateFunc& _exact;
    bool _faceContacts;
};

}  // namespace engine
