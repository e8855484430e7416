#pragma once
// One sample point of the track that vehicles, the shredder and the enemy waves steer by, and the
// list of them that every follower holds.

#include <memory>
#include <utility>
#include <vector>

#include "platform/math/Types.h"

namespace OrvaneRumblow::Track {

struct Waypoint {
    Waypoint() = default;
    Waypoint(int index, const engine::Vector3& position_, const engine::Vector3& lateral_, const engine::Vector3& tangent_)
        : position(position_), tangent(tangent_), lateral(lateral_), waypointIndex(index) {}

    engine::Vector3 position{0, 0, 0};
    engine::Vector3 tangent{0, 0, 1};
    /// Points to the right of the direction of travel: cross(world up, tangent), not normalised.
    engine::Vector3 lateral{1, 0, 0};
    int waypointIndex = 0;
};

/// A stage's waypoints as the race hands them out. Shared, because a follower can outlive whoever
/// built the list (a pooled car lives on from stage to stage); read-only, because followers only
/// steer by it. Null means no waypoints were given.
using WaypointList = std::shared_ptr<const std::vector<Waypoint>>;

[[nodiscard]] inline WaypointList MakeWaypointList(std::vector<Waypoint> waypoints) {
    return std::make_shared<const std::vector<Waypoint>>(std::move(waypoints));
}

}  // namespace OrvaneRumblow::Track
