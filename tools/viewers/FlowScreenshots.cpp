// Developer tool, run under a virtual X display: one of the screens around a run, as a phone in
// landscape shows it.
//   flow_screenshot
//   <splash|lore|steer|joystick|fight|menu|settings|rating|thanks|energy|loader|stage|result|completed|fade|ability|heal>
//                   <out.png>
//                   [width height]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ViewerWindow.h"
#include "content/Scenes.h"
#include "content/menu/RatingPopups.h"
#include "content/popups/PopupTemplates.h"
#include "content/popups/ResultScreenPopup.h"
#include "content/scenes/FlowScenes.h"
#include "framework/popups/PopupManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/present/Presentation.h"
#include "platform/ui/AlertDialog.h"
#include "records/PhysicsLayers.h"
#include "run/PlayButton.h"
#include "run/RaceLoader.h"
#include "run/SceneLoader.h"
#include "run/TutorialScreen.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "save/TempDir.h"
#include "session/SessionData.h"
#include "ui/menu/FeedbackScript.h"
#include "ui/menu/MenuController.h"

namespace {

using namespace OrvaneRumblow;

// Brings the game to one named screen and saves the window as a picture. The bootstrap scene, or
// the splash scene for that screen, loads first; each branch then sets the session or save data
// its screen reads, shows a scene or popup on top, and steps frames until it has settled. Capture
// ties the world to its window so that stepping also handles window events, and it owns neither,
// so both must outlive it. The branches rely on this order: data first, then the scene or popup,
// then frames, then the picture.
struct Capture {
    engine::World& world;
    engine::Presentation& presentation;
    void Frames(int n) {
        for (int i = 0; i < n && presentation.PumpEvents(); ++i) world.Frame(1.0f / 60.0f);
    }
};

// Loads on top of what is already there, so the bootstrap scene stays loaded, and makes the new
// scene the active one. The result is dereferenced directly, so the scene must have been
// registered before.
void Show(const char* scene) {
    engine::SceneManager::SetActiveScene(*engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Additive));
}

// The tutorial screen is looked up again for each tap, as a tap may replace it. The three frames
// let the tap take effect before the next one; with zero taps nothing runs.
void Tap(Capture& c, int taps) {
    for (int i = 0; i < taps; ++i) {
        if (auto* t = engine::FindObjectOfType<TutorialScreen>()) t->OnTapScreen();
        c.Frames(3);
    }
}

}  // namespace

