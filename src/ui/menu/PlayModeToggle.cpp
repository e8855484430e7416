/*
 * Flips between single player and co-op, keeping the button's caption and sprites and the
 * session's game mode in step with the choice.
 */
#include "ui/menu/PlayModeToggle.h"

#include "session/GameModeSessionData.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

void PlayModeToggle::TogglePlayMode() {
    singlePlayerOn = !singlePlayerOn;
    engine::Text* text = _buttonText.Get();
    engine::Button* button = _button.Get();
    if (singlePlayerOn) {
        if (text) text->text = "Single player";
        if (button) {
            button->sprite = _singlePlayerButtonUp;
            button->pressedSprite = _singlePlayerButtonDown;
        }
    } else {
        if (text) text->text = "CO-OP";
        if (button) {
            button->sprite = _coopButtonUp;
            button->pressedSprite = _coopButtonDown;
        }
    }
    // When the session holds no mode data, the choice stays in this component and its button.
    if (GameModeSessionData* mode = SessionData::Instance().gameModeSessionData.Get()) mode->singlePlayer = singlePlayerOn;
}

}  // namespace OrvaneRumblow
