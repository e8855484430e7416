/*
 * Runs an unattended race and keeps a result for each car. BuildDrivingRun seeds the random
 * generator and creates the track and the run object; Start then asks the track to build itself,
 * and Update waits for that task before placing the vehicles once. From then on FixedUpdate does
 * the work: it counts down the start delay, switches the controls on through Go, and then updates
 * the car records on every physics step until each car has finished or is destroyed. Helicopters
 * are spawned and released too, but have no record and do not hold up the end.
 */
#include "content/vehicles/DrivingRun.h"

#include <algorithm>

#include "content/track/TrackTemplate.h"
#include "content/vehicles/VehicleTemplates.h"
#include "framework/ReadJsonToObject.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/remote/RemoteConfigDocument.h"
#include "platform/remote/RemoteConfigService.h"
#include "platform/render/Rendering.h"
#include "platform/storage/FileStore.h"
#include "session/EnemySpawnConfigController.h"
#include "vehicles/AIController.h"
#include "vehicles/AIVehicleStatsProcessor.h"
#include "vehicles/AutopilotController.h"

namespace OrvaneRumblow::Content {

namespace {

std::string ShippedValue(const std::string& key) {
    const auto read = engine::storage::ReadWholeFile(engine::remote::ShippedDefaultsPath());
    if (!read.ok) {
        engine::Log::Error("Shipped defaults not readable: {}", read.error);
        return {};
    }
    std::string error;
    auto doc = engine::remote::RemoteConfigDocument::Parse(read.text, error);
    if (!doc) {
        engine::Log::Error("Shipped defaults do not parse: {}", error);
        return {};
    }
    // The document is local to this call, so the value is returned as a copy. A missing key gives
    // an empty string, without the error log that an unreadable or unparsable file leaves.
    const std::string* v = doc->Find(key);
    return v ? *v : std::string{};
}

const engine::Template& EnemyTemplate(int i) {
    switch (i % 4) {
        case 0: return EnemyCarNullTemplate();
        case 1: return EnemyCarBackCannonTemplate();
        case 2: return EnemyCarSpikyTemplate();
        default: return EnemyCarPopcornTemplate();
    }
}

}  // namespace

CarStats DrivingRun::ShippedPlayerStats() {
    // If the text does not convert to a record, the caller gets default-constructed stats.
    auto stats = Orvane::ReadJsonToObject<CarStats>(ShippedValue("base_car_stats"));
    return stats ? *stats : CarStats{};
}

CarStats DrivingRun::ShippedEnemyStats(const std::string& vehicleId) {
    auto table = Orvane::ReadJsonToObject<std::vector<EnemyStats>>(ShippedValue("enemy_stats"));
    return table ? AIVehicleStatsProcessor::FromTable(*table, vehicleId) : CarStats{};
}

VehicleController* DrivingRun::GetHumanVehicle() const { return player(); }

// Null before the vehicles are spawned and in runs without a player, so callers must check.
CarController* DrivingRun::player() const {
    for (const DrivenCar& c : _cars)
        if (c.human) return c.car.Get();
    return nullptr;
}

const engine::Transform* DrivingRun::FirstHumanVehicle() const {
    CarController* p = player();
    return p ? &p->transform() : nullptr;
}

// Matches by address among the cars alone, so a destroyed helicopter changes nothing here.
void DrivingRun::VehicleDestroyed(VehicleController& vehicle) {
    for (DrivenCar& c : _cars)
        if (c.car.Get() == &vehicle) c.destroyed = true;
}

bool DrivingRun::Done() const {
    // all_of is true for an empty list, so without this check a run that has not spawned its cars
    // yet would count as done.
    if (!_started) return false;
    return std::all_of(_cars.begin(), _cars.end(), [](const DrivenCar& c) { return c.destroyed || c.finishTime >= 0; });
}

void DrivingRun::Start() {
    if (auto* t = track.Get()) _spawnTask = t->SpawnTrack();
}

void DrivingRun::Update() {
    if (_spawned || !_spawnTask.IsCompleted()) return;
    // Set before spawning so that an early return inside SpawnVehicles is not retried every frame.
    _spawned = true;
    SpawnVehicles();
}

void DrivingRun::SpawnVehicles() {
    Track::RandomTrackController* t = track.Get();
    if (!t) return;
    _waypoints = Track::MakeWaypointList(t->GetWaypoints());
    const std::vector<Track::Waypoint>& waypoints = *_waypoints;
    if (waypoints.size() < 4) {
        engine::Log::Error("Driving run: the track has only {} waypoints", waypoints.size());
        return;
    }
    // The height part of the facing is dropped, so vehicles start level even on a slope. The
    // facing needs some horizontal length, or the normalisation divides by zero.
    auto place = [](engine::GameObject& obj, const engine::Vector3& at, const engine::Vector3& facing) {
        obj.transform().SetPosition(at);
        obj.transform().SetRotation(engine::Quat::LookRotation(glm::normalize(engine::Vector3(facing.x, 0, facing.z)), engine::Vec3::up));
    };
    if (options.player) {
        engine::Vector3 start, facing;
        t->GetCarSpawnInfo(start, facing);
        engine::GameObject* obj = engine::Instantiate(PlayerCarTemplate());
        // The road begins at the start point: the rear wheels must be on it too.
        place(*obj, start + glm::normalize(facing) * 4.0f + engine::Vec3::up * 0.3f, facing);
        auto* car = obj->GetComponent<CarController>();
        auto* autopilot = obj->AddComponent<AutopilotController>();
        car->SetInputController(autopilot);
        car->Team = 1;
        car->SetWaypoints(_waypoints, 0);
        if (options.raceSetUp)
            car->InitializeStatsAndComponents();
        else
            car->SetCombinedStats(ShippedPlayerStats());
        _cars.push_back(DrivenCar{car, true, 0});
    }
    // The order must match the cases of EnemyTemplate, as both are indexed by i % 4: slot 2 is the
    // spiky car with the heavy stats, slot 3 the popcorn car with the fast ones. Read once ahead
    // of the loop because each call reads and parses the defaults file again.
    const CarStats enemyStats[4] = {ShippedEnemyStats("EnemyCar"), ShippedEnemyStats("EnemyCar"),
                                    ShippedEnemyStats("EnemyCarHeavy"), ShippedEnemyStats("EnemyCarFast")};
    for (int i = 0; i < options.enemyCars; ++i) {
        const int lane = i % 5 - 2;  // −2..2: −4, −2, 0, 2, 4 m
        // Five cars make a row and rows are two waypoints apart. With the default start of 3, car
        // 7 goes to waypoint 3 + 2 * (7 / 5) = 5 in lane 7 % 5 - 2 = 0. Long fields pile up at the
        // fourth waypoint from the end; the check for at least four waypoints keeps that limit
        // from going negative.
        const auto index = static_cast<std::size_t>(
            std::min<int>(options.enemyStartWaypoint + 2 * (i / 5), static_cast<int>(waypoints.size()) - 4));
        const Track::Waypoint& wp = waypoints[index];
        engine::GameObject* obj = engine::Instantiate(EnemyTemplate(i));
        place(*obj, wp.position + glm::normalize(wp.lateral) * (2.0f * static_cast<float>(lane)) + engine::Vec3::up * 0.3f, wp.tangent);
        auto* car = obj->GetComponent<CarController>();
        auto* ai = obj->GetComponent<Track::AIController>();
        ai->_lane = 2.0f * static_cast<float>(lane);
        car->SetInputController(ai);
        car->SetWaypoints(_waypoints, static_cast<int>(index));
        if (options.raceSetUp)
            car->InitializeStatsAndComponents();
        else
            car->SetCombinedStats(enemyStats[i % 4]);
        car->Team = 2;
        _cars.push_back(DrivenCar{car, false, ai->_lane});
    }
    const CarStats copterStats = ShippedEnemyStats("EnemyCopter");
    for (int i = 0; i < options.copters; ++i) {
        // Helicopters take one waypoint each instead of rows of five.
        const auto index = static_cast<std::size_t>(std::min<int>(options.enemyStartWaypoint + i, static_cast<int>(waypoints.size()) - 3));
        const Track::Waypoint& wp = waypoints[index];
        const float lane = static_cast<float>(i % 5 - 2);
        engine::GameObject* obj = engine::Instantiate(EnemyCopterTemplate());
        place(*obj, wp.position + glm::normalize(wp.lateral) * (2.0f * lane) + engine::Vec3::up * 9.0f, wp.tangent);
        auto* copter = obj->GetComponent<CopterController>();
        copter->SetLane(lane);
        copter->SetWaypoints(_waypoints, static_cast<int>(index));
        if (options.raceSetUp)
            copter->InitializeStatsAndComponents();
        else
            copter->SetCombinedStats(copterStats);
        _copters.emplace_back(copter);
    }
}

void DrivingRun::Go() {
    _started = true;
    for (DrivenCar& c : _cars)
        if (auto* car = c.car.Get()) {
            car->SetAllowControls(true);
            // Standstill is measured from where the car is at release, after it has settled from
            // its 0.3 m spawn height.
            c.anchor = car->transform().position();
        }
    for (auto& c : _copters)
        if (auto* copter = c.Get()) copter->SetAllowControls(true);
}

void DrivingRun::FixedUpdate() {
    if (!_spawned) return;
    const float dt = engine::Time::fixedDeltaTime();
    if (!_started) {
        _sinceReady += dt;
        // The step that releases the cars returns without adding to the race time, so the clock
        // starts from 0 on the next one.
        if (_sinceReady >= options.startDelay) Go();
        return;
    }
    _raceTime += dt;
    const std::vector<Track::Waypoint>& waypoints = track->GetWaypoints();
    const Track::Waypoint& last = waypoints.back();
    // A car finishes past the last waypoint's line once it has come through the waypoints before
    // it: a winding road can bring the start itself in front of that line.
    const int lastGates = waypoints.size() >= 3 ? waypoints[waypoints.size() - 3].waypointIndex : 0;
    for (DrivenCar& c : _cars) {
        // A finished car is deactivated below, so without this skip the next step would take it
        // for a destroyed one.
        if (c.destroyed || c.finishTime >= 0) continue;
        CarController* car = c.car.Get();
        if (!car || !car->gameObject().activeSelf()) {
            c.destroyed = true;
            continue;
        }
        // Copied on every step so the record keeps the last count after the car is gone.
        c.resets = car->resetCount();
        const engine::Vector3 pos = car->transform().position();
        // The anchor moves only when the car is more than 2 m away from it, so creeping counts as
        // standing still: at 0.5 m/s a car gathers about 4 s before the timer resets.
        if (glm::distance(pos, c.anchor) > c_standstillDistance) {
            c.anchor = pos;
            c.standstill = 0;
        } else {
            c.standstill += dt;
            c.longestStandstill = std::max(c.longestStandstill, c.standstill);
        }
        // The dot product with the last tangent, on the ground plane, is the distance past the
        // finish line. With a tangent of (0, 0, 1) and the last waypoint at z = 100, a car at z =
        // 99 gives -1 and drives on, while one at z = 101 gives 1 and finishes.
        const engine::Vector3 d = pos - last.position;
        if (car->CurrentWaypoint() >= lastGates && d.x * last.tangent.x + d.z * last.tangent.z >= 0) {
            c.finishTime = _raceTime;
            car->SetAllowControls(false);
            car->gameObject().SetActive(false);  // off the road's end it would only fall
        }
    }
}

DrivingRun* BuildDrivingRun(std::uint64_t seed, const DrivingRunOptions& options) {
    // Comes before the track is instantiated, so that its random draws follow from the seed.
    engine::Random::InitState(seed);
    // Replaces the first world's spawn list in the shared controller with one default entry; the
    // change outlasts this function.
    EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs = {EnemySpawnConfig{}};
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->AddComponent<engine::Light>()->color = {1.0f, 0.93f, 0.80f, 1};
    sun->transform().SetEulerAngles({48, -35, 0});
    engine::GameObject* trackObject = engine::Instantiate(TrackTemplate());
    auto* run = engine::GameObject::Create("DrivingRun")->AddComponent<DrivingRun>();
    // Start reads the track and spawning reads the options, so both must be set before the run's
    // first frame.
    run->options = options;
    run->track = trackObject->GetComponent<Track::RandomTrackController>();
    return run;
}

}  // namespace OrvaneRumblow::Content
