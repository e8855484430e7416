#pragma once
// What the track's reveal needs from the race: where the player's car is and how far the world
// shredder has come. The race coordinator implements it; the reveal finds it in the scene
// (an engine::InterfaceRef).

#include <optional>

namespace engine {
class Transform;
}  // namespace engine

namespace OrvaneRumblow::Track {

class IRaceProgress {
public:
    virtual ~IRaceProgress() = default;
    /// The first human-driven vehicle's transform; nullptr when there is none.
    [[nodiscard]] virtual const engine::Transform* FirstHumanVehicle() const = 0;
    /// The world shredder's current waypoint; empty when the race has no shredder.
    [[nodiscard]] virtual std::optional<int> ShredderCurrentWaypoint() const = 0;
};

}  // namespace OrvaneRumblow::Track
