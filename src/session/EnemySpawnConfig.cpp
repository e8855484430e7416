/*
 * Turns the authored lane and type values of a spawn into a sideways offset and a prop settings
 * name; both are plain lookups without state.
 */
#include "session/EnemySpawnConfig.h"

namespace OrvaneRumblow {

float EnemySpawnConfig::LaneToOffset(Lane laneType) {
    switch (laneType) {
        case Lane::Lane1: return -5.0f;
        case Lane::Lane2: return -2.5f;
        case Lane::Lane3: return 0.0f;
        case Lane::Lane4: return 2.5f;
        case Lane::Lane5: return 5.0f;
        default: return 0.0f;
    }
}

const char* EnemySpawnConfig::ObstacleSettingsName(EnemyType type) {
    switch (type) {
        case EnemyType::Obstacle1: return "HazardSawblades";
        case EnemyType::Obstacle2: return "HazardBarrel";
        case EnemyType::ObstacleWarning1: return "obstacleWarningLethal";
        case EnemyType::Obstacle3: return "poisonRiver";
        case EnemyType::ObstacleWarningBarrel: return "obstacleWarningNonLethal";
        // IsObstacle tests for this empty name, so a type given a name above counts as an obstacle
        // from then on.
        default: return "";
    }
}

}  // namespace OrvaneRumblow
