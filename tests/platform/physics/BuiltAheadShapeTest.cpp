// A mesh collider handed a shape built ahead in steps collides exactly as one that built its
// own, and one handed a shape of another mesh or scale builds its own instead.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "RoadScene.h"
#include "platform/physics/MeshShapeBuild.h"
#include "platform/physics/MeshShapeData.h"

using namespace physics_test;

namespace {

// Result of one ray. A miss keeps these zero defaults, so two misses compare as equal bit for bit
// in SameBits.
struct Hit {
    bool found = false;
    Vector3 point{0}, normal{0};
    float distance = 0;
};

/// Straight-down rays over the road's box on a 1.3 m grid, and a slanted ray from each point.
std::vector<Hit> CastGrid(const CollisionMesh& mesh) {
    // The box is seeded from the first vertex, so the mesh must have at least one. The mesh only
    // lays out the grid; the rays themselves ask the physics world, whatever road stands in it.
    // Two calls with the same mesh therefore cast the same rays in the same order.
    Vector3 lo = mesh.vertices.front(), hi = lo;
    for (const Vector3& v : mesh.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    std::vector<Hit> hits;
    // The grid reaches 2 m past the box on each side, so some rays miss the road and the outline
    // gets compared along with the surface.
    for (float x = lo.x - 2; x <= hi.x + 2; x += 1.3f)
        for (float z = lo.z - 2; z <= hi.z + 2; z += 1.3f)
            for (const Vector3& dir : {Vector3(0, -1, 0), glm::normalize(Vector3(0.4f, -1, 0.7f))}) {
                Hit h;
                // Rays start 10 m above the highest vertex. The slanted one drops about 0.78 m per
                // metre of length, so its 100 m still reach some 78 m down.
                if (auto r = Physics::Raycast({x, hi.y + 10, z}, dir, 100.0f)) {
                    h = {true, r->point, r->normal, r->distance};
                }
                // Misses are stored too, which keeps index i of two lists on the same ray.
                hits.push_back(h);
            }
    return hits;
}

// Points and normals must match in every bit, so even 0 and -0 differ there, while distances are
// compared by value. Nothing is rounded or given a tolerance: a shape with the same triangles in
// another tree order could already give other last digits.
bool SameBits(const std::vector<Hit>& a, const std::vector<Hit>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].found != b[i].found) return false;
        if (std::memcmp(&a[i].point, &b[i].point, sizeof(Vector3)) != 0 ||
            std::memcmp(&a[i].normal, &b[i].normal, sizeof(Vector3)) != 0 || a[i].distance != b[i].distance)
            return false;
    }
    return true;
}

int CountFound(const std::vector<Hit>& hits) {
    int n = 0;
    for (const Hit& h : hits) n += h.found ? 1 : 0;
    return n;
}

struct AheadCase {
    const char* name;
    int segments, across, pieces;
    std::int64_t treeStepBudget;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failure messages then show the case's name instead of its raw bytes.
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

class BuiltAhead : public PhysicsFixture, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(BuiltAhead, CollidesAsTheShapeItWouldHaveBuilt) {
    const AheadCase& c = GetParam();
    const Road road = MakeRoad(c.segments, c.across, c.pieces);

    GameObject* own = SpawnRoad(road);
    const std::vector<Hit> expected = CastGrid(*road.mesh);
    // Without a minimum of real hits, two lists of nothing but misses would pass as equal.
    ASSERT_GT(CountFound(expected), 100);
    // The first road has to be gone before the second cast. If both stood in the same place, the
    // rays could hit the old one and the comparison would prove nothing.
    world->DestroyImmediate(*own);

