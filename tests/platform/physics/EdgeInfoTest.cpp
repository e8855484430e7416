// The internal-edge table found through the leaf grid must be Bullet's table exactly: same
// entries in the same order, same flags, the same angles to the bit. Each mesh here is built
// twice over the same arrays, once filled by Bullet's own routine and once by ours.

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "RoadScene.h"
#include "platform/physics/EdgeInfo.h"
#include "platform/physics/MeshShapeData.h"

namespace {

using engine::CollisionMesh;
using engine::Vector3;

std::uint32_t AddVertex(CollisionMesh& m, float x, float y, float z) {
    m.vertices.emplace_back(x, y, z);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void AddTriangle(CollisionMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

/// A sheet of quads over (u, v) ∈ [0, cols] × [0, rows], placed by `at`; two triangles a quad,
/// the diagonal alternating so both fan directions occur.
void AddSheet(CollisionMesh& m, int cols, int rows, const std::function<Vector3(float, float)>& at) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            const Vector3 p = at(static_cast<float>(c), static_cast<float>(r));
            AddVertex(m, p.x, p.y, p.z);
        }
    const auto row = static_cast<std::uint32_t>(cols + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const std::uint32_t a =
                base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(c);
            const std::uint32_t b = a + 1, d = a + row, e = d + 1;
            if ((r + c) % 2 == 0) {
                AddTriangle(m, a, d, b);
                AddTriangle(m, b, d, e);
            } else {
                AddTriangle(m, a, d, e);
                AddTriangle(m, a, e, b);
            }
        }
}

/// Gives every triangle its own copies of its corners: positions stay equal, indices do not.
CollisionMesh Unshared(const CollisionMesh& m) {
    CollisionMesh out;
    for (std::uint32_t i : m.triangles) {
        const Vector3& p = m.vertices[i];
        out.triangles.push_back(AddVertex(out, p.x, p.y, p.z));
    }
    return out;
}

CollisionMesh FlatGrid() {
    CollisionMesh m;
    AddSheet(m, 20, 20, [](float u, float v) { return Vector3(u, 0, v); });
    return m;
}

/// Several lanes along a curve that climbs, with a wall on each side, as a stage's road is.
CollisionMesh RoadWithWalls() {
    CollisionMesh m;
    const int lanes = 6, rows = 120;
    auto centre = [](float v) {
        return Vector3(30.0f * std::sin(v * 0.02f), 0.04f * v + std::sin(v * 0.1f),
                       30.0f * std::cos(v * 0.02f) * 1.5f);
    };
    auto side = [&](float v) {
        const Vector3 d = centre(v + 0.5f) - centre(v - 0.5f);
        return Vector3(d.z, 0, -d.x) / std::sqrt(d.x * d.x + d.z * d.z);
    };
    AddSheet(m, lanes, rows,
             [&](float u, float v) { return centre(v) + side(v) * (u - lanes / 2.0f) * 1.5f; });
    for (float edge : {-1.0f, 1.0f})
        AddSheet(m, 2, rows, [&](float u, float v) {
            return centre(v) + side(v) * edge * (lanes / 2.0f) * 1.5f + Vector3(0, u * 0.8f, 0);
        });
    return m;
}

/// Two road pieces meeting at v = 20 with separate, equal-position vertices along the seam.
CollisionMesh SeamOfTwoPieces() {
    CollisionMesh m;
    AddSheet(m, 8, 20, [](float u, float v) { return Vector3(u, 0.05f * v, v); });
    AddSheet(m, 8, 20, [](float u, float v) { return Vector3(u, 1.0f + 0.1f * v, 20.0f + v); });
    return m;
}

/// A sheet folded along z, facing up: `height` > 0 makes a valley (concave edges), < 0 a roof
/// (convex edges), bent at several angles across the sheet.
CollisionMesh Fold(float height) {
    CollisionMesh m;
    AddSheet(m, 16, 20, [height](float u, float v) {
        const float x = u - 8.0f;
        return Vector3(x, height * (0.6f * std::abs(x) + 0.05f * x * x), v);
    });
    return m;
}

/// Unshared corners nudged by up to ±`reach` per axis: pairs end up just inside and just outside
/// Bullet's equal-vertex distance (1e-4), so both sides of the cut are in one mesh.
CollisionMesh Perturbed(float reach, unsigned seed) {
    CollisionMesh m = Unshared(Fold(-1.0f));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-reach, reach);
    for (Vector3& p : m.vertices) p += Vector3(d(rng), d(rng), d(rng));
    return m;
}

