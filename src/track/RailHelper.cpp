/*
 * Turns a world position into a fractional node index on the published spline, coarse first and
 * then fine. ClosestIndex picks the two nodes nearest to the point and hands their indices, in
 * ascending order, to GetCloserIdx, which samples the curve between them.
 */
#include "track/RailHelper.h"

#include <algorithm>
#include <limits>

#include "platform/math/Mathf.h"
#include "track/RandomTrackController.h"

using OrvaneRumblow::Track::RandomTrackController;
using OrvaneRumblow::Track::Spline;

bool RailHelper::Available() { return RandomTrackController::SplineInstance != nullptr; }

float RailHelper::ClosestIndex(const engine::Vector3& point) {
    const Spline* spline = RandomTrackController::SplineInstance.Get();
    if (!spline || spline->nodes().empty()) return 0.0f;
    const auto& nodes = spline->nodes();
    int i1 = -1, i2 = -1;
    float d1 = std::numeric_limits<float>::infinity(), d2 = d1;
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        const float d = engine::Vec3::Distance(nodes[static_cast<std::size_t>(i)].position, point);
        if (d < d1) {
            i2 = i1, d2 = d1;
            i1 = i, d1 = d;
        } else if (d < d2) {
            i2 = i, d2 = d;
        }
    }
    // A spline with a single node has no runner-up, so both bounds become that node.
    if (i2 < 0) i2 = i1;
    return GetCloserIdx(static_cast<float>(std::min(i1, i2)), static_cast<float>(std::max(i1, i2)), point);
}

float RailHelper::GetCloserIdx(float minIdx, float maxIdx, const engine::Vector3& point) {
    const Spline* spline = RandomTrackController::SplineInstance.Get();
    if (!spline) return minIdx;
    auto distanceAt = [&](float t) { return engine::Vec3::Distance(spline->GetSample(t).location, point); };
    float lo = minIdx, hi = maxIdx, mid = (lo + hi) * 0.5f;
    float answer = mid;
    // Each pass halves the window. On a straight, evenly sampled stretch from 2 to 3 with the
    // point at 2.7, the answers run 2.5, 2.75, 2.75 and 2.6875; when mid wins, both ends close in
    // around it.
    for (int pass = 0; pass < 4; ++pass) {
        const float dHi = distanceAt(hi), dLo = distanceAt(lo), dMid = distanceAt(mid);
        if (dHi < dMid) {
            answer = hi;
            lo = mid;
            mid = (lo + hi) * 0.5f;
        } else if (dLo < dMid) {
            answer = lo;
            hi = mid;
            mid = (lo + hi) * 0.5f;
        } else {
            answer = mid;
            const float newLo = (lo + mid) * 0.5f, newHi = (mid + hi) * 0.5f;
            lo = newLo;
            hi = newHi;
        }
    }
    return answer;
}
