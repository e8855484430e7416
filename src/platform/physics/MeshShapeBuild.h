#pragma once
// A mesh collider's Bullet side built in steps, for work that is cut across frames. Holds
// nothing of Bullet in view, so code above the engine can drive it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/physics/Collider.h"

namespace engine {

struct MeshShapeData;
class InternalEdgeInfoSteps;

/// A MeshShapeData built in steps, each a fair share of the whole: the arrays and the bounding
/// volume tree first, then the internal-edge table (each in one step or several). A road's shape takes longer to build than a
/// frame may; cut in steps it can be built between frames (World::RunBetweenFrames) and handed
/// to its collider with MeshCollider::UseBuiltShape. MeshShapeData::Build takes the same steps.
class MeshShapeBuild {
public:
    /// `treeStepBudget` > 0 cuts the tree and the edge table too, into steps of about that many
    /// leaf visits' work (a road of ten thousand triangles takes some half a million for its
    /// tree); 0 builds each in one step.
    MeshShapeBuild(std::shared_ptr<const CollisionMesh> mesh, const Vector3& scale, std::string owner,
                   std::int64_t treeStepBudget = 0);
    ~MeshShapeBuild();
    MeshShapeBuild(const MeshShapeBuild&) = delete;
    MeshShapeBuild& operator=(const MeshShapeBuild&) = delete;
    /// Takes the next step; true once nothing is left (the shape is whole, or the mesh could
    /// not be used and the result is null).
    bool Step();
    [[nodiscard]] bool done() const { return _step == Stage::Done; }
    /// The finished data (null before the end and for an unusable mesh); taken once.
    std::unique_ptr<MeshShapeData> TakeResult();

private:
    enum class Stage { Tree, TreeSteps, Edges, Done };
    std::shared_ptr<const CollisionMesh> _mesh;
    Vector3 _scale;
    std::string _owner;
    std::int64_t _treeStepBudget = 0;
    Stage _step = Stage::Tree;
    std::unique_ptr<MeshShapeData> _data;
    std::unique_ptr<InternalEdgeInfoSteps> _edgeSteps;
};

}  // namespace engine
