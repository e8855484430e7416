#include "platform/physics/EdgeInfo.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

// The tree keeps its walk mode and node count to itself; a member pointer formed through a
// derived class reads them from any tree without copying or patching Bullet.
struct TreeFields : btQuantizedBvh {
    static btTraversalMode Mode(const btQuantizedBvh& bvh) { return bvh.*(&TreeFields::m_traversalMode); }
    static int NodeCount(const btQuantizedBvh& bvh) { return bvh.*(&TreeFields::m_curNodeIndex); }
};

struct Leaf {
    std::array<unsigned short, 3> min;
    std::array<unsigned short, 3> max;
    int part;
    int triangle;
};

/// The tree's leaves, in the order its stackless walk meets them, bucketed by a hashed grid in
/// the tree's own quantized coordinates. A query reports exactly the leaves whose quantized box
/// overlaps the quantized query box, which is what the walk reports: every inner node's box
/// holds its children's, so a walk never skips an overlapping leaf.
class LeafGrid {
public:
    /// False when the mesh holds something the walk's vertex reading is not copied for here.
    bool Build(btBvhTriangleMeshShape& shape) {
        btOptimizedBvh& bvh = *shape.getOptimizedBvh();
        _bvh = &bvh;
        const btStridingMeshInterface& mesh = *shape.getMeshInterface();
        const btVector3& scaling = mesh.getScaling();

        // Leaves in node order: reporting candidates sorted by their place here is reporting
        // them in the walk's order, which matters where three triangles share an edge.
        const int nodeCount = TreeFields::NodeCount(bvh);
        if (nodeCount <= 0) return false;
        const btQuantizedBvhNode* nodes = &bvh.getQuantizedNodeArray()[0];
        for (int n = 0; n < nodeCount; ++n) {
            const btQuantizedBvhNode& node = nodes[n];
            if (!node.isLeafNode()) continue;
            Leaf& leaf = _leaves.emplace_back();
            std::copy_n(node.m_quantizedAabbMin, 3, leaf.min.begin());
            std::copy_n(node.m_quantizedAabbMax, 3, leaf.max.begin());
            leaf.part = node.getPartId();
            leaf.triangle = node.getTriangleIndex();
        }

        // The corners as the walk's callback reads them: float vertices times the mesh scaling.
        _corners.resize(_leaves.size() * 3);
        for (std::size_t i = 0; i < _leaves.size(); ++i) {
            const Leaf& leaf = _leaves[i];
            const unsigned char* vertexBase = nullptr;
            const unsigned char* indexBase = nullptr;
            int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
            PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
            mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride,
                                                  &indexBase, indexStride, faceCount, indexType, leaf.part);
            const bool readable =
                vertexType == PHY_FLOAT && indexType == PHY_INTEGER && leaf.triangle < faceCount;
            if (readable) {
                const auto* index =
                    reinterpret_cast<const unsigned int*>(indexBase + leaf.triangle * indexStride);
                for (int j = 0; j < 3; ++j) {
                    const auto* v = reinterpret_cast<const float*>(vertexBase + index[j] * vertexStride);
                    _corners[i * 3 + j] =
                        btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
                }
            }
            mesh.unLockReadOnlyVertexBase(leaf.part);
            if (!readable) return false;
        }

