/*
 * Slides bodies over seamed triangle meshes and puts good, broken and replaced meshes on colliders
 * to check what they collide with. Grid builds the ground for these tests: a strip starting at z =
 * 0, centred on x = 0, with its surface at y = 0. InternalEdges lets a body settle on it, launches
 * it and samples its velocity after each step. The Meshes tests judge a collider by a ray from
 * above, a falling ball or the log.
 */
#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

/// A flat grid of 1 m squares (two triangles each) along +z, `pieces` separate runs of vertices
/// merged into one mesh, as road pieces are.
std::shared_ptr<CollisionMesh> Grid(int length, int width, int pieces) {
    auto mesh = std::make_shared<CollisionMesh>();
    // `pieces` must divide `length`: with 10 and 3, `per` is 3 and the runs reach z = 12. With
    // more pieces than length, `per` is 0 and the loop would not end.
    const int per = length / pieces;
    for (int first = 0; first < length; first += per) {
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        // The end row is included, so neighbouring pieces both hold the row at their seam:
        // Grid(200, 20, 10) has z = 20 twice, at equal positions under different indices.
        for (int i = first; i <= first + per; ++i)
            for (int k = 0; k <= width; ++k)
                mesh->vertices.emplace_back(static_cast<float>(k) - static_cast<float>(width) / 2, 0.0f, static_cast<float>(i));
        const auto row = static_cast<std::uint32_t>(width + 1);
        for (int i = 0; i < per; ++i)
            for (int k = 0; k < width; ++k) {
                const std::uint32_t l0 = base + static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(k);
                const std::uint32_t r0 = l0 + 1, l1 = l0 + row, r1 = l1 + 1;
                // l1 lies one row further along z than l0 and r0 one column further along x, so
                // this winding gives a normal of +y. Reversed, the ground would face down.
                mesh->triangles.insert(mesh->triangles.end(), {l0, l1, r0, r0, l1, r1});
            }
    }
    return mesh;
}

struct EdgeCase {
    const char* name;
    ColliderShape shape;
    int pieces;
    float scale;  // of the ground object
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
// WithParamInterface is mixed in instead of TestWithParam because PhysicsFixture already brings in
// ::testing::Test.
class InternalEdges : public PhysicsFixture, public ::testing::WithParamInterface<EdgeCase> {};

// Without smoothing, a body sliding fast over triangle seams is kicked by the seams' edges: in
// this scene a box flips over and a sphere jumps at 9 m/s.
TEST_P(InternalEdges, FastSlidingBodyIsNotKickedBySeams) {
    const EdgeCase& c = GetParam();
    auto ice = std::make_shared<PhysicMaterial>();
    ice->dynamicFriction = 0;
    GameObject* ground = Make("Ground", {0, 0, 0});
    ground->transform().SetLocalScale(Vector3(c.scale, 1, c.scale));
    ground->AddComponent<MeshCollider>(Grid(200, 20, c.pieces))->SetSharedMaterial(ice);
    Rigidbody* rb = c.shape == ColliderShape::Box ? DynamicBox("Slider", {0.3f, 0.5f, 2}, {1, 1, 1})
                                                  : DynamicSphere("Slider", {0.3f, 0.5f, 2}, 0.5f);
    rb->GetComponent<Collider>()->SetSharedMaterial(ice);
    // Settling comes before the launch and the sampling, so its small movements do not count
    // towards maxVy.
    Steps(10);
    rb->SetVelocity({0, 0, 30});
    // minSpeed starts at the launch speed and so records losses; maxVy takes absolute values and
    // catches drops as well as jumps.
    float maxVy = 0, minSpeed = 30;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        maxVy = std::max(maxVy, std::abs(rb->velocity().y));
        minSpeed = std::min(minSpeed, rb->velocity().z);
    }
    EXPECT_GT(rb->transform().position().z, 80.0f);
    EXPECT_LT(maxVy, 0.5f);
    EXPECT_GT(minSpeed, 29.5f);
    // An up.y of 0.99 allows a tilt of about 8 degrees.
    EXPECT_GT(rb->transform().up().y, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Table, InternalEdges,
                         ::testing::Values(EdgeCase{"Box", ColliderShape::Box, 1, 1.0f},
                                           EdgeCase{"Sphere", ColliderShape::Sphere, 1, 1.0f},
                                           EdgeCase{"BoxOnMergedPieces", ColliderShape::Box, 10, 1.0f},
                                           EdgeCase{"BoxOnScaledMesh", ColliderShape::Box, 1, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

using Meshes = PhysicsFixture;

TEST_F(Meshes, BadIndexIsRefusedAndTheOldMeshKept) {
    GameObject* ground = Make("Ground", {0, 0, 0});
    auto* mc = ground->AddComponent<MeshCollider>(Grid(10, 10, 1));
    auto broken = std::make_shared<CollisionMesh>(*Grid(10, 10, 1));
    // The grid has 11 x 11 = 121 vertices, so index 121 is the first one out of range.
    broken->triangles.back() = static_cast<std::uint32_t>(broken->vertices.size());
    mc->SetSharedMesh(broken);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "index past"));
    EXPECT_NE(mc->sharedMesh(), broken);
    EXPECT_TRUE(Physics::Raycast({0, 5, 5}, {0, -1, 0}));
}

TEST_F(Meshes, ABrokenMeshFromTheStartCollidesWithNothing) {
    auto broken = Grid(10, 10, 1);
    broken->triangles.push_back(0);  // not whole triangles
    Make("Ground", {0, 0, 0})->AddComponent<MeshCollider>(broken);
    EXPECT_FALSE(Physics::Raycast({0, 5, 5}, {0, -1, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MeshCollider on 'Ground'"));
}

TEST_F(Meshes, ReplacingTheMeshMovesTheGround) {
    GameObject* ground = Make("Ground", {0, 0, 0});
    auto* mc = ground->AddComponent<MeshCollider>(Grid(10, 10, 1));
    auto raised = std::make_shared<CollisionMesh>(*Grid(10, 10, 1));
    for (Vector3& v : raised->vertices) v.y = 2;
    mc->SetSharedMesh(raised);
    // No step runs between the swap and this ray, so the query must see the new shape at once; the
    // old one would give y = 0.
    auto hit = Physics::Raycast({0, 5, 5}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-4f);
}

TEST_F(Meshes, UnderABodyItStaysStaticGeometry) {
    GameObject* holder = Make("Holder", {0, 0, 0});
    holder->AddComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* child = GameObject::Create("Ground", &holder->transform());
    child->AddComponent<MeshCollider>(Grid(10, 10, 1));
    Steps(1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "stays static geometry"));
    EXPECT_EQ(child->GetComponent<MeshCollider>()->attachedRigidbody(), nullptr);
    Rigidbody* ball = DynamicSphere("Ball", {0, 2, 5}, 0.5f);
    Steps(StepsFor(1));
    // At rest the ball's centre is one radius above the mesh.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
}

}  // namespace
