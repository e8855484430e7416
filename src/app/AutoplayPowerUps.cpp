/*
 * Judges at each look whether the held power-up is worth firing, and presses for it. Step takes
 * the player's car and the race order, adds a sight filter for the human-limited bot and passes
 * them to WorthFiring, which measures targets against the car's position and heading. For that bot
 * the chance must hold from look to look until the reaction time is over; a look without one
 * starts the wait again.
 */
#include "app/AutoplayPowerUps.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "run/RaceCoordinator.h"
#include "ui/PowerUpButton.h"
#include "vehicles/CarController.h"
#include "weapons/PowerUpController.h"

namespace OrvaneRumblow::App {

bool WorthFiring(PowerUpId held, const VehicleController& player, const std::vector<VehicleController*>& ordered,
                 const PowerUpBotTuning& tuning, const CanSee& canSee) {
    const engine::Vector3 at = player.transform().position();
    const engine::Vector3 forward = player.transform().forward();
    // An empty filter counts every position as seen.
    auto seen = [&canSee](const VehicleController& v) { return !canSee || canSee(v.transform().position()); };
    if (held == PowerUpId::SeekingMissile) {
        // Only the target the missile class names is tested; another car in a better place does
        // not make the shot worthwhile.
        const VehicleController* target = PowerUpSeekingMissile::FindTarget(ordered, player);
        if (!target || !dynamic_cast<const CarController*>(target) || !seen(*target)) return false;
        const engine::Vector3 to = target->transform().position() - at;
        // The dot product is the distance times the cosine of the angle off the heading, so 0.7
        // stands for about 45°. A car 20 m ahead and 10 m aside gives 20 against 0.7 × 22.4 = 15.7
        // and passes; 10 m ahead and 20 m aside gives 10 and fails.
        const float distance = glm::length(to);
        // Ahead, in a cone the missile turns into without a loop.
        return glm::dot(to, forward) > 0.7f * distance && distance >= tuning.missileMinDistance &&
               distance <= tuning.missileReach;
    }
    for (const VehicleController* v : ordered) {
        if (!v || v == &player || v->Team == player.Team || !dynamic_cast<const CarController*>(v) || !seen(*v))
            continue;
        const engine::Vector3 to = v->transform().position() - at;
        // A negative dot product means behind the car, at whatever angle, so one behind and well
        // to the side counts too.
        if (glm::dot(to, forward) < 0 && glm::length(to) <= tuning.dynamiteReach) return true;
    }
    return false;
}

bool OnScreen(const engine::Vector3& position, const engine::Vector3& carPosition, float horizon) {
    if (glm::distance(position, carPosition) > horizon) return false;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    // The depth in `z` is needed as well, because a point behind the camera can project to
    // coordinates inside the screen.
    const engine::Vector3 p = camera->WorldToScreenPoint(position);
    return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(engine::Screen::width()) &&
           p.y <= static_cast<float>(engine::Screen::height());
}

AutoplayPowerUps::AutoplayPowerUps(bool humanLimited, float horizon, float reactionSeconds)
    : _humanLimited(humanLimited), _horizon(horizon), _reactionSeconds(reactionSeconds) {}

bool AutoplayPowerUps::Step(RaceCoordinator& race, double now) {
    VehicleController* player = race.RaceIsGoing() ? race.GetHumanVehicle() : nullptr;
    PowerUpController* controller = player ? player->GetComponent<PowerUpController>() : nullptr;
    // HeldPowerUp is dereferenced further down with no test of its own, so it relies on
    // CanUsePowerUp having passed here.
    if (!controller || !controller->CanUsePowerUp()) {
        _chanceSince.reset();
        return false;
    }
    CanSee canSee;
    if (_humanLimited) {
        const engine::Vector3 car = player->transform().position();
        canSee = [car, this](const engine::Vector3& p) { return OnScreen(p, car, _horizon); };
    }
    race.GetOrderedVehiclesInto(_ordered);
    if (!WorthFiring(*controller->HeldPowerUp(), *player, _ordered, PowerUpTuning::Shipped().bot,
                     canSee)) {
        _chanceSince.reset();
        return false;
    }
    // Kept before the press, since the log line names the power-up after it was used.
    const PowerUpId held = *controller->HeldPowerUp();
    // The first good look only starts the clock. With a reaction time of 0.4 s, a chance seen at
    // 12.0 s is pressed at the first look from 12.4 s on; the planning bot presses at once.
    if (!_chanceSince) _chanceSince = now;
    if (_humanLimited && now - *_chanceSince < _reactionSeconds) return false;
    _chanceSince.reset();
    // Through the HUD button when the race screen has one, as a player's thumb would.
    if (!_button) _button = engine::FindObjectOfType<PowerUpButton>();
    engine::Button* button = _button ? _button->_button.Get() : nullptr;
    if (button && button->isActiveAndEnabled())
        button->Click();
    else
        controller->UsePowerUp();
    ++_fired;
    engine::Log::Info("Autoplay: fired the {} at {:.1f} s of the race",
                      held == PowerUpId::Dynamite ? "dynamite" : "seeking missile", race.RaceTimer());
    return true;
}

}  // namespace OrvaneRumblow::App
