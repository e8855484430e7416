/*
 * Switches control groups and cameras on or off once at Start, then settles between joystick and
 * on-screen buttons. The four-player flag wins over the cockpit flag, and the session's game mode
 * is consulted only when neither is set. Later calls to ToggleControls change the steering alone
 * and leave the layout as it is.
 */
#include "ui/UIController.h"

#include "common/OVDebug.h"
#include "platform/GameObject.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& obj, bool value) {
    if (engine::GameObject* o = obj.Get()) o->SetActive(value);
}
}  // namespace

void UIController::Start() {
    if (_use4PMode) {
        SetActive(_fourPlayerCameras, true);
        SetActive(_singlePlayerControls, false);
        SetActive(_twoPlayerControls, false);
        SetActive(_singlePlayerCamera, false);
        SetActive(_twoPlayerCameras, false);
    } else if (_useCockpitCamera) {
        SetActive(_singlePlayerControls, true);
        SetActive(_singlePlayerCamera, false);
        SetActive(_twoPlayerCameras, false);
        SetActive(_fourPlayerCameras, false);
    } else {
        const GameModeSessionData* mode = SessionData::Instance().gameModeSessionData.Get();
        // Without a game mode, as when the race scene is started directly, the one-player layout
        // serves as the fallback.
        if (!mode) {
            CommonUtilsBlock::OVDebug::LogWarning(c_noGameModeMessage);
            UseSinglePlayerLayout();
        } else if (mode->singlePlayer) {
            UseSinglePlayerLayout();
        } else {
            UseTwoPlayerLayout();
        }
    }
    // Flips the state the scene starts with: a joystick active at load gives way to the buttons,
    // and an inactive one comes on.
    ToggleControls();
}

void UIController::UseSinglePlayerLayout() {
    SetActive(_singlePlayerControls, true);
    SetActive(_singlePlayerCamera, true);
    SetActive(_twoPlayerControls, false);
    SetActive(_twoPlayerCameras, false);
    SetActive(_fourPlayerCameras, false);
}

void UIController::UseTwoPlayerLayout() {
    SetActive(_twoPlayerControls, true);
    SetActive(_twoPlayerCameras, true);
    SetActive(_singlePlayerControls, false);
    SetActive(_singlePlayerCamera, false);
    SetActive(_fourPlayerCameras, false);
}

bool UIController::JoystickActive() const {
    const engine::GameObject* j = _joystick.Get();
    // Reads the joystick's own flag, not its parents', so a switched-off control group does not
    // alter the next toggle.
    return j && j->activeSelf();
}

void UIController::ToggleControls() {
    const bool toButtons = JoystickActive() || !_joystick;
    SetActive(_joystick, !toButtons);
    for (const auto& button : _onScreenButtons) SetActive(button, toButtons);
}

}  // namespace OrvaneRumblow
