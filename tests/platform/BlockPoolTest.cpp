// The engine's block pool: blocks are aligned and as large as asked, a freed block is handed out
// again for a request of its size class and for no larger one, and requests beyond the largest
// class go to the heap and never into the lists. Routines and their slots use it, so a routine
// started again and again reuses its frame instead of growing the lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/BlockPool.h"
#include "support/EngineWorldFixture.h"

using namespace engine;

namespace {

struct SizeCase {
    const char* name;
    std::size_t size;
    bool pooled;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class BlockPoolSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BlockPoolSizes, AlignedWholeAndReusedOnlyWhenPooled) {
    const SizeCase c = GetParam();
    void* a = BlockPool::Allocate(c.size);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    // The whole block is the caller's: writing all of it must not touch the pool's own data.
    std::memset(a, 0xAB, c.size);
    const std::size_t spareBefore = BlockPool::SpareBlocks();
    BlockPool::Free(a);
    const bool kept = c.pooled && BlockPool::kRecycles;
    EXPECT_EQ(BlockPool::SpareBlocks(), spareBefore + (kept ? 1 : 0));
    void* b = BlockPool::Allocate(c.size);
    if (kept) {
        EXPECT_EQ(b, a) << "the block just freed is the first one handed out again";
        EXPECT_EQ(BlockPool::SpareBlocks(), spareBefore);
    }
    BlockPool::Free(b);
}

INSTANTIATE_TEST_SUITE_P(Table, BlockPoolSizes,
                         ::testing::Values(SizeCase{"Empty", 0, true}, SizeCase{"OneByte", 1, true},
                                           SizeCase{"FillsTheSmallestClass", 16, true},
                                           SizeCase{"JustOverTheSmallestClass", 17, true},
                                           SizeCase{"Middling", 1000, true},
                                           SizeCase{"LargestPooled", BlockPool::kLargestPooled, true},
                                           SizeCase{"BeyondThePool", BlockPool::kLargestPooled + 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockPool, AFreedSmallBlockIsNotHandedOutForALargerRequest) {
    void* small = BlockPool::Allocate(16);
    BlockPool::Free(small);
    void* large = BlockPool::Allocate(4096);
    EXPECT_NE(large, small);
    std::memset(large, 0xCD, 4096);
    void* again = BlockPool::Allocate(16);
    if (BlockPool::kRecycles) {
        EXPECT_EQ(again, small);
    }
    BlockPool::Free(again);
    BlockPool::Free(large);
    BlockPool::Free(nullptr);  // does nothing, as free() does
}

class Restarter : public Behaviour {
public:
    int runs = 0;
    void Kick() { StartRoutine(Briefly()); }

private:
    Routine Briefly() {
        ++runs;
        co_await NextFrame();
    }
};

class BlockPoolRoutines : public testing_support::EngineWorldFixture {};

TEST_F(BlockPoolRoutines, ARoutineStartedOverAndOverReusesItsBlocks) {
    auto* r = GameObject::Create("Restarter")->AddComponent<Restarter>();
    Frames(1);
    for (int i = 0; i < 3; ++i) {  // the lists take what the first rounds leave
        r->Kick();
        Frames(2);
    }
    const std::size_t steady = BlockPool::SpareBlocks();
    for (int i = 0; i < 50; ++i) {
        r->Kick();
        Frames(2);
    }
    EXPECT_EQ(r->runs, 53);
    EXPECT_EQ(BlockPool::SpareBlocks(), steady);
}

}  // namespace
