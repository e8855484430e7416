#pragma once
// The race's pause: Escape, a gamepad's start button or the on-screen pause button hold the game
// (Time::Pause) and show the pause popup on top of whatever shows; resume gives the game back
// its time scale, and quitting ends the run as a quit one and goes to the menu. Only a stage that
// is set up and still going can be paused: before it, the between-stage choice is showing, and
// after it the game is already on its way to the next screen.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Template.h"

namespace Orvane {
class Popup;
}

namespace OrvaneRumblow {

class RaceCoordinator;

class RacePause : public engine::Behaviour {
public:
    engine::Ref<RaceCoordinator> _raceCoordinator;
    /// The popup shown while paused; its PauseMenu is bound to this pause.
    engine::Template _pausePopupTemplate;

    [[nodiscard]] bool IsPaused() const { return _paused; }
    [[nodiscard]] bool CanPause() const;
    void Pause();
    void Resume();
    void TogglePause();
    /// Resumes and leaves the run for the menu (the run counts as quit).
    void QuitToMenu();
    [[nodiscard]] Orvane::Popup* PausePopup() const { return _popup.Get(); }

protected:
    void Update() override;
    // A race scene that goes away while paused must not leave the next scene frozen.
    void OnDisable() override;

private:
    void ClosePopup();

    bool _paused = false;
    engine::Ref<Orvane::Popup> _popup;
};

}  // namespace OrvaneRumblow
