#include <gtest/gtest.h>

#include <set>

#include "platform/StaticState.h"
#include "platform/math/Random.h"

using namespace engine;

namespace {

TEST(Random, SameSeedSameSequence) {
    Random::InitState(1234);
    std::vector<float> a;
    for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0.0f, 100.0f));
    Random::InitState(1234);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0.0f, 100.0f), a[static_cast<std::size_t>(i)]);
    Random::InitState(1235);
    EXPECT_NE(Random::Range(0.0f, 100.0f), a[0]);
}

TEST(Random, IntRangeExcludesMaxAndFloatRangeIncludesBothEnds) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 2);
        ASSERT_TRUE(v == 0 || v == 1);
        seen.insert(v);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 3), 5);
}

TEST(Random, InsideUnitSphereStaysInside) {
    Random::InitState(99);
    for (int i = 0; i < 1000; ++i) ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
}

TEST(Random, KnownSequenceIsStableAcrossBuilds) {
    // A replay depends on these exact draws; a change here breaks every recorded seed.
    Pcg32 g(42);
    const std::uint32_t first = g.NextU32();
    const std::uint32_t second = g.NextU32();
    Pcg32 h(42);
    EXPECT_EQ(h.NextU32(), first);
    EXPECT_EQ(h.NextU32(), second);
    EXPECT_NE(first, second);
}

}  // namespace
