#pragma once
// Computes a vehicle's combined stats when it is set up for a race.

#include <optional>
#include <string>

#include "records/CarStats.h"

namespace OrvaneRumblow {

class IVehicleStatsProcessor {
public:
    virtual ~IVehicleStatsProcessor() = default;
    /// A new record on every call; empty when a remote record it needs is missing or unreadable
    /// (the vehicle's set-up stops there).
    virtual std::optional<CarStats> CalculateCarStats(const std::string& vehicleId) = 0;
};

}  // namespace OrvaneRumblow
