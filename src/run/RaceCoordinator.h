#pragma once
// The one controller of the race scene. Each stage of a run is one load of that scene: the
// coordinator waits until the scene is active, offers the between-stage choice when the stage
// number asks for it, builds the stage (track, player's car, world shredder), runs its routines
// (finish-line watch, rubber band, start delay, enemy waves), keeps every vehicle ordered by
// progress, and ends the stage when the player's car finishes or dies.
//
// Other components find it with FindObjectOfType<RaceCoordinator>(); the ordered vehicle list
// and the stage-finished event are static so they can be reached without it.

#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/StaticState.h"
#include "platform/Task.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "records/CarID.h"
#include "records/IRaceVehicleList.h"
#include "records/IVehicleRace.h"
#include "records/RaceProgress.h"
#include "records/Waypoint.h"
#include "run/StageRecorder.h"
#include "run/WaveSpawner.h"
#include "session/EnemySpawnConfig.h"
#include "vehicles/InputController.h"

namespace OrvaneRumblow {

namespace Track {
class RandomTrackController;
}
class PopupOpener;
class Simple3dCamera;
class VehicleController;
class WorldShredder;

class RaceCoordinator : public engine::Behaviour,
                        public IVehicleRace,
                        public Track::IRaceProgress,
                        public IRaceVehicleList {
public:
    /// Every live vehicle of the stage, leader first. Weak handles: a vehicle destroyed with its
    /// scene reads as null instead of dangling. Cleared at each stage set-up and by the static reset.
    static inline std::vector<engine::Ref<VehicleController>> orderedVehicleList;
    /// Raised when the player's car crosses the finish line.
    static inline engine::StaticEvent<> firstPlayerFinishedStage;

    static constexpr const char* c_raceSceneName = "Race";
    static constexpr const char* c_raceLoaderSceneName = "RaceLoader";
    static constexpr const char* c_menuSceneName = "Menu";
    static constexpr float c_startDelay = 1.5f;           ///< s of real time before the controls go on
    static constexpr float c_shredderDelay = 5.0f;        ///< s of real time after that, the shredder starts
    static constexpr float c_rubberBandInterval = 2.0f;   ///< s of real time between rubber-band rounds
    static constexpr float c_rubberBandSlowDown = 0.85f;  ///< multiplier for cars ahead of the player
    static constexpr float c_rubberBandSpeedUp = 1.15f;   ///< multiplier for cars behind the player
    static constexpr int c_spawnLookAhead = 5;            ///< waypoints ahead of the player a wave spawns
    static constexpr int c_activeAbilitiesForNoChoice = 12;
    static constexpr float c_resultScreenDelay = 1.0f;    ///< s of game time
    static constexpr float c_nextSceneDelay = 1.0f;       ///< s of real time

    // --- scene values
    engine::Template _randomTrackTemplate;
    engine::Ref<Track::RandomTrackController> _randomTrack;  ///< this stage's track, set by SetupRace
    engine::Ref<InputController> _inputControllerP1;
    /// Headless autoplay: the player's car gets an autopilot of its own in place of
    /// _inputControllerP1 (an autopilot steers the car it sits on, so it cannot live in the scene).
    bool _autopilotPlayer = false;
    engine::Ref<Simple3dCamera> _singlePlayerCamera;
    engine::Template _car1Reference;
    engine::Template _car2Reference;
    engine::Template _worldShredderTemplate;
    engine::Ref<PopupOpener> _chooseNewAbilityPopupOpener;
    engine::Ref<PopupOpener> _healOrNewAbilityPopupOpener;
    engine::Ref<PopupOpener> _resultScreenPopupOpener;
    bool _useRubberBand = true;
    engine::Ref<engine::GameObject> healthBarCanvas;  ///< where vehicles' health bars live
    /// The track's waypoints, copied from the track once it is built; every vehicle, the shredder
    /// and the waves share this one list.
    Track::WaypointList _waypoints;
    /// This stage's world shredder, spawned by SetupRace.
    engine::Ref<WorldShredder> _shredder;

    // --- the vehicles of the race
    [[nodiscard]] static VehicleController* GetFirstHumanVehicle();
    [[nodiscard]] static VehicleController* GetLastHumanVehicle();
    [[nodiscard]] VehicleController* GetHumanVehicle() const override;
    /// 1-based; −1 when no human vehicle is in the list.
    [[nodiscard]] static int GetHumanPlayerPositionInRace();
    /// 1-based; −1 when the vehicle is not in the list.
    [[nodiscard]] static int GetCarPositionInRace(const VehicleController* vehicle);
    [[nodiscard]] static std::vector<engine::Ref<VehicleController>>& GetOrderedCarList() { return orderedVehicleList; }
    [[nodiscard]] WorldShredder* GetWorldShredder() const;
    /// Position of the track's finish-line waypoint (the last waypoint on a track without one,
    /// the origin before there are waypoints).
    [[nodiscard]] engine::Vector3 GetGoalPosition() const;

    // --- the stage
    /// The player's pick (an AbilityId, or −1 for heal): recorded, reported, then the stage is set up.
    void AbilityChosen(int abilityId);
    /// Starts the asynchronous set-up of the stage.
    void SetupRace();
    /// Takes a vehicle out of the race; with no human vehicle left the shredder stops.
    void VehicleDestroyed(VehicleController& vehicle) override;
    void HumanPlayerDied();
    /// Records the stage and moves on: the next stage through the loader scene, or the result screen.
    void EndRace();
    /// The player left the run from the pause: the stage is neither cleared nor lost, the run
    /// counts as quit in the statistics (coins of earlier stages stay banked) and the menu loads.
    void QuitRun();
    void ShowChooseAbilityPopup();
    void ShowHealOrChooseAbilityPopup();
    /// Re-sorts orderedVehicleList by progress and tells every vehicle its place.
    static void OrderVehicles();

    /// "hotrod" → _car2Reference, "placeholder_id" → _car1Reference, else null (logged).
    [[nodiscard]] const engine::Template* MapCarIdToReference(const CarID& id) const;
    /// Fills what a race started without the menu lacks: a player car and a run length.
    static void DebugFillMissingData();
    /// Spawns one copy of a car template; null (logged) when the template cannot be built.
    engine::Task<engine::Ref<engine::GameObject>> LoadCarFromReference(engine::Template reference);

    /// Seconds since the start delay released the cars; runs only while the race is going.
    [[nodiscard]] float RaceTimer() const { return _raceTimer; }
    [[nodiscard]] bool RaceIsGoing() const { return _raceIsGoing; }
    /// True once SetupRace has been asked for (the stage is being built or is built).
    [[nodiscard]] bool SetupStarted() const { return _setupTask.valid(); }
    /// True once SetupRace has placed everything and started the routines.
    [[nodiscard]] bool RaceSetUp() const { return _raceSetUp; }
    /// True once EndRace has run for this stage.
    [[nodiscard]] bool RaceEnded() const { return _raceEnded; }

    // IVehicleRace
    [[nodiscard]] engine::Transform* HealthBarCanvas() const override;
    // IRaceProgress
    [[nodiscard]] const engine::Transform* FirstHumanVehicle() const override;
    [[nodiscard]] std::optional<int> ShredderCurrentWaypoint() const override;
    // IRaceVehicleList
    [[nodiscard]] std::vector<VehicleController*> GetOrderedVehicles() const override;
    void GetOrderedVehiclesInto(std::vector<VehicleController*>& out) const override;

    // The enemy waves, spawned along this stage's _waypoints (see WaveSpawner).
    /// The spawn of one enemy of `type` for each lane bit of `lane` at every waypoint of that index.
    void AddMoreCars(int waypointIndex, EnemySpawnConfig::Lane lane, EnemySpawnConfig::EnemyType type) {
        _waveSpawner.AddMoreCars(_waypoints, waypointIndex, lane, type);
    }
    void AddMoreCars(const Track::Waypoint& waypoint, int laneMask, EnemySpawnConfig::EnemyType type) {
        _waveSpawner.AddMoreCars(_waypoints, waypoint, laneMask, type);
    }
    /// None → 0, Lane1..Lane5 → bits 0..4, anything else → all five bits.
    [[nodiscard]] static int LaneToMask(EnemySpawnConfig::Lane lane) { return WaveSpawner::LaneToMask(lane); }
    void SetupEnemyCar(engine::GameObject& car, const Track::Waypoint& waypoint, int adjustedLane) {
        _waveSpawner.SetupEnemyCar(car, _waypoints, waypoint, adjustedLane);
    }
    void SetupEnemyCopter(engine::GameObject& copter, const Track::Waypoint& waypoint, int adjustedLane) {
        _waveSpawner.SetupEnemyCopter(copter, _waypoints, waypoint, adjustedLane);
    }

    // One round of each routine (what the routine runs each time it wakes).
    /// Spawns the vehicles of every spawn due five waypoints ahead of the player; false once
    /// there is no human vehicle (the wave routine then ends).
    bool SpawnWaves();
    /// Takes every vehicle at or past the finish waypoint out of the race; the player's car
    /// ends the stage.
    void CheckFinishLine();
    /// The end of the countdown: every listed vehicle gets its controls and the race timer starts.
    void ReleaseCars();
    /// Slows the vehicles ahead of the player and speeds up those behind it.
    void RubberBandRound();
    /// waypointIndex of the track's finish-line waypoint (the last waypoint without one);
    /// −1 while there are no waypoints.
    [[nodiscard]] int FinishWaypointIndex() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::Routine SceneStart();
    static engine::Task<> SetupRaceSteps(engine::Ref<RaceCoordinator> self);
    engine::Routine ObserveFinishLine();
    engine::Routine RubberBand();
    engine::Routine StartDelay();
    engine::Routine EnemyWaves();
    engine::Routine ShowResultScreen(float delay);
    engine::Routine LoadNextScene(std::string nextScene);
    void SpawnPlayerCar(engine::GameObject& car, const engine::Vector3& start, const engine::Vector3& facing);
    void SpawnShredder();

    WaveSpawner _waveSpawner{orderedVehicleList};
    /// Holds the game statistics record (_gameStatisticsData) the picks and stage ends go to.
    StageRecorder _stageRecorder;
    engine::RoutineHandle _observeFinishLineRoutine;
    /// The run's coin tally when this stage's scene started; what it gains is the stage's coins.
    int _goldAtStageStart = 0;
    float _raceTimer = 0;
    bool _raceIsGoing = false;
    bool _raceSetUp = false;
    bool _raceEnded = false;
    engine::Task<> _setupTask;
    engine::EventToken _abilityToken = 0;
    engine::EventToken _diedToken = 0;

    static inline engine::StaticReset _reset{[] { orderedVehicleList.clear(); }};
};

}  // namespace OrvaneRumblow
