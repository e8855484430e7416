#include "platform/physics/EdgeInfo.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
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

/// Open addressing from a cell's key to its run in a flat array, filled in two passes: every
/// item's key is counted, then every item is placed, so each run keeps the order items came in.
/// Grows while counting, so a guess at the number of distinct keys only has to be a good one.
class CellTable {
public:
    static constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};
    struct Run {
        std::uint64_t key;
        std::uint32_t begin, end;
    };

    void Reset(std::size_t expectedKeys) {
        int bits = 4;
        while ((std::size_t{1} << bits) < 2 * expectedKeys) ++bits;
        Allocate(bits);
    }
    void Count(std::uint64_t key) {
        ++Slot(key).end;
        if (2 * _used > _runs.size()) Grow();
    }
    /// Between counting and placing; returns how many items were counted.
    std::size_t StartPlacing() {
        std::uint32_t next = 0;
        for (Run& run : _runs) {
            const std::uint32_t count = run.end;
            run.begin = run.end = next;
            next += count;
        }
        return next;
    }
    /// Where the next item with this (counted) key goes.
    std::uint32_t Place(std::uint64_t key) { return Slot(key).end++; }
    /// The same through the key's slot, which stays put once placing has started.
    std::uint32_t SlotOf(std::uint64_t key) { return static_cast<std::uint32_t>(&Slot(key) - _runs.data()); }
    std::uint32_t PlaceAt(std::uint32_t slot) { return _runs[slot].end++; }
    const Run& At(std::uint32_t slot) const { return _runs[slot]; }

    const Run* Find(std::uint64_t key) const {
        const std::size_t mask = _runs.size() - 1;
        for (std::size_t h = Home(key);; h = (h + 1) & mask) {
            const Run& run = _runs[h];
            if (run.key == key) return &run;
            if (run.key == kEmptyKey) return nullptr;
        }
    }

private:
    void Allocate(int bits) {
        _bits = bits;
        _runs.assign(std::size_t{1} << bits, Run{kEmptyKey, 0, 0});
        _used = 0;
    }
    void Grow() {
        std::vector<Run> old = std::move(_runs);
        Allocate(_bits + 1);
        for (const Run& run : old)
            if (run.key != kEmptyKey) Slot(run.key).end = run.end;
    }
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - _bits));
    }
    Run& Slot(std::uint64_t key) {
        const std::size_t mask = _runs.size() - 1;
        for (std::size_t h = Home(key);; h = (h + 1) & mask) {
            Run& run = _runs[h];
            if (run.key == key) return run;
            if (run.key == kEmptyKey) {
                run.key = key;
                ++_used;
                return run;
            }
        }
    }

    std::vector<Run> _runs;
    std::size_t _used = 0;
    int _bits = 4;
};

