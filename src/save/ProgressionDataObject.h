#pragma once
// Record 4: player level, passive-skill levels, experience and the best stage of a run.

#include <numeric>
#include <vector>

#include "platform/Event.h"

namespace OrvaneRumblow {

class ProgressionDataObject {
public:
    /// Raised with the new value whenever Xp is set, loading included.
    static inline engine::StaticEvent<int> xpAmountChanged;

    int PlayerLevel = 0;
    /// Indexed like the remote passive-skill list.
    std::vector<int> PassiveSkillLevels = std::vector<int>(12, 0);
    int TopStage = 0;

    [[nodiscard]] int Xp() const { return _xp; }
    void SetXp(int value) {
        _xp = value;
        xpAmountChanged.Invoke(value);
    }

    [[nodiscard]] int GetTotalPassiveSkillLevel() const {
        return std::accumulate(PassiveSkillLevels.begin(), PassiveSkillLevels.end(), 0);
    }

    template <class V>
    void Reflect(V& v) {
        v("PlayerLevel", PlayerLevel);
        v("PassiveSkillLevels", PassiveSkillLevels);
        v.Property("Xp", [this] { return Xp(); }, [this](int x) { SetXp(x); });
        v("TopStage", TopStage);
    }

private:
    int _xp = 0;
};

}  // namespace OrvaneRumblow
