/*
 * Keeps a HUD button in step with the power-up held by the human player's vehicle, and passes
 * presses on to it. Each LateUpdate finds the holder through controller() and hands what it can
 * use, or nothing, to Show.
 */
#include "ui/PowerUpButton.h"

#include "platform/GameObject.h"
#include "vehicles/VehicleController.h"
#include "weapons/PowerUpController.h"

namespace OrvaneRumblow {

void PowerUpButton::Start() {
    if (engine::Button* b = _button.Get()) _click = b->onClick.Add([this] { Fire(); });
    Show(std::nullopt);
}

void PowerUpButton::OnDestroy() {
    if (engine::Button* b = _button.Get()) b->onClick.Remove(_click);
}

PowerUpController* PowerUpButton::controller() {
    if (PowerUpController* c = _controller.Get(); c && c->isActiveAndEnabled()) return c;
    // A holder that is gone or disabled is dropped and looked up again through the race, which
    // also covers a player vehicle that appears late.
    _controller = nullptr;
    if (!_race) _race = engine::InterfaceRef<IVehicleRace>::Find();
    if (IVehicleRace* race = _race.Get())
        if (VehicleController* player = race->GetHumanVehicle()) _controller = player->GetComponent<PowerUpController>();
    return _controller.Get();
}

void PowerUpButton::Fire() {
    if (PowerUpController* c = controller()) c->UsePowerUp();
    // Refreshes at once, so the button reflects the use without waiting for the next frame.
    LateUpdate();
}

void PowerUpButton::LateUpdate() {
    const PowerUpController* c = controller();
    Show(c && c->CanUsePowerUp() ? c->HeldPowerUp() : std::nullopt);
}

void PowerUpButton::Show(std::optional<PowerUpId> id) {
    // The object's active state is compared too: at Start both ids are empty, yet a button visible
    // in the scene must still be hidden.
    if (id == _shown && _button && _button->gameObject().activeSelf() == id.has_value()) return;
    _shown = id;
    if (engine::Button* b = _button.Get()) b->gameObject().SetActive(id.has_value());
    if (!id) return;
    const bool dynamite = *id == PowerUpId::Dynamite;
    if (engine::Image* icon = _icon.Get()) icon->sprite = dynamite ? c_dynamiteSprite : c_missileSprite;
    if (engine::Text* label = _label.Get()) label->text = dynamite ? c_dynamiteLabel : c_missileLabel;
}

}  // namespace OrvaneRumblow
