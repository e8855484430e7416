/*
 * Runs rigid bodies through small scenes and checks the numbers that come out. Tests build objects
 * with the fixture's helpers, advance the world by whole fixed steps, then compare transforms,
 * velocities, mass data or ray hits with values worked out by hand. Changes made between steps,
 * such as forces or edited transforms, are judged by what the next step makes of them, so the
 * order of edit, step and check matters. Tables of named cases cover one rule under several
 * inputs, and single tests cover sleeping, teleporting, pooling and colliders that change their
 * body.
 */
#include <cmath>

#include "PhysicsTestSupport.h"
#include "platform/math/Mathf.h"

using namespace physics_test;

namespace {

// Expected values are worked out from this step length, so they hold only while Steps() advances
// the world by the same time.
constexpr float kDt = 0.02f;

// ---- free fall

struct FallCase {
    const char* name;
    float seconds;
    Vector3 gravity;
    // When false, the gravity vector is still set on the world, but the test expects no movement
    // at all.
    bool useGravity;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

class FreeFall : public PhysicsFixture, public ::testing::WithParamInterface<FallCase> {};

// The step integrates velocity before position (semi-implicit Euler), so after n steps the drop is
// g·dt²·n(n+1)/2: the analytic g·t²/2 plus g·dt·t/2, which is the tolerance against it.
TEST_P(FreeFall, FollowsHalfGTSquared) {
    const FallCase& c = GetParam();
    Physics::SetGravity(c.gravity);
    Rigidbody* rb = DynamicSphere("Ball", {0, 100, 0}, 0.5f);
    rb->SetUseGravity(c.useGravity);
    const int n = StepsFor(c.seconds);
    Steps(n);
    const Vector3 g = c.useGravity ? c.gravity : Vector3(0);
    // Time comes from the whole number of steps run, not from c.seconds, so rounding in StepsFor
    // cannot shift the expected values.
    const float t = static_cast<float>(n) * kDt;
    const Vector3 moved = rb->transform().position() - Vector3(0, 100, 0);
    const Vector3 analytic = 0.5f * g * t * t;
    for (int axis = 0; axis < 3; ++axis) {
        // With 25 steps at 9.81 the analytic drop is 1.226 m and the stepped one 1.275 m; the
        // allowance of 0.049 m plus 1 mm just covers that gap.
        EXPECT_NEAR(moved[axis], analytic[axis], std::abs(g[axis]) * kDt * t * 0.5f + 1e-3f) << "axis " << axis;
        // This is the strict check. Integrating position before velocity would sum n(n-1)/2
        // instead, giving 1.177 m for 25 steps: the analytic check above would still accept that,
        // this one would not.
        EXPECT_NEAR(moved[axis], g[axis] * kDt * kDt * static_cast<float>(n * (n + 1)) * 0.5f, 2e-3f) << "axis " << axis;
        EXPECT_NEAR(rb->velocity()[axis], g[axis] * t, 1e-3f) << "axis " << axis;
    }
}

// GoogleTest builds test names from the last argument, so case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, FreeFall,
                         ::testing::Values(FallCase{"HalfSecond", 0.5f, {0, -9.81f, 0}, true},
                                           FallCase{"TwoSeconds", 2.0f, {0, -9.81f, 0}, true},
                                           FallCase{"MoonGravity", 1.0f, {0, -1.62f, 0}, true},
                                           FallCase{"SidewaysGravity", 1.0f, {3.0f, -9.81f, 2.0f}, true},
                                           FallCase{"GravityOff", 1.0f, {0, -9.81f, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- force modes

struct ForceCase {
    const char* name;
    ForceMode mode;
    // Selects AddTorque over AddForce, and with it which of the two velocities should change and
    // which should stay at zero.
    bool angular;
    Vector3 amount;
    float mass;
    Vector3 expected;  // velocity (or angular velocity) change over one step
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

// Principal moments of the test body (a set tensor, so the expectation does not depend on shape).
const Vector3 kInertia{2.0f, 4.0f, 5.0f};

TEST_P(ForceModes, ChangeVelocityAsTheModeSays) {
    const ForceCase& c = GetParam();
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = DynamicBox("Box", {0, 0, 0}, {1, 1, 1}, c.mass);
    // Angular drag would take a share of the spin within the measured step, and the torque cases
    // expect the full change.
    rb->SetAngularDrag(0);
    // The three moments differ, so dividing by the wrong axis's moment shows up. With the identity
    // rotation below, the principal axes are the body's own: TorqueForce gives (10, 20, -25) ·
    // 0.02 / (2, 4, 5) = (0.1, 0.1, -0.1).
    rb->SetInertiaTensor(kInertia);
    rb->SetInertiaTensorRotation(kIdentityRotation);
    Steps(1);  // enters the world at rest
    if (c.angular)
        rb->AddTorque(c.amount, c.mode);
    else
        rb->AddForce(c.amount, c.mode);
    EXPECT_EQ(rb->velocity(), Vector3(0)) << "pending until the step";
    Steps(1);
    const Vector3 got = c.angular ? rb->angularVelocity() : rb->velocity();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], c.expected[axis], 1e-4f) << "axis " << axis;
    // A force applied without a position must not turn the body, and a pure torque must not move
    // it, so the other velocity has to stay at zero.
    const Vector3 untouched = c.angular ? rb->velocity() : rb->angularVelocity();
    EXPECT_LT(glm::length(untouched), 1e-5f);
}

// Force scales by the step and divides by mass or inertia, Acceleration only scales by the step,
// Impulse only divides, and VelocityChange does neither. For a 4 kg body, 100 N gives 100 · 0.02 /
// 4 = 0.5 m/s, while an impulse of 8 gives 2 m/s.
INSTANTIATE_TEST_SUITE_P(
    Table, ForceModes,
    ::testing::Values(
        ForceCase{"Force", ForceMode::Force, false, {100, 0, -50}, 4.0f, Vector3(100, 0, -50) * kDt / 4.0f},
        ForceCase{"Acceleration", ForceMode::Acceleration, false, {0, 10, 0}, 4.0f, Vector3(0, 10, 0) * kDt},
        ForceCase{"Impulse", ForceMode::Impulse, false, {8, 0, 2}, 4.0f, Vector3(2, 0, 0.5f)},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, false, {1, 2, 3}, 4.0f, Vector3(1, 2, 3)},
        ForceCase{"TorqueForce", ForceMode::Force, true, {10, 20, -25}, 4.0f, Vector3(10, 20, -25) * kDt / kInertia},
        ForceCase{"TorqueAcceleration", ForceMode::Acceleration, true, {0, 30, 0}, 4.0f, Vector3(0, 30, 0) * kDt},
        ForceCase{"TorqueImpulse", ForceMode::Impulse, true, {4, 0, 10}, 4.0f, Vector3(4, 0, 10) / kInertia},
        ForceCase{"TorqueVelocityChange", ForceMode::VelocityChange, true, {0.5f, -1, 2}, 4.0f, Vector3(0.5f, -1, 2)},
        ForceCase{"HeavyBodyForce", ForceMode::Force, false, {0, 0, 5000}, 1000.0f, Vector3(0, 0, 5000) * kDt / 1000.0f}),
    [](const auto& info) { return std::string(info.param.name); });

using Body = PhysicsFixture;

// Mixes three modes before one step. On x the force adds 10 · 0.02 / 2 = 0.1 to the velocity
// change of 1, and on z the impulse gives 4 / 2 = 2.
TEST_F(Body, ForcesGatheredInOneStepAddUp) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = DynamicSphere("Ball", {0, 0, 0}, 0.5f, 2.0f);
    rb->AddForce({10, 0, 0});
    rb->AddForce({0, 0, 4}, ForceMode::Impulse);
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 10 * kDt / 2 + 1, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-5f);
    // No force is added before this second step, so a sum that was not cleared would raise x from
    // 1.1 to 2.2.
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 10 * kDt / 2 + 1, 1e-5f) << "forces last one step only";
}

