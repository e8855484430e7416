/*
 * Turns keys, touch buttons and the stick into the events of an InputController, and shows such
 * events on button images. KeyboardKey and OnScreenButton publish only changes, true on press and
 * false on release, which HumanController wires to its publishing methods once in Start. Its
 * Update adds the throttle and the steering axis every frame. All of this passes the IsActive
 * check in the base class before it reaches a vehicle.
 */
#include "vehicles/HumanController.h"

#include "platform/input/Input.h"

namespace OrvaneRumblow {

void KeyboardKey::Update() {
    using engine::Input;
    const bool hasAlt = _alternateKeyCode != engine::KeyCode::None;
    if (Input::GetKeyDown(_keyCode) || (hasAlt && Input::GetKeyDown(_alternateKeyCode))) keyDownEvent.Invoke(true);
    // Releases go out after presses, so a tap that starts and ends within one frame leaves the
    // input at false.
    if (Input::GetKeyUp(_keyCode) || (hasAlt && Input::GetKeyUp(_alternateKeyCode))) keyDownEvent.Invoke(false);
}

void OnScreenButton::Start() {
    if (auto* b = _button.Get()) {
        // The tokens are kept because OnDestroy needs them to take these lambdas off again; they
        // capture this and must not outlive it.
        _down = b->onPointerDown.Add([this] { ButtonDown(); });
        _up = b->onPointerUp.Add([this] { ButtonUp(); });
    }
}

void OnScreenButton::OnDestroy() {
    if (auto* b = _button.Get()) {
        b->onPointerDown.Remove(_down);
        b->onPointerUp.Remove(_up);
    }
}

void OnScreenButton::ButtonDown() {
    buttonDownEvent.Invoke(true);
    if (auto* img = _visualButtonImage.Get()) img->sprite = _buttonDownSprite;
}

void OnScreenButton::ButtonUp() {
    buttonDownEvent.Invoke(false);
    if (auto* img = _visualButtonImage.Get()) img->sprite = _buttonUpSprite;
}

void HumanController::Start() {
    auto key = [this](const engine::Ref<KeyboardKey>& k, void (InputController::*fn)(bool)) {
        // The cast gives the object the same class as the member pointer. References that are not
        // set are skipped.
        if (auto* kk = k.Get()) kk->keyDownEvent.Add(static_cast<InputController*>(this), fn);
    };
    auto button = [this](const engine::Ref<OnScreenButton>& b, void (InputController::*fn)(bool)) {
        if (auto* bb = b.Get()) bb->buttonDownEvent.Add(static_cast<InputController*>(this), fn);
    };
    key(_forwardKey, &InputController::Forward);
    key(_backKey, &InputController::Back);
    key(_leftKey, &InputController::Left);
    key(_rightKey, &InputController::Right);
    key(_actionKey, &InputController::UseAction);
    button(_leftButton, &InputController::Left);
    button(_rightButton, &InputController::Right);
    button(_leftButtonTwoPlayer, &InputController::Left);
    button(_rightButtonTwoPlayer, &InputController::Right);
    button(_actionButton, &InputController::UseAction);
}

// Repeats the throttle every frame, so a car whose controls have just been switched on gets it at
// the next update without a new key press.
void HumanController::Update() {
    Forward(true);
    Back(false);
    // The joystick reads the gamepad's left stick while no finger is on it.
    float axis = 0;
    if (auto* j = _floatingJoystick.Get())
        axis = j->Horizontal();
    else if (engine::Input::gamepadConnected())
        axis = engine::Input::GetAxis(engine::GamepadAxis::LeftX);
    // Zero is sent too; otherwise the last steering value would stay in the vehicle's input record
    // after the stick is centred.
    Turn(axis);
}

void AIOnScreenButtons::Start() {
    if (auto* c = _inputController.Get()) {
        c->leftEvent.Add(this, &AIOnScreenButtons::ToggleLeft);
        c->rightEvent.Add(this, &AIOnScreenButtons::ToggleRight);
    }
}

void AIOnScreenButtons::ToggleLeft(bool down) {
    if (auto* img = _leftButtonImage.Get()) img->sprite = down ? _leftButtonDownSprite : _leftButtonUpSprite;
}

void AIOnScreenButtons::ToggleRight(bool down) {
    if (auto* img = _rightButtonImage.Get()) img->sprite = down ? _rightButtonDownSprite : _rightButtonUpSprite;
}

}  // namespace OrvaneRumblow
