#pragma once
// A stand-in race for driving checks, benchmarks and screenshots: builds the shipped track from
// a seed, puts the autopiloted player's car at the start and enemy cars and helicopters in their
// lanes ahead of it, lets them go once the track is complete, and records for every car when it
// reached the last waypoint, whether it was destroyed, and the longest time it stood still.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/World.h"
#include "records/CarStats.h"
#include "records/IVehicleRace.h"
#include "records/RaceProgress.h"
#include "track/RandomTrackController.h"
#include "vehicles/CarController.h"
#include "vehicles/CopterController.h"

namespace OrvaneRumblow::Content {

struct DrivingRunOptions {
    bool player = true;
    int enemyCars = 0;    ///< spread over the five lanes, a few waypoints ahead of the start
    int copters = 0;
    int enemyStartWaypoint = 3;  ///< list position of the first enemy row
    float startDelay = 0.5f;     ///< s after the track is complete before controls go on
    /// Set the vehicles up as the race does (InitializeStatsAndComponents: remote records, the
    /// save, the player's installed parts) instead of handing them the shipped stats.
    bool raceSetUp = false;
};

/// What one car did.
struct DrivenCar {
    engine::Ref<CarController> car;
    bool human = false;
    float lane = 0;                ///< m along lateral
    float finishTime = -1;         ///< s from the start; −1 while it has not finished
    float longestStandstill = 0;   ///< s, longest stretch in which it moved less than 2 m
    bool destroyed = false;
    int resets = 0;
    // tracking state
    engine::Vector3 anchor{0, 0, 0};
    float standstill = 0;
};

class DrivingRun : public engine::Behaviour, public IVehicleRace, public Track::IRaceProgress {
public:
    static constexpr float c_standstillDistance = 2;  ///< m a car must move to count as moving

    DrivingRunOptions options;
    engine::Ref<Track::RandomTrackController> track;

    // IVehicleRace
    [[nodiscard]] VehicleController* GetHumanVehicle() const override;
    [[nodiscard]] engine::Transform* HealthBarCanvas() const override { return nullptr; }
    void VehicleDestroyed(VehicleController& vehicle) override;
    // IRaceProgress
    [[nodiscard]] const engine::Transform* FirstHumanVehicle() const override;
    [[nodiscard]] std::optional<int> ShredderCurrentWaypoint() const override { return std::nullopt; }

    [[nodiscard]] bool TrackReady() const { return _spawned; }
    [[nodiscard]] bool Started() const { return _started; }
    /// Every car has finished or been destroyed.
    [[nodiscard]] bool Done() const;
    [[nodiscard]] float RaceTime() const { return _raceTime; }
    [[nodiscard]] const std::vector<DrivenCar>& cars() const { return _cars; }
    [[nodiscard]] const std::vector<engine::Ref<CopterController>>& copters() const { return _copters; }
    [[nodiscard]] CarController* player() const;
    /// The track's waypoints as the run's vehicles were given them; null before the track is built.
    [[nodiscard]] const Track::WaypointList& waypoints() const { return _waypoints; }

    /// The shipped stats (assets/remote/defaults.json) for the player's car and an enemy id.
    static CarStats ShippedPlayerStats();
    static CarStats ShippedEnemyStats(const std::string& vehicleId);

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void SpawnVehicles();
    void Go();

    engine::Task<> _spawnTask;
    bool _spawned = false;
    bool _started = false;
    float _sinceReady = 0;
    float _raceTime = 0;
    std::vector<DrivenCar> _cars;
    std::vector<engine::Ref<CopterController>> _copters;
    Track::WaypointList _waypoints;
};

/// Builds a driving run in the current scene: sun, track from `seed`, the run object. Returns the run.
DrivingRun* BuildDrivingRun(std::uint64_t seed, const DrivingRunOptions& options);

}  // namespace OrvaneRumblow::Content
