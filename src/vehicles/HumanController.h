#pragma once
// The player's input: keys, on-screen buttons, the floating joystick and a gamepad. The car
// always accelerates; steering comes from held keys or buttons and the joystick's axis.

#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"
#include "vehicles/InputController.h"

namespace OrvaneRumblow {

/// Publishes true when its key goes down this frame and false when it goes up.
class KeyboardKey : public engine::Behaviour {
public:
    engine::KeyCode _keyCode = engine::KeyCode::None;
    /// A second key for the same input (arrows and A/D).
    engine::KeyCode _alternateKeyCode = engine::KeyCode::None;
    engine::KilnBoolEvent keyDownEvent;

protected:
    void Update() override;
};

/// A hold-to-steer touch button.
class OnScreenButton : public engine::Behaviour {
public:
    engine::Ref<engine::Image> _visualButtonImage;  ///< may be absent
    std::string _buttonUpSprite;
    std::string _buttonDownSprite;
    engine::Ref<engine::Button> _button;  ///< the touch widget whose press and release it follows
    engine::KilnBoolEvent buttonDownEvent;

    void ButtonDown();
    void ButtonUp();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::EventToken _down = 0, _up = 0;
};

class HumanController : public InputController {
public:
    engine::Ref<KeyboardKey> _forwardKey, _backKey, _leftKey, _rightKey, _actionKey;
    engine::Ref<OnScreenButton> _leftButton, _rightButton, _actionButton;  ///< each may be absent
    engine::Ref<OnScreenButton> _leftButtonTwoPlayer, _rightButtonTwoPlayer;
    engine::Ref<engine::FloatingJoystick> _floatingJoystick;

    [[nodiscard]] bool DrivenByPlayer() const final { return true; }

protected:
    void Start() override;
    void Update() override;
};

/// Shows an input controller's steering on two button images (the AI's or a replay's).
class AIOnScreenButtons : public engine::Behaviour {
public:
    engine::Ref<InputController> _inputController;
    engine::Ref<engine::Image> _leftButtonImage, _rightButtonImage;
    std::string _leftButtonUpSprite, _leftButtonDownSprite, _rightButtonUpSprite, _rightButtonDownSprite;

    void ToggleLeft(bool down);
    void ToggleRight(bool down);

protected:
    void Start() override;
};

}  // namespace OrvaneRumblow