        _ordinalOf.assign(static_cast<std::size_t>(mesh.getNumSubParts()), {});
        for (int part = 0; part < mesh.getNumSubParts(); ++part) {
            const unsigned char* vertexBase = nullptr;
            const unsigned char* indexBase = nullptr;
            int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
            PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
            mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride,
                                                  &indexBase, indexStride, faceCount, indexType, part);
            mesh.unLockReadOnlyVertexBase(part);
            _ordinalOf[static_cast<std::size_t>(part)].assign(static_cast<std::size_t>(faceCount), -1);
        }
        for (std::size_t i = 0; i < _leaves.size(); ++i) {
            const Leaf& leaf = _leaves[i];
            if (leaf.part < static_cast<int>(_ordinalOf.size()) &&
                leaf.triangle < static_cast<int>(_ordinalOf[static_cast<std::size_t>(leaf.part)].size()))
                _ordinalOf[static_cast<std::size_t>(leaf.part)][static_cast<std::size_t>(leaf.triangle)] =
                    static_cast<int>(i);
        }

        BuildCells();
        _seen.assign(_leaves.size(), 0);
        return true;
    }

    /// Bullet's routine asks once per triangle, parts and triangles in order; knowing which
    /// triangle asks lets leaves it cannot pair with be dropped before the callback is called.
    void Report(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const {
        NextQuery(aabbMin, aabbMax);
        unsigned short qMin[3], qMax[3];
        _bvh->quantizeWithClamp(qMin, aabbMin, 0);
        _bvh->quantizeWithClamp(qMax, aabbMax, 1);
        std::array<int, 3> c0{}, c1{};
        for (int a = 0; a < 3; ++a) {
            if (qMin[a] > _hi[a] || qMax[a] < _lo[a]) return;
            c0[a] = (std::max<int>(qMin[a], _lo[a]) - _lo[a]) >> _shift[a];
            c1[a] = (std::min<int>(qMax[a], _hi[a]) - _lo[a]) >> _shift[a];
        }
        if (++_stamp == 0) {  // wrapped: old marks could pass for this query's
            std::fill(_seen.begin(), _seen.end(), 0);
            _stamp = 1;
        }
        _found.clear();
        for (int z = c0[2]; z <= c1[2]; ++z)
            for (int y = c0[1]; y <= c1[1]; ++y)
                for (int x = c0[0]; x <= c1[0]; ++x) {
                    const Slot* cell = Find(Key(x, y, z));
                    if (!cell) continue;
                    for (std::uint32_t k = cell->begin; k < cell->end; ++k) {
                        const std::uint32_t i = _cellLeaves[k];
                        if (_seen[i] == _stamp) continue;
                        _seen[i] = _stamp;
                        const Leaf& leaf = _leaves[i];
                        if (testQuantizedAabbAgainstQuantizedAabb(qMin, qMax, leaf.min.data(),
                                                                  leaf.max.data()) &&
                            MaySharePair(i))
                            _found.push_back(i);
                    }
                }
        std::sort(_found.begin(), _found.end());
        for (const std::uint32_t i : _found) {
            // A copy, as the walk hands over its own buffer rather than the mesh's storage.
            btVector3 triangle[3] = {_corners[i * 3], _corners[i * 3 + 1], _corners[i * 3 + 2]};
            callback->processTriangle(triangle, _leaves[i].part, _leaves[i].triangle);
        }
    }

    void SetEqualVertexThreshold(btScalar threshold) { _looseThreshold = threshold * btScalar(1.001); }

private:
    /// Moves to the triangle expected to ask next and checks that the box asked about is that
    /// triangle's, computed as Bullet computes it. On any surprise the filter is off for good and
    /// every overlapping leaf is reported, which is always right, only slower.
    void NextQuery(const btVector3& aabbMin, const btVector3& aabbMax) const {
        _query = nullptr;
        if (!_filtering) return;
        while (_nextPart < static_cast<int>(_ordinalOf.size()) &&
               _nextTriangle >= static_cast<int>(_ordinalOf[static_cast<std::size_t>(_nextPart)].size())) {
            ++_nextPart;
            _nextTriangle = 0;
        }
        if (_nextPart >= static_cast<int>(_ordinalOf.size())) {
            _filtering = false;
            return;
        }
        const int ordinal =
            _ordinalOf[static_cast<std::size_t>(_nextPart)][static_cast<std::size_t>(_nextTriangle)];
        ++_nextTriangle;
        if (ordinal < 0) {
            _filtering = false;
            return;
        }
        const btVector3* corners = &_corners[ordinal * 3];
        btVector3 boxMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 boxMax(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int j = 0; j < 3; ++j) {
            boxMin.setMin(corners[j]);
            boxMax.setMax(corners[j]);
        }
        if (!(boxMin == aabbMin) || !(boxMax == aabbMax)) {
            _filtering = false;
            return;
        }
        _query = corners;
        _queryOrdinal = static_cast<std::uint32_t>(ordinal);
        // A corner paired with one of the asking triangle's lies within the pairing distance of
        // its box on every axis. Twice that distance, in double, leaves room for any rounding in
        // Bullet's float arithmetic.
        const double reach = 2.0 * std::sqrt(static_cast<double>(_looseThreshold));
        for (int a = 0; a < 3; ++a) {
            _reachLo[a] = static_cast<double>(boxMin[a]) - reach;
            _reachHi[a] = static_cast<double>(boxMax[a]) + reach;
        }
        // One corner can pair with two of the asking triangle's only if those two nearly meet.
        _queryTight = false;
        for (int j = 0; j < 3; ++j) {
            const btVector3 d = corners[j] - corners[(j + 1) % 3];
            if (std::abs(static_cast<double>(d.getX())) <= 2 * reach &&
                std::abs(static_cast<double>(d.getY())) <= 2 * reach &&
                std::abs(static_cast<double>(d.getZ())) <= 2 * reach)
                _queryTight = true;
        }
    }

    /// Bullet's pairing writes only for a triangle sharing two corners with the asking one. The
    /// count here uses a threshold a little looser than Bullet's, so a rounding difference
    /// between this arithmetic and Bullet's can only keep a triangle Bullet then ignores, never
    /// drop one it would use.
    bool MaySharePair(std::uint32_t i) const {
        if (!_query) return true;
        if (i == _queryOrdinal) return false;  // Bullet skips the asking triangle itself
        const btVector3* b = &_corners[i * 3];
        // Most triangles met here share one corner or none; counting corners near the box first
        // turns them away for a few compares.
        int near = 0;
        for (int q = 0; q < 3; ++q) {
            bool in = true;
            for (int a = 0; a < 3; ++a) {
                const double v = static_cast<double>(b[q][a]);
                in = in && v >= _reachLo[a] && v <= _reachHi[a];
            }
            near += in;
        }
        if (near == 0 || (near == 1 && !_queryTight)) return false;
        int close = 0;
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) close += (_query[p] - b[q]).length2() < _looseThreshold;
        return close >= 2;
    }

    struct Slot {
        std::uint64_t key;
        std::uint32_t begin, end;
    };
    static constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};
    static constexpr unsigned short kZeros[3] = {0, 0, 0};
    static constexpr unsigned short kOnes[3] = {1, 1, 1};

    static std::uint64_t Key(int x, int y, int z) {
        return (static_cast<std::uint64_t>(x) << 34) | (static_cast<std::uint64_t>(y) << 17) |
               static_cast<std::uint64_t>(z);
    }
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - _tableBits));
    }
    const Slot* Find(std::uint64_t key) const {
        const std::size_t mask = _table.size() - 1;
        for (std::size_t h = Home(key);; h = (h + 1) & mask) {
            const Slot& slot = _table[h];
            if (slot.key == key) return &slot;
            if (slot.key == kEmptyKey) return nullptr;
        }
    }

    template <class Visit>
    void ForEachCell(const Leaf& leaf, Visit&& visit) const {
        std::array<int, 3> c0{}, c1{};
        for (int a = 0; a < 3; ++a) {
            c0[a] = (leaf.min[a] - _lo[a]) >> _shift[a];
            c1[a] = (leaf.max[a] - _lo[a]) >> _shift[a];
        }
        for (int z = c0[2]; z <= c1[2]; ++z)
            for (int y = c0[1]; y <= c1[1]; ++y)
                for (int x = c0[0]; x <= c1[0]; ++x) visit(Key(x, y, z));
    }

    /// Cells about a triangle's size, hashed: a road is a thin ribbon through a large box, so a
    /// dense grid over the box would be mostly empty or, capped, have cells holding hundreds.
    void BuildCells() {
        _lo = {0xffff, 0xffff, 0xffff};
        _hi = {0, 0, 0};
        std::array<double, 3> meanSize{};
        for (const Leaf& leaf : _leaves)
            for (int a = 0; a < 3; ++a) {
                _lo[a] = std::min<int>(_lo[a], leaf.min[a]);
                _hi[a] = std::max<int>(_hi[a], leaf.max[a]);
                meanSize[a] += leaf.max[a] - leaf.min[a] + 1;
            }
        // Cubes in metres, as wide as triangles are on their widest axis: the axes are
        // quantized at different scales, and a flat road's thin height would otherwise slice
        // its cells into many thin layers.
        const btVector3 quantum = _bvh->unQuantize(kOnes) - _bvh->unQuantize(kZeros);
        double cellMetres = 0;
        for (int a = 0; a < 3; ++a)
            cellMetres = std::max(cellMetres, meanSize[a] / static_cast<double>(_leaves.size()) * quantum[a]);
        for (int a = 0; a < 3; ++a) {
            const double quanta = cellMetres / quantum[a];
            _shift[a] = 0;
            while (_shift[a] < 16 && static_cast<double>(1 << _shift[a]) < quanta) ++_shift[a];
        }
        // A few huge triangles among small ones would cover a great many cells: coarser cells
        // until the listing stays a small multiple of the triangle count.
        const std::size_t maxEntries = 16 * _leaves.size() + 1024;
        for (;;) {
            std::size_t entries = 0;
            for (const Leaf& leaf : _leaves) {
                std::size_t cells = 1;
                for (int a = 0; a < 3; ++a)
                    cells *= static_cast<std::size_t>(((leaf.max[a] - _lo[a]) >> _shift[a]) -
                                                      ((leaf.min[a] - _lo[a]) >> _shift[a]) + 1);
                entries += cells;
            }
            if (entries <= maxEntries || (_shift[0] >= 16 && _shift[1] >= 16 && _shift[2] >= 16)) break;
            for (int& shift : _shift) shift = std::min(shift + 1, 16);
        }

        // Sorted by cell and then by leaf, so each cell's run is in walk order.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
        for (std::size_t i = 0; i < _leaves.size(); ++i)
            ForEachCell(_leaves[i],
                        [&](std::uint64_t key) { entries.emplace_back(key, static_cast<std::uint32_t>(i)); });
        std::sort(entries.begin(), entries.end());
        _cellLeaves.resize(entries.size());
        std::size_t uniqueCells = 0;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            _cellLeaves[k] = entries[k].second;
            if (k == 0 || entries[k].first != entries[k - 1].first) ++uniqueCells;
        }
        _tableBits = 4;
        while ((std::size_t{1} << _tableBits) < 2 * uniqueCells) ++_tableBits;
        _table.assign(std::size_t{1} << _tableBits, Slot{kEmptyKey, 0, 0});
        const std::size_t mask = _table.size() - 1;
        for (std::size_t k = 0; k < entries.size();) {
            std::size_t end = k + 1;
            while (end < entries.size() && entries[end].first == entries[k].first) ++end;
            std::size_t h = Home(entries[k].first);
            while (_table[h].key != kEmptyKey) h = (h + 1) & mask;
            _table[h] =
                Slot{entries[k].first, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(end)};
            k = end;
        }
    }

    const btOptimizedBvh* _bvh = nullptr;
    std::vector<Leaf> _leaves;
    std::vector<btVector3> _corners;
    std::array<int, 3> _lo{}, _hi{}, _shift{};
    std::vector<Slot> _table;
    int _tableBits = 4;
    std::vector<std::uint32_t> _cellLeaves;
    mutable std::vector<std::uint32_t> _seen;
    mutable std::uint32_t _stamp = 0;
    mutable std::vector<std::uint32_t> _found;
    std::vector<std::vector<int>> _ordinalOf;  ///< leaf ordinal by part and triangle, -1 if none
    btScalar _looseThreshold = 0;
    mutable bool _filtering = true;
    mutable int _nextPart = 0;
    mutable int _nextTriangle = 0;
    mutable const btVector3* _query = nullptr;
    mutable std::uint32_t _queryOrdinal = 0;
    mutable std::array<double, 3> _reachLo{}, _reachHi{};
    mutable bool _queryTight = false;
};

