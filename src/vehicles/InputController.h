#pragma once
// The event source that drives a vehicle. Events are only published while the controller is
// active (the vehicle's AllowControls switches it).

#include "platform/Event.h"
#include "platform/World.h"

namespace OrvaneRumblow {

class InputController : public engine::Behaviour {
public:
    engine::KilnBoolEvent forwardEvent;
    engine::KilnBoolEvent backEvent;
    engine::KilnBoolEvent leftEvent;
    engine::KilnBoolEvent rightEvent;
    engine::KilnBoolEvent actionEvent;
    engine::KilnFloatEvent turnEvent;

    void Forward(bool value) { if (IsActive) forwardEvent.Invoke(value); }
    void Back(bool value) { if (IsActive) backEvent.Invoke(value); }
    void Left(bool value) { if (IsActive) leftEvent.Invoke(value); }
    void Right(bool value) { if (IsActive) rightEvent.Invoke(value); }
    void UseAction(bool value) { if (IsActive) actionEvent.Invoke(value); }
    void Turn(float value) { if (IsActive) turnEvent.Invoke(value); }

    /// A person (or the autoplay bot in their seat) drives through this controller. Asked many
    /// times a step by everything that follows the player's car, so it is a virtual call rather
    /// than a type check.
    [[nodiscard]] virtual bool DrivenByPlayer() const { return false; }

    bool IsActive = false;
    /// The vehicle that takes its input from this controller (the vehicle sets it): a controller
    /// that watches the car's motion, as the player's steering does, looks at this object, since
    /// it may live apart from the car (the race keeps the player's input in the scene).
    engine::Ref<engine::GameObject> drivenVehicle;
};

}  // namespace OrvaneRumblow
