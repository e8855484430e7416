#pragma once
// When the autoplay bot fires the power-up the player's car holds, and the press itself. The
// planning bot knows where every car is; the human-limited one (--autoplay human) judges only by
// cars on screen within the camera's horizon, and presses the HUD button a reaction time after
// the chance first showed, as a person would.

#include <functional>
#include <optional>
#include <vector>

#include "platform/World.h"
#include "weapons/PowerUp.h"
#include "weapons/PowerUpTuning.h"

namespace OrvaneRumblow {
class PowerUpButton;
class PowerUpController;
class RaceCoordinator;
class VehicleController;
}  // namespace OrvaneRumblow

namespace OrvaneRumblow::App {

/// What the bot may know about a place in the world: all of it, or only what the screen shows.
using CanSee = std::function<bool(const engine::Vector3& position)>;

/// Whether `held` fired by `player` now would do harm: a missile whose target is a car (it flies
/// too low for a helicopter) ahead, within 45° of the heading, and between the least and the
/// most distance; dynamite with an enemy car behind within reach,
/// which drives into the blast. Only vehicles `canSee` passes count.
[[nodiscard]] bool WorthFiring(PowerUpId held, const VehicleController& player,
                               const std::vector<VehicleController*>& ordered, const PowerUpBotTuning& tuning,
                               const CanSee& canSee);

/// Seen by the race camera: in front of it, on the screen, and within `horizon` metres of the car.
[[nodiscard]] bool OnScreen(const engine::Vector3& position, const engine::Vector3& carPosition, float horizon);

class AutoplayPowerUps {
public:
    /// `humanLimited`: judge by the screen, within `horizon` m, and wait `reactionSeconds`.
    AutoplayPowerUps(bool humanLimited, float horizon, float reactionSeconds);

    /// One look at the race at time `now` (unscaled seconds); fires when it is worth it. True
    /// when it pressed.
    bool Step(RaceCoordinator& race, double now);
    [[nodiscard]] int fired() const { return _fired; }

private:
    bool _humanLimited;
    float _horizon;
    float _reactionSeconds;
    std::optional<double> _chanceSince;
    engine::Ref<PowerUpButton> _button;
    std::vector<VehicleController*> _ordered;  // kept between steps: asked for every frame
    int _fired = 0;
};

}  // namespace OrvaneRumblow::App
