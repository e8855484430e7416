/*
 * Drives the splash screen frame by frame through asking for the terms, starting analytics and
 * moving on to the menu or the tutorial. A fixture registers a scene that holds just the Splash
 * component and records the web pages it opens. Tests answer the pending dialog by button index,
 * then run frames and look at the player record, the saved file, the log and the loaded scenes.
 * Leaving the splash takes accepted terms, an initialised player state tracker and fetched remote
 * settings, and the tests hold back one of these at a time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "framework/RemoteManager.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/PlayerStateManager.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "platform/input/Input.h"
#include "platform/ui/AlertDialog.h"
#include "run/Splash.h"

namespace {

using engine::AlertDialog;
using Orvane::AnalyticsManager;
using Orvane::PlayerStateManager;
using OrvaneRumblow::RemoteManager;
using OrvaneRumblow::Splash;

class SplashTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // Takes the place of the browser: the page is recorded and reported as opened. The lambda
        // keeps a pointer to this fixture, so it must not be called once the test is over.
        engine::Application::SetUrlOpener([this](const std::string& url) {
            openedUrls.push_back(url);
            return true;
        });
        // The real splash scene holds the records too; the stand-in holds only the screen.
        engine::SceneManager::RegisterScene("Splash", [](engine::Scene&) {
            engine::GameObject::Create("Splash")->AddComponent<Splash>();
        });
    }
    void TearDown() override {
        // Removes the terms page some tests set, so that it does not carry over into the next one.
        engine::Settings::Clear();
        FlowFixture::TearDown();
    }
    void OpenSplash() { Enter("Splash"); }
    /// The terms accepted in an earlier launch.
    void AcceptedBefore(int controlTutorialShown) {
        // With the terms accepted the splash shows no dialog. The second value then picks the next
        // scene: 0 or less leads to the tutorial, 1 or more to the menu.
        Player()->TermsAndConditionsOk = true;
        Player()->ControlTutorialShown = controlTutorialShown;
    }
    // Counts log lines that equal this text exactly. The tests that expect 1 start would fail if
    // the text changed, which gives the checks for 0 their meaning.
    [[nodiscard]] int AnalyticsStarts() const {
        int n = 0;
        for (const std::string& m : log.Messages(engine::LogLevel::Info)) n += m == "AnalyticsServiceKilnAnalytics()";
        return n;
    }
    [[nodiscard]] bool AnalyticsFilesExist() const { return std::filesystem::exists(dir.File("analytics")); }

    std::vector<std::string> openedUrls;
};

TEST_F(SplashTest, AsksForTheTermsWithTheirTwoButtons) {
    OpenSplash();
    Frames(2);
    // An assertion and not an expectation, because front() below is undefined on an empty list.
    ASSERT_EQ(AlertDialog::pending().size(), 1u);
    const engine::AlertRequest& dialog = AlertDialog::pending().front();
    EXPECT_EQ(dialog.title, "Hello");
    EXPECT_EQ(dialog.message,
              "To play this game you must accept our Terms of Service. You can review our terms and how your data "
              "is processed by tapping 'Terms'.");
    // The order is part of the contract: the other tests answer by index, 0 for "Terms" and 1 for
    // "OK".
    EXPECT_EQ(dialog.buttons, (std::vector<std::string>{"Terms", "OK"}));
    Frames(30);
    EXPECT_EQ(AlertDialog::pending().size(), 1u) << "one dialog, not one per frame";
    EXPECT_EQ(AnalyticsStarts(), 0) << "nothing is reported before the terms are accepted";
    EXPECT_FALSE(AnalyticsFilesExist());
}

// Opening the page is no acceptance: the answer empties the list at once, and a single frame later
// the dialog is there again.
TEST_F(SplashTest, TermsOpensThePageAndAsksAgainOnTheNextFrame) {
    engine::Settings::Set(Splash::c_termsPageSetting, "https://publisher.example.com/rumblow/terms");
    OpenSplash();
    Frames(2);
    ASSERT_TRUE(AlertDialog::Answer(0));
    EXPECT_EQ(openedUrls, std::vector<std::string>{"https://publisher.example.com/rumblow/terms"});
    EXPECT_TRUE(AlertDialog::pending().empty());
    Frames(1);
    ASSERT_EQ(AlertDialog::pending().size(), 1u) << "the dialog is back once the browser returns";
    EXPECT_FALSE(Player()->TermsAndConditionsOk);
    EXPECT_EQ(AnalyticsStarts(), 0);
}

// A file address is refused without locking the player out: nothing is opened, and the dialog
// returns as it does after a normal page.
TEST_F(SplashTest, ATermsPageThatIsNoWebAddressIsNotOpened) {
    engine::Settings::Set(Splash::c_termsPageSetting, "file:///etc/passwd");
    OpenSplash();
    Frames(2);
    ASSERT_TRUE(AlertDialog::Answer(0));
    EXPECT_TRUE(openedUrls.empty());
    Frames(1);
    EXPECT_EQ(AlertDialog::pending().size(), 1u) << "the player can still accept";
}

TEST_F(SplashTest, OkSavesTheAcceptanceStartsAnalyticsOnceAndAsksNoMore) {
    OpenSplash();
    Frames(2);
    ASSERT_TRUE(AlertDialog::Answer(1));
    EXPECT_TRUE(Player()->TermsAndConditionsOk);
    // Reads the saved file and not the record in memory, so an acceptance that was set but not
    // written fails here.
    EXPECT_NE(dir.Read("PlayerData").find("\"TermsAndConditionsOk\":true"), std::string::npos)
        << "the acceptance is on disk, so it is not asked again next launch";

    ASSERT_TRUE(FramesUntil([] { return AnalyticsManager::Instance().Initialized(); }));
    // Gives a second start or a second dialog time to show up before the counts are checked.
    Frames(60);
    EXPECT_TRUE(AlertDialog::pending().empty());
    EXPECT_EQ(AnalyticsStarts(), 1);
    EXPECT_EQ(AnalyticsManager::Instance().CurrentScreen, "Splash");
    EXPECT_EQ(AnalyticsManager::Instance().ScreenClass, "Loader");
}

/// One way the player can leave the terms dialog, and what it must leave behind.
struct TermsAnswer {
    const char* name;
    // A callable, because the cases take different routes: a direct answer, a window result, a key
    // press or a dismissal.
    std::function<void()> answer;
    bool accepted;
    bool pageOpened;
};
void PrintTo(const TermsAnswer& a, std::ostream* os) {
    *os << a.name;
}

class SplashTermsAnswerTest : public SplashTest, public ::testing::WithParamInterface<TermsAnswer> {};

TEST_P(SplashTermsAnswerTest, OnlyTheAcceptButtonAcceptsTheTerms) {
    OpenSplash();
    Frames(2);
    ASSERT_EQ(AlertDialog::pending().size(), 1u);
    GetParam().answer();
    EXPECT_TRUE(AlertDialog::pending().empty()) << "the dialog was answered or closed";
    // Time for the screen to react: it either goes on or, without acceptance, asks again.
    Frames(2);
    EXPECT_EQ(Player()->TermsAndConditionsOk, GetParam().accepted);
    EXPECT_EQ(dir.Read("PlayerData").find("\"TermsAndConditionsOk\":true") != std::string::npos,
              GetParam().accepted);
    EXPECT_EQ(AlertDialog::pending().size(), GetParam().accepted ? 0u : 1u)
        << "unaccepted terms are asked again";
    EXPECT_EQ(openedUrls.size(), GetParam().pageOpened ? 1u : 0u);
    if (!GetParam().accepted) {
        Frames(30);
        EXPECT_EQ(AnalyticsStarts(), 0) << "nothing is reported without consent";
        EXPECT_FALSE(AnalyticsFilesExist());
    }
}

// What the window reports for its dialog: a button pressed, or its close box.
void PresentAndProcess(int windowAnswer) {
    // Stands in for the window by returning a fixed answer for whatever dialog it is given.
    AlertDialog::SetPresenter([windowAnswer](const engine::AlertRequest&) { return windowAnswer; });
    AlertDialog::Process();
    // Must be removed again: the repeated dialog has to stay pending for the test to count it.
    AlertDialog::SetPresenter(nullptr);
}

// Index 1 alone accepts, whether answered directly or through the window. "Terms" is the one case
// that opens the page; closing, Escape and dismissal do neither.
INSTANTIATE_TEST_SUITE_P(
    Answers, SplashTermsAnswerTest,
    ::testing::Values(TermsAnswer{"Ok", [] { AlertDialog::Answer(1); }, true, false},
                      TermsAnswer{"Terms", [] { AlertDialog::Answer(0); }, false, true},
                      TermsAnswer{"WindowOk", [] { PresentAndProcess(1); }, true, false},
                      TermsAnswer{"WindowClosed", [] { PresentAndProcess(AlertDialog::kDismissed); }, false,
                                  false},
                      TermsAnswer{"Escape",
                                  [] {
                                      engine::InputFeed::Key(engine::KeyCode::Escape, true);
                                      // The fed key has to become part of the current frame's
                                      // input before Process() looks for it.
                                      engine::Input::NewFrame();
                                      AlertDialog::Process();
                                  },
                                  false, false},
                      TermsAnswer{"Dismissed", [] { AlertDialog::Dismiss(); }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, WaitsForThePlayerRecord) {
    // The relaunch also drops the scene registration made in SetUp, so the scene is registered
    // again below.
    Relaunch();  // a launch whose records are not registered yet
    engine::SceneManager::RegisterScene("Splash", [](engine::Scene&) {
        engine::GameObject::Create("Splash")->AddComponent<Splash>();
    });
    OpenSplash();
    Frames(10);
    EXPECT_TRUE(AlertDialog::pending().empty());
    // With the records in place the splash that was already waiting asks by itself, without being
    // opened again.
    StartGame();
    Frames(2);
    EXPECT_EQ(AlertDialog::pending().size(), 1u);
}

TEST_F(SplashTest, WaitsForThePlayerStateTrackerBeforeMovingOn) {
    AcceptedBefore(1);
    // Leaves the player state tracker as the one condition still open, so the 30 frames below show
    // that it alone holds the splash back.
    RemoteManager::dataFetched = true;
    OpenSplash();
    ASSERT_TRUE(FramesUntil([] { return AnalyticsManager::Instance().Initialized(); }));
    Frames(30);
    EXPECT_TRUE(Loaded("Splash"));
    EXPECT_FALSE(Loaded("Menu"));

    PlayerStateManager::Instance().Init();
    ASSERT_TRUE(FramesUntil([] { return PlayerStateManager::Instance().IsInit(); }));
    Frames(5);
    EXPECT_TRUE(Loaded("Menu"));
    EXPECT_FALSE(Loaded("Splash"));
    EXPECT_TRUE(AlertDialog::pending().empty()) << "accepted terms are not asked for again";
}

struct Destination {
    int controlTutorialShown;
    std::string scene;
};
void PrintTo(const Destination& d, std::ostream* os) {
    *os << "ControlTutorialShown " << d.controlTutorialShown << " → " << d.scene;
}

class SplashDestinationTest : public SplashTest, public ::testing::WithParamInterface<Destination> {};

// The counterpart of the tracker test: here the tracker is ready and the remote settings are
// missing.
TEST_P(SplashDestinationTest, GoesOnOnlyOnceTheRemoteSettingsAreIn) {
    AcceptedBefore(GetParam().controlTutorialShown);
    OpenSplash();
    PlayerStateManager::Instance().Init();
    ASSERT_TRUE(FramesUntil([] { return PlayerStateManager::Instance().IsInit(); }));
    Frames(30);
    EXPECT_TRUE(Loaded("Splash"));
    EXPECT_FALSE(Loaded("Menu"));
    EXPECT_FALSE(Loaded("Tutorial"));

    RemoteManager::dataFetched = true;
    Frames(5);
    EXPECT_TRUE(Loaded(GetParam().scene));
    EXPECT_EQ(ActiveScene(), GetParam().scene);
    EXPECT_FALSE(Loaded("Splash"));
    EXPECT_FALSE(Loaded(GetParam().scene == "Menu" ? "Tutorial" : "Menu"));
    EXPECT_EQ(AnalyticsStarts(), 1);
}

// The values sit on both sides of the boundary between 0 and 1, with one further out each way.
INSTANTIATE_TEST_SUITE_P(Tutorial, SplashDestinationTest,
                         ::testing::Values(Destination{-1, "Tutorial"}, Destination{0, "Tutorial"},
                                           Destination{1, "Menu"}, Destination{4, "Menu"}));

}  // namespace
