#pragma once
// How a driver who watches the road steers round what stands on it: the hazards in sight are
// put in road terms (metres ahead, metres across), and the line taken is the free one nearest to
// where the car already is, or the driver's own line once that is clear again. Both autoplay
// drivers use it, each with its own sight.

#include <vector>

#include "platform/math/Types.h"
#include "records/Waypoint.h"

namespace OrvaneRumblow {

struct DodgeTuning {
    float sightDistance = 45;  ///< m ahead within which the planner reacts (the human driver: its horizon)
    float behind = 3;          ///< m behind the car's centre a hazard still counts, while the tail passes it
    float carHalfWidth = 1.1f; ///< m
    float margin = 0.7f;       ///< m kept between the car's side and a hazard
    float roadHalfWidth = 8;   ///< m
    float edgeMargin = 1.8f;   ///< m inside the edge the dodging line stays (fences and rocks stand there)
    float lineStep = 0.5f;     ///< m between the lines it considers across the road
    /// Share of a metre's swerve that one metre nearer the driver's own line is worth: a free
    /// line close to where the car is wins over one close to its own line.
    float homeWeight = 0.3f;
    float fallbackHalfWidth = 0.5f;  ///< m, a hazard whose collider is neither a box nor a sphere
    float senseSeconds = 0.1f;       ///< s between two looks at what stands on the road

    template <class V>
    void Reflect(V& v) {
        v("sightDistance", sightDistance);
        v("behind", behind);
        v("carHalfWidth", carHalfWidth);
        v("margin", margin);
        v("roadHalfWidth", roadHalfWidth);
        v("edgeMargin", edgeMargin);
        v("lineStep", lineStep);
        v("homeWeight", homeWeight);
        v("fallbackHalfWidth", fallbackHalfWidth);
        v("senseSeconds", senseSeconds);
    }
};

/// A hazard on the road as the driver sees it.
struct RoadObstacle {
    float ahead = 0;      ///< m along the road from the car (negative: beside or behind it)
    float offset = 0;     ///< m right of the centre line (negative: left)
    float halfWidth = 0;  ///< m it reaches either side of `offset`, across the road
};

/// The line (m right of the centre) to drive: `home` when nothing in [−behind, sight] blocks
/// it, else the free line that costs the least swerve from `current`; with no free line, the one
/// that keeps the most room.
[[nodiscard]] float ChooseDodgeLine(const std::vector<RoadObstacle>& obstacles, float home, float current, float sight,
                                    const DodgeTuning& tuning);

/// Fills `out` with the hazards on `layers` within `sight` of `position`, in road terms, using
/// the road's waypoints from list position `index` on. Only hazards that are shown (active) are
/// found, as a driver sees only what stands on the road.
void SenseRoadObstacles(const Track::WaypointList& road, int index, const engine::Vector3& position, float sight,
                        int layerMask, const DodgeTuning& tuning, std::vector<RoadObstacle>& out);

}  // namespace OrvaneRumblow
