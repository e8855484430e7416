#pragma once
// A component on a car, outside the vehicle code, that copies what it needs from the car's
// combined stats whenever they change (the pick-up collector).

#include "records/CarStats.h"

namespace OrvaneRumblow {

class ICarStatsReceiver {
public:
    virtual ~ICarStatsReceiver() = default;
    virtual void SetCarStats(const CarStats& combinedStats) = 0;
};

}  // namespace OrvaneRumblow
