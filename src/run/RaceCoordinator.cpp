#include "run/RaceCoordinator.h"

#include <algorithm>
#include <cmath>

#include "common/Simple3dCamera.h"
#include "common/Vector3Math.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/popups/PopupOpener.h"
#include "platform/EnumNames.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "progression/SlotRoller.h"
#include "run/SceneLoader.h"
#include "run/WorldShredder.h"
#include "save/GameStatisticsDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "session/EnemySpawnConfigController.h"
#include "session/EnemySpawner.h"
#include "session/GlobalObjectPool.h"
#include "session/SessionData.h"
#include "track/RandomTrackController.h"
#include "vehicles/AIController.h"
#include "vehicles/AutopilotController.h"
#include "vehicles/CarHealth.h"
#include "vehicles/CarPhysics.h"
#include "vehicles/CopterController.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

using CommonUtilsBlock::Vector3Math;
using LocalSaveGameBlock::SaveGameManager;
using EnemyType = EnemySpawnConfig::EnemyType;
using Lane = EnemySpawnConfig::Lane;

namespace {

const char* EnemyTypeName(EnemyType type) {
    switch (type) {
        case EnemyType::None: return "None";
        case EnemyType::Enemy1: return "Enemy1";
        case EnemyType::Obstacle1: return "Obstacle1";
        case EnemyType::Obstacle2: return "Obstacle2";
        case EnemyType::ObstacleWarning1: return "ObstacleWarning1";
        case EnemyType::Enemy2: return "Enemy2";
        case EnemyType::Enemy3: return "Enemy3";
        case EnemyType::Obstacle3: return "Obstacle3";
        case EnemyType::Enemy4: return "Enemy4";
        case EnemyType::Enemy5: return "Enemy5";
        case EnemyType::ObstacleWarningBarrel: return "ObstacleWarningBarrel";
    }
    return "Unknown";
}

bool IsVehicleType(EnemyType type) {
    return type == EnemyType::Enemy1 || type == EnemyType::Enemy2 || type == EnemyType::Enemy3 ||
           type == EnemyType::Enemy4 || type == EnemyType::Enemy5;
}

/// Turns `obj` about its own up axis, around its own position, until its forward lies along
/// `direction` as seen from that axis.
void TurnTowards(engine::Transform& t, const engine::Vector3& direction) {
    const float angle = Vector3Math::GetSignedAngle(t.forward(), direction, t.up());
    t.RotateAround(t.position(), t.up(), angle);
}

std::shared_ptr<GameStatisticsDataObject> LoadStatistics() {
    return SaveGameManager::Instance().GetSavefile<GameStatisticsDataObject>(SaveGameInfo::c_gameStatisticsDataID);
}

}  // namespace

// --- the vehicles of the race

VehicleController* RaceCoordinator::GetFirstHumanVehicle() {
    for (const auto& ref : orderedVehicleList)
        if (VehicleController* v = ref.Get(); v && v->IsHuman()) return v;
    return nullptr;
}

VehicleController* RaceCoordinator::GetLastHumanVehicle() {
    for (auto it = orderedVehicleList.rbegin(); it != orderedVehicleList.rend(); ++it)
        if (VehicleController* v = it->Get(); v && v->IsHuman()) return v;
    return nullptr;
}

VehicleController* RaceCoordinator::GetHumanVehicle() const {
    for (const auto& ref : orderedVehicleList)
        if (VehicleController* v = ref.Get(); v && v->IsHuman()) return v;
    return nullptr;
}

int RaceCoordinator::GetHumanPlayerPositionInRace() {
    for (std::size_t i = 0; i < orderedVehicleList.size(); ++i)
        if (VehicleController* v = orderedVehicleList[i].Get(); v && v->IsHuman()) return static_cast<int>(i) + 1;
    return -1;
}

int RaceCoordinator::GetCarPositionInRace(const VehicleController* vehicle) {
    if (!vehicle) return -1;
    for (std::size_t i = 0; i < orderedVehicleList.size(); ++i)
        if (orderedVehicleList[i].Get() == vehicle) return static_cast<int>(i) + 1;
    return -1;
}

WorldShredder* RaceCoordinator::GetWorldShredder() const { return _shredder.Get(); }

engine::Vector3 RaceCoordinator::GetGoalPosition() const {
    if (auto* track = _randomTrack.Get())
        if (const auto& finish = track->FinishLineWaypoint()) return finish->position;
    return _waypoints.empty() ? engine::Vector3(0, 0, 0) : _waypoints.back().position;
}