/// The real shape's triangle arrays, read through unchanged, with its bounds already known: a
/// mesh shape made over arrays without known bounds finds them with six passes over every
/// triangle, which would throw away a good part of what the grid saves.
class KnownBoundsMesh final : public btStridingMeshInterface {
public:
    KnownBoundsMesh(btStridingMeshInterface& mesh, const btVector3& aabbMin, const btVector3& aabbMax)
        : _mesh(mesh), _aabbMin(aabbMin), _aabbMax(aabbMax) {
        setScaling(mesh.getScaling());
    }

    void getLockedVertexIndexBase(unsigned char** vertexbase, int& numverts, PHY_ScalarType& type,
                                  int& stride, unsigned char** indexbase, int& indexstride, int& numfaces,
                                  PHY_ScalarType& indicestype, int subpart) override {
        _mesh.getLockedVertexIndexBase(vertexbase, numverts, type, stride, indexbase, indexstride, numfaces,
                                       indicestype, subpart);
    }
    void getLockedReadOnlyVertexIndexBase(const unsigned char** vertexbase, int& numverts,
                                          PHY_ScalarType& type, int& stride, const unsigned char** indexbase,
                                          int& indexstride, int& numfaces, PHY_ScalarType& indicestype,
                                          int subpart) const override {
        _mesh.getLockedReadOnlyVertexIndexBase(vertexbase, numverts, type, stride, indexbase, indexstride,
                                               numfaces, indicestype, subpart);
    }
    void unLockVertexBase(int subpart) override { _mesh.unLockVertexBase(subpart); }
    void unLockReadOnlyVertexBase(int subpart) const override { _mesh.unLockReadOnlyVertexBase(subpart); }
    int getNumSubParts() const override { return _mesh.getNumSubParts(); }
    void preallocateVertices(int numverts) override { _mesh.preallocateVertices(numverts); }
    void preallocateIndices(int numindices) override { _mesh.preallocateIndices(numindices); }
    bool hasPremadeAabb() const override { return true; }
    void setPremadeAabb(const btVector3&, const btVector3&) const override {}
    void getPremadeAabb(btVector3* aabbMin, btVector3* aabbMax) const override {
        *aabbMin = _aabbMin;
        *aabbMax = _aabbMax;
    }

private:
    btStridingMeshInterface& _mesh;
    btVector3 _aabbMin, _aabbMax;
};

