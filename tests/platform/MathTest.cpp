/*
 * Checks vector, angle, quaternion and curve maths against values that can be worked out by hand,
 * so a changed convention shows up as a wrong number. Most cases are single calls with a known
 * answer. The smoothing cases instead feed position and velocity back into the next call, because
 * that velocity is the only state carried between steps. Vector results are compared per component
 * with a tolerance, since rotations leave small rounding errors.
 */
#include <gtest/gtest.h>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Mathf.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Mathf, RoundsHalvesToEvenAndAwayFromZero) {
    struct Row {
        float v, even, away;
    };
    // The halves tell the two modes apart: 2.5 goes to 2 (the even neighbour) or to 3 (away from
    // zero). The 2.4 and 2.6 rows show that ordinary values round the same way in both.
    for (Row r : {Row{0.5f, 0, 1}, Row{1.5f, 2, 2}, Row{2.5f, 2, 3}, Row{-2.5f, -2, -3}, Row{2.4f, 2, 2},
                  Row{2.6f, 3, 3}, Row{-0.5f, -0.0f, -1}}) {
        EXPECT_EQ(Mathf::Round(r.v), r.even) << r.v;
        EXPECT_EQ(Mathf::RoundAwayFromZero(r.v), r.away) << r.v;
    }
    // 3.5 and 4.5 both give 4, so the integer version follows the half-to-even rule.
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(4.5f), 4);
}

TEST(Mathf, LerpClampAndAngles) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-2), 0);
    // The range 5 to 5 has no width, so a plain division would be by zero; the expected answer is
    // 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0);
    // The raw difference is 10 - 350 = -340, which wraps by a full turn to 20, the short way
    // round. Swapping the arguments flips the sign.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
}

