/*
 * Gives a human-driven car a random power-up on contact and then hides the box for a time. The
 * collider's enabled flag doubles as the record of whether the box is shown: Show writes it, and
 * shown() reads it before a contact counts.
 */
#include "hazards/PowerUpPickup.h"

#include "platform/GameObject.h"
#include "platform/math/Random.h"
#include "vehicles/CarController.h"
#include "weapons/PowerUpController.h"

namespace OrvaneRumblow {

PowerUpId PowerUpPickup::DrawPowerUp() { return static_cast<PowerUpId>(engine::Random::Range(0, c_powerUpIdCount)); }

void PowerUpPickup::Awake() {
    _collider = GetComponent<engine::Collider>();
    for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) _renderers.emplace_back(r);
    _vehicleBodyLayer = engine::LayerMask::NameToLayer("VehicleBody");
}

// Deactivation ends a running HideForAWhile before its last Show(true), so without this a box
// switched off while hidden would come back invisible.
void PowerUpPickup::OnEnable() { Show(true); }

void PowerUpPickup::Show(bool shown) {
    for (auto& r : _renderers)
        if (r) r->SetEnabled(shown);
    if (_collider) _collider->SetEnabled(shown);
}

bool PowerUpPickup::TryGive(PowerUpController& controller) {
    const CarController* car = controller.car();
    if (!car || !car->IsHuman() || controller.HeldPowerUp()) return false;
    controller.InstallPowerUp(DrawPowerUp());
    return controller.HeldPowerUp().has_value();
}

void PowerUpPickup::OnTriggerEnter(engine::Collider& other) {
    if (!shown() || other.gameObject().layer() != _vehicleBodyLayer) return;
    auto* controller = other.gameObject().GetComponentInParent<PowerUpController>();
    if (!controller || !TryGive(*controller)) return;
    // The routine runs to its first wait at once, so the collider is already off when this
    // returns.
    StartRoutine(HideForAWhile());
}

engine::Routine PowerUpPickup::HideForAWhile() {
    Show(false);
    for (auto& p : _collectParticles)
        if (p) p->Play();
    if (auto* sound = _collectSound.Get()) sound->Play();
    co_await engine::WaitSeconds(_hideSeconds);
    Show(true);
}

}  // namespace OrvaneRumblow
