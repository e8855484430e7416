/*
 * Turns the spawn entries due at a waypoint marker into vehicles on the road. An entry is expanded
 * in steps: its enemies, then the waypoints with the marker's index, then the single lanes in the
 * lane mask, with one pooled object acquired per lane. Set-up places that object, gives it its
 * lane and waypoints, initializes it and appends it to the race list shared with the owner. A
 * missing pool or component is logged and costs only that enemy, not the rest of the wave.
 */
#include "run/WaveSpawner.h"

#include <array>
#include <utility>

#include "common/Vector3Math.h"
#include "platform/EnumNames.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "session/EnemySpawner.h"
#include "session/GlobalObjectPool.h"
#include "session/SessionData.h"
#include "vehicles/AIController.h"
#include "vehicles/CopterController.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

using CommonUtilsBlock::Vector3Math;
using EnemyType = EnemySpawnConfig::EnemyType;
using Lane = EnemySpawnConfig::Lane;

namespace {

// Decides which types count as vehicles: a type without a row here has no source, so SpawnDueAt
// passes over it. A new enemy vehicle needs its row before it can appear.
constexpr std::array<std::pair<EnemyType, WaveSpawner::EnemySource>, 5> c_enemySources{{
    {EnemyType::Enemy1, {PoolID::EnemyCarBackCannon, false}},
    {EnemyType::Enemy2, {PoolID::EnemyCarSpiky, false}},
    {EnemyType::Enemy3, {PoolID::EnemyCarPopcorn, false}},
    {EnemyType::Enemy4, {PoolID::EnemyCopter, true}},
    {EnemyType::Enemy5, {PoolID::EnemyCarNull, false}},
}};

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

/// Puts a spawned vehicle a metre above its lane at the waypoint, turned about its own up axis to
/// face down the road.
void PlaceOnLane(engine::Transform& t, const Track::Waypoint& waypoint, int adjustedLane) {
    // Each lane step is two lateral lengths from the centre: adjustedLane -2 gives the waypoint
    // position minus 4 times lateral, 0 the centre itself.
    t.SetPosition(waypoint.position + waypoint.lateral * static_cast<float>(adjustedLane) * 2.0f +
                  engine::Vector3(0, 1, 0));
    // The angle is measured from the direction the object faces now, so whatever rotation it
    // arrives with is corrected. Turning about its own position leaves the placement above intact.
    const float angle = Vector3Math::GetSignedAngle(t.forward(), waypoint.tangent, t.up());
    t.RotateAround(t.position(), t.up(), angle);
}

}  // namespace

std::optional<WaveSpawner::EnemySource> WaveSpawner::SourceOf(EnemyType type) {
    for (const auto& [t, source] : c_enemySources)
        if (t == type) return source;
    return std::nullopt;
}

