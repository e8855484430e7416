#pragma once
// What the track's reveal needs from the race: where the player's car is and how far the world
// shredder has come. The race coordinator implements it; the reveal finds it in the scene.

#include <optional>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace OrvaneRumblow::Track {

class IRaceProgress {
public:
    virtual ~IRaceProgress() = default;
    /// The first human-driven vehicle's transform; nullptr when there is none.
    [[nodiscard]] virtual const engine::Transform* FirstHumanVehicle() const = 0;
    /// The world shredder's current waypoint; empty when the race has no shredder.
    [[nodiscard]] virtual std::optional<int> ShredderCurrentWaypoint() const = 0;
};

/// A weak handle to the component implementing IRaceProgress (null once it is destroyed).
class RaceProgressRef {
public:
    RaceProgressRef() = default;
    explicit RaceProgressRef(IRaceProgress* progress)
        : _component(dynamic_cast<engine::Component*>(progress)), _progress(_component ? progress : nullptr) {}
    /// The first active implementation in the loaded scenes (null when none).
    static RaceProgressRef Find() { return RaceProgressRef(engine::FindObjectOfType<IRaceProgress>()); }
    /// Asked by every road piece and prop list each step: the cast is made once, when the
    /// reference is set, and the component's liveness is all that is checked here.
    [[nodiscard]] IRaceProgress* Get() const { return _component ? _progress : nullptr; }

private:
    engine::Ref<engine::Component> _component;
    IRaceProgress* _progress = nullptr;  // the same object as _component, valid while that lives
};

}  // namespace OrvaneRumblow::Track
