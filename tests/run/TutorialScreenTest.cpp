/*
 * Plays the tutorial by tapping through its pictures and checks which one is showing after a given
 * time. The fixture builds a scene with five named frames and a tap hint, wires them into
 * TutorialScreen and keeps references to them. Tests then advance the clock with Frames and
 * Seconds, tap, and compare the names of the active frames. The way through is the lore, a pair of
 * alternating pictures, two still frames and finally the race loader, where the first run is
 * counted and saved.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "FlowTestSupport.h"
#include "platform/Time.h"
#include "run/TutorialScreen.h"
#include "save/GameStatisticsDataObject.h"

namespace {

using OrvaneRumblow::TutorialScreen;

class TutorialScreenTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        engine::SceneManager::RegisterScene("Tutorial", [this](engine::Scene&) {
            engine::GameObject* root = engine::GameObject::Create("Tutorial");
            auto* tutorial = root->AddComponent<TutorialScreen>();
            // Fills the frames in the order of names; the wiring below uses the same indices, so
            // the three must change together.
            for (std::size_t i = 0; i < frames.size(); ++i)
                frames[i] = engine::GameObject::Create(names[i], &root->transform());
            tutorial->_loreFrame = frames[0];
            tutorial->_tutorialFrame1A = frames[1];
            tutorial->_tutorialFrame1B = frames[2];
            tutorial->_tutorialFrame2 = frames[3];
            tutorial->_tutorialFrame3 = frames[4];
            // A child of the lore frame, so it is visible just while that frame is active too.
            tutorial->_loreTapHint = hint = engine::GameObject::Create("TapHint", &frames[0]->transform());
            screen = tutorial;
        });
        Enter("Tutorial");
    }
    /// The frames on show, by name.
    [[nodiscard]] std::vector<std::string> Showing() const {
        std::vector<std::string> shown;
        // The null check skips frames that do not exist, before the scene is built or once it has
        // gone.
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i] && frames[i]->activeSelf()) shown.push_back(names[i]);
        return shown;
    }
    void Tap() {
        // In a helper an assertion leaves just the helper, so the calling test still runs on after
        // a failure here.
        ASSERT_TRUE(screen);
        screen->OnTapScreen();
        Frames(2);
    }
    using Names = std::vector<std::string>;

    std::array<const char*, 5> names{"Lore", "1A", "1B", "2", "3"};
    std::array<engine::Ref<engine::GameObject>, 5> frames;
    engine::Ref<engine::GameObject> hint;
    engine::Ref<TutorialScreen> screen;
};

TEST_F(TutorialScreenTest, LoreStaysATapEarlyIsForgotten) {
    Frames(1);
    EXPECT_EQ(Showing(), Names{"Lore"});
    Seconds(1.0f);
    // Taps 1 s in, then waits until about 2 s: the limit has passed by then, so a remembered tap
    // would have moved on.
    screen->OnTapScreen();
    Seconds(1.0f);
    EXPECT_EQ(Showing(), Names{"Lore"}) << "a tap during the first 1.5 s does not skip the lore";
    Tap();
    EXPECT_EQ(Showing(), Names{"1A"});
}

TEST_F(TutorialScreenTest, TheLoreAsksForATapOnlyOnceATapCounts) {
    Frames(1);
    ASSERT_TRUE(hint);
    EXPECT_FALSE(hint->activeSelf()) << "taps are still ignored";
    // Brings the time to just over 1.4 s, short of the 1.5 s limit; the next 0.2 s go past it.
    Seconds(1.4f);
    EXPECT_FALSE(hint->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_TRUE(hint->activeInHierarchy());
}

TEST_F(TutorialScreenTest, FirstControlFrameAlternatesEveryThreeQuartersOfASecond) {
    Seconds(1.6f);
    Tap();
    std::vector<float> switches;
    std::string last = "1A";
    // At 60 frames a second this is 4 s, enough for about five switches of 0.75 s, of which at
    // least four are required.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const Names shown = Showing();
        // Stops the test here if nothing shows, since shown[0] needs an element.
        ASSERT_EQ(shown.size(), 1u) << "exactly one of the two pictures shows";
        if (shown[0] != last) {
            switches.push_back(engine::Time::timeSinceLevelLoad());
            last = shown[0];
        }
    }
    ASSERT_GE(switches.size(), 4u);
    for (std::size_t i = 1; i < switches.size(); ++i) {
        EXPECT_GT(switches[i] - switches[i - 1], TutorialScreen::c_alternateSeconds);
        // A switch happens on the first frame after the time is up, so it may come late. Two
        // frames of 1/60 s are allowed for that.
        EXPECT_LT(switches[i] - switches[i - 1], TutorialScreen::c_alternateSeconds + 2.0f / 60.0f);
    }
}

TEST_F(TutorialScreenTest, EachTapMovesOnAndTheLastStartsTheFirstStage) {
    // Gives the session a number that is easy to recognise: it returns below as the first half of
    // the pair {4, 1}, one run in session 4.
    Player()->TotalSessions = 4;
    Seconds(1.6f);
    Tap();
    Seconds(1.0f);
    Tap();
    EXPECT_EQ(Showing(), Names{"2"});
    Frames(30);
    EXPECT_EQ(Showing(), Names{"2"}) << "the frame waits for the player";
    Tap();
    EXPECT_EQ(Showing(), Names{"3"});
    // Still unset before the last tap, so leaving the tutorial early would show it again.
    EXPECT_LE(Player()->ControlTutorialShown, 0);
    Tap();
    Frames(5);

    EXPECT_EQ(Player()->ControlTutorialShown, 1);
    EXPECT_NE(dir.Read("PlayerData").find("\"ControlTutorialShown\":1"), std::string::npos);
    EXPECT_TRUE(Loaded("RaceLoader"));
    EXPECT_EQ(ActiveScene(), "RaceLoader");
    EXPECT_FALSE(Loaded("Tutorial"));
    EXPECT_FALSE(Loaded("Menu")) << "the first stage starts without the menu";
    // The first run starts here, not at a play button, and is counted all the same: its stages
    // go under run 1 and the session's figures include it.
    auto stats = Saves().GetSavefile<OrvaneRumblow::GameStatisticsDataObject>(
        OrvaneRumblow::SaveGameInfo::c_gameStatisticsDataID);
    EXPECT_EQ(stats->RunsStarted(), 1);
    EXPECT_EQ(stats->RunsInSessions(), (std::vector<std::pair<int, int>>{{4, 1}}));
    const std::string saved = dir.Read("GameStatisticsData");
    EXPECT_NE(saved.find(R"("RunsStarted":1,"RunsInSessions":[{"Item1":4,"Item2":1}])"), std::string::npos)
        << saved;
}

}  // namespace
