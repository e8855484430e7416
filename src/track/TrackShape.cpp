/*
 * Walks a spline in equal steps and adds up heading change and rise between neighbouring samples.
 */
#include "track/TrackShape.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace OrvaneRumblow::Track {

TrackShape MeasureTrackShape(const Spline& spline, float step) {
    TrackShape shape;
    shape.lengthMetres = spline.Length();
    // Zero length would divide by zero below, and a zero step would never end the loop.
    if (shape.lengthMetres <= 0 || step <= 0) return shape;
    float turned = 0;
    CurveSample previous = spline.GetSampleAtDistance(0);
    // Runs past the end with the distance clamped, so the last short stretch counts: 5 m at step 2
    // samples 2, 4 and 5.
    for (float d = step; d < shape.lengthMetres + step; d += step) {
        const CurveSample s = spline.GetSampleAtDistance(std::min(d, shape.lengthMetres));
        const float before = std::atan2(previous.tangent.x, previous.tangent.z);
        const float after = std::atan2(s.tangent.x, s.tangent.z);
        float delta = after - before;
        // The shorter way round, so heading across ±180° is not a full turn.
        while (delta > engine::Mathf::PI) delta -= 2 * engine::Mathf::PI;
        while (delta < -engine::Mathf::PI) delta += 2 * engine::Mathf::PI;
        turned += std::fabs(delta);
        shape.climbMetres += std::max(0.0f, s.location.y - previous.location.y);
        previous = s;
    }
    shape.turningDegreesPerKm = turned * engine::Mathf::Rad2Deg / (shape.lengthMetres / 1000.0f);
    return shape;
}

}  // namespace OrvaneRumblow::Track
