#pragma once
// The one power-up a car holds: installed by whatever hands it out (a pickup on the road),
// fired by the car's control (the HUD button, the action key, the bot), and discarded once used.

#include <optional>

#include "platform/Event.h"
#include "platform/InterfaceRef.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "records/IRaceVehicleList.h"
#include "weapons/PowerUp.h"

namespace OrvaneRumblow {

class CarController;

class PowerUpController : public engine::Behaviour {
public:
    /// Raised after a power-up is installed or discarded, so a display can follow.
    engine::Event<> changed;

    engine::Ref<engine::GameObject> _powerUpSpawnPoint;
    engine::Template _dynamitePowerUp;
    engine::Template _seekingMissilePowerUp;

    /// The race whose ordered vehicle list the missile aims by, and the car holding this; found
    /// by themselves (the race in the scene, the car on this object) when never given.
    void Initialize(IRaceVehicleList* raceCoordinator, CarController* thisCar);
    /// Discards what the car holds and installs a new `powerUp`; an unknown id installs nothing.
    void InstallPowerUp(PowerUpId powerUp);
    /// A power-up is held and not used.
    [[nodiscard]] bool CanUsePowerUp() const;
    void UsePowerUp();
    /// What is held (used or not), if anything.
    [[nodiscard]] std::optional<PowerUpId> HeldPowerUp() const;
    [[nodiscard]] PowerUp* currentPowerUp() const { return _currentPowerUp.Get(); }
    [[nodiscard]] CarController* car() const { return _thisCar.Get(); }

protected:
    void Awake() override;
    /// A car taken again from its pool holds nothing, as a new one does.
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Discard();
    void OnAction(bool down);

    engine::Ref<PowerUp> _currentPowerUp;
    engine::InterfaceRef<IRaceVehicleList> _raceCoordinator;
    engine::Ref<CarController> _thisCar;
    engine::EventToken _actionToken = 0;
};

}  // namespace OrvaneRumblow
