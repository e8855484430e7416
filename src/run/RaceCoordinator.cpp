/*
 * Runs one stage of a race, from the start of its scene to the change to the next. Setup may first
 * wait for an ability choice; it then builds the track, places the player's car and the shredder,
 * and starts routines for the countdown, enemy waves, finish line and optional rubber band. These
 * routines all read orderedVehicleList, which is re-sorted each physics step once setup is done
 * and which vehicles leave when destroyed or finished. A finish, a death and a quit all go through
 * _raceEnded, so only the first of them closes the stage.
 */
#include "run/RaceCoordinator.h"

#include <algorithm>
#include <cmath>

#include "common/Simple3dCamera.h"
#include "common/Vector3Math.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/popups/PopupOpener.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "progression/SlotRoller.h"
#include "run/SceneLoader.h"
#include "run/WorldShredder.h"
#include "session/EnemySpawnConfigController.h"
#include "session/EnemySpawner.h"
#include "session/SessionData.h"
#include "track/RandomTrackController.h"
#include "vehicles/AutopilotController.h"
#include "vehicles/CarHealth.h"
#include "vehicles/CarPhysics.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

using CommonUtilsBlock::Vector3Math;

namespace {

/// Turns `obj` about its own up axis, around its own position, until its forward lies along
/// `direction` as seen from that axis.
void TurnTowards(engine::Transform& t, const engine::Vector3& direction) {
    const float angle = Vector3Math::GetSignedAngle(t.forward(), direction, t.up());
    t.RotateAround(t.position(), t.up(), angle);
}

}  // namespace

// --- the vehicles of the race

VehicleController* RaceCoordinator::GetFirstHumanVehicle() {
    // The list runs from best placed to last, so with several human cars this gives the leading
    // one as of the last sort.
    for (const auto& ref : orderedVehicleList)
        if (VehicleController* v = ref.Get(); v && v->IsHuman()) return v;
    return nullptr;
}

VehicleController* RaceCoordinator::GetLastHumanVehicle() {
    // The same search from the back: with humans in places 2 and 5 it returns the one in place 5.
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
    // Places count from 1, so index 2 is third place. The -1 for no human is a case
    // RubberBandRound tests for.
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
    // The track's own finish line comes first; without one the last waypoint stands in, and with
    // no waypoints the result is the origin.
    if (auto* track = _randomTrack.Get())
        if (const auto& finish = track->FinishLineWaypoint()) return finish->position;
    return !_waypoints || _waypoints->empty() ? engine::Vector3(0, 0, 0) : _waypoints->back().position;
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
    GetOrderedVehiclesInto(out);
    return out;
}

void RaceCoordinator::GetOrderedVehiclesInto(std::vector<VehicleController*>& out) const {
    // Refills the caller's storage. Vehicles that are gone are skipped, so the result can be
    // shorter than orderedVehicleList and its indices need not match.
    out.clear();
    out.reserve(orderedVehicleList.size());
    for (const auto& ref : orderedVehicleList)
        if (VehicleController* v = ref.Get()) out.push_back(v);
}

void RaceCoordinator::OrderVehicles() {
    // A vehicle destroyed with its scene (or by anyone without telling us) drops out here.
    std::erase_if(orderedVehicleList, [](const engine::Ref<VehicleController>& r) { return !r; });
    // Highest WaypointScore first. The comparator dereferences both references unchecked, so the
    // empty ones must be erased beforehand. Equal scores may land in either order, because
    // std::sort is not stable.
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
    // Both handlers capture this, and the events do not belong to this object, so a handler left
    // behind could be called after the coordinator is gone.
    SlotRoller::abilityChosen.Remove(_abilityToken);
    CarHealth::humanPlayerDied.Remove(_diedToken);
    _abilityToken = _diedToken = 0;
}

void RaceCoordinator::Start() {
    // The session may already hold gold from earlier stages. EndRace subtracts this value to get
    // the stage's share: 120 here and 150 at the end credits 30.
    _goldAtStageStart = SessionData::Instance().pickedUpGold;
    StartRoutine(SceneStart());
}

void RaceCoordinator::Update() {
    if (_raceIsGoing) _raceTimer += engine::Time::deltaTime();
}