TEST_F(Body, ForceAtPositionAlsoTurns) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = DynamicBox("Box", {0, 0, 0}, {1, 1, 1}, 2.0f);
    rb->SetAngularDrag(0);
    rb->SetInertiaTensor(kInertia);
    rb->SetInertiaTensorRotation(kIdentityRotation);
    Steps(1);
    // 10 N along +z at one metre along +x: torque (1,0,0) × (0,0,10) = (0,−10,0).
    rb->AddForceAtPosition({0, 0, 10}, {1, 0, 0});
    // The box is centred on the origin, so the world point (1, 0, 0) is also the lever arm. The
    // spin about y becomes -10 · 0.02 / 4 = -0.05 rad/s.
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 10 * kDt / 2, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().y, -10 * kDt / kInertia.y, 1e-5f);
}

// The body stands away from the origin and its centre of mass is moved off the box's middle, so
// mixing up local and world points, or using the old centre, would leave a lever arm and make it
// spin.
TEST_F(Body, ForceAtTheCentreOfMassTurnsNothingWhereverItIsSet) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = DynamicBox("Box", {3, 0, 0}, {2, 1, 4}, 5.0f);
    rb->SetAngularDrag(0);
    Steps(1);
    for (const Vector3 com : {Vector3(0, -0.4f, 0.5f), Vector3(0.3f, 0.2f, -1.0f)}) {
        rb->SetCenterOfMass(com);
        // Clears the spin so that each pass measures its own force alone. The linear velocity is
        // kept, so the second pass runs on a moving body.
        rb->SetAngularVelocity(Vector3(0));
        rb->AddForceAtPosition({0, 0, 50}, rb->transform().TransformPoint(com));
        Steps(1);
        EXPECT_LT(glm::length(rb->angularVelocity()), 1e-5f);
        // Read after the step, so the world centre must have followed both the new local value and
        // the transform's movement.
        EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - rb->transform().TransformPoint(com)), 0.0f, 1e-4f);
    }
}

