/*
 * Raises stored tuning part levels but never lowers them: with 2 stored, setting 3 is kept, while
 * 2 or 1 is logged and dropped.
 */
#include "save/UpgradeDataObject.h"

#include "platform/Log.h"

namespace OrvaneRumblow {

int UpgradeDataObject::GetTuningPartLevel(TuningPartId id) { return tuningPartUpgradeLevels[id]; }

void UpgradeDataObject::SetTuningPartLevel(TuningPartId id, int level) {
    if (GetTuningPartLevel(id) < level) {
        tuningPartUpgradeLevels[id] = level;
        return;
    }
    engine::Log::Error("Can not set tuning part level lower or same as currently saved level");
}

}  // namespace OrvaneRumblow
