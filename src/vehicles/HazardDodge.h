#pragma once
// How a driver who watches the road steers round what stands on it: the hazards in sight are
// put in road terms (metres ahead, metres across), and the line taken is the free one nearest to
// where the car already is, or the driver's own line once that is clear again. Both autoplay
// drivers use it, each with its own sight.

#include <vector>

#include "platform/math/Types.h"
#include "records/Waypoint.h"

namespace engine {
class Collider;
}

namespace OrvaneRumblow {

struct DodgeTuning {
    float sightDistance = 45;  ///< m ahead within which the planner reacts (the human driver: its horizon)
    float behind = 3;          ///< m behind the car's centre a hazard still counts, while the tail passes it
    float carHalfWidth = 1.1f; ///< m
    float margin = 0.7f;       ///< m kept between the car's side and a hazard
    float roadHalfWidth = 8;   ///< m
    float edgeMargin = 1.8f;   ///< m inside the edge the dodging line stays (fences and rocks stand there)
    float lineStep = 0.5f;     ///< m between the lines it considers across the road
    /// What one metre nearer the driver's own line is worth against a metre of swerve from where
    /// the car is: at 1, of the free lines on the car's side the one nearest its own line is
    /// taken, and it crosses to the other side only when its own side is blocked.
    float homeWeight = 1;
    float fallbackHalfWidth = 0.5f;  ///< m, a hazard whose collider is neither a box nor a sphere
    float senseSeconds = 0.1f;       ///< s between two looks at what stands on the road
    /// While swerving, a person looks nearer than when following the road: s of speed to the
    /// point steered for, and at least this many m.
    float swerveAimSeconds = 0.45f;
    float swerveMinAim = 8;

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
        v("swerveAimSeconds", swerveAimSeconds);
        v("swerveMinAim", swerveMinAim);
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

/// Whether a car on `line` clears every hazard in [−behind, sight] by the margin.
[[nodiscard]] bool LineIsFree(const std::vector<RoadObstacle>& obstacles, float line, float sight, const DodgeTuning& tuning);

/// m right of the road's centre line at `position`, measured square to the stretch of road
/// between two waypoints nearest to it (from list position `index` − 1 on), so the figure runs
/// on smoothly from one stretch to the next, in a bend too. 0 without a road.
[[nodiscard]] float OffsetOnRoad(const Track::WaypointList& road, int index, const engine::Vector3& position);

/// Fills `out` with the hazards on `layers` within `sight` of `position`, in road terms, using
/// the road's waypoints from list position `index` on. Only hazards that are shown (active) are
/// found, as a driver sees only what stands on the road. `found` is the caller's scratch list for
/// the colliders in sight: kept from look to look, a look allocates nothing once warm.
void SenseRoadObstacles(const Track::WaypointList& road, int index, const engine::Vector3& position, float sight,
                        int layerMask, const DodgeTuning& tuning, std::vector<RoadObstacle>& out,
                        std::vector<engine::Collider*>& found);

}  // namespace OrvaneRumblow
