/*
 * Keeps timed buffs in one slot per id and ages them all in a single routine started on each
 * enable. Adds and lookups act on the slots at once, but expiry waits for a tick.
 */
#include "vehicles/BuffController.h"

#include <algorithm>

namespace OrvaneRumblow {

void BuffController::AddBuff(const Buff& newBuff) {
    auto& slot = _activeBuffs[static_cast<std::size_t>(newBuff.id)];
    if (slot)
        slot->duration = std::max(slot->duration, newBuff.duration);
    else
        slot = newBuff;
    // Listeners get the slot's duration, not the new buff's: adding 2 s while 3 s remain reports
    // 3.
    OnBuffAdded.Invoke(newBuff.id, slot->duration);
}

// The pointer leads into the slot, so don't keep it across ticks: expiry empties the slot.
const Buff* BuffController::ActiveBuff(BuffId id) const {
    const auto& slot = _activeBuffs[static_cast<std::size_t>(id)];
    return slot ? &*slot : nullptr;
}

bool BuffController::TryGetActiveBuff(BuffId id, Buff& buff) const {
    if (const Buff* b = ActiveBuff(id)) {
        buff = *b;
        return true;
    }
    return false;
}

std::vector<BuffId> BuffController::GetActiveBuffs() const {
    std::vector<BuffId> out;
    for (const auto& b : _activeBuffs)
        if (b) out.push_back(b->id);
    return out;
}

void BuffController::Awake() { _keysToRemove.reserve(c_buffIdCount); }

void BuffController::OnEnable() {
    for (auto& b : _activeBuffs) b.reset();
    _keysToRemove.clear();
    StartRoutine(Countdown());
}

engine::Routine BuffController::Countdown() {
    for (;;) {
        for (auto& b : _activeBuffs)
            if (b) {
                // At a 0.2 s interval, 0.5 s runs 0.3, 0.1, -0.1 and ends on the third tick.
                b->duration -= countdownUpdateInterval;
                if (b->duration <= 0) _keysToRemove.push_back(b->id);
            }
        for (BuffId id : _keysToRemove) _activeBuffs[static_cast<std::size_t>(id)].reset();
        _keysToRemove.clear();
        co_await engine::WaitSeconds(countdownUpdateInterval);
    }
}

}  // namespace OrvaneRumblow
