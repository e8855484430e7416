/*
 * Checks rotation directions, parent and child poses, lookup by path and change tracking on
 * transforms. Each test creates its objects, moves them and reads world values back at once, with
 * no frame stepped in between, so derived poses must be current on every read.
 */
#include "platform/math/Mathf.h"
#include "support/EngineWorldFixture.h"

using namespace engine;

namespace {

using TransformTest = testing_support::EngineWorldFixture;

// Compares each component on its own with an absolute tolerance, which absorbs the rounding left
// by rotations.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, PositiveYawTurnsForwardTowardsRight) {
    Transform& t = GameObject::Create("T")->transform();
    t.SetRotation(Quat::Euler(0, 90, 0));
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.right(), {0, 0, -1});
    ExpectNear(t.up(), {0, 1, 0});
}

TEST_F(TransformTest, ChildFollowsParentPoseAndScale) {
    Transform& p = GameObject::Create("P")->transform();
    Transform& c = GameObject::Create("C", &p)->transform();
    c.SetLocalPosition({0, 0, 2});
    p.SetPosition({10, 0, 0});
    p.SetRotation(Quat::Euler(0, 90, 0));
    p.SetLocalScale({2, 2, 2});
    // The local offset (0, 0, 2) doubles to (0, 0, 4), the 90 degree yaw turns it to (4, 0, 0),
    // and the parent's position brings it to 14.
    ExpectNear(c.position(), {14, 0, 0});
    ExpectNear(c.lossyScale(), {2, 2, 2});
    ExpectNear(p.InverseTransformPoint(c.position()), {0, 0, 2});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseByDefault) {
    Transform& p = GameObject::Create("P")->transform();
    p.SetPosition({5, 0, 0});
    p.SetRotation(Quat::Euler(0, 45, 0));
    Transform& c = GameObject::Create("C")->transform();
    c.SetPosition({1, 2, 3});
    c.SetParent(&p);
    ExpectNear(c.position(), {1, 2, 3});
    // Passing false keeps the local pose instead of the world pose. With no parent left, the two
    // are the same.
    c.SetParent(nullptr, false);
    ExpectNear(c.position(), c.localPosition());
}

TEST_F(TransformTest, RotateAroundAndLookAt) {
    Transform& t = GameObject::Create("T")->transform();
    t.SetPosition({1, 0, 0});
    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(t.position(), {0, 0, -1});
    // From (0, 0, -1) the target lies 6 units along +z, so forward becomes (0, 0, 1).
    t.LookAt(Vector3(0, 0, 5));
    ExpectNear(t.forward(), {0, 0, 1});
}

TEST_F(TransformTest, FindWalksNamedPath) {
    Transform& root = GameObject::Create("Car")->transform();
    Transform& body = GameObject::Create("Body", &root)->transform();
    GameObject::Create("Turret", &body);
    ASSERT_NE(root.Find("Body/Turret"), nullptr);
    EXPECT_EQ(root.Find("Body/Turret")->gameObject().name(), "Turret");
    // A bare name matches direct children only; Turret is a grandchild and needs its full path.
    EXPECT_EQ(root.Find("Turret"), nullptr);
}

TEST_F(TransformTest, VersionChangesOnEveryMove) {
    Transform& t = GameObject::Create("T")->transform();
    const auto v0 = t.version();
    t.SetPosition({1, 0, 0});
    EXPECT_GT(t.version(), v0);
}

}  // namespace
