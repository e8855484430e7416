#pragma once
// The race screen's power-up button: it shows what the player's car holds and fires it, by a
// tap or click, its key or its gamepad button. With nothing held it is hidden.

#include <optional>
#include <string>

#include "platform/InterfaceRef.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "records/IVehicleRace.h"
#include "weapons/PowerUp.h"

namespace OrvaneRumblow {

class PowerUpController;

class PowerUpButton : public engine::Behaviour {
public:
    static constexpr const char* c_dynamiteLabel = "DYNAMITE";
    static constexpr const char* c_missileLabel = "MISSILE";
    static constexpr const char* c_dynamiteSprite = "hud_powerup_dynamite";
    static constexpr const char* c_missileSprite = "hud_powerup_missile";

    engine::Ref<engine::Button> _button;  ///< its object is shown only while something is held
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Text> _label;

    /// The player's power-up holder, once the player's car is in the race.
    [[nodiscard]] PowerUpController* controller();
    /// What the button shows now; none while it is hidden.
    [[nodiscard]] std::optional<PowerUpId> shown() const { return _shown; }

protected:
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Fire();
    void Show(std::optional<PowerUpId> id);

    engine::InterfaceRef<IVehicleRace> _race;
    engine::Ref<PowerUpController> _controller;
    std::optional<PowerUpId> _shown;
    engine::EventToken _click = 0;
};

}  // namespace OrvaneRumblow
