#pragma once
// One prop the placement pass decided on: a record until the player's car comes near, then an
// object from its kind's pool.

#include <cstddef>

#include "platform/GameObject.h"
#include "platform/math/Types.h"

namespace OrvaneRumblow::Track {

struct Prop {
    Prop() = default;
    Prop(const engine::Vector3& pos_, engine::GameObject* transform_, int previousWaypointIndex_)
        : pos(pos_), transform(transform_), previousWaypointIndex(previousWaypointIndex_) {}

    engine::Vector3 pos{0, 0, 0};
    engine::Ref<engine::GameObject> transform;  ///< the shown object, none until it is shown
    float animationStartTime = 0;
    float animationSpeed = 0;
    float scale = 0;
    engine::Vector3 roadUpAxis{0, 1, 0};
    float rotationOnUpAxis = 0;
    engine::Vector3 roadTangent{0, 0, 1};
    bool animationFinished = false;
    /// The waypoint index current when the prop was placed: the shredder must pass it before
    /// the object goes back to its pool.
    int previousWaypointIndex = 0;
    /// Set once the prop is out of its list, where it may linger as a gap (the animator's bookkeeping).
    bool leaving = false;
    /// Order of arrival in the waiting list, which is kept sorted by it (the animator's bookkeeping).
    std::size_t waitingSeq = 0;
};

}  // namespace OrvaneRumblow::Track
