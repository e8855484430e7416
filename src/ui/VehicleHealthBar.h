#pragma once
// Sits on a vehicle beside its CarHealth and keeps a pooled HealthBar over it: takes a bar when
// the vehicle's stats are set, shows what the health's events say, and gives the bar back when
// the health is done with it. Vehicles without one have no bar.

#include "platform/Event.h"
#include "platform/InterfaceRef.h"
#include "platform/World.h"
#include "records/IVehicleRace.h"

namespace OrvaneRumblow {

class CarHealth;
class HealthBar;
struct HealthText;

class VehicleHealthBar : public engine::Behaviour {
public:
    /// False keeps only the floating numbers over the vehicle (the player's car, whose health
    /// the HUD shows).
    bool _showBar = true;
    /// The car the camera follows: its floating numbers rise with it rather than stay behind.
    bool _textsRiseWithVehicle = false;

    [[nodiscard]] HealthBar* healthBar() const { return _healthBar.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Attach();
    void ShowHealth();
    void QueueText(const HealthText& text);
    void Flash();
    void Remove();

    engine::Ref<CarHealth> _health;
    engine::InterfaceRef<IVehicleRace> _race;
    engine::Ref<HealthBar> _healthBar;
    engine::EventToken _wanted{}, _shown{}, _text{}, _flashed{}, _removed{};
};

}  // namespace OrvaneRumblow
