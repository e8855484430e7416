/*
 * Produces the game's random numbers from one hidden generator shared by the static Random
 * functions. NextU32 advances the state, and floats, bounded integers and points are all built on
 * it, so each draw shifts the results of later ones. Bounded integers and points may retry, so
 * they use a varying number of draws.
 */
#include "platform/math/Random.h"

#include <cmath>

#include "platform/StaticState.h"

namespace engine {

void Pcg32::Seed(std::uint64_t seed) {
    _state = 0;
    // Setting the low bit keeps the increment odd, which the generator needs to visit all 2^64
    // states.
    _inc = (seed << 1u) | 1u;
    NextU32();
    _state += seed;
    NextU32();
}

std::uint32_t Pcg32::NextU32() {
    const std::uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // Rotates right by rot. The mask turns a left shift of 32 into 0 when rot is 0, since shifting
    // by the full width is undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Pcg32::NextFloatInclusive() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable and evenly spaced.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

std::uint32_t Pcg32::NextBelow(std::uint32_t bound) {
    if (bound == 0) return 0;
    // Lemire's rejection keeps the draw unbiased.
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const std::uint32_t r = NextU32();
        if (r >= threshold) return r % bound;
    }
}

namespace {
Pcg32& Global() {
    static Pcg32 generator;
    return generator;
}
const StaticReset g_resetRandom{[] { Global().Seed(0x853c49e6748fea9bULL); }};
}  // namespace

void Random::InitState(std::uint64_t seed) { Global().Seed(seed); }
Pcg32& Random::Generator() { return Global(); }
float Random::value() { return Global().NextFloatInclusive(); }

float Random::Range(float min, float max) { return min + (max - min) * Global().NextFloatInclusive(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because max - min can overflow int; the largest span, 4294967295, still
    // fits 32 unsigned bits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + Global().NextBelow(span));
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 p = insideUnitSphere();
        const float len = std::sqrt(glm::dot(p, p));
        // Redraws points near the centre, where dividing by the length would be inexact or
        // undefined.
        if (len > 1e-4f) return p / len;
    }
}

}  // namespace engine