/// Bullet's routine takes a tree shape and asks it for neighbours through the virtual
/// processAllTriangles; this one answers from the grid and owns no tree of its own.
class GridMeshShape final : public btBvhTriangleMeshShape {
public:
    GridMeshShape(btStridingMeshInterface* mesh, const LeafGrid& grid)
        : btBvhTriangleMeshShape(mesh, true, false), _grid(grid) {}

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override {
        _grid.Report(callback, aabbMin, aabbMax);
    }

private:
    const LeafGrid& _grid;
};

}  // namespace

bool GenerateInternalEdgeInfoByGrid(btBvhTriangleMeshShape& shape, btTriangleInfoMap& map) {
    if (shape.getTriangleInfoMap()) return false;
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    if (!bvh || !bvh->isQuantized() || TreeFields::Mode(*bvh) != btQuantizedBvh::TRAVERSAL_STACKLESS)
        return false;
    LeafGrid grid;
    if (!grid.Build(shape)) return false;
    grid.SetEqualVertexThreshold(map.m_equalVertexThreshold);
    KnownBoundsMesh mesh(*shape.getMeshInterface(), shape.getLocalAabbMin(), shape.getLocalAabbMax());
    GridMeshShape standIn(&mesh, grid);
    btGenerateInternalEdgeInfo(&standIn, &map);
    shape.setTriangleInfoMap(&map);
    return true;
}

