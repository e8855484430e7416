/*
 * Turns key, button and stick input into the turn input of the car. The key and button components
 * publish presses as bool events, which Start connects either to the controller's inputs or to its
 * two held flags. Update refreshes the device axis each frame, and FixedUpdate reads the flags and
 * the axis at the physics rate. There SteerStep shapes them into a yaw rate, lets the road
 * assistance adjust it, and hands Turn the share of torque that holds it.
 */
#include "vehicles/HumanController.h"

#include <algorithm>
#include <cmath>

#include "common/Vector3Math.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "vehicles/CarPhysics.h"
#include "vehicles/HumanSteering.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

void KeyboardKey::Update() {
    using engine::Input;
    // KeyCode::None marks an unset second key, so it is left out of the polling.
    const bool hasAlt = _alternateKeyCode != engine::KeyCode::None;
    if (Input::GetKeyDown(_keyCode) || (hasAlt && Input::GetKeyDown(_alternateKeyCode))) keyDownEvent.Invoke(true);
    if (Input::GetKeyUp(_keyCode) || (hasAlt && Input::GetKeyUp(_alternateKeyCode))) keyDownEvent.Invoke(false);
}

void OnScreenButton::Start() {
    if (auto* b = _button.Get()) {
        _down = b->onPointerDown.Add([this] { ButtonDown(); });
        _up = b->onPointerUp.Add([this] { ButtonUp(); });
    }
}

void OnScreenButton::OnDestroy() {
    // The listeners capture this, so they have to come off a widget that outlives this component.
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
    // The handlers are InputController methods, so the listener is passed as that base to match
    // the pointer type.
    auto key = [this](const engine::Ref<KeyboardKey>& k, void (InputController::*fn)(bool)) {
        if (auto* kk = k.Get()) kk->keyDownEvent.Add(static_cast<InputController*>(this), fn);
    };
    auto button = [this](const engine::Ref<OnScreenButton>& b, void (InputController::*fn)(bool)) {
        if (auto* bb = b.Get()) bb->buttonDownEvent.Add(static_cast<InputController*>(this), fn);
    };
    // Steering keys and buttons are held, not passed on: the step turns them into steering.
    auto hold = [this](engine::KilnBoolEvent* event, bool right) {
        if (event) event->Add([this, right](bool down) { right ? HoldRight(down) : HoldLeft(down); });
    };
    // An absent key or button becomes a null event, which hold skips.
    auto keyEvent = [](const engine::Ref<KeyboardKey>& k) { return k ? &k->keyDownEvent : nullptr; };
    auto buttonEvent = [](const engine::Ref<OnScreenButton>& b) { return b ? &b->buttonDownEvent : nullptr; };
    key(_forwardKey, &InputController::Forward);
    key(_backKey, &InputController::Back);
    hold(keyEvent(_leftKey), false);
    hold(keyEvent(_rightKey), true);
    key(_actionKey, &InputController::UseAction);
    hold(buttonEvent(_leftButton), false);
    hold(buttonEvent(_rightButton), true);
    hold(buttonEvent(_leftButtonTwoPlayer), false);
    hold(buttonEvent(_rightButtonTwoPlayer), true);
    button(_actionButton, &InputController::UseAction);
}

void HumanController::Update() {
    // Repeated each frame, so a release of the forward key or a press of the back key, wired to
    // the same methods in Start, is countered at the next Update.
    Forward(true);
    Back(false);
    // The joystick reads the gamepad's left stick while no finger is on it.
    _deviceAxis = 0;
    if (auto* j = _floatingJoystick.Get())
        _deviceAxis = j->Horizontal();
    else if (engine::Input::gamepadConnected())
        _deviceAxis = engine::Input::GetAxis(engine::GamepadAxis::LeftX);
}

void HumanController::FixedUpdate() {
    // While inactive no step runs, so the key steering, the hands-off time and the reported values
    // stay as they were.
    if (IsActive) SteerStep(engine::Time::fixedDeltaTime());
}

namespace {
constexpr auto SignedYaw = &CommonUtilsBlock::Vector3Math::SignedYaw;
}  // namespace

// Has to run before AlignYawRate and KeepOnRoad in a step, since both query the view at the place
// Follow brought it to. The road is set again only when the vehicle's waypoints differ from the
// ones in view.
bool HumanController::SeeRoad(const engine::Vector3& position) {
    if (auto* vehicle = Car().GetComponent<VehicleController>(); vehicle && vehicle->waypoints() != _road.road())
        _road.SetRoad(vehicle->waypoints());
    if (!_road.HasRoad()) return false;
    _road.Follow(position);
    return true;
}

float HumanController::AlignYawRate(const engine::Vector3& position, const engine::Vector3& forward) const {
    const auto direction = _road.DirectionAhead(position, _assist.lookAhead);
    if (!direction) return 0;
    // Proportional to the heading error up to a cap: with a gain of 2 and a cap of 0.3, an error
    // of 0.1 rad gives 0.2 rad/s and one of 0.25 rad gives 0.3.
    return std::clamp(_assist.alignGain * SignedYaw(forward, *direction), -_assist.maxAlignYawRate,
                      _assist.maxAlignYawRate);
}

