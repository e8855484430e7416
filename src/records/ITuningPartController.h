#pragma once
// What the car needs from the tuning-part controller on the player's car: the parts it carries
// and their upgrade levels.

#include <vector>

#include "records/TuningPartIds.h"

namespace OrvaneRumblow {

struct InstalledTuningPart {
    TuningPartId tuningPartId = TuningPartId::None;
    int UpgradeLevel = 0;
};

class ITuningPartController {
public:
    virtual ~ITuningPartController() = default;
    [[nodiscard]] virtual std::vector<InstalledTuningPart> GetInstalledTuningParts() const = 0;
};

}  // namespace OrvaneRumblow
