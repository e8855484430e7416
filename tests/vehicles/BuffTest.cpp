// Buffs: one per id, the longer duration wins, amounts stay, and the 0.2 s countdown grid.

#include <gtest/gtest.h>

#include "support/WorldFixture.h"
#include "vehicles/BuffController.h"

using namespace OrvaneRumblow;

namespace {

// Builds a car with one buff controller and records every add event, so the tests can compare the
// buffs that are stored with what listeners were told. Time moves only through Frames and Seconds,
// so two adds in a row happen at the same moment of the countdown. The later tests then let time
// pass and look at which buffs are left.
class BuffFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        auto* obj = engine::GameObject::Create("Car");
        buffs = obj->AddComponent<BuffController>();
        buffs->OnBuffAdded.Add([this](BuffId id, float d) { added.emplace_back(id, d); });
        Frames(1);  // the countdown starts with the first frame
    }
    BuffController* buffs = nullptr;
    std::vector<std::pair<BuffId, float>> added;
};

TEST_F(BuffFixture, ARepeatedIdKeepsItsAmountAndTakesTheLongerDuration) {
    buffs->AddBuff({BuffId::RubberBand, 0.6f, 0.85f});
    buffs->AddBuff({BuffId::RubberBand, 2.0f, 1.15f});
    Buff b;
    ASSERT_TRUE(buffs->TryGetActiveBuff(BuffId::RubberBand, b));
    EXPECT_FLOAT_EQ(b.buffAmount, 0.85f);
    EXPECT_FLOAT_EQ(b.duration, 2.0f);
}

TEST_F(BuffFixture, AShorterAddDoesNotShortenButStillReportsTheRemainingDuration) {
    buffs->AddBuff({BuffId::TurboSlab, 2.0f, 1.5f});
    // The 0.5 s add changes nothing that is stored, yet listeners still get an event. It carries
    // the 2.0 s that remain and not the 0.5 s that was asked for.
    buffs->AddBuff({BuffId::TurboSlab, 0.5f, 3.0f});
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1].first, BuffId::TurboSlab);
    EXPECT_FLOAT_EQ(added[1].second, 2.0f);
}

struct ExpiryCase {
    const char* name;
    float duration;
    float checkAfter;  // s after the add
    bool stillActive;
};
void PrintTo(const ExpiryCase& c, std::ostream* os) { *os << c.name; }
class BuffExpiry : public BuffFixture, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(BuffExpiry, EndsOnTheFirstTickThatReachesZero) {
    const ExpiryCase& c = GetParam();
    buffs->AddBuff({BuffId::PowerOff, c.duration, 0});
    Seconds(c.checkAfter);
    EXPECT_EQ(buffs->ActiveBuff(BuffId::PowerOff) != nullptr, c.stillActive);
}

// Check times sit between ticks, so rounding in the frame times cannot flip a row. One second
// needs five 0.2 s ticks: 0.8 s is too early for the fifth, and 1.3 s is well past it.
INSTANTIATE_TEST_SUITE_P(Table, BuffExpiry,
                         ::testing::Values(ExpiryCase{"TenthOfASecondEndsOnTheNextTick", 0.1f, 0.25f, false},
                                           ExpiryCase{"OneSecondStillActiveAtPointEight", 1.0f, 0.8f, true},
                                           ExpiryCase{"OneSecondGoneAfterFiveTicks", 1.0f, 1.3f, false},
                                           ExpiryCase{"TwoSecondsActiveAtOnePointSeven", 2.0f, 1.7f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuffFixture, IdsAreIndependent) {
    buffs->AddBuff({BuffId::TurboSlab, 0.3f, 1.5f});
    buffs->AddBuff({BuffId::Poison, 3.0f, 10});
    // After one second the 0.3 s buff has long passed its second tick, while about 2 s of Poison
    // remain.
    Seconds(1.0f);
    const auto active = buffs->GetActiveBuffs();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0], BuffId::Poison);
}

}  // namespace