    // The collider's own copy of the mesh, not the object the shape was built from.
    MeshShapeBuild build(std::make_shared<CollisionMesh>(*road.mesh), Vector3(1.0f), "Ahead", c.treeStepBudget);
    while (!build.Step()) EXPECT_FALSE(build.done());
    GameObject* ground = Make("Road", {0, 0, 0});
    // The shape is handed over right after the collider is added, before any ray or step needs
    // one.
    ground->AddComponent<MeshCollider>(road.mesh)->UseBuiltShape(build);
    EXPECT_TRUE(SameBits(CastGrid(*road.mesh), expected));
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltAhead,
                         ::testing::Values(AheadCase{"SmallRoad", 40, 4, 1, 0}, AheadCase{"MergedPieces", 300, 6, 5, 0},
                                           AheadCase{"LongRoad", 1000, 10, 8, 0},
                                           AheadCase{"LongRoadTreeInSteps", 1000, 10, 8, 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TreeCase {
    const char* name;
    int segments, across, pieces;
    std::int64_t budget;  ///< leaf visits per step
};
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class TreeInSteps : public PhysicsFixture, public ::testing::WithParamInterface<TreeCase> {};

// Node for node and header for header the tree Bullet builds in one go, however it is cut.
TEST_P(TreeInSteps, IsTheTreeBulletBuilds) {
    const TreeCase& c = GetParam();
    const Road road = MakeRoad(c.segments, c.across, c.pieces);
    auto whole = MeshShapeData::Build(road.mesh, Vector3(1.0f), "Whole");
    MeshShapeBuild build(road.mesh, Vector3(1.0f), "Stepped", c.budget);
    // Starts at 1 because the loop counts just the calls that return false, not the last one that
    // finishes. Three unfinished steps and a final one give 4, the least that passes the check
    // below.
    int steps = 1;
    while (!build.Step()) ++steps;
    auto stepped = build.TakeResult();
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(stepped, nullptr);
    EXPECT_GT(steps, 3) << "the tree took several steps";
    // Both shapes are held in locals to the end of the test, since a and b point at trees that
    // belong to them.
    const auto wholeShape = whole->TakeShape();
    const auto steppedShape = stepped->TakeShape();
    btOptimizedBvh* a = static_cast<btBvhTriangleMeshShape&>(*wholeShape).getOptimizedBvh();
    btOptimizedBvh* b = static_cast<btBvhTriangleMeshShape&>(*steppedShape).getOptimizedBvh();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The sizes must agree before the memcmp, which reads as many bytes from b as a holds. A node
    // is six 16-bit bounds and one 32-bit index with no padding, so whole nodes can be compared as
    // bytes.
    ASSERT_EQ(a->getQuantizedNodeArray().size(), b->getQuantizedNodeArray().size());
    EXPECT_EQ(std::memcmp(&a->getQuantizedNodeArray()[0], &b->getQuantizedNodeArray()[0],
                          sizeof(btQuantizedBvhNode) * static_cast<std::size_t>(a->getQuantizedNodeArray().size())),
              0);
    ASSERT_EQ(a->getSubtreeInfoArray().size(), b->getSubtreeInfoArray().size());
    // Field by field: Bullet leaves a subtree header's padding uninitialised.
    for (int i = 0; i < a->getSubtreeInfoArray().size(); ++i) {
        const btBvhSubtreeInfo& x = a->getSubtreeInfoArray()[i];
        const btBvhSubtreeInfo& y = b->getSubtreeInfoArray()[i];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(x.m_quantizedAabbMin[k], y.m_quantizedAabbMin[k]) << "subtree " << i;
            EXPECT_EQ(x.m_quantizedAabbMax[k], y.m_quantizedAabbMax[k]) << "subtree " << i;
        }
        EXPECT_EQ(x.m_rootNodeIndex, y.m_rootNodeIndex) << "subtree " << i;
        EXPECT_EQ(x.m_subtreeSize, y.m_subtreeSize) << "subtree " << i;
    }
    // An empty edge table on both sides would make the loop below pass without comparing anything.
    EXPECT_GT(whole->edges.size(), 0);
    EXPECT_EQ(whole->edges.size(), stepped->edges.size());
    // Entries are compared by position, so the tables must also have been filled in the same
    // order. The loop stops at the shorter one because the size check above reports a difference
    // but does not end the test.
    for (int i = 0; i < whole->edges.size() && i < stepped->edges.size(); ++i) {
        ASSERT_EQ(whole->edges.getKeyAtIndex(i).getUid1(), stepped->edges.getKeyAtIndex(i).getUid1()) << i;
        ASSERT_EQ(std::memcmp(whole->edges.getAtIndex(i), stepped->edges.getAtIndex(i), sizeof(btTriangleInfo)), 0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TreeInSteps,
                         ::testing::Values(TreeCase{"FewTrianglesSmallSteps", 12, 2, 1, 40},
                                           TreeCase{"MergedPiecesTinySteps", 300, 6, 5, 500},
                                           TreeCase{"LongRoadRoadSteps", 1000, 10, 8, 100000}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MismatchCase {
    const char* name;
    std::function<void(CollisionMesh&)> change;  ///< to the mesh the shape is built from
    // Scale of the object that carries the collider. The shape built ahead has scale 1 in each
    // case, so a 2 here is a mismatch even with equal meshes.
    float objectScale;
};
void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }

class BuiltAheadForAnother : public PhysicsFixture, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(BuiltAheadForAnother, IsLeftAndTheColliderBuildsItsOwn) {
    const MismatchCase& c = GetParam();
    const Road road = MakeRoad(60, 4, 2);
    GameObject* own = Make("Road", {0, 0, 0});
    own->transform().SetLocalScale(Vector3(c.objectScale));
    own->AddComponent<MeshCollider>(road.mesh);
    // The grid is laid over the unscaled mesh in the scaled case too. Both casts share it, so it
    // need not fit the scaled road, only hit it often enough.
    const std::vector<Hit> expected = CastGrid(*road.mesh);
    ASSERT_GT(CountFound(expected), 10);
    world->DestroyImmediate(*own);

    // The change goes into a copy, because road.mesh serves both colliders and has to stay as it
    // was when the expected hits were taken.
    auto other = std::make_shared<CollisionMesh>(*road.mesh);
    c.change(*other);
    MeshShapeBuild build(other, Vector3(1.0f), "Ahead");
    while (!build.Step()) {
    }
    GameObject* ground = Make("Road", {0, 0, 0});
    ground->transform().SetLocalScale(Vector3(c.objectScale));
    ground->AddComponent<MeshCollider>(road.mesh)->UseBuiltShape(build);
    // Rays are the only witness of which shape is in use. Had the raised one been taken, each
    // vertical hit would come 1 m sooner and the lists would differ.
    EXPECT_TRUE(SameBits(CastGrid(*road.mesh), expected));
}

// The first two changes keep the numbers of vertices and triangles, so only the coordinates give
// them away. Dropping three indices removes one triangle and leaves the vertices alone. The last
// case alters nothing in the mesh and differs by scale only.
INSTANTIATE_TEST_SUITE_P(
    Table, BuiltAheadForAnother,
    ::testing::Values(MismatchCase{"RaisedByAMetre", [](CollisionMesh& m) { for (Vector3& v : m.vertices) v.y += 1; }, 1},
                      MismatchCase{"OneVertexByAHair",
                                   [](CollisionMesh& m) { m.vertices[m.vertices.size() / 2].y += 1e-4f; }, 1},
                      MismatchCase{"OneTriangleLess", [](CollisionMesh& m) { m.triangles.resize(m.triangles.size() - 3); }, 1},
                      MismatchCase{"ObjectScaled", [](CollisionMesh&) {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
