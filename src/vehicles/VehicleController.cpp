#include "vehicles/VehicleController.h"

#include "platform/Log.h"
#include "vehicles/HumanController.h"
#include "vehicles/IVehicleStatsProcessor.h"

namespace OrvaneRumblow {

void VehicleController::Awake() { _raceCoordinator = VehicleRaceRef::Find(); }

bool VehicleController::IsHuman() const {
    return dynamic_cast<HumanController*>(_inputController.Get()) != nullptr;
}

void VehicleController::SetAllowControls(bool value) {
    _allowControls = value;
    if (auto* c = _inputController.Get()) c->IsActive = value;
}

std::optional<CarID> VehicleController::CarId() const {
    if (_carIdString.empty()) {
        engine::Log::Error("_carIdString was NULL or empty. Could not convert to CarID");
        return std::nullopt;
    }
    return CarID::FromString(_carIdString);
}

void VehicleController::SetInputController(InputController* controller) {
    if (auto* old = _inputController.Get()) {
        old->forwardEvent.Remove(this, &VehicleController::ToggleForward);
        old->backEvent.Remove(this, &VehicleController::ToggleBack);
        old->leftEvent.Remove(this, &VehicleController::ToggleLeft);
        old->rightEvent.Remove(this, &VehicleController::ToggleRight);
        old->actionEvent.Remove(this, &VehicleController::ToggleActionButton);
        old->turnEvent.Remove(this, &VehicleController::ToggleLeftOrRightFloat);
    }
    _inputController = controller;
    if (!controller) return;
    // Bound through the virtual members, so a subclass's override is what runs.
    controller->forwardEvent.Add(this, &VehicleController::ToggleForward);
    controller->backEvent.Add(this, &VehicleController::ToggleBack);
    controller->leftEvent.Add(this, &VehicleController::ToggleLeft);
    controller->rightEvent.Add(this, &VehicleController::ToggleRight);
    controller->actionEvent.Add(this, &VehicleController::ToggleActionButton);
    controller->turnEvent.Add(this, &VehicleController::ToggleLeftOrRightFloat);
}

void VehicleController::SetWaypoints(const std::vector<Track::Waypoint>* waypoints, int /*currentWaypoint*/) {
    _waypoints = waypoints;
}

void VehicleController::InitializeStatsAndComponents() {
    IVehicleStatsProcessor* processor = nullptr;
    for (auto& c : gameObject().components())
        if ((processor = dynamic_cast<IVehicleStatsProcessor*>(c.get()))) break;
    if (!processor) {
        engine::Log::Error("StatsProcessor not found - {}", gameObject().name());
        return;
    }
    auto stats = processor->CalculateCarStats(_carIdString);
    if (!stats) return;  // the remote record's fault is logged where it was read
    _combinedStats = *stats;
    _hasCombinedStats = true;
    InformComponentsAboutChangedCombinedCarStats();
}

void VehicleController::InformComponentsAboutChangedCombinedCarStats() {}

engine::Vector3 VehicleController::GetRoadDirection() const {
    if (!_waypoints || _currentWaypoint < 0 || static_cast<std::size_t>(_currentWaypoint) >= _waypoints->size())
        return engine::Vec3::forward;
    return (*_waypoints)[static_cast<std::size_t>(_currentWaypoint)].tangent;
}

VehicleController* VehicleController::GetHumanVehicle() const {
    auto* race = _raceCoordinator.Get();
    return race ? race->GetHumanVehicle() : nullptr;
}

bool VehicleController::IsCloseToHuman() const {
    VehicleController* human = GetHumanVehicle();
    if (!human) return false;
    return glm::distance(human->transform().position(), transform().position()) < c_closeToHumanDistance;
}

}  // namespace OrvaneRumblow
