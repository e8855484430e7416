#pragma once
// What vehicles need from the race they drive in: the player's vehicle, the canvas health bars
// live on, and where a destroyed vehicle is reported. The race coordinator implements it; a
// vehicle finds it in the scene at creation (an engine::InterfaceRef) and copes with there
// being none (test tracks).

namespace engine {
class Transform;
}  // namespace engine

namespace OrvaneRumblow {

class VehicleController;

class IVehicleRace {
public:
    virtual ~IVehicleRace() = default;
    [[nodiscard]] virtual VehicleController* GetHumanVehicle() const = 0;
    [[nodiscard]] virtual engine::Transform* HealthBarCanvas() const = 0;
    virtual void VehicleDestroyed(VehicleController& vehicle) = 0;
};

}  // namespace OrvaneRumblow
