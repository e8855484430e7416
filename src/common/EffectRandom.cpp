/*
 * Serves decorative draws from one shared generator, built on first use and put back to a fixed
 * seed by the static reset.
 */
#include "common/EffectRandom.h"

#include "platform/StaticState.h"

namespace OrvaneRumblow::CommonUtilsBlock {

namespace {
constexpr std::uint64_t kSeed = 0x5eed'e77ec7ULL;
engine::Pcg32& G() {
    static engine::Pcg32 g(kSeed);
    return g;
}
engine::StaticReset s_reset{[] { G().Seed(kSeed); }};
}  // namespace

float EffectRandom::Range(float min, float max) {
    return min + (max - min) * G().NextFloatInclusive();
}

int EffectRandom::RangeInclusive(int min, int max) {
    if (max <= min) return min;
    // The + 1 lets max come up: for 2 to 5, NextBelow(4) gives 0 to 3.
    return min + static_cast<int>(G().NextBelow(static_cast<std::uint32_t>(max - min + 1)));
}

void EffectRandom::Seed(std::uint64_t seed) {
    G().Seed(seed);
}

}  // namespace OrvaneRumblow::CommonUtilsBlock