TEST(Mathf, SmoothDampMatchesTheCriticallyDampedFormula) {
    // One step from rest, computed by hand from omega = 2/T, x = omega*dt,
    // exp = 1/(1 + x + 0.48x² + 0.235x³).
    const float T = 0.3f, dt = 0.02f;
    // With these inputs omega is about 6.667 and x about 0.133, which makes e about 0.875. The
    // expected step then ends near position 0.08 with velocity near 7.78.
    const float omega = 2 / T, x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = 0 - 10;
    const float temp = (0 + omega * change) * dt;
    const float expectedVel = (0 - omega * temp) * e;
    const float expectedPos = 10 + (change + temp) * e;
    float vel = 0;
    const float pos = Mathf::SmoothDamp(0, 10, vel, T, dt);
    EXPECT_NEAR(pos, expectedPos, 1e-5f);
    EXPECT_NEAR(vel, expectedVel, 1e-4f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    float pos = 0, vel = 0;
    float maxSeen = 0;
    for (int i = 0; i < 500; ++i) {
        // The velocity is passed by reference and must survive between calls. 500 steps of 1/60 s
        // are about 8.3 s, over forty times the 0.2 s smoothing time, so the remaining distance
        // should be negligible.
        pos = Mathf::SmoothDamp(pos, 10, vel, 0.2f, 1.0f / 60);
        maxSeen = std::max(maxSeen, pos);
    }
    EXPECT_NEAR(pos, 10, 1e-3f);
    EXPECT_LE(maxSeen, 10.0f);
    Vector3 v(0), p(0);
    for (int i = 0; i < 500; ++i) p = Vec3::SmoothDamp(p, {3, 4, 0}, v, 0.2f, 1.0f / 60);
    ExpectNear(p, {3, 4, 0}, 1e-3f);
}

TEST(Vec3, AngleOnKnownValues) {
    EXPECT_FLOAT_EQ(Vec3::Angle({1, 0, 0}, {0, 1, 0}), 90);
    EXPECT_FLOAT_EQ(Vec3::Angle({1, 0, 0}, {-1, 0, 0}), 180);
    EXPECT_FLOAT_EQ(Vec3::Angle({1, 0, 0}, {2, 0, 0}), 0);
    EXPECT_FLOAT_EQ(Vec3::Angle({0, 0, 0}, {1, 0, 0}), 0) << "near-zero vectors give 0";
    // The sign depends on the axis given last: about +y, turning from +z to +x is positive and the
    // reverse is negative.
    EXPECT_FLOAT_EQ(Vec3::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90);
    EXPECT_FLOAT_EQ(Vec3::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90);
}

TEST(Vec3, RotateTowardsLimitsAngleAndMagnitude) {
    // The two limits act separately. The angle may change by PI/4 radians of the 90 degrees
    // needed, giving 45, and the length by 0.5 of the way from 1 to 2, giving 1.5.
    const Vector3 r = Vec3::RotateTowards({0, 0, 1}, {2, 0, 0}, Mathf::PI / 4, 0.5f);
    EXPECT_NEAR(Vec3::Angle(r, {0, 0, 1}), 45, 1e-3f);
    EXPECT_NEAR(Vec3::Magnitude(r), 1.5f, 1e-5f);
    ExpectNear(Vec3::RotateTowards({0, 0, 1}, {1, 0, 0}, 10.0f, 10.0f), {1, 0, 0});
    // Opposite directions still turn by the allowed angle.
    EXPECT_NEAR(Vec3::Angle(Vec3::RotateTowards({0, 0, 1}, {0, 0, -1}, Mathf::PI / 2, 0), {0, 0, 1}), 90, 1e-3f);
}

TEST(Quat, EulerAppliesZThenXThenY) {
    // The order matters here: turning about y first would send +z to +x, where the x rotation
    // leaves it, and the result would be (1, 0, 0) instead.
    const Quaternion q = Quat::Euler(90, 90, 0);
    // x=90 tips forward down to -y... then y=90 does not move a vertical vector.
    ExpectNear(q * Vector3(0, 0, 1), {0, -1, 0});
    ExpectNear(Quat::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
    ExpectNear(Quat::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
}

TEST(Quat, ToEulerRoundTrips) {
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(350, 100, 5), Vector3(0, 270, 0), Vector3(45, 0, 300)}) {
        const Vector3 back = Quat::ToEuler(Quat::Euler(e));
        EXPECT_LT(Quat::Angle(Quat::Euler(back), Quat::Euler(e)), 1e-2f) << e.x << "," << e.y << "," << e.z;
        // Comparing the angles themselves, and not just the rotation, pins the reported range: 350
        // must come back as 350, not -10.
        ExpectNear(back, e, 1e-2f);
    }
}

TEST(Quat, FromToAndLookRotation) {
    ExpectNear(Quat::FromToRotation({0, 0, 1}, {1, 0, 0}) * Vector3(0, 0, 1), {1, 0, 0});
    // Opposite vectors have no unique rotation axis, so only the place where the vector lands is
    // checked.
    ExpectNear(Quat::FromToRotation({0, 0, 1}, {0, 0, -1}) * Vector3(0, 0, 1), {0, 0, -1});
    const Quaternion look = Quat::LookRotation({1, 0, 1}, {0, 1, 0});
    ExpectNear(look * Vector3(0, 0, 1), glm::normalize(Vector3(1, 0, 1)));
    ExpectNear(look * Vector3(0, 1, 0), {0, 1, 0});
    EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
}

TEST(Quat, RotateTowardsStepsByAtMostTheLimit) {
    const Quaternion from = Quat::Identity(), to = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Quat::Angle(from, to), 90, 1e-3f);
    // Unlike the vector version, this limit is in degrees. The next case allows 200 for a 90
    // degree gap and must stop at the target.
    EXPECT_NEAR(Quat::Angle(from, Quat::RotateTowards(from, to, 30)), 30, 1e-2f);
    EXPECT_NEAR(Quat::Angle(to, Quat::RotateTowards(from, to, 200)), 0, 1e-2f);
}

TEST(AnimationCurve, HermiteBetweenKeysClampedOutside) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(line.Evaluate(5), 4);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3s² − 2s³
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0);
    AnimationCurve c;
    // The later key is added first, so the front key can only have time 0 if insertion keeps keys
    // sorted by time.
    c.AddKey({1, 5, 0, 0});
    c.AddKey({0, 1, 0, 0});
    EXPECT_FLOAT_EQ(c.keys().front().time, 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0), 1);
}

}  // namespace
