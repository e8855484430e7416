#pragma once
// A mesh shape's bounding volume tree built in steps of bounded work, node for node the tree
// Bullet's btOptimizedBvh::build makes in one go (quantized, one part, float vertices, 32-bit
// indices): the same leaves, the same splits in the same order, the same subtree headers. Its
// recursion is kept on an explicit stack so that it can stop after any node and go on later.

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace engine {

class SteppedTree final : public btOptimizedBvh {
public:
    /// Starts the tree over `mesh` (one part) within the shape's bounds.
    void Begin(const btStridingMeshInterface& mesh, const btVector3& aabbMin, const btVector3& aabbMax);
    /// Does about `budget` leaf visits of work; true once the tree is whole.
    bool Step(std::int64_t budget);

private:
    struct Frame {
        int start, end;
        int stage = 0;  ///< 0 split this range, 1 right half next, 2 close the node
        int firstNode = 0, splitIndex = 0, leftChild = 0, rightChild = 0;
    };
    const btStridingMeshInterface* _mesh = nullptr;
    int _leavesMade = 0, _triangles = 0;
    bool _treeStarted = false, _finished = false;
    std::vector<Frame> _stack;
};

}  // namespace engine
