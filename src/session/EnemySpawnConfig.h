#pragma once
// One stage's authored list of spawns: enemies and obstacles assigned to lanes, each spawn a
// minimum number of prop-pass sample points after the previous one.

#include <cstdint>
#include <string>
#include <vector>

namespace OrvaneRumblow {

class EnemySpawnConfig {
public:
    enum class EnemyType : std::int32_t {
        None = 0,
        Enemy1 = 1,
        Obstacle1 = 2,
        Obstacle2 = 3,
        ObstacleWarning1 = 4,
        Enemy2 = 5,
        Enemy3 = 6,
        Obstacle3 = 7,
        Enemy4 = 8,
        Enemy5 = 9,
        ObstacleWarningBarrel = 10,
    };

    enum class Lane : std::int32_t { None = 0, Lane1 = 1, Lane2 = 2, Lane3 = 3, Lane4 = 4, Lane5 = 5 };

    struct LaneEnemy {
        Lane _lane = Lane::None;
        EnemyType _type = EnemyType::None;
        bool spawnInQueue = false;
        int queueLength = 0;

        template <class V>
        void Reflect(V& v) {
            v("_lane", _lane);
            v("_type", _type);
            v("spawnInQueue", spawnInQueue);
            v("queueLength", queueLength);
        }
    };

    struct EnemySpawn {
        std::string _info;
        std::vector<LaneEnemy> _enemies;
        int minDistanceFromPreviousIdx = 0;
        int waypointMarker = -1;
        bool fullySpawned = false;

        [[nodiscard]] bool FullySpawned() const { return fullySpawned; }
        void SetFullySpawned(bool value) { fullySpawned = value; }

        template <class V>
        void Reflect(V& v) {
            v("_info", _info);
            v("_enemies", _enemies);
            v("minDistanceFromPreviousIdx", minDistanceFromPreviousIdx);
        }
    };

    /// Lateral offset of an obstacle in a lane; 0 (the centre line) for anything outside 1–5.
    static float LaneToOffset(Lane laneType);
    /// The name of the prop settings an obstacle type is laid with; empty for other types.
    static const char* ObstacleSettingsName(EnemyType type);
    static bool IsObstacle(EnemyType type) { return ObstacleSettingsName(type)[0] != '\0'; }
    /// The signs that stand before a hazard.
    static bool IsWarning(EnemyType type) {
        return type == EnemyType::ObstacleWarning1 || type == EnemyType::ObstacleWarningBarrel;
    }

    std::vector<EnemySpawn> _enemySpawns;
    [[nodiscard]] std::vector<EnemySpawn>& EnemySpawns() { return _enemySpawns; }
    [[nodiscard]] const std::vector<EnemySpawn>& EnemySpawns() const { return _enemySpawns; }

    template <class V>
    void Reflect(V& v) {
        v("_enemySpawns", _enemySpawns);
    }
};

}  // namespace OrvaneRumblow