/// A wide, wavy sheet of unshared corners nudged by up to ±`reach` per axis: thousands of pairs
/// of nearly equal corners at every offset from wherever a lookup grid's cell borders fall, so
/// some pairs straddle a border whatever the grid.
CollisionMesh NudgedWideSheet(float reach, unsigned seed) {
    CollisionMesh sheet;
    AddSheet(sheet, 64, 64, [](float u, float v) {
        return Vector3(0.73f * u + 0.004f * u * u, 0.8f * std::sin(0.3f * u) * std::cos(0.23f * v),
                       0.61f * v + 0.003f * u * v);
    });
    CollisionMesh m = Unshared(sheet);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-reach, reach);
    for (Vector3& p : m.vertices) p += Vector3(d(rng), d(rng), d(rng));
    return m;
}

/// Narrow strips side by side, each a little under Bullet's equal-vertex distance from the next.
/// The mesh is small, so the tree's quantum is two thirds of that gap: across most gaps the
/// quantized boxes still overlap and the walk pairs the strips, across some it never meets them
/// together, and the table must show exactly the first kind.
CollisionMesh StripsOverQuantumGaps() {
    CollisionMesh m;
    const float gap = 9.9e-5f, cell = 0.01f;
    for (int k = 0; k < 16; ++k) {
        const float x0 = static_cast<float>(k) * (2 * cell + gap);
        // Heights by column across all strips, so facing edges of a gap are level.
        AddSheet(m, 2, 10, [&](float u, float v) {
            return Vector3(x0 + cell * u, 0.002f * std::sin(0.9f * (static_cast<float>(2 * k) + u)), 3 * cell * v);
        });
    }
    return m;
}

/// A grid with zero-area triangles mixed in: a repeated index, three equal positions, a sliver
/// along an existing edge.
CollisionMesh WithDegenerates() {
    CollisionMesh m;
    AddSheet(m, 16, 16, [](float u, float v) { return Vector3(u, 0.1f * u, v); });
    const auto n = static_cast<std::uint32_t>(m.vertices.size());
    for (std::uint32_t i = 0; i + 18 < n; i += 7) {
        AddTriangle(m, i, i, i + 1);
        AddTriangle(m, i, i + 1, i + 2);  // collinear along a row
        const Vector3 p = m.vertices[i + 17];
        AddTriangle(m, i + 17, AddVertex(m, p.x, p.y, p.z), AddVertex(m, p.x, p.y, p.z));
    }
    return m;
}

/// Random triangles in a box, and as many again hung off their edges at random angles.
CollisionMesh Soup(unsigned seed) {
    CollisionMesh m;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(0.0f, 12.0f), off(-1.5f, 1.5f);
    for (int i = 0; i < 300; ++i) {
        const float x = pos(rng), y = pos(rng) * 0.3f, z = pos(rng);
        AddTriangle(m, AddVertex(m, x, y, z), AddVertex(m, x + off(rng), y + off(rng), z + off(rng)),
                    AddVertex(m, x + off(rng), y + off(rng), z + off(rng)));
    }
    std::uniform_int_distribution<std::size_t> pick(0, 299);
    for (int i = 0; i < 300; ++i) {
        const std::size_t t = pick(rng) * 3;
        const std::uint32_t a = m.triangles[t + static_cast<std::size_t>(i % 3)];
        const std::uint32_t b = m.triangles[t + static_cast<std::size_t>((i + 1) % 3)];
        const Vector3 mid = (m.vertices[a] + m.vertices[b]) * 0.5f;
        AddTriangle(m, b, a, AddVertex(m, mid.x + off(rng), mid.y + off(rng), mid.z + off(rng)));
    }
    return m;
}