engine::Transform* RaceCoordinator::HealthBarCanvas() const {
    return healthBarCanvas ? &healthBarCanvas->transform() : nullptr;
}

const engine::Transform* RaceCoordinator::FirstHumanVehicle() const {
    VehicleController* v = GetFirstHumanVehicle();
    return v ? &v->transform() : nullptr;
}

std::optional<int> RaceCoordinator::ShredderCurrentWaypoint() const {
    if (WorldShredder* s = _shredder.Get()) return s->CurrentWaypoint();
    return std::nullopt;
}

std::vector<VehicleController*> RaceCoordinator::GetOrderedVehicles() const {
    std::vector<VehicleController*> out;
    out.reserve(orderedVehicleList.size());
    for (const auto& ref : orderedVehicleList)
        if (VehicleController* v = ref.Get()) out.push_back(v);
    return out;
}

void RaceCoordinator::OrderVehicles() {
    // A vehicle destroyed with its scene (or by anyone without telling us) drops out here.
    std::erase_if(orderedVehicleList, [](const engine::Ref<VehicleController>& r) { return !r; });
    std::sort(orderedVehicleList.begin(), orderedVehicleList.end(),
              [](const engine::Ref<VehicleController>& a, const engine::Ref<VehicleController>& b) {
                  return a->WaypointScore() > b->WaypointScore();
              });
    for (std::size_t i = 0; i < orderedVehicleList.size(); ++i)
        orderedVehicleList[i]->CurrentPosition = static_cast<int>(i) + 1;
}

// --- lifecycle

void RaceCoordinator::OnEnable() {
    _abilityToken = SlotRoller::abilityChosen.Add([this](int id) { AbilityChosen(id); });
    _diedToken = CarHealth::humanPlayerDied.Add([this] { HumanPlayerDied(); });
}

void RaceCoordinator::OnDisable() {
    SlotRoller::abilityChosen.Remove(_abilityToken);
    CarHealth::humanPlayerDied.Remove(_diedToken);
    _abilityToken = _diedToken = 0;
}

void RaceCoordinator::Start() { StartRoutine(SceneStart()); }

void RaceCoordinator::Update() {
    if (_raceIsGoing) _raceTimer += engine::Time::deltaTime();
}

void RaceCoordinator::FixedUpdate() {
    if (_raceSetUp) OrderVehicles();
}

engine::Routine RaceCoordinator::SceneStart() {
    for (;;) {
        engine::Scene* active = engine::SceneManager::GetActiveScene();
        if (active && active->name() == c_raceSceneName) break;
        co_await engine::NextFrame();
    }
    Orvane::AnalyticsManager::Instance().SetScreen("Race", "Race");
    _gameStatisticsData = LoadStatistics();

    SessionData& session = SessionData::Instance();
    if (static_cast<int>(session.activeAbilities.size()) >= c_activeAbilitiesForNoChoice) {
        SetupRace();
        co_return;
    }
    const int n = session.raceData.finishedMiniraces;
    switch (n) {
        case 1: case 2: case 5: case 6: case 9: case 10: case 13: case 14:
            ShowChooseAbilityPopup();
            break;
        case 3: case 7: case 11:
            ShowHealOrChooseAbilityPopup();
            break;
        default:
            SetupRace();
            break;
    }
}

void RaceCoordinator::ShowChooseAbilityPopup() {
    if (auto* opener = _chooseNewAbilityPopupOpener.Get()) {
        opener->OpenPopup();
    } else {
        // Without the popup the player could never choose, and the stage would never start.
        engine::Log::Error("RaceCoordinator: no new-ability popup opener; setting the stage up without a choice");
        SetupRace();
    }
}

void RaceCoordinator::ShowHealOrChooseAbilityPopup() {
    if (auto* opener = _healOrNewAbilityPopupOpener.Get()) {
        opener->OpenPopup();
    } else {
        engine::Log::Error("RaceCoordinator: no heal-or-ability popup opener; setting the stage up without a choice");
        SetupRace();
    }
}

