#pragma once
// Enemy stats: a default record with health, top speed and acceleration from the enemy table,
// the health raised by the current stage's difficulty handicap.

#include <optional>
#include <string>
#include <vector>

#include "platform/World.h"
#include "vehicles/IVehicleStatsProcessor.h"

namespace OrvaneRumblow {

class AIVehicleStatsProcessor : public engine::Behaviour, public IVehicleStatsProcessor {
public:
    static constexpr const char* c_enemyStatsKey = "enemy_stats";

    std::optional<CarStats> CalculateCarStats(const std::string& vehicleId) override;

    /// The later of two rows with the same id wins.
    static CarStats FromTable(const std::vector<EnemyStats>& table, const std::string& vehicleId);
};

}  // namespace OrvaneRumblow
