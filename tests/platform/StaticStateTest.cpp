// A reset may bring to life a function-local static that registers its own reset (a singleton
// whose first use is inside another's reset): the walk in progress must survive it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/StaticState.h"

using namespace engine;

namespace {

struct Counts {
    int outer = 0;
    int inner = 0;
};

Counts g_counts;
std::vector<std::unique_ptr<StaticReset>> g_lateResets;

// Enough registrations at once that the list of resets has to grow while it is being walked.
constexpr int kLate = 200;

// The reset that registers more while running reads its own captured state afterwards, so a list
// that moved its elements under it would show as a use of freed memory.
StaticReset g_registering{[counts = &g_counts] {
    if (g_lateResets.empty())
        for (int i = 0; i < kLate; ++i)
            g_lateResets.push_back(std::make_unique<StaticReset>([counts] { ++counts->inner; }));
    ++counts->outer;
}};

TEST(StaticStateTest, AResetRegisteringOthersWhileRunningLeavesTheWalkIntact) {
    const int outerBefore = g_counts.outer;
    const int innerBefore = g_counts.inner;
    const bool first = g_lateResets.empty();
    ResetStaticState();
    EXPECT_EQ(g_counts.outer, outerBefore + 1);
    ASSERT_EQ(g_lateResets.size(), static_cast<std::size_t>(kLate));
    // Registered during the walk: their state is fresh, so they run from the next walk on.
    EXPECT_EQ(g_counts.inner, innerBefore + (first ? 0 : kLate));

    ResetStaticState();
    EXPECT_EQ(g_counts.outer, outerBefore + 2);
    EXPECT_EQ(g_counts.inner, innerBefore + (first ? kLate : 2 * kLate));
}

}  // namespace
