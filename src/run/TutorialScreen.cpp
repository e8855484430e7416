/*
 * Runs the tutorial as one coroutine that swaps frames and suspends until the next tap. The button
 * handler only raises a flag; the coroutine polls it and clears it after each wait, so one tap
 * advances one frame. After the last tap it marks the tutorial as shown in the player record,
 * starts the run and leaves the scene change to the scene loader.
 */
#include "run/TutorialScreen.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "run/RunStart.h"
#include "run/SceneLoader.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace OrvaneRumblow {

using LocalSaveGameBlock::SaveGameManager;

void TutorialScreen::Start() {
    HideAllFrames();
    StartRoutine(ShowTutorial());
}

void TutorialScreen::Show(const engine::Ref<engine::GameObject>& frame, bool visible) {
    // An empty reference is skipped, which is what lets the tap hint be optional.
    if (engine::GameObject* f = frame.Get()) f->SetActive(visible);
}

void TutorialScreen::HideAllFrames() {
    for (const auto* frame : {&_loreFrame, &_tutorialFrame1A, &_tutorialFrame1B, &_tutorialFrame2, &_tutorialFrame3})
        Show(*frame, false);
}

engine::Routine TutorialScreen::WaitForTap() {
    co_await engine::WaitUntil([this] { return _playerTapped; });
    _playerTapped = false;
}

engine::Routine TutorialScreen::ShowTutorial() {
    Show(_loreFrame, true);
    Show(_loreTapHint, false);
    co_await engine::WaitRealSeconds(c_loreSeconds);
    // A tap while the lore was still appearing is not a decision to skip it.
    _playerTapped = false;
    Show(_loreTapHint, true);
    co_await WaitForTap();

    HideAllFrames();
    Show(_tutorialFrame1A, true);
    bool showingA = true;
    float lastSwitch = engine::Time::timeSinceLevelLoad();
    while (!_playerTapped) {
        // The timer restarts from the current frame, so one long frame causes a single swap rather
        // than several to catch up.
        if (engine::Time::timeSinceLevelLoad() - lastSwitch > c_alternateSeconds) {
            showingA = !showingA;
            Show(_tutorialFrame1A, showingA);
            Show(_tutorialFrame1B, !showingA);
            lastSwitch = engine::Time::timeSinceLevelLoad();
        }
        // Yields once per frame; without it the loop would never give a tap the chance to arrive.
        co_await engine::NextFrame();
    }
    _playerTapped = false;

    HideAllFrames();
    Show(_tutorialFrame2, true);
    co_await WaitForTap();
    HideAllFrames();
    Show(_tutorialFrame3, true);
    co_await WaitForTap();

    // Without a player record the mark is skipped, but the run still starts.
    if (auto player = SaveGameManager::Instance().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID)) {
        player->ControlTutorialShown = 1;
        SaveGameManager::Instance().SaveGame(SaveGameInfo::c_playerDataID);
    }
    // The first stage follows without the menu, so the run starts here as the play button
    // would start it.
    StartRun();
    SceneLoader& loader = SceneLoader::Instance();
    loader.StartRoutine(loader.LoadSceneAsync("RaceLoader", "Tutorial", "RaceLoader", 0, TransitionType::Crossfade,
                                              TransitionType::Crossfade));
}

}  // namespace OrvaneRumblow
