/*
 * Toggles a pause from Escape or the gamepad's Start button, keeping the game clock and the popup
 * in step with it. The _paused flag guards each transition, so a Time::Pause made here is matched
 * by one Time::Resume, through either Resume or OnDisable.
 */
#include "run/RacePause.h"

#include "framework/popups/Popup.h"
#include "framework/popups/PopupManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "run/PauseMenu.h"
#include "run/RaceCoordinator.h"

namespace OrvaneRumblow {

// Allows a pause only between the end of set-up and EndRace; without a coordinator it refuses.
bool RacePause::CanPause() const {
    const RaceCoordinator* race = _raceCoordinator.Get();
    return race && race->RaceSetUp() && !race->RaceEnded();
}

void RacePause::Pause() {
    if (_paused || !CanPause()) return;
    _paused = true;
    engine::Time::Pause();
    // Stackable, so it shows at once on top of anything queued instead of waiting its turn.
    Orvane::PopupManager& popups = Orvane::PopupManager::Instance();
    popups.ShowPopup(_pausePopupTemplate, true);
    // Kept so that ClosePopup can destroy this popup later.
    _popup = popups.ActiveStackedPopup();
    PauseMenu* menu = _popup ? _popup->GetComponent<PauseMenu>() : nullptr;
    if (menu)
        menu->Bind(*this);
    else
        engine::Log::Error("RacePause: the pause popup has no PauseMenu; Escape resumes");
}

void RacePause::Resume() {
    if (!_paused) return;
    _paused = false;
    ClosePopup();
    engine::Time::Resume();
}

void RacePause::TogglePause() {
    if (_paused)
        Resume();
    else
        Pause();
}

void RacePause::QuitToMenu() {
    if (!_paused) return;
    // Comes first so the popup is gone and the clock runs again before QuitRun.
    Resume();
    if (RaceCoordinator* race = _raceCoordinator.Get()) race->QuitRun();
}

void RacePause::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
        engine::Input::GetButtonDown(engine::GamepadButton::Start))
        TogglePause();
}

// Restores the clock if this component goes away mid-pause.
void RacePause::OnDisable() {
    if (!_paused) return;
    _paused = false;
    engine::Time::Resume();
}

void RacePause::ClosePopup() {
    if (Orvane::Popup* popup = _popup.Get()) popup->Destroy();
    _popup = {};
}

}  // namespace OrvaneRumblow