float HumanController::KeepOnRoad(float wanted, const engine::Vector3& position, const engine::Vector3& forward,
                                  float speed) const {
    const auto direction = _road.DirectionAhead(position, 0);
    // An edgeTime of zero or less switches the edge limit off, and also keeps reach below from
    // being zero.
    if (!direction || _assist.edgeTime <= 0) return wanted;
    const float outwards = SignedYaw(*direction, forward);  // positive: pointing to the road's right
    const float offset = _road.OffsetFromCentre(position);
    const float inside = _assist.roadHalfWidth - _assist.edgeMargin;
    const float most = _assist.maxHeadingOffset * engine::Mathf::Deg2Rad;
    // The angle on each side at which the car would reach the line inside the edge in edgeTime:
    // wide in the middle of the road and when slow, none at the line, a turn back in beyond it.
    const float reach = std::max(speed, 1.0f) * _assist.edgeTime;
    // Sideways travel in edgeTime is reach times the sine of the heading, so the arcsine gives the
    // limit. With a reach of 20 m, 5 m of room allows about 0.25 rad and 5 m beyond the line
    // demands 0.25 rad inwards. The clamp keeps the arcsine defined.
    const auto room = [&](float distance) {
        return std::min(most, std::asin(std::clamp(distance / reach, -1.0f, 1.0f)));
    };
    const float right = room(inside - offset), left = room(inside + offset);
    // Held at the edge, the car turns at least as the road does, and back in on top of that.
    float roadRate = 0;
    // Yaw per metre of road times speed: a bend of 0.1 rad over 10 m at 20 m/s needs 0.2 rad/s.
    if (const auto ahead = _road.DirectionAhead(position, _assist.lookAhead); ahead && _assist.lookAhead > 0)
        roadRate = speed * SignedYaw(*direction, *ahead) / _assist.lookAhead;
    // The minimum only ever turns the car further in. With a road rate of 0.2, a gain of 3 and 0.1
    // rad too much heading the bound is -0.1, so a wanted 0.5 becomes -0.1 while -0.5 stands.
    if (outwards > right) wanted = std::min(wanted, roadRate - _assist.edgeGain * (outwards - right));
    if (outwards < -left) wanted = std::max(wanted, roadRate + _assist.edgeGain * (-left - outwards));
    return wanted;
}

void HumanController::SteerStep(float dt) {
    // Both sides held cancel to 0, which lets the wheel return to the centre.
    const int held = (_rightHeld ? 1 : 0) - (_leftHeld ? 1 : 0);
    _keySteering = HumanSteering::RampKeys(_keySteering, held, dt, _steering);
    // An override replaces the device axis even when it is 0.
    const float stick = HumanSteering::ShapeStick(_stickOverride.value_or(_deviceAxis), _steering);
    _steeringValue = std::clamp(_keySteering + stick, -1.0f, 1.0f);

    engine::GameObject& car = Car();
    const engine::Rigidbody* rb = car.GetComponent<engine::Rigidbody>();
    const engine::Vector3 velocity = rb ? rb->velocity() : engine::Vec3::zero;
    // Vertical speed is left out, so falling does not reduce the lock.
    const float speed = glm::length(engine::Vector3(velocity.x, 0, velocity.z));
    _wantedYawRate = _steeringValue * HumanSteering::FullLockYawRate(speed, _steering);
    const engine::Vector3 position = rb ? rb->position() : car.transform().position();
    const bool steering = std::abs(_steeringValue) >= _assist.steeringThreshold;
    _handsOffTime = steering ? 0.0f : _handsOffTime + dt;
    // A handsOffSeconds of zero or less means the help never times out.
    _assistHelping = _assistEnabled && (_assist.handsOffSeconds <= 0 || _handsOffTime < _assist.handsOffSeconds);
    if (_assistHelping && SeeRoad(position)) {
        // Light help: along the road while the player does not steer, and never off its edge.
        if (std::abs(_steeringValue) < _assist.steeringThreshold)
            _wantedYawRate += AlignYawRate(position, car.transform().forward());
        // Applied after the alignment, so that the added rate is bounded at the edge too.
        _wantedYawRate = KeepOnRoad(_wantedYawRate, position, car.transform().forward(), speed);
    }

    // The analogue turn input is a yaw torque: enough to hold the wanted rate against the
    // body's angular drag, and to close the gap to it at yawResponse.
    const CarPhysics* physics = car.GetComponent<CarPhysics>();
    // Without a positive turning torque, 1 stands in to keep the division below defined.
    const float torque = physics && physics->_turningTorque > 0 ? physics->_turningTorque : 1.0f;
    const float yawRate = rb ? rb->angularVelocity().y : 0.0f;
    const float drag = rb ? rb->angularDrag() : 0.0f;
    // With drag 2, response 5, a wanted rate of 0.5 and an actual 0.3 this is 1 + 1 = 2, half
    // input at a torque of 4. Once the rate is reached only the drag share of 1 remains, a quarter
    // input.
    const float wantedAcceleration = drag * _wantedYawRate + _steering.yawResponse * (_wantedYawRate - yawRate);
    Turn(std::clamp(wantedAcceleration / torque, -1.0f, 1.0f));
}

// Follows the controller's left and right events, so the images show what it steers without
// polling it.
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