TEST_F(Body, DragSlowsByItsRatePerStep) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = DynamicSphere("Ball", {0, 0, 0}, 0.5f);
    rb->SetDrag(0.5f);
    rb->SetVelocity({10, 0, 0});
    Steps(50);
    // Each step keeps 1 - 0.5 · 0.02 = 0.99 of the speed, so 50 steps leave about 6.05 m/s.
    // Continuous decay would give 6.065, which the tolerance rejects.
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f - 0.5f * kDt, 50.0f), 1e-3f);
}

struct DragCase {
    const char* name;
    float drag;      // 1/s
    bool angular;    // spin about y instead of moving along x
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class DragRates : public PhysicsFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragRates, KeepOneMinusDragTimesStepEachStep) {
    const DragCase& c = GetParam();
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = DynamicSphere("Ball", {0, 0, 0}, 0.5f);
    // Only the drag under test is set and the other is zeroed, so a mix-up between the two leaves
    // the speed unchanged and fails.
    rb->SetDrag(c.angular ? 0.0f : c.drag);
    rb->SetAngularDrag(c.angular ? c.drag : 0.0f);
    if (c.angular)
        rb->SetAngularVelocity({0, 3, 0});
    else
        rb->SetVelocity({10, 0, 0});
    constexpr int kSteps = 5;
    Steps(kSteps);
    const float start = c.angular ? 3.0f : 10.0f;
    // The factor stops at zero: a drag of 60 gives 1 - 1.2 = -0.2, which must halt the spin rather
    // than reverse it. A drag of 30 keeps 0.4 per step, so 3 rad/s falls to about 0.031 after five
    // steps.
    const float expected = start * std::pow(std::max(0.0f, 1.0f - c.drag * kDt), static_cast<float>(kSteps));
    const float got = c.angular ? rb->angularVelocity().y : rb->velocity().x;
    // The tolerance scales with the starting speed: 0.01 for the linear cases and 0.003 for the
    // angular ones.
    EXPECT_NEAR(got, expected, 1e-3f * start);
}

