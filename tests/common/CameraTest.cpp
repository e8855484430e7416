/*
 * Checks the follow camera, the camera shake and the turbo speed lines by running frames of a
 * small test world. The follow tests build a car, a point ahead of it and a camera, set the
 * camera's public fields, step the world and compare the transform with values worked out here.
 * The smoothing is compared with a separate reference implementation, the turning with a formula.
 * The shake tests work on static fields shared by all shakes, so the order in which those are set
 * and the frames are run matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "common/CameraEffects.h"
#include "common/CameraShake.h"
#include "common/Simple3dCamera.h"
#include "platform/math/Mathf.h"
#include "support/WorldFixture.h"

namespace {

using engine::Vector3;
using OrvaneRumblow::Simple3dCamera;
namespace Vec3 = engine::Vec3;

constexpr float kStep = 0.02f;  // one frame of this length is exactly one fixed step

/// The critically damped step written out from its definition, to check the camera against.
Vector3 ReferenceSmoothDamp(const Vector3& current, const Vector3& goal, Vector3& velocity, float smoothTime, float dt) {
    // The floor keeps the division below away from zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // The polynomial approximates exp(-x) without calling it. With a smooth time of 0.3 and a step
    // of 0.02, omega is 6.67, x is 0.133 and k comes to about 0.875.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 c = current - goal;
    const Vector3 t = (velocity + omega * c) * dt;
    // The velocity goes in and out through the reference, so the caller has to pass the same
    // variable at each step.
    velocity = (velocity - omega * t) * k;
    Vector3 result = goal + (c + t) * k;
    // A positive dot product means the step went past the goal. On one axis, going from 8 towards
    // 10 and landing on 11 gives 2 * 1 > 0, so the result snaps to 10 and the velocity is dropped.
    if (Vec3::Dot(goal - current, result - goal) > 0) {
        result = goal;
        velocity = Vector3(0);
    }
    return result;
}

class CameraTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        car = engine::GameObject::Create("Car");
        // The point is a child of the car, so it moves and turns with it.
        ahead = engine::GameObject::Create("CameraFollowPoint", &car->transform());
        ahead->transform().SetLocalPosition({0, 1, 8});
        camObject = engine::GameObject::Create("Camera");
        // No target is set here; each test connects the ones it needs, and one relies on there
        // being none.
        cam = camObject->AddComponent<Simple3dCamera>();
    }
    void Step(int n = 1) { Frames(n, kStep); }
    engine::GameObject* car = nullptr;
    engine::GameObject* ahead = nullptr;
    engine::GameObject* camObject = nullptr;
    Simple3dCamera* cam = nullptr;
};

struct HeightCase {
    const char* name;
    float offsetY;
    // Switches the minimum height rule, which lifts a camera that would sit less than 3 above the
    // car.
    bool keepAbove;
    // Height above the car, not in the world; the test puts the car at y = 2 and adds that.
    float expectedY;
};
void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

class CameraHeightTest : public CameraTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(CameraHeightTest, CameraNeverSitsLowerThanTheMinimumAboveTheCar) {
    car->transform().SetPosition({4, 2, 0});
    cam->followTarget = car;
    cam->_cameraOffset = {0, GetParam().offsetY, -10};
    cam->_keepCameraAboveTarget = GetParam().keepAbove;
    cam->_smoothTime = 0.0001f;  // settles in one step
    Step(3);
    const Vector3 p = camObject->transform().position();
    EXPECT_NEAR(p.y, 2 + GetParam().expectedY, 1e-3f);
    // The lift may change only the height, so x and z must still follow the car and the offset.
    EXPECT_NEAR(p.x, 4, 1e-3f);
    EXPECT_NEAR(p.z, -10, 1e-3f);
}

// With the rule on, the expected height is the larger of the offset and 3: 10 stays 10, while 2.5,
// 0 and -4 all become 3. With it off, an offset of 0 stays 0.
INSTANTIATE_TEST_SUITE_P(Heights, CameraHeightTest,
                         ::testing::Values(HeightCase{"targetTenBelowKeepsDesired", 10, true, 10},
                                           HeightCase{"targetAtDesiredHeightGoesThreeAbove", 0, true, 3},
                                           HeightCase{"targetJustBelowTheMargin", 2.5f, true, 3},
                                           HeightCase{"ruleOff", 0, false, 0},
                                           HeightCase{"belowTheCarLifted", -4, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, PositionEasesExactlyAsTheCriticallyDampedSpring) {
    car->transform().SetPosition({10, 0, 30});
    car->transform().SetRotation(engine::Quat::Euler(0, 40, 0));
    cam->followTarget = car;
    cam->followTargetInfrontOfCar = ahead;
    cam->_cameraOffset = {1, 6, -11};
    const engine::Transform& t = car->transform();
    // The offset is measured along the car's own axes, so it swings round with the 40 degree turn.
    // Its height of 6 is above the minimum, which keeps the lift out of this test.
    const Vector3 desired = t.position() + t.right() * 1.0f + t.up() * 6.0f + t.forward() * -11.0f;
    Vector3 current = camObject->transform().position(), velocity(0);
    for (int i = 0; i < 40; ++i) {
        // The reference feeds on its own last result, not on the camera's, so small differences
        // would add up over the 40 steps instead of being hidden.
        current = ReferenceSmoothDamp(current, desired, velocity, 0.3f, kStep);
        Step();
        ASSERT_NEAR(Vec3::Distance(camObject->transform().position(), current), 0.0f, 1e-3f) << "step " << i;
        ASSERT_NEAR(Vec3::Distance(cam->velocity(), velocity), 0.0f, 1e-3f) << "step " << i;
    }
    // Guards against both sides agreeing while standing still: after 0.8 s the camera must be near
    // its goal.
    EXPECT_LT(Vec3::Distance(current, desired), 1.0f);
}

TEST_F(CameraTest, UnsetTargetLeavesTheCameraWhereItIs) {
    camObject->transform().SetPosition({3, 4, 5});
    camObject->transform().SetRotation(engine::Quat::Euler(10, 20, 0));
    const auto rotation = camObject->transform().rotation();
    Step(10);
    // Exact comparison is meant here, since without a target nothing may be written to the
    // transform.
    EXPECT_EQ(camObject->transform().position(), Vector3(3, 4, 5));
    EXPECT_EQ(camObject->transform().rotation(), rotation);
}

struct TurnCase {
    const char* name;
    bool useAhead;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class CameraTurnTest : public CameraTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CameraTurnTest, CameraTurnsTowardItsLookTargetByTheAngleRule) {
    // Camera settled at its spot, looking along +x; car and look-at point off to the side.
    cam->_smoothTime = 0.0001f;
    cam->_cameraOffset = {0, 5, -10};
    cam->_rotateSpeed = 40;
    cam->followTarget = car;
    cam->followTargetInfrontOfCar = ahead;
    cam->_useTargetInfrontOfCar = GetParam().useAhead;
    ahead->transform().SetLocalPosition({12, 0, 8});
    // The camera starts where the offset would put it, so its position stays put and only the turn
    // is measured.
    camObject->transform().SetPosition({0, 5, -10});
    camObject->transform().SetRotation(engine::Quat::LookRotation(Vec3::right));
    const Vector3 lookAt = GetParam().useAhead ? ahead->transform().position() : car->transform().position();
    const Vector3 to = lookAt - Vector3(0, 5, -10);
    const float before = Vec3::Angle(Vec3::right, to);
    Step();
    const Vector3 forward = camObject->transform().forward();
    // The turn grows with the angle still to go and comes out in radians. The car itself lies 90
    // degrees off +x, which gives 40 / 180 * 90 * 0.25 * 0.02 = 0.1 rad, about 5.7 degrees for
    // this step.
    const float turnedDegrees = 40.0f / 180.0f * before * 0.25f * kStep * engine::Mathf::Rad2Deg;
    // Measuring the angle left to the target also checks the direction: a turn of the right size
    // to another side would leave more.
    EXPECT_NEAR(Vec3::Angle(forward, to), before - turnedDegrees, 0.02f);
    EXPECT_NEAR(Vec3::Magnitude(forward), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Targets, CameraTurnTest,
                         ::testing::Values(TurnCase{"towardsThePointAhead", true}, TurnCase{"towardsTheCarItself", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The look-at switch isn't set here, so the test relies on the point ahead being the default
// target.
TEST_F(CameraTest, CameraAlreadyLookingAtItsTargetDoesNotTurn) {
    cam->_smoothTime = 0.0001f;
    cam->_cameraOffset = {0, 5, -10};
    cam->followTarget = car;
    cam->followTargetInfrontOfCar = ahead;
    camObject->transform().SetPosition({0, 5, -10});
    const Vector3 to = ahead->transform().position() - Vector3(0, 5, -10);
    camObject->transform().SetRotation(engine::Quat::LookRotation(to));
    const Vector3 before = camObject->transform().forward();
    Step(5);
    EXPECT_NEAR(Vec3::Distance(camObject->transform().forward(), before), 0.0f, 1e-5f);
}

// --- effects on the camera

class CameraShakeTest : public testing_support::WorldFixture {};

TEST_F(CameraShakeTest, ShakeStaysWithinItsAmountAndSettlesBackWhenItDecays) {
    auto* parent = engine::GameObject::Create("Rig");
    auto* camera = engine::GameObject::Create("Camera", &parent->transform());
    camera->transform().SetLocalPosition({0, 2, -3});
    auto* shake = camera->AddComponent<CameraShake>();
    // One frame lets the shake record its rest position, so the camera has to be placed before
    // this.
    Frames(1);
    EXPECT_EQ(shake->originalPos, Vector3(0, 2, -3));
    CameraShake::shakeAmount = 0.5f;
    CameraShake::shakeDuration = 1.0f;
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        // Read before the frame, because the amount shrinks during it and the offset is bounded by
        // the larger, earlier value.
        const float amount = CameraShake::shakeAmount;
        Frames(1, 0.01f);
        const float offset = Vec3::Distance(camera->transform().localPosition(), Vector3(0, 2, -3));
        ASSERT_LE(offset, amount + 1e-5f);
        moved = moved || offset > 1e-3f;
    }
    EXPECT_TRUE(moved);
    // The amount runs out after 0.5 s at one unit per second, duration or not.
    Frames(40, 0.01f);
    // Exactly zero, so the decay has to stop there and not run below it.
    EXPECT_EQ(CameraShake::shakeAmount, 0.0f);
    // Only 0.6 s of the 1 s have passed, yet the duration is zero as well: the shake ends together
    // with its amount.
    EXPECT_EQ(CameraShake::shakeDuration, 0.0f);
    EXPECT_EQ(camera->transform().localPosition(), Vector3(0, 2, -3));
    // A later shake without a new amount does nothing.
    CameraShake::shakeDuration = 1;
    Frames(5, 0.01f);
    EXPECT_EQ(camera->transform().localPosition(), Vector3(0, 2, -3));
}

TEST_F(CameraShakeTest, AmountDecaysEvenWithoutAShake) {
    auto* camera = engine::GameObject::Create("Camera");
    camera->AddComponent<CameraShake>()->decreaseFactor = 2;
    Frames(10, 0.01f);
    // The amount starts at 0.7 and loses 2 per second, so 0.1 s leaves 0.5. This needs the static
    // fields back at their starting values, as the test above leaves the amount at 0.
    EXPECT_NEAR(CameraShake::shakeAmount, 0.7f - 10 * 0.01f * 2, 1e-4f);
    // There is still some amount left but no duration, and that alone must not move the camera.
    EXPECT_EQ(camera->transform().localPosition(), Vector3(0, 0, 0));
}

TEST_F(CameraShakeTest, TurboEffectSwitchesTheSpeedLines) {
    auto* camera = engine::GameObject::Create("Camera");
    auto* lines = engine::GameObject::Create("SpeedLines", &camera->transform());
    lines->SetActive(false);
    auto* effects = camera->AddComponent<OrvaneRumblow::CameraEffects>();
    effects->_turboSpeedLines = lines;
    // The switch acts at once; no frame is run before the check.
    effects->ToggleTurboEffect(true);
    EXPECT_TRUE(lines->activeSelf());
    effects->ToggleTurboEffect(false);
    EXPECT_FALSE(lines->activeSelf());
}

}  // namespace
