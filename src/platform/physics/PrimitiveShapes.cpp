#include "platform/physics/PrimitiveShapes.h"

#include <algorithm>

namespace engine {

namespace {

void ThinBoxMargin(btBoxShape& shape, const btVector3& halfExtents) {
    const btScalar thinnest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
    if (thinnest < 2.0f * shape.getMargin()) shape.setMargin(thinnest * 0.5f);
}

/// The margin every box starts from before its constructor makes it safe for the box's size.
btScalar DefaultBoxMargin() {
    static const btScalar margin = btBoxShape(btVector3(1, 1, 1)).getMargin();  // a tenth of 1 is above it: kept
    return margin;
}

}  // namespace

std::unique_ptr<btSphereShape> NewSphereShape(btScalar radius) { return std::make_unique<btSphereShape>(radius); }

void ResizeSphereShape(btSphereShape& shape, btScalar radius) { shape.setUnscaledRadius(radius); }

std::unique_ptr<btBoxShape> NewBoxShape(const btVector3& halfExtents) {
    auto shape = std::make_unique<btBoxShape>(halfExtents);
    ThinBoxMargin(*shape, halfExtents);
    return shape;
}

void ResizeBoxShape(btBoxShape& shape, const btVector3& halfExtents) {
    // The steps of btBoxShape's constructor: dimensions inside the default margin, then the safe
    // margin for this size, whose correction of the dimensions rounds as it did there. The margin
    // is reset without correcting the old dimensions (they are replaced next); the local scaling
    // stays one, as nothing here changes it.
    shape.btConvexInternalShape::setMargin(DefaultBoxMargin());
    const btScalar m = shape.getMargin();
    shape.setImplicitShapeDimensions(halfExtents - btVector3(m, m, m));
    shape.setSafeMargin(halfExtents);
    ThinBoxMargin(shape, halfExtents);
}

}  // namespace engine