// High drags too: a car's yaw damping of 15–30/s must still let it turn.
INSTANTIATE_TEST_SUITE_P(Table, DragRates,
                         ::testing::Values(DragCase{"Linear_Light", 0.5f, false}, DragCase{"Linear_Heavy", 20, false},
                                           DragCase{"Angular_Car", 10, true}, DragCase{"Angular_Stiff", 15, true},
                                           DragCase{"Angular_VeryStiff", 30, true}, DragCase{"Angular_StopsAtOnce", 60, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Body, AutomaticMassFrameComesFromTheColliders) {
    // Two equal 1 m cubes side by side on x: the centre is between them, and about y the tensor
    // is two cubes' own m/6 plus m/2 · 0.5² each for the offset.
    GameObject* root = Make("Pair", {0, 0, 0});
    GameObject* left = GameObject::Create("L", &root->transform());
    left->transform().SetLocalPosition({-0.5f, 0, 0});
    left->AddComponent<BoxCollider>(Vector3(1, 1, 1));
    GameObject* right = GameObject::Create("R", &root->transform());
    right->transform().SetLocalPosition({0.5f, 0, 0});
    right->AddComponent<BoxCollider>(Vector3(1, 1, 1));
    // If this trigger had weight, the three equal cubes would put the centre at (-0.5 + 0.5 + 1) /
    // 3 = 0.33 on x instead of 0.
    GameObject* far = GameObject::Create("Far", &root->transform());
    far->transform().SetLocalPosition({1.0f, 0, 0});
    far->AddComponent<BoxCollider>(Vector3(1, 1, 1))->SetIsTrigger(true);  // triggers weigh nothing
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(6.0f);
    Steps(1);
    EXPECT_NEAR(glm::length(rb->centerOfMass()), 0.0f, 1e-5f);
    const Vector3 moments = rb->inertiaTensor();
    // Sorted because the test fixes the three principal values but not which axis each is reported
    // on.
    std::vector<float> sorted{moments.x, moments.y, moments.z};
    std::sort(sorted.begin(), sorted.end());
    // x: 2·(3/6) = 1; y and z: 2·(3/6 + 3·0.25) = 2.5
    EXPECT_NEAR(sorted[0], 1.0f, 1e-3f);
    EXPECT_NEAR(sorted[1], 2.5f, 1e-3f);
    EXPECT_NEAR(sorted[2], 2.5f, 1e-3f);

    // No mass property is set by hand on this body, so the next step has to work the centre out
    // again from the colliders still active.
    right->SetActive(false);  // one cube left: the centre moves onto it
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().x, -0.5f, 1e-4f);
}

TEST_F(Body, KinematicIgnoresForcesAndPushesWhenMoved) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* pusher = DynamicBox("Pusher", {0, 0, 0}, {1, 1, 1});
    pusher->SetIsKinematic(true);
    // The pusher's face is at x = 0.5 and the ball's near side at 0.7, so moves of 0.1 a step
    // close the gap after two and push from the third.
    Rigidbody* ball = DynamicSphere("Ball", {1.2f, 0, 0}, 0.5f);
    pusher->AddForce({1000, 0, 0});
    Steps(1);
    EXPECT_EQ(pusher->transform().position(), Vector3(0));
    for (int i = 0; i < 25; ++i) {
        // A move of 0.1 m per 0.02 s step amounts to 5 m/s. The contact has to pass this motion on
        // to the ball even though it was made by writing the transform.
        pusher->transform().Translate({0.1f, 0, 0}, Space::World);
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.5f, 1e-4f) << "nothing moves a kinematic body but its transform";
    // The pusher's face ends at x = 3.0, so a ball just touching it has its centre at 3.5; the
    // limit leaves room for some overlap.
    EXPECT_GT(ball->transform().position().x, 2.9f) << "the ball was pushed ahead";
    EXPECT_GT(ball->velocity().x, 1.0f);
}

