#pragma once
// What a person's keys, buttons and stick mean for the car: a held key turns the wheel in over a
// moment rather than at once, a stick has a dead zone and fine control near its centre, and the
// same lock turns the car less the faster it goes, so holding a key through a bend keeps it on
// the road instead of spinning it round.

#include "vehicles/HandlingTuning.h"

namespace OrvaneRumblow::HumanSteering {

/// The key steering after `dt` s: towards `held` (−1 left, +1 right, 0 none) from `current`
/// (−1..1). A held key turns in at 1 / keyRampSeconds; let go, or turned the other way while
/// still on this side, the wheel comes back at 1 / keyReleaseSeconds.
[[nodiscard]] float RampKeys(float current, int held, float dt, const SteeringTuning& tuning);

/// A stick's horizontal travel (−1..1) to steering (−1..1): nothing inside the dead zone, then a
/// power curve that reaches full lock at the end of the travel.
[[nodiscard]] float ShapeStick(float axis, const SteeringTuning& tuning);
/// The stick travel that ShapeStick maps to `steering`: how far a practised hand pushes it.
[[nodiscard]] float StickFor(float steering, const SteeringTuning& tuning);

/// rad/s of yaw full lock asks for at `speed` m/s: maxYawRate while slow, falling as
/// fullLockLateral / speed once that is less.
[[nodiscard]] float FullLockYawRate(float speed, const SteeringTuning& tuning);

}  // namespace OrvaneRumblow::HumanSteering
