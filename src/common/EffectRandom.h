#pragma once
// Draws for decoration only (pauses of a spinning pickup, sizes of a particle burst). They come
// from a generator of their own: the gameplay generator replays a run from its seed, and how
// often a coin spins must not move what the enemies do.

#include "platform/math/Random.h"

namespace OrvaneRumblow::CommonUtilsBlock {

class EffectRandom {
public:
    /// Uniform over the closed range [min, max].
    static float Range(float min, float max);
    /// Whole number uniform over [min, max], both ends included; min when max < min.
    static int RangeInclusive(int min, int max);
    static void Seed(std::uint64_t seed);
};

}  // namespace OrvaneRumblow::CommonUtilsBlock
