#pragma once
// Bullet shapes of sphere and box colliders, built new or resized in place. A prop growing in
// changes size at every refresh; a new shape each time cost an allocation and the broadphase a
// new pair algorithm. A resized shape holds exactly what a new one of that size would (the same
// dimensions, margin and scaling to the bit), so contacts and rays cannot tell them apart.

#include <btBulletCollisionCommon.h>

#include <memory>

namespace engine {

std::unique_ptr<btSphereShape> NewSphereShape(btScalar radius);
void ResizeSphereShape(btSphereShape& shape, btScalar radius);

/// Bullet keeps a box's margin inside it; a box thinner than twice the margin gets a thinner one.
std::unique_ptr<btBoxShape> NewBoxShape(const btVector3& halfExtents);
void ResizeBoxShape(btBoxShape& shape, const btVector3& halfExtents);

}  // namespace engine
