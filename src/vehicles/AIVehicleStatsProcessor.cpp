/*
 * Builds an enemy's stats by looking its id up in a table fetched as remote JSON.
 */
#include "vehicles/AIVehicleStatsProcessor.h"

#include "framework/ReadJsonToObject.h"
#include "framework/RemoteManager.h"

namespace OrvaneRumblow {

CarStats AIVehicleStatsProcessor::FromTable(const std::vector<EnemyStats>& table, const std::string& vehicleId) {
    CarStats stats;
    // There is no early exit, so later matches overwrite earlier ones; an unknown id leaves the
    // default stats.
    for (const EnemyStats& row : table)
        if (row.vehicleId == vehicleId) {
            stats.maxHP = row.maxHealth;
            stats.topSpeed = row.topSpeed;
            stats.acceleration = row.acceleration;
        }
    return stats;
}

std::optional<CarStats> AIVehicleStatsProcessor::CalculateCarStats(const std::string& vehicleId) {
    auto table = Orvane::ReadJsonToObject<std::vector<EnemyStats>>(
        RemoteManager::Instance().GetRemoteJsonByKey(c_enemyStatsKey));
    // An empty result means the table could not be read, unlike an unknown id, which still yields
    // a record.
    if (!table) return std::nullopt;
    return FromTable(*table, vehicleId);
}

}  // namespace OrvaneRumblow