/// Fins on a floor: three and four triangles on one edge, where the last one Bullet pairs with
/// decides the stored angle, so the order the neighbours are met in shows.
CollisionMesh Fins() {
    CollisionMesh m;
    AddSheet(m, 12, 12, [](float u, float v) { return Vector3(u, 0, v); });
    for (int k = 0; k < 12; ++k) {
        // An edge along +z between rows k % 11 and the next, in column k.
        const std::uint32_t a = static_cast<std::uint32_t>(k % 11) * 13 + static_cast<std::uint32_t>(k);
        const std::uint32_t b = a + 13;
        for (int f = 0; f < 2 + k % 3; ++f) {
            const Vector3 p = m.vertices[a] + Vector3(0.3f * static_cast<float>(f) - 0.4f,
                                                      0.7f + 0.2f * static_cast<float>(f), 0.5f);
            AddTriangle(m, a, b, AddVertex(m, p.x, p.y, p.z));
        }
    }
    return m;
}

CollisionMesh TestRoad() {
    return *physics_test::MakeRoad(150, 8, 5).mesh;
}

struct MeshCase {
    const char* name;
    std::function<CollisionMesh()> make;
    int parts = 1;                                   ///< triangles split across this many index arrays
    btVector3 scaling{1, 1, 1};                      ///< the arrays' own scaling
    bool wantsConvex = false, wantsConcave = false;  ///< the reference table must show these
};
void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.name;
}

/// The arrays as Collider.cpp lays them out, optionally split into parts over one vertex array.
struct Arrays {
    CollisionMesh mesh;
    btTriangleIndexVertexArray arrays;

    Arrays(CollisionMesh m, int parts, const btVector3& scaling) : mesh(std::move(m)) {
        const int triangles = mesh.triangleCount();
        for (int p = 0; p < parts; ++p) {
            const int first = triangles * p / parts, last = triangles * (p + 1) / parts;
            btIndexedMesh part;
            part.m_numTriangles = last - first;
            part.m_triangleIndexBase =
                reinterpret_cast<const unsigned char*>(mesh.triangles.data() + 3 * first);
            part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint32_t));
            part.m_numVertices = static_cast<int>(mesh.vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.vertices.data());
            part.m_vertexStride = static_cast<int>(sizeof(Vector3));
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            arrays.addIndexedMesh(part, PHY_INTEGER);
        }
        arrays.setScaling(scaling);
    }
};

bool SameBits(btScalar a, btScalar b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// Entry for entry, in storage order; angles compared bit for bit since they come out of the
/// same arithmetic on the same inputs when the same neighbours are met in the same order.
void ExpectSameTable(const btTriangleInfoMap& expected, const btTriangleInfoMap& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const btHashInt key = expected.getKeyAtIndex(i);
        EXPECT_EQ(key.getUid1(), actual.getKeyAtIndex(i).getUid1());
        const btTriangleInfo* want = expected.getAtIndex(i);
        const btTriangleInfo* got = actual.find(key);
        ASSERT_NE(got, nullptr) << "triangle key " << key.getUid1() << " missing";
        EXPECT_EQ(want->m_flags, got->m_flags);
        EXPECT_TRUE(SameBits(want->m_edgeV0V1Angle, got->m_edgeV0V1Angle))
            << want->m_edgeV0V1Angle << " vs " << got->m_edgeV0V1Angle;
        EXPECT_TRUE(SameBits(want->m_edgeV1V2Angle, got->m_edgeV1V2Angle))
            << want->m_edgeV1V2Angle << " vs " << got->m_edgeV1V2Angle;
        EXPECT_TRUE(SameBits(want->m_edgeV2V0Angle, got->m_edgeV2V0Angle))
            << want->m_edgeV2V0Angle << " vs " << got->m_edgeV2V0Angle;
    }
}

