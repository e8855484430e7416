/*
 * Checks how a typed stage number becomes the stage that runs start at. Select turns the text,
 * counted from 1, into a wave configuration index counted from 0 and stores the start stage in the
 * race data; StartRun then sets the finished count from it, and ResetConfigs must return to the
 * picked index. The configuration controller and the session data are shared singletons, so the
 * fixture gives both known values before the picker is created.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/GameObject.h"
#include "run/RunStart.h"
#include "run/SelectStage.h"
#include "session/EnemySpawnConfigController.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"

namespace {

using OrvaneRumblow::EnemySpawnConfigController;
using OrvaneRumblow::SelectStage;
using OrvaneRumblow::SessionData;
using SpawnType = EnemySpawnConfigController::EnemySpawnType;

constexpr int c_stagesInRun = 6;

struct SelectCase {
    std::string text;
    int index;  ///< configuration index afterwards; -99 for "unchanged"
};
void PrintTo(const SelectCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SelectStageTest : public testing_support::WorldFixture, public ::testing::WithParamInterface<SelectCase> {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Starts at index 1 so that a refused entry, which leaves 1, can be told from a reset,
        // which gives 0.
        EnemySpawnConfigController::Instance().SetConfig(SpawnType::Normal, 1, false);
        // The total is the upper limit for the text: "6" is accepted as index 5 and "7" is
        // refused.
        SessionData::Instance().raceData.totalMiniraces = c_stagesInRun;
        picker = engine::GameObject::Create("StagePicker")->AddComponent<SelectStage>();
    }
    SelectStage* picker = nullptr;
};

TEST_P(SelectStageTest, PicksTheStageTheNextRunStartsAt) {
    const SelectCase c = GetParam();
    picker->Select(c.text);
    EnemySpawnConfigController& configs = EnemySpawnConfigController::Instance();
    auto& race = SessionData::Instance().raceData;
    if (c.index == -99) {
        EXPECT_EQ(configs.currentSpawnConfigIdx(), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SelectStage")) << "a bad entry is reported";
        EXPECT_EQ(race.startStage, 1);
        // A reset going to 0 shows that the refused text did not become the index that resets
        // return to.
        configs.ResetConfigs();
        EXPECT_EQ(configs.currentSpawnConfigIdx(), 0) << "nothing was pinned";
        return;
    }
    EXPECT_EQ(configs.currentSpawnType(), SpawnType::Normal);
    EXPECT_EQ(configs.currentSpawnConfigIdx(), c.index);
    EXPECT_EQ(race.startStage, c.index + 1);

    // The run starts as the picked stage of a run: its number is what the road, the look and the
    // difficulty row read, and the loader's reset at a run's first stage keeps the waves.
    race.finishedMiniraces = 4;  // left by an earlier run
    // StartRun must overwrite the stale 4. For the text "3" the index is 2, the start stage 3 and
    // the finished count 2.
    OrvaneRumblow::StartRun(nullptr, nullptr);
    EXPECT_EQ(race.finishedMiniraces, c.index);
    EXPECT_EQ(race.finishedMiniraces + 1, race.startStage);
    configs.ResetConfigs();
    EXPECT_EQ(configs.currentSpawnConfigIdx(), c.index) << "the pick survives the start of the run";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "SelectStage"));

    // The next run starts there again, whatever the stage the last one ended at.
    configs.NextConfig();
    race.finishedMiniraces = 0;
    OrvaneRumblow::StartRun(nullptr, nullptr);
    configs.ResetConfigs();  // as the loader does at a run's first stage
    EXPECT_EQ(race.finishedMiniraces, c.index);
    EXPECT_EQ(configs.currentSpawnConfigIdx(), c.index);
}

// Surrounding spaces and a plus sign are accepted; fractions, trailing letters and a number too
// large for a 32-bit int are refused.
INSTANTIATE_TEST_SUITE_P(Texts, SelectStageTest,
                         ::testing::Values(SelectCase{"1", 0}, SelectCase{"3", 2}, SelectCase{" 6 ", 5},
                                           SelectCase{"+2", 1}, SelectCase{"7", -99}, SelectCase{"0", -99},
                                           SelectCase{"-1", -99}, SelectCase{"abc", -99}, SelectCase{"", -99},
                                           SelectCase{"2.5", -99}, SelectCase{"3x", -99},
                                           SelectCase{"99999999999", -99}));

// Not a parameterised test although the fixture takes a parameter, so GetParam must not be called
// here.
TEST_F(SelectStageTest, PickingTheFirstStageAgainMakesRunsNormal) {
    picker->Select("4");
    picker->Select("1");
    EnemySpawnConfigController& configs = EnemySpawnConfigController::Instance();
    // Leaves index 0, so the final check shows that the reset goes back there and not to index 3,
    // which "4" had picked.
    configs.NextConfig();
    OrvaneRumblow::StartRun(nullptr, nullptr);
    EXPECT_EQ(SessionData::Instance().raceData.finishedMiniraces, 0);
    configs.ResetConfigs();
    EXPECT_EQ(configs.currentSpawnConfigIdx(), 0) << "a normal run starts at the first stage's waves";
}

}  // namespace
