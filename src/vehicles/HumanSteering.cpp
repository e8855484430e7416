/*
 * Converts between raw input and steering as pure functions of their arguments, so the caller
 * keeps the key steering from step to step. ShapeStick and StickFor are inverses outside the dead
 * zone and must change together.
 */
#include "vehicles/HumanSteering.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace OrvaneRumblow::HumanSteering {

namespace {
using engine::Mathf::MoveTowards;
// A time of zero or less gives a rate that covers the whole travel in one ordinary step.
float Rate(float seconds) { return seconds > 0 ? 1.0f / seconds : 1e9f; }
}  // namespace

float RampKeys(float current, int held, float dt, const SteeringTuning& t) {
    const float target = static_cast<float>(std::clamp(held, -1, 1));
    // Back towards the centre (let go, or the other key while still on this side) at the
    // release rate, out towards the held side at the ramp rate.
    const bool returning = target == 0 || current * target < 0;
    // Stops at the centre even with the opposite key held; the ramp outwards starts on the next
    // step.
    if (returning) return MoveTowards(current, 0, Rate(t.keyReleaseSeconds) * dt);
    return MoveTowards(current, target, Rate(t.keyRampSeconds) * dt);
}

float ShapeStick(float axis, const SteeringTuning& t) {
    const float a = std::clamp(axis, -1.0f, 1.0f);
    const float dead = std::clamp(t.stickDeadZone, 0.0f, 0.99f);
    const float travel = std::abs(a);
    if (travel <= dead) return 0;
    // Rescaled to start from 0 at the dead zone's edge: with a dead zone of 0.2, travel 0.6 gives
    // 0.5, and exponent 2 makes that 0.25.
    const float x = (travel - dead) / (1 - dead);
    return std::copysign(std::pow(x, std::max(t.stickExponent, 0.01f)), a);
}

float StickFor(float steering, const SteeringTuning& t) {
    const float s = std::clamp(steering, -1.0f, 1.0f);
    if (s == 0) return 0;
    const float dead = std::clamp(t.stickDeadZone, 0.0f, 0.99f);
    const float x = std::pow(std::abs(s), 1.0f / std::max(t.stickExponent, 0.01f));
    return std::copysign(dead + x * (1 - dead), s);
}

float FullLockYawRate(float speed, const SteeringTuning& t) {
    const float v = std::abs(speed);
    if (v <= t.fullLockSpeed || v <= 0) return t.maxYawRate;
    return std::min(t.maxYawRate, t.fullLockLateral / v);
}

}  // namespace OrvaneRumblow::HumanSteering
