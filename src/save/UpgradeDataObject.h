#pragma once
// Record 3: the upgrade level of each tuning part; a part without an entry is at level 0.

#include "platform/OrderedMap.h"
#include "records/TuningPartIds.h"

namespace OrvaneRumblow {

class UpgradeDataObject {
public:
    engine::OrderedMap<TuningPartId, int> tuningPartUpgradeLevels;

    /// Adds an entry of 0 for a part never seen.
    int GetTuningPartLevel(TuningPartId id);
    /// Levels only ever go up; anything else is logged and ignored.
    void SetTuningPartLevel(TuningPartId id, int level);

    template <class V>
    void Reflect(V& v) {
        v("tuningPartUpgradeLevels", tuningPartUpgradeLevels);
    }
};

}  // namespace OrvaneRumblow
