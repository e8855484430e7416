#pragma once
// At most one active buff per id, counted down in coarse ticks rather than every frame. Buffs
// last one activation: a pooled vehicle taken again starts with none.

#include <array>
#include <optional>
#include <vector>

#include "platform/Event.h"
#include "platform/World.h"
#include "records/Buff.h"

namespace OrvaneRumblow {

class BuffController : public engine::Behaviour {
public:
    float countdownUpdateInterval = 0.2f;  ///< s between countdown ticks

    /// A repeated id keeps its amount and the longer of the two durations.
    void AddBuff(const Buff& newBuff);
    [[nodiscard]] bool TryGetActiveBuff(BuffId id, Buff& buff) const;
    [[nodiscard]] const Buff* ActiveBuff(BuffId id) const;
    [[nodiscard]] std::vector<BuffId> GetActiveBuffs() const;

    /// (id, the active buff's duration after the add)
    engine::Event<BuffId, float> OnBuffAdded;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Countdown();

    // Indexed by id, so the per-tick pass neither allocates nor hashes.
    std::array<std::optional<Buff>, c_buffIdCount> _activeBuffs{};
    std::vector<BuffId> _keysToRemove;
};

}  // namespace OrvaneRumblow
