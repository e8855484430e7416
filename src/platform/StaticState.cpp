#include "platform/StaticState.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

StaticReset::StaticReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetStaticState() {
    for (auto& reset : Resets()) reset();
}

}  // namespace engine