void RaceCoordinator::AbilityChosen(int abilityId) {
    const int stage = SessionData::Instance().raceData.finishedMiniraces;
    if (!_gameStatisticsData) _gameStatisticsData = LoadStatistics();
    int runId = 0;
    if (auto* stats = _gameStatisticsData.get()) {
        stats->AbilityPicked(abilityId, stage);
        SaveGameManager::Instance().SaveGame(SaveGameInfo::c_gameStatisticsDataID);
        runId = stats->RunsStarted();
    }
    Orvane::AnalyticsManager::Instance().LogEvent(
        "AbilityChosen", Orvane::AnalyticsValues{{"RunId", std::int32_t{runId}},
                                                 {"AbilityId", std::int32_t{abilityId}},
                                                 {"Stage", std::int32_t{stage}}});
    SetupRace();
}

// --- set-up

void RaceCoordinator::SetupRace() {
    if (_raceSetUp || (_setupTask.valid() && !_setupTask.IsCompleted())) {
        engine::Log::Warning("RaceCoordinator: the stage is already being set up");
        return;
    }
    _setupTask = SetupRaceSteps(engine::Ref<RaceCoordinator>(this));
}

engine::Task<> RaceCoordinator::SetupRaceSteps(engine::Ref<RaceCoordinator> self) {
    SessionData::Instance().raceData.playerReachedWaypoint = 0;
    EnemySpawner::Instance().ReloadConfigs();
    orderedVehicleList.clear();

    engine::GameObject* trackObject = engine::Instantiate(self->_randomTrackTemplate);
    Track::RandomTrackController* track = trackObject ? trackObject->GetComponent<Track::RandomTrackController>() : nullptr;
    if (!track) {
        engine::Log::Error("RaceCoordinator: the track template has no RandomTrackController; the stage cannot start");
        co_return;
    }
    self->_randomTrack = track;
    co_await track->SpawnTrack();
    if (!self || !self->_randomTrack) co_return;  // the scene went away while the track was built

    engine::Vector3 start, facing;
    self->_randomTrack->GetCarSpawnInfo(start, facing);
    self->_waypoints = self->_randomTrack->GetWaypoints();

    if (engine::GameObject* car = engine::Instantiate(self->_car1Reference)) self->SpawnPlayerCar(*car, start, facing);

    self->_observeFinishLineRoutine = self->StartRoutine(self->ObserveFinishLine());
    OrderVehicles();
    if (self->_useRubberBand) self->StartRoutine(self->RubberBand());
    self->StartRoutine(self->StartDelay());
    self->StartRoutine(self->EnemyWaves());
    self->SpawnShredder();
    self->_raceSetUp = true;
}

void RaceCoordinator::SpawnPlayerCar(engine::GameObject& obj, const engine::Vector3& start, const engine::Vector3& facing) {
    auto* car = obj.GetComponent<VehicleController>();
    if (!car) {
        engine::Log::Error("RaceCoordinator: the player's car template has no VehicleController");
        return;
    }
    TurnTowards(obj.transform(), facing);
    if (auto* camera = _singlePlayerCamera.Get()) {
        camera->followTarget = &obj;
        camera->followTargetInfrontOfCar =
            car->cameraFollowPoint() ? &car->cameraFollowPoint()->gameObject() : &obj;
    }
    InputController* input = _inputControllerP1.Get();
    if (_autopilotPlayer) {
        auto* autopilot = obj.GetComponent<AutopilotController>();
        input = autopilot ? autopilot : obj.AddComponent<AutopilotController>();
    }
    car->SetInputController(input);
    obj.transform().SetPosition(start + 3.0f * facing + engine::Vector3(0, 1, 0));
    car->Team = c_playerTeam;
    car->SetWaypoints(&_waypoints, 0);
    car->InitializeStatsAndComponents();
    orderedVehicleList.emplace_back(car);
}

void RaceCoordinator::SpawnShredder() {
    engine::GameObject* obj = engine::Instantiate(_worldShredderTemplate);
    auto* shredder = obj ? obj->GetComponent<WorldShredder>() : nullptr;
    if (!shredder) {
        engine::Log::Error("RaceCoordinator: the world shredder template has no WorldShredder");
        return;
    }
    _shredder = shredder;
    engine::Vector3 start, facing;
    if (auto* track = _randomTrack.Get()) track->GetCarSpawnInfo(start, facing);
    obj->transform().SetPosition(start);
    obj->transform().SetRotation(engine::Quat::LookRotation(facing, engine::Vec3::up));
    shredder->SetWaypoints(_waypoints);
}

// --- routines

