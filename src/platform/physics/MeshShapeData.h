#pragma once
// A MeshCollider's Bullet side: the triangle arrays Bullet reads in place, the bounding volume
// tree over them and the internal-edge table that keeps contacts off triangle seams.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/MeshShapeBuild.h"
#include "platform/physics/SteppedTree.h"

namespace engine {

struct MeshShapeData {
    /// nullptr (logged) when the mesh is missing, empty or has an index past its vertices.
    static std::unique_ptr<MeshShapeData> Build(const std::shared_ptr<const CollisionMesh>& mesh, const Vector3& scale,
                                                std::string_view owner);
    /// The shape, handed to the collider; it reads this object's arrays, so it must die first.
    std::unique_ptr<btCollisionShape> TakeShape() { return std::move(_shape); }

    std::shared_ptr<const CollisionMesh> source;
    std::vector<Vector3> scaledVertices;  ///< empty when the scale is one
    btTriangleIndexVertexArray arrays;
    btTriangleInfoMap edges;
    /// The tree when it was built in steps (the shape only reads it then); otherwise the shape owns its own.
    std::unique_ptr<SteppedTree> steppedTree;

    /// Whether this was built from exactly `mesh` (bit for bit, not only the same object) at
    /// `scale`, so that a collider holding an equal copy may use it instead of building its own.
    [[nodiscard]] bool BuiltFrom(const CollisionMesh& mesh, const Vector3& scale) const;

private:
    friend class MeshShapeBuild;
    std::unique_ptr<btBvhTriangleMeshShape> _shape;
    Vector3 _scale{1.0f};
};

/// Whether every index names a vertex and the list is whole triangles.
bool IsValidCollisionMesh(const CollisionMesh& mesh);

}  // namespace engine
