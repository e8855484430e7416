#pragma once
// The player's input: keys, on-screen buttons, the floating joystick and a gamepad. The car
// always accelerates. Steering is shaped the way a phone racer shapes it: a held key or button
// turns the wheel in over a moment, a stick has a dead zone and a soft centre, the same lock
// turns the car less the faster it goes, with no steering the car turns itself gently along the
// road, and near the road's edge it will not point further off it. What comes out is a wanted yaw
// rate, which the analogue turn input then holds.

#include <optional>

#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"
#include "vehicles/HandlingTuning.h"
#include "vehicles/InputController.h"
#include "vehicles/RoadView.h"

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

    SteeringTuning _steering = HandlingTuning::Shipped().steering;
    AssistTuning _assist = HandlingTuning::Shipped().assist;
    bool _assistEnabled = true;

    [[nodiscard]] bool DrivenByPlayer() const final { return true; }

    /// What the steer-left and steer-right keys and buttons do while held.
    void HoldLeft(bool down) { _leftHeld = down; }
    void HoldRight(bool down) { _rightHeld = down; }
    /// A stick's horizontal travel (−1..1) in place of the joystick's and the gamepad's; none
    /// gives the devices back.
    void SetStick(std::optional<float> axis) { _stickOverride = axis; }

    /// One step of steering: keys and stick to a wanted yaw rate, and the turn input that holds
    /// it (what FixedUpdate runs while active); public for tests.
    void SteerStep(float dt);
    /// −1..1, the shaped steering of the last step (keys and stick together).
    [[nodiscard]] float Steering() const { return _steeringValue; }
    /// rad/s, positive to the right, the last step asked for.
    [[nodiscard]] float WantedYawRate() const { return _wantedYawRate; }
    /// Whether the last step's assistance helped: off once the player has not steered for the
    /// assistance's handsOffSeconds.
    [[nodiscard]] bool AssistHelping() const { return _assistHelping; }

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    /// The car it steers: the vehicle that took it, or its own object before one has.
    [[nodiscard]] engine::GameObject& Car() const { return drivenVehicle ? *drivenVehicle.Get() : gameObject(); }
    /// Brings the view of the road up to where the car is; false without a road.
    bool SeeRoad(const engine::Vector3& position);
    /// rad/s that turn the car along the road ahead.
    [[nodiscard]] float AlignYawRate(const engine::Vector3& position, const engine::Vector3& forward) const;
    /// The wanted yaw rate, held back where it would point the car off the road near its edge.
    [[nodiscard]] float KeepOnRoad(float wanted, const engine::Vector3& position, const engine::Vector3& forward,
                                   float speed) const;

    bool _leftHeld = false, _rightHeld = false;
    float _keySteering = 0;
    float _deviceAxis = 0;
    std::optional<float> _stickOverride;
    float _steeringValue = 0;
    float _wantedYawRate = 0;
    float _handsOffTime = 0;  // s since the player last steered
    bool _assistHelping = false;
    RoadView _road;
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
