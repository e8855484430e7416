/*
 * Pins down the random generator: seeding makes a sequence repeatable, ranges keep their bounds,
 * and certain draws have fixed values. The Random functions share static state, so each test seeds
 * before drawing and does not depend on which tests ran earlier.
 */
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
    // Exact equality is intended, without a tolerance, because a replay needs identical values.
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
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(Random::Range(5, 3), 5);
}

TEST(Random, InsideUnitSphereStaysInside) {
    Random::InitState(99);
    for (int i = 0; i < 1000; ++i) ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
}

TEST(Random, KnownSequenceIsStableAcrossBuilds) {
    // Recorded seeds replay runs only while these draws stay the same: a change here is a
    // deliberate break of every saved replay and benchmark seed.
    Pcg32 g(42);
    EXPECT_EQ(g.NextU32(), 1085446021u);
    EXPECT_EQ(g.NextU32(), 176895750u);
    Random::InitState(7);
    EXPECT_FLOAT_EQ(Random::Range(0.0f, 1.0f), 0.942161143f);
    // This is the second draw after the seed, so its value also depends on the float draw before
    // it consuming the same amount of generator state.
    EXPECT_EQ(Random::Range(0, 100), 81);
}

}  // namespace