// The bits can be combined, and AddMoreCars undoes them one at a time. None gives 0, so nothing
// spawns; the fallback 0x1f is 1+2+4+8+16, one enemy in every lane.
int WaveSpawner::LaneToMask(Lane lane) {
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

void WaveSpawner::SpawnDueAt(int marker, const Track::WaypointList& waypoints) {
    // Both lists are kept for their storage: a marker is passed every few steps.
    EnemySpawner::Instance().GetSpawnByMarker(marker, _dueSpawns);
    for (EnemySpawnConfig::EnemySpawn* spawn : _dueSpawns) {
        if (spawn->FullySpawned()) continue;
        // Marked before its vehicles are set up and whatever comes of them: an enemy that fails
        // for want of a pool is not tried again when the marker comes up later.
        spawn->SetFullySpawned(true);
        _dueEnemies = spawn->_enemies;
        const std::vector<EnemySpawnConfig::LaneEnemy>& enemies = _dueEnemies;
        // Types without a source are dropped here silently, so the error for unimplemented types
        // in AddMoreCars is left to direct callers.
        for (const auto& enemy : enemies)
            if (SourceOf(enemy._type)) AddMoreCars(waypoints, marker, enemy._lane, enemy._type);
    }
}

void WaveSpawner::AddMoreCars(const Track::WaypointList& waypoints, int waypointIndex, Lane lane,
                              EnemyType type) {
    if (!waypoints) return;
    const int mask = LaneToMask(lane);
    // Copy the matching waypoints: set-up appends vehicles but never touches the list, still a
    // copy keeps this loop independent of whatever a spawned vehicle's Awake does.
    std::vector<Track::Waypoint> at;
    // Several waypoints may carry the same index, and each match gets its own set of enemies. With
    // no match nothing spawns.
    for (const Track::Waypoint& wp : *waypoints)
        if (wp.waypointIndex == waypointIndex) at.push_back(wp);
    for (const Track::Waypoint& wp : at) AddMoreCars(waypoints, wp, mask, type);
}

void WaveSpawner::AddMoreCars(const Track::WaypointList& waypoints, const Track::Waypoint& waypoint,
                              int laneMask, EnemyType type) {
    for (int bit = 0; bit < 5; ++bit) {
        if ((laneMask & (1 << bit)) == 0) continue;
        // Shifts bits 0..4 to lanes -2..2 around the centre line. Lane5, for example, is mask 16,
        // so only bit 4 passes and the enemy goes to lane 2, four lateral lengths from the centre.
        const int adjustedLane = bit - 2;
        const std::optional<EnemySource> source = SourceOf(type);
        if (!source) {
            engine::Log::Error("Unimplemented enemytype {}", EnemyTypeName(type));
            continue;
        }
        GlobalObjectPool& pools = GlobalObjectPool::Instance();
        if (!pools.HasPool(source->pool)) {
            // A scene without this pool is a configuration fault; the stage goes on without the enemy.
            engine::Log::Error("No objectpool for {}; enemy not spawned", engine::EnumName(source->pool));
            continue;
        }
        engine::GameObject* obj = pools.AcquireObject(source->pool);
        // A pool that exists but hands out nothing skips this lane without a log entry; the
        // remaining lanes are still tried.
        if (!obj) continue;
        if (source->copter)
            SetupEnemyCopter(*obj, waypoints, waypoint, adjustedLane);
        else
            SetupEnemyCar(*obj, waypoints, waypoint, adjustedLane);
    }
}

void WaveSpawner::SetupEnemyCar(engine::GameObject& obj, const Track::WaypointList& waypoints,
                                const Track::Waypoint& waypoint, int adjustedLane) {
    auto* car = obj.GetComponent<VehicleController>();
    if (!car) {
        engine::Log::Error("RaceCoordinator: pooled enemy car {} has no VehicleController", obj.name());
        return;
    }
    PlaceOnLane(obj.transform(), waypoint, adjustedLane);
    // A pooled car comes back with the AI it had: reuse it rather than pile up one per spawn.
    auto* ai = obj.GetComponent<Track::AIController>();
    if (!ai) ai = obj.AddComponent<Track::AIController>();
    ai->SetLane(adjustedLane);
    // The AI has its lane before the car is given it as controller, and the car has both
    // controller and waypoints before it is initialized. Keep this order, since initialization may
    // rely on them.
    car->SetInputController(ai);
    car->SetWaypoints(waypoints, waypoint.waypointIndex);
    car->InitializeStatsAndComponents();
    // Team and controls are set after initialization, so these values stand whatever it or an
    // earlier use of the pooled car left there.
    car->Team = c_enemyCarTeam;
    car->SetAllowControls(true);
    // Appending keeps the race list in spawn order; within one waypoint that is from the lowest
    // lane bit up.
    _race.emplace_back(car);
}

// Differs from the car set-up in that no AI component is attached and no team is assigned here:
// the helicopter takes its lane directly, as a float.
void WaveSpawner::SetupEnemyCopter(engine::GameObject& obj, const Track::WaypointList& waypoints,
                                   const Track::Waypoint& waypoint, int adjustedLane) {
    auto* copter = obj.GetComponent<CopterController>();
    if (!copter) {
        engine::Log::Error("RaceCoordinator: pooled helicopter {} has no CopterController", obj.name());
        return;
    }
    PlaceOnLane(obj.transform(), waypoint, adjustedLane);
    copter->SetLane(static_cast<float>(adjustedLane));
    copter->SetWaypoints(waypoints, waypoint.waypointIndex);
    copter->InitializeStatsAndComponents();
    // Held as a VehicleController, so cars and helicopters share the one list.
    _race.emplace_back(copter);
}

}  // namespace OrvaneRumblow
