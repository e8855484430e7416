/*
 * Builds a mesh's quantized bounding volume tree a slice at a time, so the work can be spread over
 * many calls. Begin fixes the quantization range and the triangle count, then Step is called until
 * it returns true: the first calls make one leaf per triangle, later ones split ranges of those
 * leaves into nodes written depth first. The mesh is kept by pointer, so it must outlive the
 * building and stay unchanged. The tree is complete only once Step has returned true.
 */
#include "platform/physics/SteppedTree.h"

#include <algorithm>

namespace engine {

void SteppedTree::Begin(const btStridingMeshInterface& mesh, const btVector3& aabbMin, const btVector3& aabbMax) {
    _mesh = &mesh;
    m_useQuantization = true;
    // Must come before the first leaf: quantize places every box on the grid laid over these
    // bounds.
    setQuantizationValues(aabbMin, aabbMax);
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0;
    PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
    mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase, indexStride,
                                          _triangles, indexType, 0);
    mesh.unLockReadOnlyVertexBase(0);
    m_quantizedLeafNodes.reserve(_triangles);
}

bool SteppedTree::Step(std::int64_t budget) {
    if (_finished) return true;
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
    // Leaves: each triangle's box, widened where it is flat, quantized outwards, as Bullet's own
    // callback makes them (the mesh's scaling applied to every corner, as its walk does).
    if (_leavesMade < _triangles) {
        _mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                                indexStride, faces, indexType, 0);
        const btVector3& scaling = _mesh->getScaling();
        // A leaf is charged four units, and at least one is made per call: a budget of 1000 makes
        // 250 leaves, a budget of 2 still makes one. The tree itself starts in the call after the
        // last leaf.
        const int end = static_cast<int>(std::min<std::int64_t>(_triangles, _leavesMade + std::max<std::int64_t>(budget / 4, 1)));
        for (int t = _leavesMade; t < end; ++t) {
            const auto* index = reinterpret_cast<const unsigned int*>(indexBase + t * indexStride);
            btVector3 corner[3];
            for (int j = 2; j >= 0; --j) {
                const auto* v = reinterpret_cast<const float*>(vertexBase + index[j] * vertexStride);
                corner[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
            }
            btVector3 lo(btScalar(1e30), btScalar(1e30), btScalar(1e30));
            btVector3 hi(btScalar(-1e30), btScalar(-1e30), btScalar(-1e30));
            for (const btVector3& c : corner) {
                lo.setMin(c);
                hi.setMax(c);
            }
            const btScalar minDimension = btScalar(0.002), minHalfDimension = btScalar(0.001);
            for (int a = 0; a < 3; ++a) {
                if (hi[a] - lo[a] < minDimension) {
                    hi[a] += minHalfDimension;
                    lo[a] -= minHalfDimension;
                }
            }
            btQuantizedBvhNode node;
            quantize(&node.m_quantizedAabbMin[0], lo, 0);
            quantize(&node.m_quantizedAabbMax[0], hi, 1);
            node.m_escapeIndexOrTriangleIndex = t;  // part 0
            m_quantizedLeafNodes.push_back(node);
        }
        _mesh->unLockReadOnlyVertexBase(0);
        _leavesMade = end;
        return false;
    }
    if (!_treeStarted) {
        _treeStarted = true;
        // A binary tree over n leaves has 2n - 1 nodes, so 2n has room for it: 3 triangles give 5
        // nodes in 6 places.
        m_quantizedContiguousNodes.resize(2 * _triangles);
        m_curNodeIndex = 0;
        if (_triangles > 0) _stack.push_back({0, _triangles});
    }
    std::int64_t spent = 0;
    while (!_stack.empty() && spent < budget) {
        Frame& f = _stack.back();
        if (f.stage == 0) {
            const int count = f.end - f.start;
            if (count == 1) {
                assignInternalNodeFromLeafNode(m_curNodeIndex, f.start);
                ++m_curNodeIndex;
                _stack.pop_back();
                ++spent;
                continue;
            }
            const int axis = calcSplittingAxis(f.start, f.end);
            f.splitIndex = sortAndCalcSplittingIndex(f.start, f.end, axis);
            f.firstNode = m_curNodeIndex;
            // The box starts inside out, its low corner at the upper bound and its high corner at
            // the lower, so the first leaf merged in sets it.
            setInternalNodeAabbMin(m_curNodeIndex, m_bvhAabbMax);
            setInternalNodeAabbMax(m_curNodeIndex, m_bvhAabbMin);
            for (int i = f.start; i < f.end; ++i) mergeInternalNodeAabb(m_curNodeIndex, getAabbMin(i), getAabbMax(i));
            ++m_curNodeIndex;
            // The budget is looked at between nodes only, so a split is not cut short: the root
            // over 1000 leaves spends 3000 at once, even on a smaller budget.
            spent += 3 * static_cast<std::int64_t>(count);
            f.leftChild = m_curNodeIndex;
            f.stage = 1;
            const Frame left{f.start, f.splitIndex};
            _stack.push_back(left);  // f is not used after this
        } else if (f.stage == 1) {
            // The left half is finished by now, so the next free node is where the right half
            // begins.
            f.rightChild = m_curNodeIndex;
            f.stage = 2;
            const Frame right{f.splitIndex, f.end};
            _stack.push_back(right);
        } else {
            // Counts the node itself and everything below it, which is how far a query jumps when
            // it misses the box: over two leaves, 3 - 0 = 3.
            const int escapeIndex = m_curNodeIndex - f.firstNode;
            if (escapeIndex * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
                updateSubtreeHeaders(f.leftChild, f.rightChild);
            setInternalNodeEscapeIndex(f.firstNode, escapeIndex);
            _stack.pop_back();
        }
    }
    if (!_stack.empty()) return false;
    // A tree smaller than one subtree gets the one header for the whole.
    if (m_SubtreeHeaders.size() == 0 && _triangles > 0) {
        btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
        subtree.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
        subtree.m_rootNodeIndex = 0;
        // A leaf's field holds its triangle index instead of an escape index, so a one-triangle
        // tree has its size given as 1.
        subtree.m_subtreeSize =
            m_quantizedContiguousNodes[0].isLeafNode() ? 1 : m_quantizedContiguousNodes[0].getEscapeIndex();
    }
    m_subtreeHeaderCount = m_SubtreeHeaders.size();
    m_quantizedLeafNodes.clear();
    m_leafNodes.clear();
    _finished = true;
    return true;
}

}  // namespace engine
