// A mesh collider handed a shape built ahead in steps collides exactly as one that built its
// own, and one handed a shape of another mesh or scale builds its own instead.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "RoadScene.h"
#include "platform/physics/MeshShapeBuild.h"

using namespace physics_test;

namespace {

struct Hit {
    bool found = false;
    Vector3 point{0}, normal{0};
    float distance = 0;
};

/// Straight-down rays over the road's box on a 1.3 m grid, and a slanted ray from each point.
std::vector<Hit> CastGrid(const CollisionMesh& mesh) {
    Vector3 lo = mesh.vertices.front(), hi = lo;
    for (const Vector3& v : mesh.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    std::vector<Hit> hits;
    for (float x = lo.x - 2; x <= hi.x + 2; x += 1.3f)
        for (float z = lo.z - 2; z <= hi.z + 2; z += 1.3f)
            for (const Vector3& dir : {Vector3(0, -1, 0), glm::normalize(Vector3(0.4f, -1, 0.7f))}) {
                Hit h;
                if (auto r = Physics::Raycast({x, hi.y + 10, z}, dir, 100.0f)) {
                    h = {true, r->point, r->normal, r->distance};
                }
                hits.push_back(h);
            }
    return hits;
}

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
};
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

class BuiltAhead : public PhysicsFixture, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(BuiltAhead, CollidesAsTheShapeItWouldHaveBuilt) {
    const AheadCase& c = GetParam();
    const Road road = MakeRoad(c.segments, c.across, c.pieces);

    GameObject* own = SpawnRoad(road);
    const std::vector<Hit> expected = CastGrid(*road.mesh);
    ASSERT_GT(CountFound(expected), 100);
    world->DestroyImmediate(*own);

    // The collider's own copy of the mesh, not the object the shape was built from.
    MeshShapeBuild build(std::make_shared<CollisionMesh>(*road.mesh), Vector3(1.0f), "Ahead");
    int steps = 1;
    while (!build.Step()) {
        EXPECT_FALSE(build.done());
        ++steps;
    }
    EXPECT_EQ(steps, 2);  // the tree, then the edge table
    GameObject* ground = Make("Road", {0, 0, 0});
    ground->AddComponent<MeshCollider>(road.mesh)->UseBuiltShape(build);
    EXPECT_TRUE(SameBits(CastGrid(*road.mesh), expected));
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltAhead,
                         ::testing::Values(AheadCase{"SmallRoad", 40, 4, 1}, AheadCase{"MergedPieces", 300, 6, 5},
                                           AheadCase{"LongRoad", 1000, 10, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MismatchCase {
    const char* name;
    std::function<void(CollisionMesh&)> change;  ///< to the mesh the shape is built from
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
    const std::vector<Hit> expected = CastGrid(*road.mesh);
    ASSERT_GT(CountFound(expected), 10);
    world->DestroyImmediate(*own);

    auto other = std::make_shared<CollisionMesh>(*road.mesh);
    c.change(*other);
    MeshShapeBuild build(other, Vector3(1.0f), "Ahead");
    while (!build.Step()) {
    }
    GameObject* ground = Make("Road", {0, 0, 0});
    ground->transform().SetLocalScale(Vector3(c.objectScale));
    ground->AddComponent<MeshCollider>(road.mesh)->UseBuiltShape(build);
    EXPECT_TRUE(SameBits(CastGrid(*road.mesh), expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuiltAheadForAnother,
    ::testing::Values(MismatchCase{"RaisedByAMetre", [](CollisionMesh& m) { for (Vector3& v : m.vertices) v.y += 1; }, 1},
                      MismatchCase{"OneVertexByAHair",
                                   [](CollisionMesh& m) { m.vertices[m.vertices.size() / 2].y += 1e-4f; }, 1},
                      MismatchCase{"OneTriangleLess", [](CollisionMesh& m) { m.triangles.resize(m.triangles.size() - 3); }, 1},
                      MismatchCase{"ObjectScaled", [](CollisionMesh&) {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