// Exits with 0 when the picture was saved, 1 for an unknown screen name or a failed save, and 2
// when no window could be opened.
int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    const std::string screen = argc > 1 ? argv[1] : "menu";
    const std::string out = argc > 2 ? argv[2] : screen + ".png";
    // Declared before the world, so it is destroyed after it and the save folder outlasts
    // everything that might still write there.
    testing_support::TempDir data;
    engine::Application::SetPersistentDataPath(data.path());
    engine::Settings::Set(Content::c_stagePickerSetting, "true");

    engine::World world;
    // A size is read only when both numbers are given; with a width alone the default 1170 by 540
    // is used. A value that is zero, negative or not a number falls back to its own default.
    const int width = argc > 4 ? std::atoi(argv[3]) : 1170;
    const int height = argc > 4 ? std::atoi(argv[4]) : 540;
    auto presentation = viewers::OpenViewerWindow(world, width > 0 ? width : 1170, height > 0 ? height : 540);
    if (!presentation) return 2;
    // A system message box would wait for a click nobody makes; an answer that is no button
    // leaves the dialog pending instead, as a player who has not decided yet.
    engine::AlertDialog::SetScriptedAnswer([](const engine::AlertRequest&) { return -1; });
    Capture c{world, *presentation};
    Content::RegisterScenes();
    // Scenes can be loaded by name only after RegisterScenes, so the order of these two calls
    // matters.
    engine::SceneManager::LoadScene(screen == "splash" ? Content::c_splashScene : Content::c_bootstrapScene);
    c.Frames(2);

    if (screen == "splash") {
        c.Frames(30);  // the terms dialog stays unanswered (see below), so the splash stays
    } else if (screen == "lore" || screen == "steer" || screen == "joystick" || screen == "fight") {
        Show(Content::c_tutorialScene);
        c.Frames(100);
        // Each tap moves the tutorial on, so the number of taps picks the screen: none for lore,
        // one for steer, two for joystick and three for fight.
        Tap(c, screen == "lore" ? 0 : screen == "steer" ? 1 : screen == "joystick" ? 2 : 3);
        c.Frames(10);
    } else if (screen == "menu" || screen == "energy" || screen == "settings") {
        Show(Content::c_menuScene);
        c.Frames(10);
        if (screen == "energy") {
            using LocalSaveGameBlock::SaveGameManager;
            // The energy is pushed below zero before Play is clicked, so the click meets an empty
            // store. The menu has already run ten frames, because the button is used without a
            // null check.
            SaveGameManager::Instance().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID)->SetEnergy(-1);
            engine::FindObjectOfType<PlayButton>()->_button->Click();
            c.Frames(10);
        }
        if (screen == "settings") {
            OrvaneRumblow::MenuController::moveToMenuEvent.Invoke(1);
            // Ninety frames are 1.5 s, time for the move to the settings page to finish.
            c.Frames(90);
        }
    } else if (screen == "rating" || screen == "thanks") {
        Show(Content::c_menuScene);
        c.Frames(5);
        Orvane::PopupManager::Instance().ShowPopup(
            screen == "rating" ? Content::RatingPopupTemplate() : Content::ThankYouPopupTemplate(), false);
        c.Frames(5);
        if (screen == "rating") {
            engine::FindObjectOfType<FeedbackScript>()->OnClickStar(3);
            c.Frames(5);
        }
    } else if (screen == "loader" || screen == "stage") {
        // Progress is set before the loader scene is shown: no finished stage for the loader
        // picture, two for the stage picture.
        SessionData::Instance().raceData.finishedMiniraces = screen == "loader" ? 0 : 2;
        Show(Content::c_raceLoaderScene);
        c.Frames(30);
    } else if (screen == "result" || screen == "completed") {
        SessionData& session = SessionData::Instance();
        session.raceData.totalMiniraces = 4;
        // Two of four stages finished gives a run that ended part-way; four of four gives a
        // completed one.
        session.raceData.finishedMiniraces = screen == "result" ? 2 : 4;
        session.pickedUpGold = 137;
        session.enemiesKilled = 23;
        // The run's stage times, as the race records them when each stage ends.
        if (auto stats =
                LocalSaveGameBlock::SaveGameManager::Instance().GetSavefile<GameStatisticsDataObject>(
                    SaveGameInfo::c_gameStatisticsDataID)) {
            stats->StartNextRun(1);
            // Each stage gets a different time: 71, 80, 89 and 98 for a completed run. The result
            // screen gets 71 and 80, then a failed third stage (index 2) with 38.
            for (int stage = 0; stage < session.raceData.finishedMiniraces; ++stage)
                stats->StageCleared(stage, 71 + stage * 9);
            if (screen == "result") stats->StageFailed(session.raceData.finishedMiniraces, 38);
        }
        Show(Content::c_menuScene);  // something behind the popup, as the race would be
        c.Frames(5);
        Orvane::PopupManager::Instance().ShowPopup(Content::ResultScreenPopupTemplate(), false);
        c.Frames(10);
    } else if (screen == "ability" || screen == "heal") {
        // One finished stage goes with the plain ability popup and three with the heal-or-ability
        // popup. Health of 58 out of 110 is about 53 %, so there is something to heal.
        SessionData::Instance().raceData.finishedMiniraces = screen == "ability" ? 1 : 3;
        SessionData::Instance().playerHealth = 58;
        SessionData::Instance().playerMaxHealth = 110;
        Show(Content::c_menuScene);  // something behind the popup, as the race would be
        c.Frames(5);
        Orvane::PopupManager::Instance().ShowPopup(
            screen == "ability" ? Content::ChooseNewAbilityPopupTemplate() : Content::HealOrNewAbilityPopupTemplate(), false);
        c.Frames(150);  // the remote abilities arrive, the slots spin and settle
    } else if (screen == "fade") {
        Show(Content::c_menuScene);
        c.Frames(5);
        SceneLoader& loader = SceneLoader::Instance();
        // The load is a routine that advances with the frames, so the number of frames run
        // afterwards decides how far the fade has got: 12 frames are 0.2 s.
        loader.StartRoutine(loader.LoadSceneAsync(Content::c_raceLoaderScene, Content::c_menuScene,
                                                  Content::c_raceLoaderScene, 0, TransitionType::Crossfade,
                                                  TransitionType::Crossfade));
        c.Frames(12);  // half-way into the fade
    } else {
        std::fprintf(stderr, "unknown screen %s\n", screen.c_str());
        return 1;
    }
    // The result is kept while the window is taken out of the world, and then becomes the exit
    // code, so a calling script can tell that no picture was written.
    const bool saved = presentation->SaveScreenshot(out);
    world.RemoveSystem(*presentation);
    return saved ? 0 : 1;
}
