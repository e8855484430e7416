#pragma once
// What vehicles need from the race they drive in: the player's vehicle, the canvas health bars
// live on, and where a destroyed vehicle is reported. The race coordinator implements it; a
// vehicle finds it in the scene at creation and copes with there being none (test tracks).

#include "platform/World.h"

namespace engine {
class Transform;
}

namespace OrvaneRumblow {

class VehicleController;

class IVehicleRace {
public:
    virtual ~IVehicleRace() = default;
    [[nodiscard]] virtual VehicleController* GetHumanVehicle() const = 0;
    [[nodiscard]] virtual engine::Transform* HealthBarCanvas() const = 0;
    virtual void VehicleDestroyed(VehicleController& vehicle) = 0;
};

/// A weak handle to the component implementing IVehicleRace (null once it is destroyed).
class VehicleRaceRef {
public:
    VehicleRaceRef() = default;
    explicit VehicleRaceRef(IVehicleRace* race) : _component(dynamic_cast<engine::Component*>(race)) {}
    static VehicleRaceRef Find() { return VehicleRaceRef(engine::FindObjectOfType<IVehicleRace>()); }
    [[nodiscard]] IVehicleRace* Get() const { return dynamic_cast<IVehicleRace*>(_component.Get()); }

private:
    engine::Ref<engine::Component> _component;
};

}  // namespace OrvaneRumblow