engine::Routine RaceCoordinator::StartDelay() {
    co_await engine::WaitRealSeconds(c_startDelay);
    ReleaseCars();
    co_await engine::WaitRealSeconds(c_shredderDelay);
    // The player may already be out of the race; a stopped shredder stays stopped then.
    if (WorldShredder* s = _shredder.Get(); s && GetHumanVehicle()) s->SetMoving(true);
}

void RaceCoordinator::ReleaseCars() {
    for (const auto& ref : orderedVehicleList)
        if (VehicleController* v = ref.Get()) v->SetAllowControls(true);
    _raceIsGoing = true;
}

engine::Routine RaceCoordinator::RubberBand() {
    for (;;) {
        RubberBandRound();
        co_await engine::WaitRealSeconds(c_rubberBandInterval);
    }
}

void RaceCoordinator::RubberBandRound() {
    const int p = GetHumanPlayerPositionInRace();
    for (std::size_t i = 0; i < orderedVehicleList.size(); ++i) {
        VehicleController* v = orderedVehicleList[i].Get();
        auto* physics = v ? v->GetComponent<CarPhysics>() : nullptr;
        if (!physics) continue;  // helicopters have no car physics
        const int position = static_cast<int>(i) + 1;
        if (p != -1 && position < p)
            physics->EnableRubberBandBuff(c_rubberBandInterval, c_rubberBandSlowDown);
        else if (p == -1 || position > p)
            physics->EnableRubberBandBuff(c_rubberBandInterval, c_rubberBandSpeedUp);
    }
}

engine::Routine RaceCoordinator::EnemyWaves() {
    while (SpawnWaves()) co_await engine::NextFrame();
}

bool RaceCoordinator::SpawnWaves() {
    VehicleController* human = GetHumanVehicle();
    if (!human) return false;
    const int marker = human->CurrentWaypoint() + c_spawnLookAhead;
    for (EnemySpawnConfig::EnemySpawn* spawn : EnemySpawner::Instance().GetSpawnByMarker(marker)) {
        if (spawn->FullySpawned()) continue;
        spawn->SetFullySpawned(true);
        const std::vector<EnemySpawnConfig::LaneEnemy> enemies = spawn->_enemies;
        for (const auto& enemy : enemies)
            if (IsVehicleType(enemy._type)) AddMoreCars(marker, enemy._lane, enemy._type);
    }
    return true;
}

int RaceCoordinator::FinishWaypointIndex() const {
    if (auto* track = _randomTrack.Get())
        if (const auto& wp = track->FinishLineWaypoint()) return wp->waypointIndex;
    return _waypoints.empty() ? -1 : _waypoints.back().waypointIndex;
}

engine::Routine RaceCoordinator::ObserveFinishLine() {
    for (;;) {
        CheckFinishLine();
        co_await engine::NextFrame();
    }
}

void RaceCoordinator::CheckFinishLine() {
    const int finish = FinishWaypointIndex();
    if (finish < 0) return;
    // Handling a vehicle removes it from the list, so pick every finisher of this frame first.
    std::vector<engine::Ref<VehicleController>> finished;
    for (const auto& ref : orderedVehicleList)
        if (VehicleController* v = ref.Get(); v && v->CurrentWaypoint() >= finish) finished.push_back(ref);
    for (const auto& ref : finished) {
        VehicleController* v = ref.Get();
        if (!v) continue;
        if (v->IsHuman()) {
            v->SetAllowControls(false);
            v->ClearInput();
            SessionData::Instance().winningTeam = v->Team;
            firstPlayerFinishedStage.Invoke();
            EndRace();
        }
        if (VehicleController* still = ref.Get()) {
            VehicleDestroyed(*still);
            still->Vanish();
        }
    }
}

// --- enemies

int RaceCoordinator::LaneToMask(Lane lane) {
    switch (lane) {
        case Lane::None: return 0;
        case Lane::Lane1: return 1;
        case Lane::Lane2: return 2;
        case Lane::Lane3: return 4;
        case Lane::Lane4: return 8;
        case Lane::Lane5: return 16;
    }
    return 0x1f;
}

void RaceCoordinator::AddMoreCars(int waypointIndex, Lane lane, EnemyType type) {
    const int mask = LaneToMask(lane);
    // Copy the matching waypoints: set-up appends vehicles but never touches _waypoints, still
    // a copy keeps this loop independent of whatever a spawned vehicle's Awake does.
    std::vector<Track::Waypoint> at;
    for (const Track::Waypoint& wp : _waypoints)
        if (wp.waypointIndex == waypointIndex) at.push_back(wp);
    for (const Track::Waypoint& wp : at) AddMoreCars(wp, mask, type);
}

