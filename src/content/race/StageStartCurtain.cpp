/*
 * Takes one hold on the loader's transition when the scene wakes, polls the race each frame, and
 * gives the hold back once, with _holding recording whether it is still owed.
 */
#include "content/race/StageStartCurtain.h"

#include "framework/popups/PopupManager.h"
#include "run/RaceCoordinator.h"
#include "run/SceneLoader.h"

namespace OrvaneRumblow::Content {

void StageStartCurtain::Awake() {
    // A scene loaded without the loader (tools, tests) has no fade to hold.
    if (!SceneLoader::HasInstance()) return;
    SceneLoader::Instance().HoldTransitionOut();
    _holding = true;
}

void StageStartCurtain::Update() {
    if (!_holding) return;
    RaceCoordinator* race = coordinator.Get();
    const bool choosing =
        Orvane::PopupManager::HasInstance() && Orvane::PopupManager::Instance().GetActivePopup();
    // A missing race also releases, so the screen cannot stay covered for good.
    if (!race || race->RaceSetUp() || choosing) Release();
}

void StageStartCurtain::OnDestroy() {
    Release();
}

void StageStartCurtain::Release() {
    if (!_holding) return;
    // Cleared first, so the later OnDestroy call does nothing.
    _holding = false;
    if (SceneLoader::HasInstance()) SceneLoader::Instance().ReleaseTransitionOut();
}

}  // namespace OrvaneRumblow::Content