void RaceCoordinator::FixedUpdate() {
    if (_raceSetUp) OrderVehicles();
}

engine::Routine RaceCoordinator::SceneStart() {
    // Nothing is offered or built until the race scene is the active one; the check repeats every
    // frame.
    for (;;) {
        engine::Scene* active = engine::SceneManager::GetActiveScene();
        if (active && active->name() == c_raceSceneName) break;
        co_await engine::NextFrame();
    }
    Orvane::AnalyticsManager::Instance().SetScreen("Race", "Race");
    _stageRecorder.LoadStatistics();

    SessionData& session = SessionData::Instance();
    if (static_cast<int>(session.activeAbilities.size()) >= c_activeAbilitiesForNoChoice) {
        SetupRace();
        co_return;
    }
    // A run started at stage 4 with three stages counted as finished gives 3 <= 3 and gets no
    // offer, although case 3 below would make one. Its first offer comes at 5, since 4 falls to
    // the default.
    const int n = session.raceData.finishedMiniraces;
    // A run's first stage, a picked one too, starts with the car as it is: nothing earned yet.
    if (n <= session.raceData.startStage - 1) {
        SetupRace();
        co_return;
    }
    // In each group of four, the first two counts offer an ability, the third a heal or an
    // ability, and the fourth nothing. The pattern stops after 14; from 15 on the stage is set up
    // directly.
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
        // Returns with the stage still not set up. The abilityChosen event brings control back
        // through AbilityChosen, which calls SetupRace.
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
    _stageRecorder.AbilityPicked(abilityId, SessionData::Instance().raceData.finishedMiniraces);
    SetupRace();
}

// --- set-up

void RaceCoordinator::SetupRace() {
    // _raceSetUp turns true only at the last step, so the task check covers the time in between. A
    // setup that gave up for lack of a track leaves both conditions false, and a later call may
    // try again.
    if (_raceSetUp || (_setupTask.valid() && !_setupTask.IsCompleted())) {
        engine::Log::Warning("RaceCoordinator: the stage is already being set up");
        return;
    }
    // The task gets a reference that empties when the coordinator is destroyed, which lets it
    // notice this after its wait.
    _setupTask = SetupRaceSteps(engine::Ref<RaceCoordinator>(this));
}

engine::Task<> RaceCoordinator::SetupRaceSteps(engine::Ref<RaceCoordinator> self) {
    SessionData::Instance().raceData.playerReachedWaypoint = 0;
    EnemySpawner::Instance().ReloadConfigs();
    // Cars left from an earlier setup must not take part in the new stage's order.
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
    // Must come before the car, the shredder and the waves, which are all given this shared list.
    self->_waypoints = Track::MakeWaypointList(self->_randomTrack->GetWaypoints());

    if (engine::GameObject* car = engine::Instantiate(self->_car1Reference)) self->SpawnPlayerCar(*car, start, facing);

    // The handle is kept so that HumanPlayerDied can stop the check.
    self->_observeFinishLineRoutine = self->StartRoutine(self->ObserveFinishLine());
    OrderVehicles();
    if (self->_useRubberBand) self->StartRoutine(self->RubberBand());
    self->StartRoutine(self->StartDelay());
    // EnemyWaves ends for good the first time it finds no human vehicle, so the player's car has
    // to be in the list before this starts.
    self->StartRoutine(self->EnemyWaves());
    self->SpawnShredder();
    // Set last: from here on FixedUpdate sorts the list, and further calls to SetupRace are
    // refused.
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
    // The autopilot takes the place of the player's input. It is added only when the car's
    // template does not already carry one.
    if (_autopilotPlayer) {
        auto* autopilot = obj.GetComponent<AutopilotController>();
        input = autopilot ? autopilot : obj.AddComponent<AutopilotController>();
    }
    car->SetInputController(input);
    // Three times the facing ahead of the start and one unit up: start (10, 0, 20) with facing (0,
    // 0, 1) gives (10, 1, 23).
    obj.transform().SetPosition(start + 3.0f * facing + engine::Vector3(0, 1, 0));
    car->Team = c_playerTeam;
    car->SetWaypoints(_waypoints, 0);
    car->InitializeStatsAndComponents();
    // This entry is what makes the car count as a racer: ordering, release of the controls, waves
    // and the finish check all work from the list.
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
    // Counted from the release of the cars, not from setup, so the player gets this much of a head
    // start.
    co_await engine::WaitRealSeconds(c_shredderDelay);
    // The player may already be out of the race; a stopped shredder stays stopped then.
    if (WorldShredder* s = _shredder.Get(); s && GetHumanVehicle()) s->SetMoving(true);
}

