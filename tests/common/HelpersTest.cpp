/*
 * Checks small helpers for vector geometry, coloured text and logging against values worked out by
 * hand. The 3D angles are in degrees and the 2D ones in radians, so expected values can't be moved
 * from one group to the other. Only the logging test touches shared state, and it captures the log
 * while it runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/ExtensionMethods.h"
#include "common/OVDebug.h"
#include "common/StringExtensions.h"
#include "common/Vector2Math.h"
#include "common/Vector3Math.h"
#include "platform/Log.h"

using namespace OrvaneRumblow;
using namespace OrvaneRumblow::CommonUtilsBlock;
using engine::Vector2;
using engine::Vector3;

namespace {

struct SignedAngleCase {
    const char* name;
    // The normal only decides the sign: it says from which side the turn from a to b is seen.
    Vector3 a, b, normal;
    float expected;
};
void PrintTo(const SignedAngleCase& c, std::ostream* os) { *os << c.name; }

class SignedAngle : public ::testing::TestWithParam<SignedAngleCase> {};

TEST_P(SignedAngle, OnKnownDirections) {
    const auto& c = GetParam();
    EXPECT_NEAR(Vector3Math::GetSignedAngle(c.a, c.b, c.normal), c.expected, 1e-4f);
}

// Forward cross right is (0, 1, 0), whose dot product with the up normal is 1, hence +90. Swapping
// the two directions or turning the normal over makes the dot product negative and gives -90.
INSTANTIATE_TEST_SUITE_P(
    Table, SignedAngle,
    ::testing::Values(SignedAngleCase{"Equal", {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, 0},
                      SignedAngleCase{"ForwardToRightIsPositive", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90},
                      SignedAngleCase{"RightToForwardIsNegative", {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, -90},
                      // Opposite directions: the cross product is zero, so the dot is 0 and counts as positive.
                      SignedAngleCase{"OppositeCountsPositive", {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, 180},
                      SignedAngleCase{"NormalFlipsSign", {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, -90}),
    [](const auto& info) { return std::string(info.param.name); });

// For a line along +x, the side towards +z counts as across.
TEST(Vector3Math, IsPointAccrossLineIgnoresHeight) {
    const Vector3 edge(0, 0, 0), dir(1, 0, 0);
    EXPECT_TRUE(Vector3Math::IsPointAccrossLine(edge, dir, {0, 0, 1}));
    EXPECT_FALSE(Vector3Math::IsPointAccrossLine(edge, dir, {0, 0, -1}));
    EXPECT_TRUE(Vector3Math::IsPointAccrossLine(edge, dir, {3, 0, 0})) << "a point on the line counts as across";
    EXPECT_TRUE(Vector3Math::IsPointAccrossLine(edge, dir, {0, -50, 1}));
    // The direction is flattened too: (1, 40, 0) acts as (1, 0, 0), so the point at z = -1 stays
    // on the near side.
    EXPECT_FALSE(Vector3Math::IsPointAccrossLine(edge, {1, 40, 0}, {0, 0, -1}));
}

TEST(Vector3Math, DistanceToLineOnTheGroundPlane) {
    // The line runs along x, so of the point (5, 0, 3) only the 3 counts; how far along the line
    // it lies makes no difference.
    EXPECT_NEAR(Vector3Math::GetPointDistanceToLine({0, 0, 0}, {1, 0, 0}, {5, 0, 3}), 3, 1e-4f);
    EXPECT_NEAR(Vector3Math::GetPointDistanceToLine({0, 0, 0}, {1, 0, 0}, {5, 0, -3}), 3, 1e-4f) << "unsigned";
    // y components of every argument are ignored.
    EXPECT_NEAR(Vector3Math::GetPointDistanceToLine({0, 7, 0}, {1, 9, 0}, {5, -20, 3}), 3, 1e-4f);
    // This line doesn't pass through the origin, so the result shows that the edge point is
    // subtracted first.
    EXPECT_NEAR(Vector3Math::GetPointDistanceToLine({1, 0, 1}, {0, 0, 1}, {1, 0, 10}), 0, 1e-4f);
}

TEST(Vector2Math, AnglesAndUnitVectors) {
    EXPECT_NEAR(Vector2Math::Angle360(Vector2(0, 1)), M_PI / 2, 1e-6);
    EXPECT_NEAR(Vector2Math::Angle360(Vector2(-1, 0)), M_PI, 1e-6);
    // Not normalised: (0,-1) minus (-1,0) is -π/2 − π.
    EXPECT_NEAR(Vector2Math::Angle360(Vector2(0, -1), Vector2(-1, 0)), -M_PI / 2 - M_PI, 1e-5);
    // Goes the other way from the angle to the vector: a quarter turn gives (0, 1), the vector the
    // first check started from.
    const Vector2 u = Vector2Math::AngleToUnitVector(static_cast<float>(M_PI / 2));
    EXPECT_NEAR(u.x, 0, 1e-6);
    EXPECT_NEAR(u.y, 1, 1e-6);
    // The z component lands in y, and the height of 2 is dropped.
    EXPECT_EQ(ExtensionMethods::ToVector2xz({1, 2, 3}), Vector2(1, 3));
}

TEST(StringExtensions, ColouredText) {
    // Channels are written as two hex digits each, in the order red, green, blue, alpha, with no #
    // in front.
    EXPECT_EQ(Orvane::StringExtensions::ToColoredString("abc", engine::Color(1, 0, 0, 1)), "<color=FF0000FF>abc</color>");
    // Half green is 127.5 of 255 and is rounded up to 128, hex 80. A zero alpha is still written
    // out.
    EXPECT_EQ(Orvane::StringExtensions::ToColoredString("x", engine::Color(0, 0.5f, 1, 0)), "<color=0080FF00>x</color>");
}

TEST(OVDebug, BothShortcutsWriteInformationEntries) {
    // The capture has to exist before the calls, or their entries would be missed.
    engine::LogCapture log;
    OVDebug::Log("hello");
    OVDebug::LogWarning(42);
    ASSERT_EQ(log.Entries().size(), 2u);
    // The warning shortcut also logs at Info level, so a filter on warnings doesn't show it; it
    // takes a plain number as well as text.
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 2);
    EXPECT_TRUE(log.Contains("42"));
}

}  // namespace