TEST_F(Body, MovingTheTransformTeleportsAndKeepsVelocity) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = DynamicSphere("Ball", {0, 0, 0}, 0.5f);
    rb->SetVelocity({1, 0, 0});
    Steps(10);
    rb->transform().SetPosition({50, 5, 0});
    Steps(1);
    // The step takes up the new position first and then moves 1 · 0.02 m from there. The 0.2 m
    // covered before the teleport must not reappear.
    EXPECT_NEAR(rb->transform().position().x, 50 + kDt, 1e-4f);
    EXPECT_NEAR(rb->transform().position().y, 5, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
}

// The collider sits on a child of the body's object, so editing the child's local position has to
// move the shape relative to the body.
TEST_F(Body, MovingAPartMovesItOnTheBody) {
    GameObject* root = Make("Cart", {0, 0, 0});
    GameObject* part = GameObject::Create("Part", &root->transform());
    part->AddComponent<BoxCollider>(Vector3(1, 1, 1));
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(1);
    part->transform().SetLocalPosition({0, 0, 4});
    Steps(1);
    auto hit = Physics::Raycast({0, 10, 4}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Part");
    // A shape left at its old place would still be hit here, so this shows the part was moved and
    // not added a second time.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
}

enum class SupportLoss { Moved, Disabled, Shrunk };
struct SupportCase {
    const char* name;
    SupportLoss how;
};
void PrintTo(const SupportCase& c, std::ostream* os) { *os << c.name; }
class LosingSupport : public PhysicsFixture, public ::testing::WithParamInterface<SupportCase> {};

TEST_P(LosingSupport, WakesTheBodyAsleepOnIt) {
    GameObject* floor = StaticBox("Prop", {0, -0.5f, 0}, {4, 1, 4});
    // The crate covers x from 1 to 2 while the floor ends at 2. Shrinking to a quarter pulls that
    // edge in to 0.5, which leaves nothing under the crate.
    Rigidbody* crate = DynamicBox("Crate", {1.5f, 0.5f, 0}, {1, 1, 1});  // near the floor's edge
    Steps(StepsFor(4));
    ASSERT_TRUE(crate->IsSleeping());
    switch (GetParam().how) {
        case SupportLoss::Moved: floor->transform().SetPosition({10, -0.5f, 0}); break;  // a pooled prop moved away
        case SupportLoss::Disabled: floor->GetComponent<BoxCollider>()->SetEnabled(false); break;  // an exploded prop
        case SupportLoss::Shrunk: floor->transform().SetLocalScale({0.25f, 1, 0.25f}); break;  // a prop shrinking away
    }
    Steps(StepsFor(0.5f));
    // The crate rested at 0.5, so it must fall more than a metre. Free fall at 9.81 covers about
    // 1.2 m in half a second, while a crate still asleep would hang where it was.
    EXPECT_LT(crate->transform().position().y, -0.5f);
}

INSTANTIATE_TEST_SUITE_P(Table, LosingSupport,
                         ::testing::Values(SupportCase{"Moved", SupportLoss::Moved}, SupportCase{"Disabled", SupportLoss::Disabled},
                                           SupportCase{"Shrunk", SupportLoss::Shrunk}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Body, StaticBoxGrowingUnderASleepingBodyLiftsIt) {
    GameObject* floor = StaticBox("Prop", {0, -0.5f, 0}, {4, 1, 4});
    Rigidbody* crate = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Steps(StepsFor(4));
    ASSERT_TRUE(crate->IsSleeping());
    for (int i = 1; i <= 10; ++i) {  // grows to three times its height, a little every step
        // Scaling works about the floor's centre at y = -0.5, so the top rises 0.1 m per step and
        // at a height of 3 reaches -0.5 + 1.5 = 1.0.
        floor->transform().SetLocalScale({1, 1 + 0.2f * static_cast<float>(i), 1});
        Steps(1);
    }
    Steps(StepsFor(0.5f));
    // Resting on the new top puts the crate's centre at 1.5, and 1.3 allows for settling. Left
    // asleep it would still be at 0.5, inside the floor.
    EXPECT_GT(crate->transform().position().y, 1.3f) << "the floor's top is at 1.0 now";
}

// A coin spins in place; a body resting against it must still be let to sleep.
TEST_F(Body, StaticSphereTurningAboutItsCentreLeavesABodyOnItAsleep) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* coin = Make("Coin", {1, 0.5f, 0});
    coin->AddComponent<SphereCollider>(0.5f);
    Rigidbody* crate = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});  // touching the sphere's side
    Steps(StepsFor(4));
    ASSERT_TRUE(crate->IsSleeping());
    for (int i = 0; i < StepsFor(1); ++i) {
        // Turning a sphere about its centre leaves its surface where it was, so a changed rotation
        // alone must not wake what touches it.
        coin->transform().SetRotation(engine::Quat::Euler(0, 7.0f * static_cast<float>(i), 0));
        Steps(1);
        ASSERT_TRUE(crate->IsSleeping()) << "step " << i;
    }
    coin->transform().SetPosition({1, 0.5f, 0.3f});  // moved: the crate has to notice
    // One step has to be enough for the moved collider to wake its neighbour.
    Steps(1);
    EXPECT_FALSE(crate->IsSleeping());
}

