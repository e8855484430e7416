/*
 * Checks the screen shown between stages: its guide text, the spawn configuration it leaves for
 * the next stage, the screen name it reports and its timed move to the race. The fixture registers
 * a small loader scene built in code and keeps handles to its two labels. Tests put session and
 * spawn state in place first, then enter the scene and run frames before reading the results.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlowTestSupport.h"
#include "framework/analytics/AnalyticsManager.h"
#include "platform/Time.h"
#include "run/RaceLoader.h"
#include "session/EnemySpawnConfigController.h"
#include "session/SessionData.h"

namespace {

using OrvaneRumblow::EnemySpawnConfigController;
using OrvaneRumblow::RaceLoader;
using OrvaneRumblow::SessionData;
using SpawnType = EnemySpawnConfigController::EnemySpawnType;

class RaceLoaderTest : public flow_test::FlowFixture {
protected:
    // The spawn index starts at 2 so that a reset to 0 can be told from a value left alone. The
    // scene body fills the label handles, so they are empty until a test has entered the scene.
    void SetUp() override {
        FlowFixture::SetUp();
        engine::SceneManager::RegisterScene("RaceLoader", [this](engine::Scene&) {
            engine::GameObject* obj = engine::GameObject::Create("RaceLoader");
            auto* loader = obj->AddComponent<RaceLoader>();
            guide = engine::GameObject::Create("Guide", &obj->transform())->AddComponent<engine::Text>();
            loading = engine::GameObject::Create("Loading", &obj->transform())->AddComponent<engine::Text>();
            loader->_guideText = guide;
            loader->_loadingText = loading;
        });
        // Stage 3 is current, as after two cleared stages.
        EnemySpawnConfigController::Instance().SetConfig(SpawnType::Normal, 2, false);
    }
    engine::Ref<engine::Text> guide;
    engine::Ref<engine::Text> loading;
};

struct LoaderCase {
    int finishedMiniraces;
    std::string guide;
    int configAfter;  ///< the spawn configuration the next stage uses
};
void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.finishedMiniraces << " stages cleared"; }

class RaceLoaderTextTest : public RaceLoaderTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(RaceLoaderTextTest, SaysWhatComesAndResetsTheStagesOnlyAtARunsStart) {
    SessionData::Instance().raceData.finishedMiniraces = GetParam().finishedMiniraces;
    Enter("RaceLoader");
    Frames(2);
    EXPECT_EQ(guide->text, GetParam().guide);
    EXPECT_FALSE(loading->gameObject().activeSelf());
    EXPECT_EQ(EnemySpawnConfigController::Instance().currentSpawnConfigIdx(), GetParam().configAfter);
    EXPECT_EQ(Orvane::AnalyticsManager::Instance().CurrentScreen, "RaceLoader");
    EXPECT_EQ(Orvane::AnalyticsManager::Instance().ScreenClass, "Loader");
}

// The number in the text is the cleared count plus one, so 9 cleared gives stage 10. The index
// drops from 2 to 0 in the first row and stays 2 in the others.
INSTANTIATE_TEST_SUITE_P(Stages, RaceLoaderTextTest,
                         ::testing::Values(LoaderCase{0, "Clear all stages\n\nto save the world!", 0},
                                           LoaderCase{1, "Stage Clear!\n\nLoading stage 2", 2},
                                           LoaderCase{2, "Stage Clear!\n\nLoading stage 3", 2},
                                           LoaderCase{9, "Stage Clear!\n\nLoading stage 10", 2}));

TEST_F(RaceLoaderTest, AChosenStartStageSurvivesTheRunsStart) {
    // SetUp passes false as the third argument; with true, index 4 is kept where the first table
    // row goes back to 0.
    EnemySpawnConfigController::Instance().SetConfig(SpawnType::Normal, 4, true);
    Enter("RaceLoader");
    Frames(2);
    EXPECT_EQ(EnemySpawnConfigController::Instance().currentSpawnConfigIdx(), 4);
}

TEST_F(RaceLoaderTest, LoadsTheRaceAfterTwoSecondsOfRealTime) {
    engine::Time::SetTimeScale(0.25f);  // real time, so a slowed game does not stretch the screen
    Enter("RaceLoader");
    // The two waits bracket the limit: 1.9 s is short of it and 2.1 s is past it. Counted in game
    // time at scale 0.25, 2.1 s would be just 0.525 s and the race would not load.
    Seconds(1.9f);
    EXPECT_FALSE(Loaded("Race"));
    Seconds(0.2f);
    Frames(3);
    EXPECT_TRUE(Loaded("Race"));
    EXPECT_EQ(ActiveScene(), "Race");
    EXPECT_FALSE(Loaded("RaceLoader"));
    engine::Time::SetTimeScale(1);
}

}  // namespace
