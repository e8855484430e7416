#pragma once
// How a generated road drives, in three figures: its length, how much it turns for each
// kilometre, and how far it climbs. The balance reports and the stage tests read them.

#include "track/Spline.h"

namespace OrvaneRumblow::Track {

struct TrackShape {
    float lengthMetres = 0;
    float turningDegreesPerKm = 0;  ///< every left and right heading change, added up
    float climbMetres = 0;          ///< every rise, added up (descents do not cancel it)
};

/// Measured along the centre line every `step` metres.
[[nodiscard]] TrackShape MeasureTrackShape(const Spline& spline, float step = 2.0f);

}  // namespace OrvaneRumblow::Track