TEST_F(Body, ScalingTheObjectScalesItsColliders) {
    Rigidbody* rb = DynamicSphere("Ball", {0, 0, 0}, 0.5f);
    // Kinematic, so gravity cannot move the ball away from the ray between the steps.
    rb->SetIsKinematic(true);
    Steps(1);
    rb->transform().SetLocalScale(Vector3(3));
    Steps(1);
    auto hit = Physics::Raycast({-10, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    // The radius grows from 0.5 to 1.5, so a ray coming from -x meets the surface at -1.5.
    EXPECT_NEAR(hit->point.x, -1.5f, 1e-3f);
}

TEST_F(Body, RestingBodySleepsAndAForceWakesIt) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* rb = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Steps(StepsFor(4));
    ASSERT_TRUE(rb->IsSleeping());
    // The push asks for 5 m/s, or 0.5 m over the five steps without friction; the 0.2 m limit
    // below leaves room for what the ground takes away.
    rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    Steps(5);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(rb->transform().position().z, 0.2f);
}

TEST_F(Body, DrivenBodyNeverFallsAsleep) {
    StaticBox("Ground", {0, -0.5f, 0}, {200, 1, 200});
    Rigidbody* rb = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    // A push too small to move it against friction, every step: the body stays awake.
    for (int i = 0; i < StepsFor(5); ++i) {
        // The push is repeated for five seconds, longer than the four after which other tests here
        // find an undriven crate asleep.
        rb->AddForce({0.5f, 0, 0});
        Steps(1);
        ASSERT_FALSE(rb->IsSleeping()) << "step " << i;
    }
}

// ---- pooled objects

TEST_F(Body, PooledBodyReactivatedBehavesLikeNew) {
    StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50});
    auto* trigger = StaticBox("Zone", {10, 2, 0}, {4, 4, 4});
    trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = trigger->AddComponent<ContactLog>();

    Rigidbody* pooled = DynamicSphere("Pooled", {10, 3, 0}, 0.5f);
    // Ten steps carry the ball to about (10.8, 4.0). With its radius of 0.5 it still overlaps the
    // zone, which ends at x = 12 and y = 4, so the exit below can only come from switching it off.
    pooled->SetVelocity({4, 6, 0});
    Steps(10);
    ASSERT_EQ(zoneLog->Count("TriggerEnter"), 1);
    pooled->AddForce({500, 0, 0});  // pending when it goes back to the pool: must be forgotten
    pooled->gameObject().SetActive(false);
    // Checked with no step in between, so deactivation itself has to report the exit.
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1) << "the zone hears it leave";
    Steps(10);

    // Only the position is reset by hand. The old velocity and the pending force have to be gone
    // without help, or the ball would drift away from the fresh one.
    pooled->transform().SetPosition({10, 3, 0});
    pooled->gameObject().SetActive(true);
    // Starts at the same height 20 m away, outside the zone but over the same ground. The 1.2 s
    // compared include the landing, since the 2.5 m fall takes about 0.7 s.
    Rigidbody* fresh = DynamicSphere("Fresh", {-10, 3, 0}, 0.5f);
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        // Taking off each ball's own starting x leaves paths that should match step by step.
        const Vector3 a = pooled->transform().position() - Vector3(10, 0, 0);
        const Vector3 b = fresh->transform().position() - Vector3(-10, 0, 0);
        ASSERT_NEAR(glm::length(a - b), 0.0f, 1e-4f) << "step " << i;
        ASSERT_NEAR(glm::length(pooled->velocity() - fresh->velocity()), 0.0f, 1e-4f) << "step " << i;
    }
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 2) << "a new visit is a new enter";
}

}  // namespace