void RaceCoordinator::AddMoreCars(const Track::Waypoint& waypoint, int laneMask, EnemyType type) {
    for (int bit = 0; bit < 5; ++bit) {
        if ((laneMask & (1 << bit)) == 0) continue;
        const int adjustedLane = bit - 2;
        PoolID pool;
        bool copter = false;
        switch (type) {
            case EnemyType::Enemy1: pool = PoolID::EnemyCarBackCannon; break;
            case EnemyType::Enemy2: pool = PoolID::EnemyCarSpiky; break;
            case EnemyType::Enemy3: pool = PoolID::EnemyCarPopcorn; break;
            case EnemyType::Enemy4: pool = PoolID::EnemyCopter; copter = true; break;
            case EnemyType::Enemy5: pool = PoolID::EnemyCarNull; break;
            default:
                engine::Log::Error("Unimplemented enemytype {}", EnemyTypeName(type));
                continue;
        }
        GlobalObjectPool& pools = GlobalObjectPool::Instance();
        if (!pools.HasPool(pool)) {
            // A scene without this pool is a configuration fault; the stage goes on without the enemy.
            engine::Log::Error("No objectpool for {}; enemy not spawned", engine::EnumName(pool));
            continue;
        }
        engine::GameObject* obj = pools.AcquireObject(pool);
        if (!obj) continue;
        if (copter)
            SetupEnemyCopter(*obj, waypoint, adjustedLane);
        else
            SetupEnemyCar(*obj, waypoint, adjustedLane);
    }
}

void RaceCoordinator::SetupEnemyCar(engine::GameObject& obj, const Track::Waypoint& waypoint, int adjustedLane) {
    auto* car = obj.GetComponent<VehicleController>();
    if (!car) {
        engine::Log::Error("RaceCoordinator: pooled enemy car {} has no VehicleController", obj.name());
        return;
    }
    obj.transform().SetPosition(waypoint.position + waypoint.lateral * static_cast<float>(adjustedLane) * 2.0f +
                                engine::Vector3(0, 1, 0));
    TurnTowards(obj.transform(), waypoint.tangent);
    // A pooled car comes back with the AI it had: reuse it rather than pile up one per spawn.
    auto* ai = obj.GetComponent<Track::AIController>();
    if (!ai) ai = obj.AddComponent<Track::AIController>();
    ai->SetLane(adjustedLane);
    car->SetInputController(ai);
    car->SetWaypoints(&_waypoints, waypoint.waypointIndex);
    car->InitializeStatsAndComponents();
    car->Team = c_enemyCarTeam;
    car->SetAllowControls(true);
    orderedVehicleList.emplace_back(car);
}

void RaceCoordinator::SetupEnemyCopter(engine::GameObject& obj, const Track::Waypoint& waypoint, int adjustedLane) {
    auto* copter = obj.GetComponent<CopterController>();
    if (!copter) {
        engine::Log::Error("RaceCoordinator: pooled helicopter {} has no CopterController", obj.name());
        return;
    }
    obj.transform().SetPosition(waypoint.position + waypoint.lateral * static_cast<float>(adjustedLane) * 2.0f +
                                engine::Vector3(0, 1, 0));
    TurnTowards(obj.transform(), waypoint.tangent);
    copter->SetLane(static_cast<float>(adjustedLane));
    copter->SetWaypoints(&_waypoints, waypoint.waypointIndex);
    copter->InitializeStatsAndComponents();
    orderedVehicleList.emplace_back(copter);
}

// --- the end of the stage

void RaceCoordinator::VehicleDestroyed(VehicleController& vehicle) {
    std::erase_if(orderedVehicleList,
                  [&vehicle](const engine::Ref<VehicleController>& r) { return !r || r.Get() == &vehicle; });
    if (!GetHumanVehicle())
        if (WorldShredder* s = _shredder.Get()) s->SetMoving(false);
}

void RaceCoordinator::HumanPlayerDied() {
    StopRoutine(_observeFinishLineRoutine);
    _observeFinishLineRoutine = {};
    SessionData::Instance().winningTeam = c_playerDiedTeam;
    EndRace();
}

