#pragma once
// What the race and the weapons know about any vehicle: id, team, progress along the track, the
// input record that drives it and its combined stats. Cars and helicopters derive from it.

#include <optional>
#include <string>
#include <vector>

#include "platform/InterfaceRef.h"
#include "platform/Task.h"
#include "platform/World.h"
#include "records/CarID.h"
#include "records/CarStats.h"
#include "records/IVehicleRace.h"
#include "records/InputData.h"
#include "records/Waypoint.h"
#include "vehicles/InputController.h"

namespace OrvaneRumblow {

class IWeaponPart;
class TuningPartController;

class VehicleController : public engine::Behaviour {
public:
    static constexpr const char* c_weaponKey = "weapon_stats";
    /// Farther apart than this (m) a vehicle is not close to the player.
    static constexpr float c_closeToHumanDistance = 40.0f;

    // --- template values
    engine::Ref<engine::GameObject> _cameraFollowPoint;
    /// The player's car carries one; enemies have none.
    engine::Ref<TuningPartController> _tuningPartController;
    std::string _carIdString;

    [[nodiscard]] engine::Transform* cameraFollowPoint() const {
        return _cameraFollowPoint ? &_cameraFollowPoint->transform() : nullptr;
    }

    /// True when driven by the player's input controller.
    [[nodiscard]] bool IsHuman() const;
    [[nodiscard]] bool AllowControls() const { return _allowControls; }
    void SetAllowControls(bool value);

    /// Sets the vehicle up for the race: the player's car first installs its tuning parts from
    /// the save (a few frames: the parts are spawned like loaded assets) and arms the weapons
    /// among them; then the combined stats are computed and handed to the components. Until
    /// then the car has no stats and does not drive. Enemies finish within the call.
    virtual void InitializeStatsAndComponents();
    /// The set-up started by the last InitializeStatsAndComponents; invalid before.
    [[nodiscard]] const engine::Task<>& setUpTask() const { return _setUpTask; }
    /// Gives a weapon its row of the remote weapon table, by its weapon id; no row, no change.
    void SetupNewGun(IWeaponPart& weapon);
    /// Takes ready combined stats (a test track, a benchmark, a replay) and informs the components.
    void SetCombinedStats(const CarStats& stats) {
        _combinedStats = stats;
        _hasCombinedStats = true;
        InformComponentsAboutChangedCombinedCarStats();
    }
    virtual void InformComponentsAboutChangedCombinedCarStats();
    /// Takes the vehicle out of play (end of stage, dropped out).
    virtual void Vanish() {}
    virtual void SetWaypoints(const Track::WaypointList& waypoints, int currentWaypoint);
    virtual void SetInputController(InputController* controller);
    virtual void ToggleForward(bool value) { _input.forwardDown = value; }
    virtual void ToggleBack(bool value) { _input.backDown = value; }
    virtual void ToggleLeft(bool value) { _input.leftDown = value; }
    virtual void ToggleRight(bool value) { _input.rightDown = value; }
    virtual void ToggleLeftOrRightFloat(float value) { _input.turningValue = value; }
    /// The action key or button: passed on to whatever the car carries that it fires (a power-up).
    virtual void ToggleActionButton(bool value) { actionButtonEvent.Invoke(value); }
    engine::Event<bool> actionButtonEvent;

    /// Progress score: later waypoints always score higher while the distance to the next
    /// waypoint line is under 1000 m; at the same waypoint, closer scores higher.
    [[nodiscard]] static float CalculateWaypointScore(int waypointIndex, float distanceToNextWaypoint) {
        return static_cast<float>(waypointIndex) + 1.0f - distanceToNextWaypoint / 1000.0f;
    }
    [[nodiscard]] engine::Vector3 GetRoadDirection() const;
    [[nodiscard]] VehicleController* GetHumanVehicle() const;
    [[nodiscard]] bool IsCloseToHuman() const;
    void ClearInput() { _input = InputData{}; }
    [[nodiscard]] const InputData& GetInput() const { return _input; }
    [[nodiscard]] InputController* inputController() const { return _inputController.Get(); }
    [[nodiscard]] const CarStats& combinedStats() const { return _combinedStats; }
    [[nodiscard]] bool HasCombinedStats() const { return _hasCombinedStats; }

    /// The list it steers and counts its progress by; null before the race gives one.
    [[nodiscard]] const Track::WaypointList& waypoints() const { return _waypoints; }
    [[nodiscard]] float WaypointScore() const { return _waypointScore; }
    [[nodiscard]] int CurrentWaypoint() const { return _currentWaypoint; }
    int CurrentPosition = 0;  ///< place in the race, 1 = first
    int Team = 0;             ///< 1 player, 2 enemy cars, 0 helicopters

protected:
    void Awake() override;
    /// A vehicle taken again from its pool starts its life as a new one: no input, no controls,
    /// no waypoints or progress until the race sets it up again.
    void OnEnable() override;
    [[nodiscard]] std::optional<CarID> CarId() const;

    engine::Ref<InputController> _inputController;
    /// The list it steers and counts its progress by, held for as long as the vehicle keeps it.
    Track::WaypointList _waypoints;
    InputData _input;
    engine::InterfaceRef<IVehicleRace> _raceCoordinator;
    float _waypointScore = 0;
    int _currentWaypoint = 0;
    CarStats _combinedStats;
    bool _hasCombinedStats = false;
    bool _allowControls = false;

private:
    engine::Task<> SetUp();
    void CalculateStatsAndInformComponents();

    engine::Task<> _setUpTask;
};

}  // namespace OrvaneRumblow