btTriangleInfoMap Reference(btStridingMeshInterface& arrays) {
    btBvhTriangleMeshShape shape(&arrays, true, true);
    btTriangleInfoMap map;
    btGenerateInternalEdgeInfo(&shape, &map);
    return map;
}

class MeshEdgeTable : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshEdgeTable, GridGivesBulletsTable) {
    const MeshCase& c = GetParam();
    Arrays a(c.make(), c.parts, c.scaling);
    const btTriangleInfoMap expected = Reference(a.arrays);
    ASSERT_GT(expected.size(), 0);

    // The cases are only worth their names if Bullet finds bent edges of the kinds they claim.
    bool convex = false, concave = false;
    for (int i = 0; i < expected.size(); ++i) {
        const btTriangleInfo& t = *expected.getAtIndex(i);
        const btScalar angles[3] = {t.m_edgeV0V1Angle, t.m_edgeV1V2Angle, t.m_edgeV2V0Angle};
        for (int e = 0; e < 3; ++e) {
            if (angles[e] == SIMD_2_PI || angles[e] == 0) continue;
            ((t.m_flags & (TRI_INFO_V0V1_CONVEX << e)) ? convex : concave) = true;
        }
    }
    EXPECT_EQ(convex || !c.wantsConvex, true) << "no convex edge in the reference";
    EXPECT_EQ(concave || !c.wantsConcave, true) << "no concave edge in the reference";

    btBvhTriangleMeshShape shape(&a.arrays, true, true);
    btTriangleInfoMap actual;
    ASSERT_TRUE(engine::GenerateInternalEdgeInfoByGrid(shape, actual));
    EXPECT_EQ(shape.getTriangleInfoMap(), &actual);
    ExpectSameTable(expected, actual);
}

