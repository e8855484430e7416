#pragma once
// The race screen's layout switch: which control group and which camera set-up are on (one
// player, two players, four players or the cockpit view), and whether the player steers with
// the floating joystick or the left/right buttons.

#include <vector>

#include "platform/World.h"

namespace OrvaneRumblow {

class UIController : public engine::Behaviour {
public:
    static constexpr const char* c_noGameModeMessage =
        "gameModeSessionData is null. You probably didn't start the game from menu scene";

    bool _use4PMode = false;
    bool _useCockpitCamera = false;  ///< the cockpit camera is the scene's own; this only turns the others off
    // Each may be absent; an absent group is simply not switched.
    engine::Ref<engine::GameObject> _singlePlayerControls;
    engine::Ref<engine::GameObject> _twoPlayerControls;
    engine::Ref<engine::GameObject> _singlePlayerCamera;
    engine::Ref<engine::GameObject> _twoPlayerCameras;
    engine::Ref<engine::GameObject> _fourPlayerCameras;
    engine::Ref<engine::GameObject> _joystick;
    std::vector<engine::Ref<engine::GameObject>> _onScreenButtons;

    /// Joystick on and buttons off, or the other way round. Without a joystick the buttons
    /// stay on: the player must always have something to steer with.
    void ToggleControls();
    [[nodiscard]] bool JoystickActive() const;

protected:
    void Start() override;

private:
    void UseSinglePlayerLayout();
    void UseTwoPlayerLayout();
};

}  // namespace OrvaneRumblow
