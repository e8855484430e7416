#include "platform/StaticState.h"

#include <cstddef>
#include <deque>

namespace engine {

namespace {
// A deque, because a reset may bring a function-local static to life that registers its own reset
// while the walk is running: appending keeps every element (the running one too) where it is.
std::deque<std::function<void()>>& Resets() {
    static std::deque<std::function<void()>> resets;
    return resets;
}
}  // namespace

StaticReset::StaticReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetStaticState() {
    auto& resets = Resets();
    // A reset registered during this walk belongs to state that was only just made, so it is clean
    // already; it runs from the next walk on.
    const std::size_t count = resets.size();
    for (std::size_t i = 0; i < count; ++i) resets[i]();
}

}  // namespace engine