void RaceCoordinator::ReleaseCars() {
    for (const auto& ref : orderedVehicleList)
        if (VehicleController* v = ref.Get()) v->SetAllowControls(true);
    // Starts the stage timer in Update, so the countdown is not part of the recorded time.
    _raceIsGoing = true;
}

engine::Routine RaceCoordinator::RubberBand() {
    for (;;) {
        RubberBandRound();
        // The same interval is passed with each buff, so changing it changes both the pace of the
        // rounds and what the buffs receive.
        co_await engine::WaitRealSeconds(c_rubberBandInterval);
    }
}

void RaceCoordinator::RubberBandRound() {
    // With the human third of five, places 1 and 2 are slowed, 4 and 5 sped up, and the human gets
    // neither. With no human, p is -1 and every car with physics is sped up.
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
    // Waves are asked for ahead of the car: at waypoint 40, a look-ahead of 10 would request those
    // due at 50.
    _waveSpawner.SpawnDueAt(human->CurrentWaypoint() + c_spawnLookAhead, _waypoints);
    return true;
}

int RaceCoordinator::FinishWaypointIndex() const {
    if (auto* track = _randomTrack.Get())
        if (const auto& wp = track->FinishLineWaypoint()) return wp->waypointIndex;
    return !_waypoints || _waypoints->empty() ? -1 : _waypoints->back().waypointIndex;
}

engine::Routine RaceCoordinator::ObserveFinishLine() {
    for (;;) {
        CheckFinishLine();
        co_await engine::NextFrame();
    }
}

void RaceCoordinator::CheckFinishLine() {
    const int finish = FinishWaypointIndex();
    // A negative index means there is neither a finish line nor a waypoint, so nobody can finish.
    if (finish < 0) return;
    // Handling a vehicle removes it from the list, so pick every finisher of this frame first.
    std::vector<engine::Ref<VehicleController>> finished;
    // The test is >= because a car may pass the finish index between two checks: with the finish
    // at 200, a car at 202 still counts.
    for (const auto& ref : orderedVehicleList)
        if (VehicleController* v = ref.Get(); v && v->CurrentWaypoint() >= finish) finished.push_back(ref);
    for (const auto& ref : finished) {
        VehicleController* v = ref.Get();
        if (!v) continue;
        if (v->IsHuman()) {
            v->SetAllowControls(false);
            v->ClearInput();
            // EndRace reads winningTeam to tell a win from a loss, so it has to be set before that
            // call.
            SessionData::Instance().winningTeam = v->Team;
            firstPlayerFinishedStage.Invoke();
            EndRace();
        }
        // Looked up again because the event's listeners or EndRace may have destroyed the vehicle.
        // Enemies reach this point too: they leave the race without ending the stage.
        if (VehicleController* still = ref.Get()) {
            // Taking the vehicle off the list keeps the next frame's check from finding it again.
            VehicleDestroyed(*still);
            still->Vanish();
        }
    }
}

// --- the end of the stage

void RaceCoordinator::VehicleDestroyed(VehicleController& vehicle) {
    std::erase_if(orderedVehicleList,
                  [&vehicle](const engine::Ref<VehicleController>& r) { return !r || r.Get() == &vehicle; });
    // Checked after the removal, so the shredder stops as soon as the last human vehicle is out.
    if (!GetHumanVehicle())
        if (WorldShredder* s = _shredder.Get()) s->SetMoving(false);
}

