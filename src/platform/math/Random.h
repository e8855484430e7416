#pragma once
// The game's one seeded random generator. Every gameplay draw goes through `Random`, so a seed
// replays a run. The generator (PCG32) and the conversions to floats are our own, not the
// standard library's, so the sequence is the same on every compiler and platform.

#include <cstdint>

#include "platform/math/Types.h"

namespace engine {

class Pcg32 {
public:
    explicit Pcg32(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    /// Uniform in [0, 1] (both ends reachable).
    float NextFloatInclusive();
    /// Uniform in [0, bound); bound 0 gives 0.
    std::uint32_t NextBelow(std::uint32_t bound);

    [[nodiscard]] std::uint64_t state() const { return _state; }

private:
    std::uint64_t _state = 0;
    std::uint64_t _inc = 0;
};

/// Process-wide gameplay generator (the engine's `Random`).
class Random {
public:
    static void InitState(std::uint64_t seed);
    /// Float uniform over the closed range [min, max].
    static float Range(float min, float max);
    /// Integer uniform over [min, max); when max <= min the result is min.
    static int Range(int min, int max);
    /// Uniform in [0, 1].
    static float value();
    /// Uniform point inside the unit sphere (rejection sampled).
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    /// Uniform point on the unit sphere.
    static Vector3 onUnitSphere();
    /// The generator itself, for systems that draw many values in a row.
    static Pcg32& Generator();
};

}  // namespace engine