/// The tree's leaves, in the order its stackless walk meets them, and two ways to find those a
/// query's box overlaps, which are what the walk reports: every inner node's box holds its
/// children's, so a walk never skips an overlapping leaf.
///
/// Bullet's routine asks once per triangle, parts and triangles in order, and writes only for a
/// triangle that shares two corners with the asking one. So a query normally looks the asking
/// triangle's corners up in a hash of every leaf's corners and hands over only the leaves that
/// meet two of them and overlap the box, in walk order: a few leaves instead of every leaf in
/// the box. If the questions ever stop matching the triangles expected, every overlapping leaf
/// is reported from then on, found in a grid over the leaf boxes built at that point.
class LeafIndex {
public:
    /// False when the mesh holds something the walk's vertex reading is not copied for here, or
    /// the tree has a leaf for a triangle the mesh does not have, or two leaves for one.
    bool Build(btBvhTriangleMeshShape& shape, btScalar equalVertexThreshold) {
        btOptimizedBvh& bvh = *shape.getOptimizedBvh();
        _bvh = &bvh;
        const btStridingMeshInterface& mesh = *shape.getMeshInterface();

        // Leaves in node order: reporting leaves sorted by their place here is reporting them
        // in the walk's order, which matters where three triangles share an edge.
        const int nodeCount = TreeFields::NodeCount(bvh);
        if (nodeCount <= 0) return false;
        const btQuantizedBvhNode* nodes = &bvh.getQuantizedNodeArray()[0];
        _leaves.reserve(static_cast<std::size_t>(nodeCount / 2 + 1));
        for (int n = 0; n < nodeCount; ++n) {
            const btQuantizedBvhNode& node = nodes[n];
            if (!node.isLeafNode()) continue;
            Leaf& leaf = _leaves.emplace_back();
            for (int a = 0; a < 3; ++a) {
                leaf.min[a] = node.m_quantizedAabbMin[a];
                leaf.max[a] = node.m_quantizedAabbMax[a];
            }
            leaf.part = node.getPartId();
            leaf.triangle = node.getTriangleIndex();
        }

        // Parts' triangles one after another, the order Bullet's routine asks in.
        const int parts = std::max(mesh.getNumSubParts(), 0);
        std::vector<std::size_t> partStart(static_cast<std::size_t>(parts) + 1, 0);
        for (int part = 0; part < parts; ++part) {
            const PartArrays arrays(mesh, part);
            partStart[static_cast<std::size_t>(part) + 1] =
                partStart[static_cast<std::size_t>(part)] + static_cast<std::size_t>(std::max(arrays.faceCount, 0));
        }
        _ordinals.assign(partStart.back(), -1);
        for (std::size_t i = 0; i < _leaves.size(); ++i) {
            const Leaf& leaf = _leaves[i];
            if (leaf.part < 0 || leaf.part >= parts || leaf.triangle < 0) return false;
            const std::size_t at = partStart[static_cast<std::size_t>(leaf.part)] + static_cast<std::size_t>(leaf.triangle);
            if (at >= partStart[static_cast<std::size_t>(leaf.part) + 1]) return false;
            if (_ordinals[at] >= 0) return false;  // one triangle in two leaves: not a tree Bullet built
            _ordinals[at] = static_cast<int>(i);
        }

        // The corners as the walk's callback reads them: float vertices times the mesh scaling.
        const btVector3& scaling = mesh.getScaling();
        _corners.resize(_leaves.size() * 3);
        for (int part = 0; part < parts; ++part) {
            const PartArrays arrays(mesh, part);
            if (arrays.faceCount > 0 && (arrays.vertexType != PHY_FLOAT || arrays.indexType != PHY_INTEGER))
                return false;
            const int* ordinals = _ordinals.data() + partStart[static_cast<std::size_t>(part)];
            for (int t = 0; t < arrays.faceCount; ++t) {
                if (ordinals[t] < 0) continue;
                const auto* index =
                    reinterpret_cast<const unsigned int*>(arrays.indexBase + t * arrays.indexStride);
                btVector3* corners = &_corners[static_cast<std::size_t>(ordinals[t]) * 3];
                for (int j = 0; j < 3; ++j) {
                    const auto* v = reinterpret_cast<const float*>(arrays.vertexBase +
                                                                   index[j] * arrays.vertexStride);
                    corners[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
                }
            }
        }

        IndexCorners(equalVertexThreshold);
        return true;
    }

    /// The next round of questions starts again from the first triangle, and those before
    /// `first` were answered in an earlier round: they are passed over, as the questions
    /// would have been met there, and only the later ones answered.
    void StartRound(std::size_t first) {
        _asked = 0;
        _answerFrom = first;
        _nextAsking = 0;
    }

    void Report(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const {
        if (_asked++ < _answerFrom) {
            if (_filtering && _nextAsking < _ordinals.size()) ++_nextAsking;
            return;
        }
        if (NextQuery(aabbMin, aabbMax))
            ReportSharing(callback, aabbMin, aabbMax);
        else
            ReportOverlapping(callback, aabbMin, aabbMax);
    }

private:
    /// One part's arrays, locked for as long as this lives.
    struct PartArrays {
        PartArrays(const btStridingMeshInterface& mesh, int part) : mesh(mesh), part(part) {
            mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride,
                                                  &indexBase, indexStride, faceCount, indexType, part);
        }
        ~PartArrays() { mesh.unLockReadOnlyVertexBase(part); }
        PartArrays(const PartArrays&) = delete;
        PartArrays& operator=(const PartArrays&) = delete;

        const btStridingMeshInterface& mesh;
        int part;
        const unsigned char* vertexBase = nullptr;
        const unsigned char* indexBase = nullptr;
        int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
        PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
    };

    /// Moves to the triangle expected to ask next and checks that the box asked about is that
    /// triangle's, computed as Bullet computes it. On any surprise the filter is off for good,
    /// which is always right, only slower.
    bool NextQuery(const btVector3& aabbMin, const btVector3& aabbMax) const {
        if (!_filtering) return false;
        if (_nextAsking < _ordinals.size()) {
            const int ordinal = _ordinals[_nextAsking++];
            if (ordinal >= 0) {
                const btVector3* corners = &_corners[static_cast<std::size_t>(ordinal) * 3];
                btVector3 boxMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
                btVector3 boxMax(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
                for (int j = 0; j < 3; ++j) {
                    boxMin.setMin(corners[j]);
                    boxMax.setMax(corners[j]);
                }
                if (boxMin == aabbMin && boxMax == aabbMax) {
                    _queryOrdinal = static_cast<std::uint32_t>(ordinal);
                    return true;
                }
            }
        }
        _filtering = false;
        return false;
    }

    struct CornerEntry {
        btScalar x, y, z;
        std::uint32_t leaf;
    };
    /// A corner's cell slot, or one of these.
    static constexpr std::uint32_t kNowhere = ~std::uint32_t{0};    ///< not finite: pairs with nothing
    static constexpr std::uint32_t kSpills = kNowhere - 1;          ///< partners may be in other cells

    /// Bullet pairs two corners when their squared distance is under its threshold; the pairing
    /// here uses one a little looser, so a rounding difference between this arithmetic and
    /// Bullet's can only keep a triangle Bullet then ignores, never drop one it would use.
    /// Cells are many times that distance wide, so nearly every corner's partners are all in
    /// its own cell, known from here on, yet far smaller than a triangle, so a cell holds about
    /// one vertex's corners.
    void IndexCorners(btScalar equalVertexThreshold) {
        _looseThreshold = equalVertexThreshold * btScalar(1.001);
        // A partner lies within the pairing distance on every axis; twice that, in double,
        // leaves room for any rounding in Bullet's float arithmetic. Nothing pairs under a
        // threshold that is not positive.
        _reach = _looseThreshold > 0 ? 2.0 * std::sqrt(static_cast<double>(_looseThreshold)) : 0.0;

        // Corners that are not finite are within no distance of another.
        std::array<btScalar, 3> lo{}, hi{};
        bool any = false;
        for (const btVector3& c : _corners) {
            if (!Finite(c)) continue;
            for (int a = 0; a < 3; ++a) {
                lo[a] = any ? std::min(lo[a], c[a]) : c[a];
                hi[a] = any ? std::max(hi[a], c[a]) : c[a];
            }
            any = true;
        }
        double span = 0;
        for (int a = 0; a < 3; ++a) {
            _origin[a] = lo[a];
            span = std::max(span, static_cast<double>(hi[a]) - static_cast<double>(lo[a]));
        }
        // Coarser where the mesh is so large that the cells would run out of key bits.
        double cell = std::max(128 * _reach, span / kCellsAcross);
        if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
        _inverseCell = 1 / cell;
        const double reachInCells = _reach * _inverseCell;

        std::vector<std::uint64_t> keys(_corners.size(), CellTable::kEmptyKey);
        _cornerHome.assign(_corners.size(), kNowhere);
        // A closed mesh has about half as many vertices as triangles.
        _cornerCells.Reset(_leaves.size());
        for (std::size_t k = 0; k < _corners.size(); ++k) {
            const btVector3& c = _corners[k];
            if (!Finite(c)) continue;
            // Partners are within half the reach on each axis, so a corner further than the
            // reach from its cell's walls has them all in its cell.
            std::array<int, 3> at{};
            bool spills = false;
            for (int a = 0; a < 3; ++a) {
                const double t = CellCoordinate(c[a], a);
                at[a] = static_cast<int>(std::clamp(t, 0.0, kMaxCell));
                const double across = t - at[a];
                spills = spills || !(across >= reachInCells && across <= 1 - reachInCells);
            }
            keys[k] = Key(at[0], at[1], at[2]);
            _cornerCells.Count(keys[k]);
            if (spills) _cornerHome[k] = kSpills;
        }
        _cornerEntries.resize(_cornerCells.StartPlacing());
        for (std::size_t k = 0; k < _corners.size(); ++k) {
            if (keys[k] == CellTable::kEmptyKey) continue;
            const std::uint32_t slot = _cornerCells.SlotOf(keys[k]);
            const btVector3& c = _corners[k];
            _cornerEntries[_cornerCells.PlaceAt(slot)] =
                CornerEntry{c.getX(), c.getY(), c.getZ(), static_cast<std::uint32_t>(k / 3)};
            if (_cornerHome[k] != kSpills) _cornerHome[k] = slot;
        }
        _marks.assign(_leaves.size(), 0);
    }

    /// The leaves with two corners paired with the asking triangle's, whose boxes overlap the
    /// query's, in walk order.
    void ReportSharing(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const {
        const std::uint32_t stamp = NextStamp();
        _found.clear();
        const std::size_t first = static_cast<std::size_t>(_queryOrdinal) * 3;
        for (std::size_t p = first; p < first + 3; ++p) {
            const btVector3& q = _corners[p];
            const std::uint32_t home = _cornerHome[p];
            if (home == kNowhere) continue;
            if (home != kSpills) {
                PairWithin(_cornerCells.At(home), q, stamp);
                continue;
            }
            std::array<int, 3> c0{}, c1{};
            for (int a = 0; a < 3; ++a) {
                c0[a] = CellOf(static_cast<double>(q[a]) - _reach, a);
                c1[a] = CellOf(static_cast<double>(q[a]) + _reach, a);
            }
            for (int z = c0[2]; z <= c1[2]; ++z)
                for (int y = c0[1]; y <= c1[1]; ++y)
                    for (int x = c0[0]; x <= c1[0]; ++x)
                        if (const CellTable::Run* run = _cornerCells.Find(Key(x, y, z)))
                            PairWithin(*run, q, stamp);
        }
        if (_found.empty()) return;
        std::sort(_found.begin(), _found.end());
        unsigned short qMin[3], qMax[3];
        _bvh->quantizeWithClamp(qMin, aabbMin, 0);
        _bvh->quantizeWithClamp(qMax, aabbMax, 1);
        for (const std::uint32_t i : _found) {
            const Leaf& leaf = _leaves[i];
            if (testQuantizedAabbAgainstQuantizedAabb(qMin, qMax, leaf.min.data(), leaf.max.data()))
                Process(callback, i);
        }
    }

    /// Pairs corner `q` of the asking triangle with the corners listed in `run`; a leaf is
    /// found on the second of its corners paired, once.
    void PairWithin(const CellTable::Run& run, const btVector3& q, std::uint32_t stamp) const {
        for (std::uint32_t k = run.begin; k < run.end; ++k) {
            const CornerEntry& e = _cornerEntries[k];
            if (e.leaf == _queryOrdinal) continue;  // Bullet skips the asking triangle
            const btScalar dx = e.x - q.getX(), dy = e.y - q.getY(), dz = e.z - q.getZ();
            if (!(dx * dx + dy * dy + dz * dz < _looseThreshold)) continue;
            std::uint32_t& mark = _marks[e.leaf];
            if (mark < stamp) {
                mark = stamp;
            } else if (mark == stamp) {
                mark = stamp + 1;
                _found.push_back(e.leaf);
            }
        }
    }

    /// Marks below the stamp are from earlier queries; a query may use the stamp and one above.
    std::uint32_t NextStamp() const {
        if (_stamp >= ~std::uint32_t{0} - 4) {
            std::fill(_marks.begin(), _marks.end(), 0);
            _stamp = 0;
        }
        _stamp += 2;
        return _stamp;
    }

    /// Every leaf whose quantized box overlaps the quantized query box, in walk order.
    void ReportOverlapping(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const {
        if (!_boxGridBuilt) BuildBoxCells();
        unsigned short qMin[3], qMax[3];
        _bvh->quantizeWithClamp(qMin, aabbMin, 0);
        _bvh->quantizeWithClamp(qMax, aabbMax, 1);
        std::array<int, 3> c0{}, c1{};
        for (int a = 0; a < 3; ++a) {
            if (qMin[a] > _hi[a] || qMax[a] < _lo[a]) return;
            c0[a] = (std::max<int>(qMin[a], _lo[a]) - _lo[a]) >> _shift[a];
            c1[a] = (std::min<int>(qMax[a], _hi[a]) - _lo[a]) >> _shift[a];
        }
        const std::uint32_t stamp = NextStamp();
        _found.clear();
        for (int z = c0[2]; z <= c1[2]; ++z)
            for (int y = c0[1]; y <= c1[1]; ++y)
                for (int x = c0[0]; x <= c1[0]; ++x) {
                    const CellTable::Run* run = _boxGrid.Find(Key(x, y, z));
                    if (!run) continue;
                    for (std::uint32_t k = run->begin; k < run->end; ++k) {
                        const std::uint32_t i = _boxCells[k];
                        if (_marks[i] == stamp) continue;
                        _marks[i] = stamp;
                        const Leaf& leaf = _leaves[i];
                        if (testQuantizedAabbAgainstQuantizedAabb(qMin, qMax, leaf.min.data(), leaf.max.data()))
                            _found.push_back(i);
                    }
                }
        std::sort(_found.begin(), _found.end());
        for (const std::uint32_t i : _found) Process(callback, i);
    }

    void Process(btTriangleCallback* callback, std::uint32_t i) const {
        // A copy, as the walk hands over its own buffer rather than the mesh's storage.
        const btVector3* c = &_corners[static_cast<std::size_t>(i) * 3];
        btVector3 triangle[3] = {c[0], c[1], c[2]};
        callback->processTriangle(triangle, _leaves[i].part, _leaves[i].triangle);
    }

    static bool Finite(const btVector3& v) {
        return std::isfinite(v.getX()) && std::isfinite(v.getY()) && std::isfinite(v.getZ());
    }
    /// Monotonic in v, as the neighbourhood lookups need; truncating is flooring once clamped.
    int CellOf(double v, int axis) const {
        return static_cast<int>(std::clamp(CellCoordinate(v, axis), 0.0, kMaxCell));
    }
    double CellCoordinate(double v, int axis) const {
        return (v - _origin[static_cast<std::size_t>(axis)]) * _inverseCell;
    }
    /// Cell coordinates below 2^21 each.
    static std::uint64_t Key(int x, int y, int z) {
        return (static_cast<std::uint64_t>(x) << 42) | (static_cast<std::uint64_t>(y) << 21) |
               static_cast<std::uint64_t>(z);
    }
    static constexpr double kMaxCell = (1 << 21) - 1;
    static constexpr double kCellsAcross = 1 << 20;

    template <class Visit>
    void ForEachBoxCell(const Leaf& leaf, Visit&& visit) const {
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
    void BuildBoxCells() const {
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
        static constexpr unsigned short kZeros[3] = {0, 0, 0};
        static constexpr unsigned short kOnes[3] = {1, 1, 1};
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
        std::size_t entries = 0;
        for (;;) {
            entries = 0;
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

        // Placed in leaf order, so each cell's run is in walk order.
        _boxGrid.Reset(entries);
        for (const Leaf& leaf : _leaves) ForEachBoxCell(leaf, [&](std::uint64_t key) { _boxGrid.Count(key); });
        _boxCells.resize(_boxGrid.StartPlacing());
        for (std::size_t i = 0; i < _leaves.size(); ++i)
            ForEachBoxCell(_leaves[i], [&](std::uint64_t key) {
                _boxCells[_boxGrid.Place(key)] = static_cast<std::uint32_t>(i);
            });
        _boxGridBuilt = true;
    }

    const btOptimizedBvh* _bvh = nullptr;
    std::vector<Leaf> _leaves;
    std::vector<btVector3> _corners;                 ///< three a leaf, in leaf order
    std::vector<int> _ordinals;  ///< leaf ordinal by triangle, parts one after another; -1 if none

    btScalar _looseThreshold = 0;
    double _reach = 0;
    std::array<double, 3> _origin{};
    double _inverseCell = 1;
    CellTable _cornerCells;
    std::vector<CornerEntry> _cornerEntries;  ///< by cell, each cell's in leaf order
    std::vector<std::uint32_t> _cornerHome;   ///< each corner's cell slot, kSpills or kNowhere

    mutable bool _filtering = true;
    mutable std::size_t _nextAsking = 0;  ///< into _ordinals
    mutable std::size_t _asked = 0;       ///< questions this round
    std::size_t _answerFrom = 0;          ///< the first question of this round answered
    mutable std::uint32_t _queryOrdinal = 0;
    mutable std::vector<std::uint32_t> _found;
    mutable std::vector<std::uint32_t> _marks;  ///< by leaf: the query that last met it
    mutable std::uint32_t _stamp = 0;

    // The grid over leaf boxes, built only once the filter is off.
    mutable bool _boxGridBuilt = false;
    mutable std::array<int, 3> _lo{}, _hi{}, _shift{};
    mutable CellTable _boxGrid;
    mutable std::vector<std::uint32_t> _boxCells;
};
/// The real shape's triangle arrays, read through unchanged, with its bounds already known: a
/// mesh shape made over arrays without known bounds finds them with six passes over every
/// triangle, which would throw away a good part of what the index saves.
class KnownBoundsMesh final : public btStridingMeshInterface {
public:
    KnownBoundsMesh(btStridingMeshInterface& mesh, const btVector3& aabbMin, const btVector3& aabbMax,
                    int faceLimit = std::numeric_limits<int>::max())
        : _mesh(mesh), _aabbMin(aabbMin), _aabbMax(aabbMax), _faceLimit(faceLimit) {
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
        numfaces = std::min(numfaces, _faceLimit);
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
    int _faceLimit;
};

/// Bullet's routine takes a tree shape and asks it for neighbours through the virtual
/// processAllTriangles; this one answers from the leaf index and owns no tree of its own.
class GridMeshShape final : public btBvhTriangleMeshShape {
public:
    GridMeshShape(btStridingMeshInterface* mesh, const LeafIndex& leaves)
        : btBvhTriangleMeshShape(mesh, true, false), _leaves(leaves) {}

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override {
        _leaves.Report(callback, aabbMin, aabbMax);
    }

private:
    const LeafIndex& _leaves;
};

}  // namespace

bool GenerateInternalEdgeInfoByGrid(btBvhTriangleMeshShape& shape, btTriangleInfoMap& map) {
    if (shape.getTriangleInfoMap()) return false;
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    if (!bvh || !bvh->isQuantized() || TreeFields::Mode(*bvh) != btQuantizedBvh::TRAVERSAL_STACKLESS)
        return false;
    LeafIndex leaves;
    if (!leaves.Build(shape, map.m_equalVertexThreshold)) return false;
    KnownBoundsMesh mesh(*shape.getMeshInterface(), shape.getLocalAabbMin(), shape.getLocalAabbMax());
    GridMeshShape standIn(&mesh, leaves);
    btGenerateInternalEdgeInfo(&standIn, &map);
    shape.setTriangleInfoMap(&map);
    return true;
}

namespace {
int TriangleCount(const btStridingMeshInterface& mesh) {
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
    return triangles;
}
}  // namespace

struct InternalEdgeInfoSteps::State {
    btBvhTriangleMeshShape& shape;
    btTriangleInfoMap& map;
    int perStep;
    LeafIndex leaves;
    bool started = false, byGrid = false, done = false;
    int triangles = 0, next = 0;
};

InternalEdgeInfoSteps::InternalEdgeInfoSteps(btBvhTriangleMeshShape& shape, btTriangleInfoMap& map,
                                             int trianglesPerStep)
    : _state(std::make_unique<State>(State{shape, map, std::max(trianglesPerStep, 1)})) {}

InternalEdgeInfoSteps::~InternalEdgeInfoSteps() = default;

bool InternalEdgeInfoSteps::Step() {
    State& st = *_state;
    if (st.done) return true;
    if (!st.started) {
        st.started = true;
        btBvhTriangleMeshShape& shape = st.shape;
        const btStridingMeshInterface& mesh = *shape.getMeshInterface();
        st.triangles = TriangleCount(mesh);
        btOptimizedBvh* bvh = shape.getOptimizedBvh();
        // Windows of triangles need the corner-index path and one part; anything else is done
        // in one go, as GenerateInternalEdgeInfo would do it.
        st.byGrid = !shape.getTriangleInfoMap() && mesh.getNumSubParts() == 1 &&
                    st.triangles >= kEdgeInfoGridMinTriangles && bvh && bvh->isQuantized() &&
                    TreeFields::Mode(*bvh) == btQuantizedBvh::TRAVERSAL_STACKLESS &&
                    st.leaves.Build(shape, st.map.m_equalVertexThreshold);
        if (!st.byGrid) {
            btGenerateInternalEdgeInfo(&shape, &st.map);
            st.done = true;
        }
        return st.done;
    }
    // Bullet's routine asks for every triangle up to the window's end; those before it were
    // answered by earlier windows and cost only their reading here.
    const int end = std::min(st.triangles, st.next + st.perStep);
    st.leaves.StartRound(static_cast<std::size_t>(st.next));
    KnownBoundsMesh mesh(*st.shape.getMeshInterface(), st.shape.getLocalAabbMin(), st.shape.getLocalAabbMax(), end);
    GridMeshShape standIn(&mesh, st.leaves);
    btGenerateInternalEdgeInfo(&standIn, &st.map);
    st.next = end;
    if (end < st.triangles) return false;
    st.shape.setTriangleInfoMap(&st.map);
    st.done = true;
    return true;
}

void GenerateInternalEdgeInfo(btBvhTriangleMeshShape& shape, btTriangleInfoMap& map) {
    const btStridingMeshInterface& mesh = *shape.getMeshInterface();
    const int triangles = TriangleCount(mesh);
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
