#pragma once
// One sample point of the track that vehicles, the shredder and the enemy waves steer by.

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

}  // namespace OrvaneRumblow::Track
