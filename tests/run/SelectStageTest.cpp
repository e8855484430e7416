#include <gtest/gtest.h>

#include <string>

#include "platform/GameObject.h"
#include "run/SelectStage.h"
#include "session/EnemySpawnConfigController.h"
#include "support/WorldFixture.h"

namespace {

using OrvaneRumblow::EnemySpawnConfigController;
using OrvaneRumblow::SelectStage;
using SpawnType = EnemySpawnConfigController::EnemySpawnType;

struct SelectCase {
    std::string text;
    int index;  ///< configuration index afterwards; -99 for "unchanged"
};
void PrintTo(const SelectCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SelectStageTest : public testing_support::WorldFixture, public ::testing::WithParamInterface<SelectCase> {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        EnemySpawnConfigController::Instance().SetConfig(SpawnType::Normal, 1, false);
        picker = engine::GameObject::Create("StagePicker")->AddComponent<SelectStage>();
    }
    SelectStage* picker = nullptr;
};

TEST_P(SelectStageTest, PicksTheStageTheNextRunStartsAt) {
    const SelectCase c = GetParam();
    picker->Select(c.text);
    EnemySpawnConfigController& configs = EnemySpawnConfigController::Instance();
    if (c.index == -99) {
        EXPECT_EQ(configs.currentSpawnConfigIdx(), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is not a stage number")) << "a bad entry is reported";
        configs.ResetConfigs();
        EXPECT_EQ(configs.currentSpawnConfigIdx(), 0) << "nothing was pinned";
        return;
    }
    EXPECT_EQ(configs.currentSpawnType(), SpawnType::Normal);
    EXPECT_EQ(configs.currentSpawnConfigIdx(), c.index);
    configs.ResetConfigs();
    EXPECT_EQ(configs.currentSpawnConfigIdx(), c.index) << "the pick survives the start of the run";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "is not a stage number"));
}

INSTANTIATE_TEST_SUITE_P(Texts, SelectStageTest,
                         ::testing::Values(SelectCase{"1", 0}, SelectCase{"3", 2}, SelectCase{" 7 ", 6},
                                           SelectCase{"+2", 1}, SelectCase{"12", 11}, SelectCase{"abc", -99},
                                           SelectCase{"", -99}, SelectCase{"2.5", -99}, SelectCase{"3x", -99},
                                           SelectCase{"99999999999", -99}));

}  // namespace
