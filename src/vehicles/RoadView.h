#pragma once
// The road as a driver sees it from the car: the waypoints from where the car is up to a horizon
// ahead, and nothing beyond. The player's steering assistance and the autoplay bot that drives
// like a person both steer by this view, never by the whole list.

#include <optional>
#include <vector>

#include "platform/math/Types.h"
#include "records/Waypoint.h"

namespace OrvaneRumblow {

class RoadView {
public:
    /// A new road; the view starts at its first waypoint.
    void SetRoad(const Track::WaypointList& waypoints);
    [[nodiscard]] const Track::WaypointList& road() const { return _road; }
    [[nodiscard]] bool HasRoad() const { return _road && _road->size() >= 2; }
    /// m ahead of the car that can be seen.
    void SetHorizon(float metres) { _horizon = metres; }
    [[nodiscard]] float horizon() const { return _horizon; }

    /// Moves the view to where the car is: the waypoint nearest to it among those around the
    /// last one (a reset puts the car back a few waypoints; a car never jumps far ahead).
    void Follow(const engine::Vector3& position);
    /// List position of the waypoint the car is at.
    [[nodiscard]] int Index() const { return _index; }

    /// The road's centre points ahead of the car that lie within the horizon of `position`, in
    /// order; the walk stops at the first one out of sight.
    [[nodiscard]] std::vector<engine::Vector3> Visible(const engine::Vector3& position) const;
    /// The point `distance` m along the road's centre from the car (the last visible point when
    /// the road in sight is shorter); none without a road.
    [[nodiscard]] std::optional<engine::Vector3> PointAlong(const engine::Vector3& position, float distance) const;
    /// The road's direction (flat, unit) at about `distance` m ahead of the car, within the
    /// horizon; none without a road.
    [[nodiscard]] std::optional<engine::Vector3> DirectionAhead(const engine::Vector3& position, float distance) const;
    /// m the car is to the right (positive) or left of the road's centre line where it is.
    [[nodiscard]] float OffsetFromCentre(const engine::Vector3& position) const;

private:
    /// Calls `each` with the centre points in sight ahead, in order, until it returns false.
    template <class F>
    void WalkInSight(const engine::Vector3& position, F&& each) const;
    Track::WaypointList _road;
    int _index = 0;
    float _horizon = 50;
};

}  // namespace OrvaneRumblow