void RaceCoordinator::HumanPlayerDied() {
    // With the check stopped, no vehicle can finish after the player's death and overwrite
    // winningTeam.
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
    // Copied before the count goes up, so every record below refers to the stage just raced.
    const int stage = r.finishedMiniraces;
    // Whole seconds with the fraction dropped: 83.9 is recorded as 83.
    const int t = static_cast<int>(std::trunc(_raceTimer));
    // A finish stores the car's own team, which equals c_playerTeam and so is not a loss. For a
    // death to count as one, c_playerDiedTeam has to be the greater number.
    const bool runOver = session.winningTeam > c_playerTeam;
    if (runOver) {
        _stageRecorder.StageFailed(stage, t, r.playerReachedWaypoint);
        session.ClearActiveAbilities();
    } else {
        _stageRecorder.StageCleared(stage, t);
        ++r.finishedMiniraces;
        EnemySpawnConfigController::Instance().NextConfig();
    }
    // The wallet is saved before the statistics: should the game stop between the two, the
    // player keeps the stage's coins and the statistics only lack the stage (the next start then
    // counts the run as quit there).
    _stageRecorder.CreditCoins(stage, session.pickedUpGold - _goldAtStageStart);
    // Uses the count after the increase: clearing the fourth stage of four gives 4 >= 4 and
    // completes the run, while the third gives 3 >= 4 and the run goes on.
    const bool runCleared = !runOver && r.finishedMiniraces >= r.totalMiniraces;
    if (runCleared) _stageRecorder.RunCompleted();
    _stageRecorder.SaveStageEnd(r.finishedMiniraces);

    // Abilities last from stage to stage and are dropped only when the run ends, which also leads
    // to the result screen instead of the loader.
    if (runOver || runCleared) {
        session.ClearActiveAbilities();
        StartRoutine(ShowResultScreen(c_resultScreenDelay));
    } else {
        StartRoutine(LoadNextScene(c_raceLoaderSceneName));
    }
}

void RaceCoordinator::QuitRun() {
    // Also ends the stage: a death or the finish line during the fade to the menu must not
    // record a stage the player has left.
    if (_raceEnded) return;
    _raceEnded = true;
    // Stops the stage timer, which would otherwise run on during the fade.
    _raceIsGoing = false;
    SessionData& session = SessionData::Instance();
    _stageRecorder.RunQuit(session.raceData.playerReachedWaypoint);
    session.ClearActiveAbilities();
    // The next run must not begin with this one's stage count, which decides both the ability
    // offers and when a run is complete.
    session.raceData.finishedMiniraces = 0;
    SceneLoader& loader = SceneLoader::Instance();
    loader.StartRoutine(loader.LoadSceneAsync(c_menuSceneName, c_raceSceneName, c_menuSceneName, 0,
                                              TransitionType::Crossfade, TransitionType::Crossfade));
}

engine::Routine RaceCoordinator::ShowResultScreen(float delay) {
    co_await engine::WaitSeconds(delay);
    if (auto* opener = _resultScreenPopupOpener.Get())
        opener->OpenPopup();
    else
        engine::Log::Error("RaceCoordinator: no result screen popup opener");
}

// The name is taken by value because the routine outlives the call: a reference to the caller's
// temporary string would dangle after the wait.
engine::Routine RaceCoordinator::LoadNextScene(std::string nextScene) {
    co_await engine::WaitRealSeconds(c_nextSceneDelay);
    SceneLoader& loader = SceneLoader::Instance();
    // Started on the loader, so the change does not depend on this coordinator, which belongs to
    // the scene being left.
    loader.StartRoutine(loader.LoadSceneAsync(nextScene, c_raceSceneName, nextScene, 0, TransitionType::Crossfade,
                                              TransitionType::Crossfade));
}

// --- cars by id

const engine::Template* RaceCoordinator::MapCarIdToReference(const CarID& id) const {
    // The results point at this coordinator's own members: callers must not free them or keep them
    // longer than it lives.
    if (id.Value == "hotrod") return &_car2Reference;
    if (id.Value == "placeholder_id") return &_car1Reference;
    engine::Log::Error("No car reference found with ID {}", id.Value);
    return nullptr;
}

void RaceCoordinator::DebugFillMissingData() {
    RaceData& r = SessionData::Instance().raceData;
    if (!r.playerCar) r.playerCar = CarID("hotrod");
    // Only fills a gap and leaves a real value alone. At 0, the first stage cleared would already
    // complete the run, since 1 >= 0.
    if (r.totalMiniraces == 0) r.totalMiniraces = 4;
}

// The template is a copy, so it stays valid while the load is suspended. Both failures are logged
// and give an empty reference, which the caller has to check.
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
