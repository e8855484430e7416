/*
 * Connects a vehicle to its input controller, its stats and its race. Input events fill the input
 * record through the Toggle methods, while set-up runs as a coroutine that installs parts, arms
 * weapons, computes the combined stats and passes them to the parts. The input controller has to
 * be set before InitializeStatsAndComponents, because IsHuman decides whether parts are installed.
 */
#include "vehicles/VehicleController.h"

#include "framework/ReadJsonToObject.h"
#include "framework/RemoteManager.h"
#include "platform/Log.h"
#include "progression/TuningPartController.h"
#include "records/IWeaponPart.h"
#include "vehicles/HumanController.h"
#include "vehicles/IVehicleStatsProcessor.h"

namespace OrvaneRumblow {

void VehicleController::Awake() { _raceCoordinator = engine::InterfaceRef<IVehicleRace>::Find(); }

void VehicleController::OnEnable() {
    SetAllowControls(false);
    // An inactive controller publishes no release events, so a key held until now would otherwise
    // stay down in the record.
    ClearInput();
    _waypoints.reset();
    _waypointScore = 0;
    _currentWaypoint = 0;
    CurrentPosition = 0;
}

bool VehicleController::IsHuman() const {
    const InputController* input = _inputController.Get();
    return input && input->DrivenByPlayer();
}

// Switches the controller attached at this moment; SetInputController does not carry the flag over
// to a later one.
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

// Unsubscribes from the old controller first, so it can no longer steer this vehicle and passing
// the same controller again does not bind the handlers twice. Null just detaches.
void VehicleController::SetInputController(InputController* controller) {
    if (auto* old = _inputController.Get()) {
        old->forwardEvent.Remove(this, &VehicleController::ToggleForward);
        old->backEvent.Remove(this, &VehicleController::ToggleBack);
        old->leftEvent.Remove(this, &VehicleController::ToggleLeft);
        old->rightEvent.Remove(this, &VehicleController::ToggleRight);
        old->actionEvent.Remove(this, &VehicleController::ToggleActionButton);
        old->turnEvent.Remove(this, &VehicleController::ToggleLeftOrRightFloat);
        // Cleared only if it still names this vehicle, since another one may have taken the
        // controller over in the meantime.
        if (old->drivenVehicle.Get() == &gameObject()) old->drivenVehicle = nullptr;
    }
    _inputController = controller;
    if (!controller) return;
    controller->drivenVehicle = &gameObject();
    // Bound through the virtual members, so a subclass's override is what runs.
    controller->forwardEvent.Add(this, &VehicleController::ToggleForward);
    controller->backEvent.Add(this, &VehicleController::ToggleBack);
    controller->leftEvent.Add(this, &VehicleController::ToggleLeft);
    controller->rightEvent.Add(this, &VehicleController::ToggleRight);
    controller->actionEvent.Add(this, &VehicleController::ToggleActionButton);
    controller->turnEvent.Add(this, &VehicleController::ToggleLeftOrRightFloat);
}

// Replaces the list alone; the current waypoint and the score keep their values.
void VehicleController::SetWaypoints(const Track::WaypointList& waypoints, int /*currentWaypoint*/) {
    _waypoints = waypoints;
}

void VehicleController::InitializeStatsAndComponents() { _setUpTask = SetUp(); }

engine::Task<> VehicleController::SetUp() {
    // The vehicle can be destroyed while the coroutine waits for the parts. This handle then reads
    // null, and no member may be touched after that.
    const engine::Ref<VehicleController> self(this);
    TuningPartController* parts = _tuningPartController.Get();
    if (IsHuman() && parts) {
        // The stats fold in the installed parts, so they are computed only once every part is in.
        const std::optional<CarID> id = CarId();
        // Without a car id the installation is skipped, but the stats are still computed.
        if (id) {
            engine::Task<std::vector<engine::Ref<TuningPart>>> install = parts->InstallTuningParts(*id);
            const std::vector<engine::Ref<TuningPart>> installed = co_await install;
            if (!self) co_return;
            // A part's handle may be null by now; the cast then yields null too, so it is passed
            // over like a part that is no weapon.
            for (const auto& part : installed)
                if (auto* weapon = dynamic_cast<IWeaponPart*>(part.Get())) SetupNewGun(*weapon);
        }
    }
    CalculateStatsAndInformComponents();
}

void VehicleController::SetupNewGun(IWeaponPart& weapon) {
    // The table is read again for each weapon. If it can't be read, the weapon keeps the stats it
    // has; if an id occurs twice, the first row wins.
    const auto table =
        Orvane::ReadJsonToObject<std::vector<WeaponData>>(RemoteManager::Instance().GetRemoteJsonByKey(c_weaponKey));
    if (!table) return;
    for (const WeaponData& row : *table)
        if (row.weaponName == weapon.GetWeaponId()) {
            weapon.SetWeaponStats(row);
            return;
        }
}

void VehicleController::CalculateStatsAndInformComponents() {
    IVehicleStatsProcessor* processor = nullptr;
    // Takes the first component that implements the interface, whatever its class.
    for (auto& c : gameObject().components())
        if ((processor = dynamic_cast<IVehicleStatsProcessor*>(c.get()))) break;
    if (!processor) {
        engine::Log::Error("StatsProcessor not found - {}", gameObject().name());
        return;
    }
    auto stats = processor->CalculateCarStats(_carIdString);
    // Returning here leaves the earlier combined stats and their flag as they were.
    if (!stats) return;  // the remote record's fault is logged where it was read
    // Stored before informing, because the parts are handed _combinedStats itself.
    _combinedStats = *stats;
    _hasCombinedStats = true;
    InformComponentsAboutChangedCombinedCarStats();
}

void VehicleController::InformComponentsAboutChangedCombinedCarStats() {
    if (auto* parts = _tuningPartController.Get())
        for (const auto& part : parts->installedTuningParts())
            if (auto* p = part.Get()) p->SetCarStats(_combinedStats);
}

engine::Vector3 VehicleController::GetRoadDirection() const {
    // Before the race gives a list, or with an index outside it, the world's forward axis stands
    // in for the road.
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
    // Height counts in this distance, and exactly 40 m is no longer close. The player's own
    // vehicle is at distance 0 from itself and so counts as close.
    return glm::distance(human->transform().position(), transform().position()) < c_closeToHumanDistance;
}

}  // namespace OrvaneRumblow