void GenerateInternalEdgeInfo(btBvhTriangleMeshShape& shape, btTriangleInfoMap& map) {
    const btStridingMeshInterface& mesh = *shape.getMeshInterface();
    int triangles = 0;
    for (int part = 0; part < mesh.getNumSubParts(); ++part) {
        const unsigned char* vertexBase = nullptr;
        const unsigned char* indexBase = nullptr;
        int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
        PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
        mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                              indexStride, faceCount, indexType, part);
        mesh.unLockReadOnlyVertexBase(part);
        triangles += faceCount;
    }
    if (triangles >= kEdgeInfoGridMinTriangles && GenerateInternalEdgeInfoByGrid(shape, map)) return;
    btGenerateInternalEdgeInfo(&shape, &map);
}

bool ContactFarFromEdges(const btManifoldPoint& cp, const btTriangleShape& triangle, const btTriangleInfoMap& map) {
    // A centimetre beyond the edge distance is far more than float rounding of coordinates a few
    // kilometres out, and in double here the test itself adds none worth counting.
    const double reach = static_cast<double>(map.m_edgeDistanceThreshold) + 0.01;
    const btVector3& p = cp.m_localPointB;
    for (int e = 0; e < 3; ++e) {
        const btVector3& a = triangle.m_vertices1[e];
        const btVector3& b = triangle.m_vertices1[(e + 1) % 3];
        double ab[3], ap[3];
        double len2 = 0, along = 0;
        for (int k = 0; k < 3; ++k) {
            ab[k] = static_cast<double>(b[k]) - static_cast<double>(a[k]);
            ap[k] = static_cast<double>(p[k]) - static_cast<double>(a[k]);
            len2 += ab[k] * ab[k];
            along += ab[k] * ap[k];
        }
        const double t = len2 > 0 ? std::clamp(along / len2, 0.0, 1.0) : 0.0;
        double d2 = 0;
        for (int k = 0; k < 3; ++k) d2 += (ap[k] - ab[k] * t) * (ap[k] - ab[k] * t);
        if (!(d2 > reach * reach)) return false;  // near this edge, or a NaN: Bullet decides
    }
    return true;
}

}  // namespace engine
