/*
 * Checks the popup that sums up a run: outcome, stage reached, percentage, racing time, kills and
 * coins, and the way back to the menu. A template in the fixture builds the popup from bare text
 * objects and stores handles to them. Tests go through Open, which fills the session and then
 * shows the popup through the manager. Values set after Open come too late for the texts it has
 * filled in.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlowTestSupport.h"
#include "framework/popups/Popup.h"
#include "framework/popups/PopupManager.h"
#include "platform/ui/Widgets.h"
#include "run/ResultScreen.h"
#include "save/GameStatisticsDataObject.h"
#include "save/SaveGameInfo.h"
#include "session/SessionData.h"

namespace {

using OrvaneRumblow::ResultScreen;
using OrvaneRumblow::SessionData;

class ResultScreenTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        Enter("Race");
    }
    /// The result popup as the race opens it: through the manager, in its own canvas.
    ResultScreen& Open(int total, int finished, bool lootActive, int gold = 0) {
        // The session and the loot flag are written before ShowPopup, because the template copies
        // the flag while it builds the popup. The frame that follows lets the screen fill in its
        // texts, and the handle set by the template gives the result.
        SessionData& session = SessionData::Instance();
        session.raceData.totalMiniraces = total;
        session.raceData.finishedMiniraces = finished;
        session.pickedUpGold = gold;
        lootOn = lootActive;
        Orvane::PopupManager::Instance().ShowPopup(tmpl, false);
        Frames(1);
        return *screen;
    }

    bool lootOn = true;
    engine::Ref<ResultScreen> screen;
    engine::Ref<engine::Text> title, stage, percent, coins, time, kills;
    engine::Ref<engine::GameObject> loot;
    // Runs when the manager creates the popup. Each text goes both to the screen's field and to a
    // fixture handle, so the tests read the same objects the screen writes. The coin text sits
    // under the loot container, so hiding the container hides it too.
    const engine::Template tmpl{"ResultScreen", [this](engine::GameObject& root) {
        root.AddComponent<Orvane::Popup>();
        auto* r = root.AddComponent<ResultScreen>();
        auto text = [&root](const char* name) {
            return engine::GameObject::Create(name, &root.transform())->AddComponent<engine::Text>();
        };
        r->_titleText = title = text("Title");
        r->_stageNumberText = stage = text("Stage");
        r->_betterThanXPercentText = percent = text("Percent");
        r->_runTimeText = time = text("Time");
        r->_killsText = kills = text("Kills");
        engine::GameObject* container = engine::GameObject::Create("Loot", &root.transform());
        r->_lootContainer = loot = container;
        r->_coinAmountText = coins = engine::GameObject::Create("Coins", &container->transform())->AddComponent<engine::Text>();
        r->_lootActive = lootOn;
        screen = r;
    }};
};

struct ResultCase {
    int total;
    int finished;
    std::string percent;
    std::string title;
    std::string stage;
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.finished << " of " << c.total << " stages cleared"; }

class ResultScreenTableTest : public ResultScreenTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultScreenTableTest, ShowsTheRunsOutcome) {
    const ResultCase c = GetParam();
    Open(c.total, c.finished, true, 37);
    EXPECT_EQ(percent->text, c.percent);
    EXPECT_EQ(title->text, c.title);
    EXPECT_EQ(stage->text, c.stage);
}

// The percentages fit 10 plus 85 times the cleared share, with the product rounded first: 1 of 4
// gives 21.25, so 21 and 31%. The stage shown is the cleared count plus one, capped at the total,
// hence 4 for 4 of 4. A total of 0 counts as completed and shows 10%.
INSTANTIATE_TEST_SUITE_P(
    Stages, ResultScreenTableTest,
    ::testing::Values(ResultCase{4, 0, "10%", "GAME OVER", "1"}, ResultCase{4, 1, "31%", "GAME OVER", "2"},
                      ResultCase{4, 2, "52%", "GAME OVER", "3"},  // 42.5 rounds to the even 42
                      ResultCase{4, 3, "74%", "GAME OVER", "4"},  // 63.75 rounds up
                      ResultCase{4, 4, "95%", "WORLD COMPLETED", "4"}, ResultCase{2, 1, "52%", "GAME OVER", "2"},
                      ResultCase{0, 0, "10%", "WORLD COMPLETED", "0"}));

TEST_F(ResultScreenTest, ShowsTheCoinsPickedUpWhenLootIsOn) {
    Open(4, 2, true, 137);
    EXPECT_EQ(coins->text, "137");
    EXPECT_TRUE(loot->activeSelf());
}

TEST_F(ResultScreenTest, ShowsTheRunsRacingTimeAndKills) {
    auto statistics = Saves().GetSavefile<OrvaneRumblow::GameStatisticsDataObject>(
        OrvaneRumblow::SaveGameInfo::c_gameStatisticsDataID);
    ASSERT_NE(statistics, nullptr);
    statistics->StartNextRun(1);
    statistics->StageCleared(0, 200);  // a run before this one
    // A new run begins here, so the 200 s above must not count. The failed stage does: 38 + 37 =
    // 75 s, shown as 1:15, where all three would give 4:35.
    statistics->StartNextRun(1);
    statistics->StageCleared(0, 38);
    statistics->StageFailed(1, 37);
    SessionData::Instance().enemiesKilled = 9;
    Open(4, 1, true, 20);
    EXPECT_EQ(time->text, "1:15") << "this run's two stages only";
    EXPECT_EQ(kills->text, "9");
    EXPECT_EQ(coins->text, "20");
}

struct TimeCase {
    int seconds;
    const char* text;
};
class RunTimeText : public ::testing::TestWithParam<TimeCase> {};
TEST_P(RunTimeText, MinutesAndSeconds) {
    EXPECT_EQ(ResultScreen::RunTimeText(GetParam().seconds), GetParam().text);
}
// Seconds take two digits, and minutes do so only once there are hours: 3662 = 3600 + 60 + 2 gives
// 1:01:02. A negative time is shown as zero.
INSTANTIATE_TEST_SUITE_P(Table, RunTimeText,
                         ::testing::Values(TimeCase{0, "0:00"}, TimeCase{9, "0:09"}, TimeCase{75, "1:15"},
                                           TimeCase{600, "10:00"}, TimeCase{3662, "1:01:02"},
                                           TimeCase{-5, "0:00"}));

TEST_F(ResultScreenTest, HidesTheLootWhenLootIsOff) {
    Open(4, 2, false, 137);
    EXPECT_FALSE(loot->activeSelf());
}

TEST_F(ResultScreenTest, MenuButtonEndsTheRunClosesThePopupAndGoesToTheMenu) {
    // Three cleared stages make the reset visible, as a count of 0 would look the same before and
    // after.
    Open(4, 3, true);
    screen->GoToMenu();
    // Closing the popup and changing the scene take some frames, so the handle and the scene list
    // are read after them.
    Frames(5);
    EXPECT_EQ(SessionData::Instance().raceData.finishedMiniraces, 0) << "the next run starts at its first stage";
    EXPECT_FALSE(screen) << "the popup is closed";
    EXPECT_EQ(Orvane::PopupManager::Instance().GetActivePopup(), nullptr);
    EXPECT_TRUE(Loaded("Menu"));
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_FALSE(Loaded("Race"));
}

}  // namespace
