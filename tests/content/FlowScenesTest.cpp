/*
 * Plays the game from its splash scene onward and checks the scenes, texts, saves and popups a
 * player meets on the way. The tests share one fixture, which registers the scenes; each test then
 * starts the splash, which brings up the managers the other scenes lean on. From there a test
 * advances frames or seconds, presses widgets found by object name, and reads back the loaded
 * scenes and the session. Settings and a replacement Race scene have to be in place before the
 * scene that uses them is built.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/Scenes.h"
#include "content/popups/PopupTemplates.h"
#include "content/popups/ResultScreenPopup.h"
#include "content/scenes/FlowScenes.h"
#include "framework/RemoteSettingsReader.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/popups/Popup.h"
#include "framework/popups/PopupManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/present/Presentation.h"
#include "platform/render/Rendering.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Widgets.h"
#include "progression/SlotRoller.h"
#include "run/ResultScreen.h"
#include "run/SceneLoader.h"
#include "run/Splash.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/SaveTestSupport.h"
#include "session/EnemySpawnConfigController.h"
#include "session/SessionData.h"

namespace {

using namespace OrvaneRumblow;
using engine::SceneManager;

class FlowScenesTest : public testing_support::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        RegisterGame();
    }
    void TearDown() override {
        // Settings are reached through static calls, so a value set by one test, such as the stage
        // picker's, could still be there for the next if it were not cleared.
        engine::Settings::Clear();
        SaveFixture::TearDown();
    }
    void RegisterGame() {
        Content::RegisterScenes();
        // The race is another screen's business; a stand-in shows the loader reaching it.
        if (!SceneManager::IsRegistered("Race"))
            SceneManager::RegisterScene("Race", [](engine::Scene&) { engine::GameObject::Create("RaceStandIn"); });
    }
    // Runs frames until the condition holds or the limit is reached, and tells which. The
    // condition is tested before a frame is run, so one already met costs nothing. The millisecond
    // of sleep lets real time pass for work that does not advance with the frames; 900 frames
    // therefore wait at least 0.9 s.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop leaves on the count without testing again, so a condition met by the very last
        // frame is caught here.
        return done();
    }
    [[nodiscard]] static bool Loaded(const char* name) { return SceneManager::GetSceneByName(name) != nullptr; }
    [[nodiscard]] static std::string Active() { return SceneManager::GetActiveScene()->name(); }
    // Index -1 stands for the persistent scene, so its objects are searched first and the loaded
    // scenes after it in order. The first object with the name ends the search: if it lacks a T
    // the answer is null, even if a later namesake has one.
    template <class T = engine::GameObject>
    static T* Named(const std::string& name) {
        for (int i = -1; i < SceneManager::sceneCount(); ++i) {
            engine::Scene* s = i < 0 ? &SceneManager::PersistentScene() : SceneManager::GetSceneAt(i);
            for (const auto& o : s->objects())
                if (o->name() == name) {
                    if constexpr (std::is_same_v<T, engine::GameObject>) return o.get();
                    else return o->GetComponent<T>();
                }
        }
        return nullptr;
    }
    // Presses the button itself without any pointer, then gives its effect two frames to show. A
    // missing button ends this helper but not the calling test, which goes on with a failure
    // recorded.
    void Click(const std::string& button) {
        auto* b = Named<engine::Button>(button);
        ASSERT_NE(b, nullptr) << button;
        b->Click();
        Frames(2);
    }
    std::shared_ptr<PlayerDataObject> Player() {
        return Saves().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    }
    void StartTheGame() {
        SceneManager::LoadScene(Content::c_splashScene);
        Frames(2);
    }
};

TEST_F(FlowScenesTest, TheSplashSceneHoldsTheManagersEveryLaterSceneUses) {
    StartTheGame();
    EXPECT_NE(Player(), nullptr);
    EXPECT_TRUE(Orvane::AnalyticsManager::HasInstance());
    EXPECT_TRUE(SessionData::HasInstance());
    ASSERT_TRUE(SceneLoader::HasInstance());
    const MenuTransition* fade = SceneLoader::Instance().GetTransititon(TransitionType::Crossfade);
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->TransitionAnimator);
    EXPECT_NE(engine::FindObjectOfType<Splash>(), nullptr);
    EXPECT_EQ(&SceneLoader::Instance().gameObject().scene(), &SceneManager::PersistentScene())
        << "the loader outlives the splash it leaves";
}

// The save is a new one, with neither the terms accepted nor the tutorial shown. After the splash
// no scene is loaded by hand: Tutorial, RaceLoader and Race must follow by themselves.
TEST_F(FlowScenesTest, FirstLaunchGoesFromTheTermsThroughTheTutorialToTheFirstStage) {
    StartTheGame();
    ASSERT_TRUE(FramesUntil([] { return !engine::AlertDialog::pending().empty(); }));
    ASSERT_TRUE(engine::AlertDialog::Answer(1));
    ASSERT_TRUE(FramesUntil([] { return Loaded("Tutorial"); })) << "the remote settings fall back and the splash moves on";
    // The new scene is loaded while the old one is still there. These frames let the change
    // finish, so that Splash is gone when it is looked for.
    Frames(30);
    EXPECT_FALSE(Loaded("Splash"));
    EXPECT_EQ(Active(), "Tutorial");

    Seconds(1.6f);
    for (int tap = 0; tap < 4; ++tap) {
        Click("TapAnywhere");
        Seconds(0.2f);
    }
    ASSERT_TRUE(FramesUntil([] { return Loaded("RaceLoader"); }, 120));
    Frames(30);
    EXPECT_FALSE(Loaded("Tutorial"));
    EXPECT_EQ(Named<engine::Text>("GuideText")->text, "Clear all stages\n\nto save the world!");
    EXPECT_EQ(Player()->ControlTutorialShown, 1);

    Seconds(2.5f);
    EXPECT_TRUE(Loaded("Race"));
    EXPECT_FALSE(Loaded("RaceLoader"));
    EXPECT_EQ(Active(), "Race");
}

TEST_F(FlowScenesTest, TapsWhosePressAndReleaseFallBetweenTwoFramesTakeThePlayerThroughTheTutorial) {
    // The presentation reads the pointer and routes it, as in a window.
    engine::PresentationConfig config;
    config.headless = true;
    auto presentation = engine::Presentation::Create(config);
    world->AddSystem(*presentation);
    StartTheGame();
    ASSERT_TRUE(FramesUntil([] { return !engine::AlertDialog::pending().empty(); }));
    ASSERT_TRUE(engine::AlertDialog::Answer(1));
    ASSERT_TRUE(FramesUntil([] { return Loaded("Tutorial"); }));
    Seconds(1.6f);
    const engine::Vector2 centre(static_cast<float>(engine::Screen::width()) / 2,
                                 static_cast<float>(engine::Screen::height()) / 2);
    for (int tap = 0; tap < 4; ++tap) {
        // No frame runs between the two calls. By the next frame the finger is already up again,
        // so code that looks at the pointer's present state alone would miss the tap.
        engine::InputFeed::PointerDown(0, centre);
        engine::InputFeed::PointerUp(0, centre);
        Seconds(0.2f);
    }
    EXPECT_TRUE(FramesUntil([] { return Loaded("RaceLoader"); }, 120)) << "the taps were lost";
}

TEST_F(FlowScenesTest, TheSessionCarriesThePlayModeToEveryRaceStartedFromTheMenu) {
    StartTheGame();
    // Kept to be compared after the menu is loaded: the same address shows that the session still
    // holds this object and was not given another.
    const GameModeSessionData* mode = SessionData::Instance().gameModeSessionData.Get();
    ASSERT_NE(mode, nullptr) << "a race would log that the game was not started from the menu";
    EXPECT_TRUE(mode->singlePlayer);
    SceneManager::LoadScene(Content::c_menuScene, engine::LoadSceneMode::Additive);
    Frames(2);
    EXPECT_EQ(SessionData::Instance().gameModeSessionData.Get(), mode) << "it survives the scene changes";
}

TEST_F(FlowScenesTest, EveryTutorialFramesTapHintStandsClearOfTheCar) {
    StartTheGame();
    SceneManager::LoadScene(Content::c_tutorialScene, engine::LoadSceneMode::Additive);
    Frames(1);
    for (const char* frameName :
         {"LoreFrame", "TutorialFrame1A", "TutorialFrame1B", "TutorialFrame2", "TutorialFrame3"}) {
        engine::GameObject* frame = Named(frameName);
        ASSERT_NE(frame, nullptr) << frameName;
        frame->SetActive(true);  // laid out as when it shows
        engine::Text* hint = nullptr;
        std::vector<engine::Image*> car;
        for (engine::Transform* child : frame->transform().children()) {
            // Direct children are matched by name, the car by its prefix: rfind with start 0 can
            // match at the beginning alone.
            if (child->gameObject().name() == "TapHint")
                hint = child->gameObject().GetComponent<engine::Text>();
            if (child->gameObject().name().rfind("PlayerCar", 0) == 0)
                car = child->gameObject().GetComponentsInChildren<engine::Image>();
        }
        ASSERT_NE(hint, nullptr) << frameName;
        ASSERT_FALSE(car.empty()) << frameName;
        const engine::UiRect text = hint->ScreenRect();
        // Screen y grows downward, so the lowest edge of a car part plus the margin must not pass
        // the top of the text. The margin is 16 layout units: at a scale factor of 0.5 that is 8
        // pixels, and a part ending at y 300 needs the hint to start at 308 or below.
        const float margin = 16 * hint->scaleFactor();
        for (const engine::Image* part : car)
            EXPECT_LE(part->ScreenRect().max().y + margin, text.min.y)
                << frameName << ": the car's " << part->gameObject().name() << " crowds the tap hint";
    }
}

TEST_F(FlowScenesTest, LaterLaunchesGoStraightToTheMenuWhoseButtonStartsARun) {
    StartTheGame();
    Player()->TermsAndConditionsOk = true;
    Player()->ControlTutorialShown = 1;
    // Written out before the relaunch, because marks changed in memory alone would not reach the
    // next launch.
    Saves().SaveGame(SaveGameInfo::c_playerDataID);
    Relaunch();
    RegisterGame();
    StartTheGame();
    ASSERT_TRUE(FramesUntil([] { return Loaded("Menu"); }));
    Frames(30);
    EXPECT_TRUE(engine::AlertDialog::pending().empty());
    EXPECT_FALSE(Loaded("Tutorial"));

    Click("PlayButton");
    // Long enough for the menu to be left and unloaded, short enough that the loader has not yet
    // moved on to the race.
    Frames(60);
    EXPECT_TRUE(Loaded("RaceLoader"));
    EXPECT_FALSE(Loaded("Menu"));
    EXPECT_EQ(Saves().GetSavefile<GameStatisticsDataObject>(SaveGameInfo::c_gameStatisticsDataID)->RunsStarted(), 1);
}

TEST_F(FlowScenesTest, TheStagePickerIsForDevelopersOnly) {
    StartTheGame();
    SceneManager::LoadScene(Content::c_menuScene, engine::LoadSceneMode::Additive);
    Frames(2);
    EXPECT_EQ(Named("StagePicker"), nullptr);
}

TEST_F(FlowScenesTest, TheShippedSettingsShowPlayersNoStagePicker) {
    ASSERT_TRUE(engine::Settings::Load(engine::Application::assetsPath() + "/settings.json", ""));
    StartTheGame();
    SceneManager::LoadScene(Content::c_menuScene, engine::LoadSceneMode::Additive);
    Frames(2);
    EXPECT_EQ(Named("StagePicker"), nullptr);
    EXPECT_NE(Named("PlayButton"), nullptr) << "the menu itself was built";
}

TEST_F(FlowScenesTest, TheStagePickerChoosesWhereTheNextRunStarts) {
    engine::Settings::Set(Content::c_stagePickerSetting, "true");
    StartTheGame();
    SceneManager::LoadScene(Content::c_menuScene, engine::LoadSceneMode::Additive);
    Frames(2);
    // From stage 1 the label goes 2, 3, 2, 3, which tries both directions before the value is
    // read.
    Click("Plus");
    Click("Plus");
    Click("Minus");
    Click("Plus");
    EXPECT_EQ(Named<engine::Text>("StageNumber")->text, "3");
    EnemySpawnConfigController& configs = EnemySpawnConfigController::Instance();
    // The pick is read back after a reset, so it has to hold through one. The label counts stages
    // from 1 and the index from 0, hence label 3 and index 2.
    configs.ResetConfigs();
    EXPECT_EQ(configs.currentSpawnConfigIdx(), 2);
    // Two presses lead from 3 back to 1; the other three must leave it there.
    for (int i = 0; i < 5; ++i) Click("Minus");
    EXPECT_EQ(Named<engine::Text>("StageNumber")->text, "1") << "there is no stage before the first";
}

TEST_F(FlowScenesTest, TheResultScreenShowsTheRunAndItsButtonGoesToTheMenu) {
    // A race without its own popups, so the result screen is the one showing.
    SceneManager::RegisterScene("Race", [](engine::Scene&) { engine::GameObject::Create("RaceStandIn"); });
    StartTheGame();
    SceneManager::SetActiveScene(*SceneManager::LoadScene("Race", engine::LoadSceneMode::Additive));
    SessionData& session = SessionData::Instance();
    // One of four stages is finished, so the run ended in the second: the stage number on the
    // screen is 1 + 1 = 2.
    session.raceData.totalMiniraces = 4;
    session.raceData.finishedMiniraces = 1;
    session.pickedUpGold = 58;
    session.enemiesKilled = 12;
    Orvane::PopupManager::Instance().ShowPopup(Content::ResultScreenPopupTemplate(), false);
    Frames(2);
    Orvane::Popup* popup = Orvane::PopupManager::Instance().ActiveQueuedPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->PopupScreenName(), "ResultScreen");
    EXPECT_EQ(Named<engine::Text>("Title")->text, "GAME OVER");
    EXPECT_EQ(Named<engine::Text>("StageNumber")->text, "2");
    EXPECT_EQ(Named<engine::Text>("BetterThanPercent")->text, "31%");
    EXPECT_EQ(Named<engine::Text>("CoinAmount")->text, "58");
    EXPECT_EQ(Named<engine::Text>("KillsValue")->text, "12");
    EXPECT_EQ(Named<engine::Text>("RunTimeValue")->text, "0:00") << "no stage of this run recorded yet";

    auto* menu = Named<engine::Button>("MenuButton");
    ASSERT_NE(menu, nullptr);
    // Pressed directly and not through Click, which would run two frames before the check. The
    // button must lock in the press itself, so that a second tap cannot start another change of
    // scene.
    menu->Click();
    EXPECT_FALSE(menu->interactable);
    Frames(60);
    EXPECT_EQ(session.raceData.finishedMiniraces, 0);
    EXPECT_EQ(Orvane::PopupManager::Instance().GetActivePopup(), nullptr);
    EXPECT_TRUE(Loaded("Menu"));
    EXPECT_FALSE(Loaded("Race"));
    EXPECT_EQ(Active(), "Menu");
}

// Both ability popups, as the race opens them once the remote abilities are in.
struct OfferCase {
    const char* name;
    bool heal;
    const char* hint;
};
// GoogleTest finds this through the argument's namespace, so it has to stay next to OfferCase.
// Failures then name the case and do not dump its bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}
class AbilityPopup : public FlowScenesTest, public ::testing::WithParamInterface<OfferCase> {
protected:
    // Every text and image under an object, in hierarchy order.
    template <class T>
    static void Collect(engine::Transform& t, const std::string& name, std::vector<T*>& out) {
        // The object itself comes before its children, so the k-th text found can be compared with
        // the k-th choice. The search goes on below a match.
        if (t.gameObject().name() == name)
            if (T* c = t.gameObject().GetComponent<T>()) out.push_back(c);
        for (engine::Transform* child : t.children()) Collect(*child, name, out);
    }
};

TEST_P(AbilityPopup, EachOfferShowsItsGlyphAndWhatItDoesAndTheHealItsAmount) {
    SceneManager::RegisterScene("Race", [](engine::Scene&) { engine::GameObject::Create("RaceStandIn"); });
    StartTheGame();
    ASSERT_TRUE(FramesUntil([] { return Orvane::RemoteSettings().DataFetched(); }));
    SceneManager::SetActiveScene(*SceneManager::LoadScene("Race", engine::LoadSceneMode::Additive));
    SessionData& session = SessionData::Instance();
    session.raceData.finishedMiniraces = 3;
    // The numbers leave room for the heal: 42 + 48 = 90 stays under the maximum of 120, so the
    // full amount must arrive.
    session.playerHealth = 42;
    session.playerMaxHealth = 120;
    Orvane::PopupManager::Instance().ShowPopup(
        GetParam().heal ? Content::HealOrNewAbilityPopupTemplate() : Content::ChooseNewAbilityPopupTemplate(),
        false);
    Frames(2);
    Orvane::Popup* popup = Orvane::PopupManager::Instance().ActiveQueuedPopup();
    ASSERT_NE(popup, nullptr);
    auto* roller = popup->GetComponent<SlotRoller>();
    ASSERT_NE(roller, nullptr);
    ASSERT_EQ(roller->AbilityChoices().size(), 3u);

    std::vector<engine::Text*> hints;
    Collect(popup->transform(), "Hint", hints);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0]->text, GetParam().hint);

    // While the columns still spin, each card already says what its offer does.
    std::vector<engine::Text*> descriptions;
    Collect(popup->transform(), "AbilityDescription", descriptions);
    ASSERT_EQ(descriptions.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FALSE(roller->AbilityChoices()[k].description.empty());
        EXPECT_EQ(descriptions[k]->text, roller->AbilityChoices()[k].description);
        EXPECT_TRUE(descriptions[k]->wordWrap) << "a description runs over more than one line";
    }

    // A glyph of its own for every ability: no two alike, none a plain shape.
    using Shape = engine::SpriteStyle::Shape;
    const std::set<Shape> plain{Shape::RoundedRect, Shape::Circle, Shape::Ring, Shape::ArrowLeft,
                                Shape::ArrowRight};
    std::set<std::string> looks;
    ASSERT_EQ(roller->_abilitySprites.size(), 10u);
    for (const std::string& sprite : roller->_abilitySprites) {
        const engine::SpriteStyle st = engine::Sprites::Get(sprite);
        EXPECT_FALSE(plain.count(st.shape)) << sprite << " is a placeholder shape";
        // A look is the shape's number together with the tint. The set drops repeats, so it ends
        // with ten entries if no two abilities share both; the same shape in two colours still
        // counts as two looks.
        looks.insert(std::to_string(static_cast<int>(st.shape)) + "/" + std::to_string(st.tint.r) + "," +
                     std::to_string(st.tint.g) + "," + std::to_string(st.tint.b));
    }
    EXPECT_EQ(looks.size(), roller->_abilitySprites.size());

    auto* heal = roller->_healButton.Get();
    // Checked in both directions: the popup without healing fails as well if a heal button turns
    // up in it.
    EXPECT_EQ(heal != nullptr, GetParam().heal);
    if (heal) {
        EXPECT_EQ(heal->label, "HEAL +48");
        ASSERT_NE(roller->_healthText.Get(), nullptr);
        EXPECT_EQ(roller->_healthText->text, "HP 42/120");
        heal->Click();
        EXPECT_FLOAT_EQ(session.playerHealth, 90);
    }
}

INSTANTIATE_TEST_SUITE_P(Popups, AbilityPopup,
                         ::testing::Values(OfferCase{"NewAbility", false, "TAP ONE TO TAKE IT"},
                                           OfferCase{"HealOrNewAbility", true,
                                                     "TAP ONE TO TAKE IT, OR HEAL"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowScenesTest, TheCrossfadeCoversAndBlocksTheScreenDuringAChangeAndUncoversIt) {
    StartTheGame();
    auto* curtain = Named<engine::Image>("Curtain");
    ASSERT_NE(curtain, nullptr);
    EXPECT_FALSE(curtain->enabled()) << "nothing covers the screen at rest";

    SceneManager::SetActiveScene(*SceneManager::LoadScene("Menu", engine::LoadSceneMode::Additive));
    SceneLoader& loader = SceneLoader::Instance();
    // The routine runs on the loader, which lives in the persistent scene, so unloading Menu does
    // not cut it off halfway.
    loader.StartRoutine(loader.LoadSceneAsync("RaceLoader", "Menu", "RaceLoader", 0, TransitionType::Crossfade,
                                              TransitionType::Crossfade));
    // This is the moment between two steps: the curtain is fully black and Menu is not yet gone.
    // It hangs on the length of the fade, so changing that means choosing this time anew.
    Seconds(0.38f);
    EXPECT_TRUE(curtain->enabled());
    EXPECT_TRUE(curtain->raycastTarget);
    EXPECT_NEAR(curtain->color.a, 1.0f, 0.01f) << "black before the old scene goes";
    EXPECT_TRUE(Loaded("Menu"));
    Seconds(1.0f);
    EXPECT_TRUE(Loaded("RaceLoader"));
    EXPECT_FALSE(Loaded("Menu"));
    // Being transparent is not enough: while enabled, the curtain could still take the presses
    // meant for what lies under it.
    EXPECT_FALSE(curtain->enabled());
    EXPECT_NEAR(curtain->color.a, 0.0f, 0.01f);
}

TEST_F(FlowScenesTest, TheNotEnoughEnergyNoticeClosesWithItsButton) {
    StartTheGame();
    Orvane::PopupManager::Instance().ShowPopup(Content::NotEnoughEnergyPopupTemplate(), false);
    Frames(2);
    // Without this, the check at the end would also pass if the notice had never opened.
    ASSERT_NE(Orvane::PopupManager::Instance().ActiveQueuedPopup(), nullptr);
    Click("PositiveButton");
    Frames(2);
    EXPECT_EQ(Orvane::PopupManager::Instance().GetActivePopup(), nullptr);
}

}  // namespace
