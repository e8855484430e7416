#pragma once
// The component on every tuning part's template. The car hands in its combined stats; the
// player's weapon builds on this.

#include "platform/World.h"
#include "records/CarStats.h"
#include "records/TuningPartIds.h"

namespace OrvaneRumblow {

class TuningPart : public engine::Behaviour {
public:
    int UpgradeLevel = 0;  ///< copied from the upgrade record at installation
    TuningPartId tuningPartId = TuningPartId::None;

    virtual void SetCarStats(const CarStats& stats) { _carStats = stats; }
    [[nodiscard]] const CarStats& carStats() const { return _carStats; }

protected:
    CarStats _carStats;
};

}  // namespace OrvaneRumblow
