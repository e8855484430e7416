#pragma once
// Where on the current track's centre line a point lies, as a fractional node index.

#include "platform/Component.h"
#include "platform/math/Types.h"

class RailHelper : public engine::Behaviour {
public:
    /// True once a track has been completed (its spline is published).
    static bool Available();
    /// The spline parameter nearest to the point: between its two nearest nodes, refined by halving.
    static float ClosestIndex(const engine::Vector3& point);
    /// Four halving passes over [minIdx, maxIdx] towards the sample nearest to the point.
    static float GetCloserIdx(float minIdx, float maxIdx, const engine::Vector3& point);
};
