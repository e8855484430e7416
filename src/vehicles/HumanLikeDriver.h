#pragma once
// The autoplay bot's driver that has only what a person has: it sees the road only as far as
// the chase camera shows it, its hand moves a stick, and what it decides reaches the stick a
// reaction time later. It never touches the car; whoever holds it feeds the stick it returns
// into the player's own input path.

#include <deque>
#include <vector>

#include "platform/math/Types.h"
#include "vehicles/HandlingTuning.h"
#include "vehicles/HazardDodge.h"
#include "vehicles/RoadView.h"

namespace OrvaneRumblow {

class HumanLikeDriver {
public:
    explicit HumanLikeDriver(const HumanDriverTuning& tuning = HandlingTuning::Shipped().humanDriver,
                             const SteeringTuning& steering = HandlingTuning::Shipped().steering,
                             const DodgeTuning& dodge = HandlingTuning::Shipped().dodge);

    void SetRoad(const Track::WaypointList& waypoints) { _view.SetRoad(waypoints); }
    [[nodiscard]] const RoadView& view() const { return _view; }

    /// One look at the road at time `now` (s) from a car at `position` heading along `forward`
    /// at `velocity`: where the stick should be. The decision is queued, not applied. `hazards`
    /// are what stands on the road in sight (road terms); the driver steers round them.
    void Look(double now, const engine::Vector3& position, const engine::Vector3& forward,
              const engine::Vector3& velocity, const std::vector<RoadObstacle>& hazards = {});
    /// The stick travel (−1..1) at time `now`: the last decision made at least the reaction
    /// time ago; centred before the first one is due.
    [[nodiscard]] float StickAt(double now);
    /// The point the last look steered for.
    [[nodiscard]] const engine::Vector3& aim() const { return _aim; }
    /// m right of the centre line the last look chose to drive on.
    [[nodiscard]] float line() const { return _line; }
    [[nodiscard]] const DodgeTuning& dodgeTuning() const { return _dodge; }

private:
    struct Decision {
        double at;
        float stick;
    };
    HumanDriverTuning _tuning;
    SteeringTuning _steering;
    DodgeTuning _dodge;
    RoadView _view;
    std::deque<Decision> _pending;
    float _stick = 0;
    float _line = 0;
    engine::Vector3 _aim{0, 0, 0};
};

}  // namespace OrvaneRumblow