// The collider's own build, which picks the grid or Bullet by size, ends with the same table.
// A collider's arrays are one part with the object's scale already applied, so the case's parts
// and array scaling do not apply here.
TEST_P(MeshEdgeTable, ColliderBuildGivesBulletsTable) {
    const MeshCase& c = GetParam();
    auto mesh = std::make_shared<CollisionMesh>(c.make());
    auto data = engine::MeshShapeData::Build(mesh, Vector3(1.0f, 1.5f, 1.0f), "Test");
    ASSERT_NE(data, nullptr);
    const std::unique_ptr<btCollisionShape> shape = data->TakeShape();
    EXPECT_EQ(static_cast<btBvhTriangleMeshShape&>(*shape).getTriangleInfoMap(), &data->edges);
    ExpectSameTable(Reference(data->arrays), data->edges);
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshEdgeTable,
    ::testing::Values(
        MeshCase{"FlatGrid", FlatGrid}, MeshCase{"RoadWithWalls", RoadWithWalls, 1, {1, 1, 1}, true, true},
        MeshCase{"SeamOfTwoPieces", SeamOfTwoPieces, 1, {1, 1, 1}, false, true},
        MeshCase{"ConvexRidge", [] { return Fold(-1.0f); }, 1, {1, 1, 1}, true, false},
        MeshCase{"ConcaveValley", [] { return Fold(1.0f); }, 1, {1, 1, 1}, false, true},
        MeshCase{"ValleyOfUnsharedCorners", [] { return Unshared(Fold(1.0f)); }, 1, {1, 1, 1}, false, true},
        MeshCase{"NudgedWithinThreshold", [] { return Perturbed(2.5e-5f, 1); }, 1, {1, 1, 1}, true, false},
        MeshCase{"NudgedAcrossThreshold", [] { return Perturbed(6e-5f, 2); }, 1, {1, 1, 1}, true, false},
        MeshCase{"NudgedWideSheet", [] { return NudgedWideSheet(4e-5f, 3); }, 1, {1, 1, 1}, true, true},
        MeshCase{"StripsOverQuantumGaps", StripsOverQuantumGaps, 1, {1, 1, 1}, true, true},
        MeshCase{"Degenerates", WithDegenerates},
        MeshCase{"RandomSoup", [] { return Soup(7); }, 1, {1, 1, 1}, true, true},
        MeshCase{"FinsOnSharedEdges", Fins, 1, {1, 1, 1}, true, true},
        MeshCase{"ThreePartsScaled", RoadWithWalls, 3, {1.5f, 0.5f, 2.0f}, true, true},
        MeshCase{"TestRoadInPieces", TestRoad, 1, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bullet leaves a shape that already has a table alone; so must the grid, and say so.
TEST(MeshEdgeTableAttached, AShapeWithATableIsLeftAlone) {
    Arrays a(FlatGrid(), 1, {1, 1, 1});
    btBvhTriangleMeshShape shape(&a.arrays, true, true);
    btTriangleInfoMap first, second;
    btGenerateInternalEdgeInfo(&shape, &first);
    EXPECT_FALSE(engine::GenerateInternalEdgeInfoByGrid(shape, second));
    engine::GenerateInternalEdgeInfo(shape, second);
    EXPECT_EQ(shape.getTriangleInfoMap(), &first);
    EXPECT_EQ(second.size(), 0);
}

// A tree made for part of what the mesh now holds, as a stored tree can be: here the mesh has
// its triangles twice, as two parts, and the tree has leaves for the first only. Triangles of the
// second part ask about a tree that has no leaf for them, and every answer must still be the
// walk's, in the walk's order: each one meets its own twin (three shared corners, which Bullet
// skips) and its neighbours among the first part's leaves, several on a fin's edge.
TEST(MeshEdgeTableAttached, TreeForPartOfTheMeshGivesBulletsTable) {
    const CollisionMesh once = Fins();
    CollisionMesh twice = once;
    twice.triangles.insert(twice.triangles.end(), once.triangles.begin(), once.triangles.end());
    Arrays treeArrays(once, 1, {1, 1, 1});
    Arrays a(twice, 2, {1, 1, 1});
    btBvhTriangleMeshShape treeSource(&treeArrays.arrays, true, true);

    btBvhTriangleMeshShape reference(&a.arrays, true, false);
    reference.setOptimizedBvh(treeSource.getOptimizedBvh());
    btTriangleInfoMap expected;
    btGenerateInternalEdgeInfo(&reference, &expected);
    ASSERT_GT(expected.size(), once.triangleCount());  // the second part has entries too

    btBvhTriangleMeshShape shape(&a.arrays, true, false);
    shape.setOptimizedBvh(treeSource.getOptimizedBvh());
    btTriangleInfoMap actual;
    ASSERT_TRUE(engine::GenerateInternalEdgeInfoByGrid(shape, actual));
    ExpectSameTable(expected, actual);
}

// A tree without quantized boxes is walked differently; the grid declines rather than guess.
TEST(MeshEdgeTableAttached, UnquantizedTreeFallsBackToBullet) {
    Arrays a(RoadWithWalls(), 1, {1, 1, 1});
    btTriangleInfoMap expected;
    btBvhTriangleMeshShape reference(&a.arrays, false, true);
    btGenerateInternalEdgeInfo(&reference, &expected);
    btBvhTriangleMeshShape shape(&a.arrays, false, true);
    btTriangleInfoMap probe;
    EXPECT_FALSE(engine::GenerateInternalEdgeInfoByGrid(shape, probe));
    EXPECT_EQ(shape.getTriangleInfoMap(), nullptr);
    btTriangleInfoMap actual;
    engine::GenerateInternalEdgeInfo(shape, actual);
    ExpectSameTable(expected, actual);
}

// ---- contacts passed over before Bullet's edge adjustment

struct ContactFilterCase {
    const char* name;
    std::function<CollisionMesh()> make;
    Vector3 offset;  ///< where the mesh lies: far out, float rounding is coarser
};
void PrintTo(const ContactFilterCase& c, std::ostream* os) {
    *os << c.name;
}
class ContactFilter : public ::testing::TestWithParam<ContactFilterCase> {};

// Points all over every triangle, on it and a little above and below, with normals leaning every
// way: wherever the filter says a point is far from the edges, Bullet's adjustment must leave it
// exactly as it was. The case only counts if Bullet does move some points and the filter does
// pass over some.
TEST_P(ContactFilter, PassesOverOnlyPointsBulletLeavesAlone) {
    const ContactFilterCase& c = GetParam();
    CollisionMesh mesh = c.make();
    for (Vector3& v : mesh.vertices) v += c.offset;
    Arrays a(mesh, 1, {1, 1, 1});
    btBvhTriangleMeshShape shape(&a.arrays, true, true);
    btTriangleInfoMap map;
    btGenerateInternalEdgeInfo(&shape, &map);
    btCollisionObject road;
    road.setCollisionShape(&shape);
    btSphereShape ball(0.4f);
    btCollisionObject other;
    other.setCollisionShape(&ball);
    const btCollisionObjectWrapper otherWrap(nullptr, &ball, &other, other.getWorldTransform(), -1, -1);

    const btVector3 normals[] = {{0, 1, 0}, {0.3f, 0.95f, 0}, {-0.3f, 0.95f, 0.1f}, {0, 0.9f, -0.44f}, {0.7f, 0.7f, 0.1f}};
    int moved = 0, passed = 0;
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) {
            const Vector3& p = mesh.vertices[mesh.triangles[static_cast<std::size_t>(3 * t + k)]];
            v[k] = btVector3(p.x, p.y, p.z);
        }
        btTriangleShape triangle(v[0], v[1], v[2]);
        const btCollisionObjectWrapper triWrap(nullptr, &triangle, &road, road.getWorldTransform(), 0, t);
        btVector3 up;
        triangle.calcNormal(up);
        constexpr int kSteps = 12;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; i + j <= kSteps; ++j)
                for (const float lift : {-0.02f, 0.0f, 0.03f})
                    for (const btVector3& n : normals) {
                        const float wa = static_cast<float>(i) / kSteps, wb = static_cast<float>(j) / kSteps;
                        const btVector3 onB = v[0] * (1 - wa - wb) + v[1] * wa + v[2] * wb + up * lift;
                        const btVector3 normal = n.normalized();
                        btManifoldPoint cp(onB + normal * 0.01f, onB, normal, -0.01f);
                        cp.m_localPointA = cp.m_positionWorldOnA;
                        cp.m_localPointB = onB;
                        btManifoldPoint adjusted = cp;
                        btAdjustInternalEdgeContacts(adjusted, &triWrap, &otherWrap, 0, t);
                        const bool changed = !(adjusted.m_normalWorldOnB == cp.m_normalWorldOnB) ||
                                             !(adjusted.m_positionWorldOnB == cp.m_positionWorldOnB) ||
                                             !(adjusted.m_localPointB == cp.m_localPointB);
                        const bool far = engine::ContactFarFromEdges(cp, triangle, map);
                        moved += changed;
                        passed += far;
                        ASSERT_FALSE(far && changed) << "triangle " << t << " at (" << wa << ", " << wb << ") lift " << lift;
                    }
    }
    EXPECT_GT(moved, 0) << "Bullet moved no point: the mesh has no edge worth the test";
    EXPECT_GT(passed, 0) << "the filter passed over nothing";
}

INSTANTIATE_TEST_SUITE_P(Meshes, ContactFilter,
                         ::testing::Values(ContactFilterCase{"ConvexRidge", [] { return Fold(-1.0f); }, {0, 0, 0}},
                                           ContactFilterCase{"ConcaveValley", [] { return Fold(1.0f); }, {0, 0, 0}},
                                           ContactFilterCase{"RoadWithWalls", RoadWithWalls, {0, 0, 0}},
                                           ContactFilterCase{"RoadFarOut", RoadWithWalls, {2500, 40, -3000}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

