#include "vehicles/AIVehicleStatsProcessor.h"

#include "framework/ReadJsonToObject.h"
#include "framework/RemoteManager.h"
#include "session/SessionData.h"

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
    // Every car asks each time it is handed out, new ones included; the table, shared by all,
    // is read again only when the remote settings have changed it (a table that cannot be read
    // is read, and reported, again).
    static std::string readFrom;
    static std::optional<std::vector<EnemyStats>> table;
    const std::string& json = RemoteManager::Instance().RemoteJson(c_enemyStatsKey);
    if (!table || json != readFrom) {
        table = Orvane::ReadJsonToObject<std::vector<EnemyStats>>(json);
        readFrom = json;
    }
    if (!table) return std::nullopt;
    // Asked again each time the pool hands the car out, so it always meets the stage it is in.
    CarStats stats = FromTable(*table, vehicleId);
    stats.maxHP *= SessionData::CurrentEnemyHandicap();
    return stats;
}

}  // namespace OrvaneRumblow