namespace {

// A static collider that moves every step, and then comes to have a body above it: it joins the
// body and falls with it, however the body came to be there.
enum class BodyArrives { AddedToTheParent, ParentBodySwitchedOn, MovedUnderABody, BodyAddedToTheGrandparent };
struct ArrivalCase {
    const char* name;
    BodyArrives how;
};
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }
class GainingABody : public PhysicsFixture, public ::testing::WithParamInterface<ArrivalCase> {};

// Moves a collider with no body for several steps, then gives it one in the way the case names.
// Both the attached body and the fall are checked, since a collider could report its body yet stay
// where it was.
TEST_P(GainingABody, AMovingStaticColliderJoinsTheBodyAboveIt) {
    GameObject* grandparent = Make("Grandparent", {0, 10, 0});
    GameObject* parent = GameObject::Create("Parent", &grandparent->transform());
    GameObject* part = GameObject::Create("Part", &parent->transform());
    auto* box = part->AddComponent<BoxCollider>(Vector3(1, 1, 1));
    GameObject* carrier = Make("Carrier", {20, 10, 0});
    carrier->AddComponent<Rigidbody>();
    Rigidbody* dormant = nullptr;
    if (GetParam().how == BodyArrives::ParentBodySwitchedOn) {
        dormant = parent->AddComponent<Rigidbody>();
        // Switched off before the first step, so the loop below must find the collider without a
        // body although a Rigidbody component sits on its parent.
        dormant->SetEnabled(false);
    }
    // Moved every step, so every step asks whether it has a body above it now.
    for (int i = 0; i < 5; ++i) {
        part->transform().SetLocalPosition({0, 0, 0.1f * static_cast<float>(i)});
        Steps(1);
        ASSERT_EQ(box->attachedRigidbody(), nullptr) << "step " << i;
    }
    Rigidbody* expected = nullptr;
    switch (GetParam().how) {
        case BodyArrives::AddedToTheParent: expected = parent->AddComponent<Rigidbody>(); break;
        case BodyArrives::ParentBodySwitchedOn:
            dormant->SetEnabled(true);
            expected = dormant;
            break;
        case BodyArrives::MovedUnderABody:
            part->transform().SetParent(&carrier->transform(), false);
            expected = carrier->GetComponent<Rigidbody>();
            break;
        case BodyArrives::BodyAddedToTheGrandparent: expected = grandparent->AddComponent<Rigidbody>(); break;
    }
    // Moves the part once more after the change, as in the loop, so this step too has to look for
    // a body above it. Setting the local position also gives the part the same place under its
    // parent in all four cases.
    part->transform().SetLocalPosition({0, 0, 1});
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), expected);
    const float before = part->transform().position().y;
    Steps(StepsFor(0.5f));
    // The scene has no ground, so the part keeps falling with its body: about 1.2 m from rest in
    // half a second at 9.81. A collider still treated as static would not move at all.
    EXPECT_LT(part->transform().position().y, before - 0.5f) << "it falls with its body";
}

INSTANTIATE_TEST_SUITE_P(Arrivals, GainingABody,
                         ::testing::Values(ArrivalCase{"AddedToTheParent", BodyArrives::AddedToTheParent},
                                           ArrivalCase{"ParentBodySwitchedOn", BodyArrives::ParentBodySwitchedOn},
                                           ArrivalCase{"MovedUnderABody", BodyArrives::MovedUnderABody},
                                           ArrivalCase{"BodyAddedToTheGrandparent", BodyArrives::BodyAddedToTheGrandparent}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
