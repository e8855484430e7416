#pragma once
// Process-wide state (static events, static flags, singleton instances, the global random
// generator) registers a reset function here, so each test can start from a clean process state
// with one call to ResetStaticState().

#include <functional>

namespace engine {

/// Declare one at namespace or class scope next to the static state it resets:
///   static inline StaticReset reset{[] { dataFetched = false; }};
class StaticReset {
public:
    explicit StaticReset(std::function<void()> reset);
    StaticReset(const StaticReset&) = delete;
    StaticReset& operator=(const StaticReset&) = delete;
};

/// Runs every registered reset, in registration order.
void ResetStaticState();

}  // namespace engine