void RaceCoordinator::EndRace() {
    // One ending per stage: a death in the frame the car finishes must not count the stage twice
    // or start two scene changes.
    if (_raceEnded) return;
    _raceEnded = true;

    SessionData& session = SessionData::Instance();
    RaceData& r = session.raceData;
    const int t = static_cast<int>(std::trunc(_raceTimer));
    if (!_gameStatisticsData) _gameStatisticsData = LoadStatistics();
    GameStatisticsDataObject* stats = _gameStatisticsData.get();
    const int runId = stats ? stats->RunsStarted() : 0;
    auto& analytics = Orvane::AnalyticsManager::Instance();

    const bool runOver = session.winningTeam > c_playerTeam;
    if (runOver) {
        if (stats) stats->StageFailed(r.finishedMiniraces, t);
        const int total = stats ? stats->GetTotalRaceTimeForRun(runId) : t;
        analytics.LogEvent("StageFailed", Orvane::AnalyticsValues{{"RunId", std::int32_t{runId}},
                                                                 {"Stage", std::int32_t{r.finishedMiniraces}},
                                                                 {"FinalWaypoint", std::int32_t{r.playerReachedWaypoint}},
                                                                 {"FailReason", std::string("Death")},
                                                                 {"TotalRaceTime", std::int32_t{total}}});
        session.ClearActiveAbilities();
    } else {
        if (stats) stats->StageCleared(r.finishedMiniraces, t);
        analytics.LogEvent("StageCleared", Orvane::AnalyticsValues{{"RunId", std::int32_t{runId}},
                                                                  {"Stage", std::int32_t{r.finishedMiniraces}},
                                                                  {"StageTime", std::int32_t{t}}});
        ++r.finishedMiniraces;
        EnemySpawnConfigController::Instance().NextConfig();
    }
    SaveGameManager& saves = SaveGameManager::Instance();
    if (stats) saves.SaveGame(SaveGameInfo::c_gameStatisticsDataID);
    if (auto progression = saves.GetSavefile<ProgressionDataObject>(SaveGameInfo::c_progressionDataID)) {
        if (progression->TopStage < r.finishedMiniraces) {
            progression->TopStage = r.finishedMiniraces;
            saves.SaveGame(SaveGameInfo::c_progressionDataID);
        }
    }

    if (runOver || r.finishedMiniraces >= r.totalMiniraces) {
        session.ClearActiveAbilities();
        StartRoutine(ShowResultScreen(c_resultScreenDelay));
    } else {
        StartRoutine(LoadNextScene(c_raceLoaderSceneName));
    }
}

engine::Routine RaceCoordinator::ShowResultScreen(float delay) {
    co_await engine::WaitSeconds(delay);
    if (auto* opener = _resultScreenPopupOpener.Get())
        opener->OpenPopup();
    else
        engine::Log::Error("RaceCoordinator: no result screen popup opener");
}

engine::Routine RaceCoordinator::LoadNextScene(std::string nextScene) {
    co_await engine::WaitRealSeconds(c_nextSceneDelay);
    SceneLoader& loader = SceneLoader::Instance();
    loader.StartRoutine(loader.LoadSceneAsync(nextScene, c_raceSceneName, nextScene, 0, TransitionType::Crossfade,
                                              TransitionType::Crossfade));
}

// --- cars by id

const engine::Template* RaceCoordinator::MapCarIdToReference(const CarID& id) const {
    if (id.Value == "hotrod") return &_car2Reference;
    if (id.Value == "placeholder_id") return &_car1Reference;
    engine::Log::Error("No car reference found with ID {}", id.Value);
    return nullptr;
}

void RaceCoordinator::DebugFillMissingData() {
    RaceData& r = SessionData::Instance().raceData;
    if (!r.playerCar) r.playerCar = CarID("hotrod");
    if (r.totalMiniraces == 0) r.totalMiniraces = 4;
}

engine::Task<engine::Ref<engine::GameObject>> RaceCoordinator::LoadCarFromReference(engine::Template reference) {
    if (!reference.valid()) {
        engine::Log::Error("Failed to instantiate car from resource {}", reference.name());
        co_return engine::Ref<engine::GameObject>();
    }
    engine::Ref<engine::GameObject> car = co_await engine::InstantiateAsync(reference);
    if (!car) engine::Log::Error("Failed to instantiate car from resource {}", reference.name());
    co_return car;
}

}  // namespace OrvaneRumblow
