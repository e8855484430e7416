/*
 * Gives a car at most one power-up at a time and follows it from installation to discard. The
 * car's action event leads through OnAction and UsePowerUp to the item's Use, which gets Discard
 * as its callback. Discard also runs on enable and before an installation, so an old item cannot
 * linger beside a new one.
 */
#include "weapons/PowerUpController.h"

#include "platform/GameObject.h"
#include "vehicles/CarController.h"

namespace OrvaneRumblow {

void PowerUpController::Awake() {
    if (!_thisCar) _thisCar = GetComponent<CarController>();
    if (CarController* car = _thisCar.Get()) _actionToken = car->actionButtonEvent.Add([this](bool down) { OnAction(down); });
}

void PowerUpController::OnEnable() { Discard(); }

void PowerUpController::OnDestroy() {
    // The handler captures this, so it must not stay in the car's event after the controller is
    // gone.
    if (CarController* car = _thisCar.Get()) car->actionButtonEvent.Remove(_actionToken);
}

void PowerUpController::Initialize(IRaceVehicleList* raceCoordinator, CarController* thisCar) {
    _raceCoordinator = engine::InterfaceRef<IRaceVehicleList>(raceCoordinator);
    if (thisCar) _thisCar = thisCar;
}

void PowerUpController::Discard() {
    if (PowerUp* held = _currentPowerUp.Get()) {
        // Gone at once for everyone who asks, though the object itself goes at the frame's end.
        held->gameObject().SetActive(false);
        engine::Destroy(&held->gameObject());
    }
    // Read before the reference is cleared, so that discarding with nothing held raises no event.
    const bool had = static_cast<bool>(_currentPowerUp);
    _currentPowerUp = nullptr;
    if (had) changed.Invoke();
}

void PowerUpController::InstallPowerUp(PowerUpId powerUp) {
    const engine::Template* tmpl = nullptr;
    if (powerUp == PowerUpId::Dynamite) tmpl = &_dynamitePowerUp;
    if (powerUp == PowerUpId::SeekingMissile) tmpl = &_seekingMissilePowerUp;
    // An unknown id leaves here before Discard, so the car keeps what it holds; a known id with an
    // unset template still empties it.
    if (!tmpl) return;
    Discard();
    if (!tmpl->valid()) return;
    engine::Transform* parent = _powerUpSpawnPoint ? &_powerUpSpawnPoint->transform() : &transform();
    engine::GameObject* held = engine::Instantiate(*tmpl, parent);
    if (!held) return;
    auto* item = held->GetComponent<PowerUp>();
    if (!item) {
        engine::Destroy(held);
        return;
    }
    if (!_raceCoordinator) _raceCoordinator = engine::InterfaceRef<IRaceVehicleList>::Find();
    item->_orderedCarControllers = _raceCoordinator;
    item->_thisCar = _thisCar.Get();
    _currentPowerUp = item;
    changed.Invoke();
}

// The used flag is set at the start of Use, so a second press cannot fire the same item again
// before it is discarded.
bool PowerUpController::CanUsePowerUp() const {
    const PowerUp* held = _currentPowerUp.Get();
    return held && !held->IsUsed();
}

void PowerUpController::UsePowerUp() {
    if (!CanUsePowerUp()) return;
    // Discard runs inside Use, so _currentPowerUp is already null when the call returns.
    _currentPowerUp->Use([this] { Discard(); });
}

std::optional<PowerUpId> PowerUpController::HeldPowerUp() const {
    if (const PowerUp* held = _currentPowerUp.Get()) return held->id();
    return std::nullopt;
}

void PowerUpController::OnAction(bool down) {
    if (down) UsePowerUp();
}

}  // namespace OrvaneRumblow
