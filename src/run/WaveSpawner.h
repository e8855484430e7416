#pragma once
// A stage's enemy waves: the spawn entries due at a waypoint marker, the pool each enemy type is
// taken from, and the set-up that puts a pooled car or helicopter on its lane at a waypoint and
// into the race. When a wave is due (how far ahead of the player) is the race coordinator's call.

#include <optional>
#include <vector>

#include "platform/World.h"
#include "records/PoolID.h"
#include "records/Waypoint.h"
#include "session/EnemySpawnConfig.h"

namespace OrvaneRumblow {

class VehicleController;

class WaveSpawner {
public:
    using EnemyType = EnemySpawnConfig::EnemyType;
    using Lane = EnemySpawnConfig::Lane;

    /// Where the enemies of one type come from.
    struct EnemySource {
        PoolID pool;
        bool copter;  ///< a helicopter; else an enemy car
    };

    /// Every vehicle it spawns joins `race`, the race's ordered vehicle list, which outlives it.
    explicit WaveSpawner(std::vector<engine::Ref<VehicleController>>& race) : _race(race) {}

    /// Spawns the vehicles of every spawn entry at `marker` that has not spawned yet, and marks
    /// the entry spawned. Obstacle types are skipped: the prop pass lays them.
    void SpawnDueAt(int marker, const Track::WaypointList& waypoints);
    /// The spawn of one enemy of `type` for each lane bit of `lane` at every waypoint of that index.
    void AddMoreCars(const Track::WaypointList& waypoints, int waypointIndex, Lane lane, EnemyType type);
    void AddMoreCars(const Track::WaypointList& waypoints, const Track::Waypoint& waypoint, int laneMask,
                     EnemyType type);
    /// None → 0, Lane1..Lane5 → bits 0..4, anything else → all five bits.
    [[nodiscard]] static int LaneToMask(Lane lane);
    /// The pool an enemy type is taken from; none for the types that are not vehicles.
    [[nodiscard]] static std::optional<EnemySource> SourceOf(EnemyType type);

    void SetupEnemyCar(engine::GameObject& car, const Track::WaypointList& waypoints,
                       const Track::Waypoint& waypoint, int adjustedLane);
    void SetupEnemyCopter(engine::GameObject& copter, const Track::WaypointList& waypoints,
                          const Track::Waypoint& waypoint, int adjustedLane);

private:
    std::vector<engine::Ref<VehicleController>>& _race;
    std::vector<EnemySpawnConfig::EnemySpawn*> _dueSpawns;
    std::vector<EnemySpawnConfig::LaneEnemy> _dueEnemies;
};

}  // namespace OrvaneRumblow
