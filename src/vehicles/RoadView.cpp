/*
 * Answers questions about the road around a car from a waypoint list and one index into it. Follow
 * moves that index to the car, and the other queries start from it, so they are right only after
 * Follow has been given the car's current position. Lengths are compared on flat vectors.
 */
#include "vehicles/RoadView.h"

#include <algorithm>
#include <cmath>

#include "common/Vector3Math.h"

namespace OrvaneRumblow {

namespace {
constexpr int c_followWindow = 12;  ///< waypoints either side of the last one searched for the car

constexpr auto Flat = &CommonUtilsBlock::Vector3Math::Flat;
float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) { return glm::length(Flat(b - a)); }
}  // namespace

// The index goes back to 0 because the old one could lie beyond the end of the new list. The next
// Follow then searches waypoints 0 to 12, so a car placed farther along is reached over several
// calls.
void RoadView::SetRoad(const Track::WaypointList& waypoints) {
    _road = waypoints;
    _index = 0;
}

void RoadView::Follow(const engine::Vector3& position) {
    if (!HasRoad()) return;
    const int last = static_cast<int>(_road->size()) - 1;
    // With the index at 40 the search covers 28 to 52; near either end of the list it is cut to
    // valid positions.
    const int from = std::max(0, _index - c_followWindow), to = std::min(last, _index + c_followWindow);
    int best = _index;
    float bestDistance = 1e30f;
    for (int i = from; i <= to; ++i) {
        const float d = FlatDistance((*_road)[static_cast<std::size_t>(i)].position, position);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // The nearest waypoint may already be behind the car: it is at the one it last passed.
    const Track::Waypoint& w = (*_road)[static_cast<std::size_t>(best)];
    // A negative product means the car is still short of the nearest waypoint, so nearest 7 gives
    // index 6. Index 0 has nothing before it and stays.
    if (best > 0 && glm::dot(Flat(position - w.position), Flat(w.tangent)) < 0) --best;
    _index = best;
}

template <class F>
void RoadView::WalkInSight(const engine::Vector3& position, F&& each) const {
    // Dereferences the list unchecked, so callers test HasRoad first.
    for (std::size_t i = static_cast<std::size_t>(_index) + 1; i < _road->size(); ++i) {
        const engine::Vector3& p = (*_road)[i].position;
        if (FlatDistance(position, p) > _horizon || !each(p)) return;
    }
}

std::vector<engine::Vector3> RoadView::Visible(const engine::Vector3& position) const {
    std::vector<engine::Vector3> points;
    if (!HasRoad()) return points;
    WalkInSight(position, [&](const engine::Vector3& p) {
        points.push_back(p);
        return true;
    });
    return points;
}

std::optional<engine::Vector3> RoadView::PointAlong(const engine::Vector3& position, float distance) const {
    if (!HasRoad()) return std::nullopt;
    // Walked in place: the human-limited driver asks every step, and a list of the points would
    // be an allocation each time.
    engine::Vector3 from = position;
    float left = std::min(distance, _horizon);
    std::optional<engine::Vector3> found, last;
    WalkInSight(position, [&](const engine::Vector3& to) {
        const float step = FlatDistance(from, to);
        // For 15 m along a straight road with points 10 m and 20 m ahead, the first step leaves 5
        // and the second ends halfway between the two points. The lower bound on step avoids
        // dividing by almost zero.
        if (step >= left && step > 1e-4f) {
            found = from + (to - from) * (left / step);
            return false;
        }
        left -= step;
        from = to;
        last = to;
        return true;
    });
    if (found) return found;
    if (last) return last;
    // Nothing ahead in sight (the end of the road): straight on along the last direction.
    const Track::Waypoint& w = (*_road)[static_cast<std::size_t>(_index)];
    const engine::Vector3 t = Flat(w.tangent);
    const float len = glm::length(t);
    return position + (len > 1e-6f ? t / len : t) * std::min(distance, _horizon);
}

std::optional<engine::Vector3> RoadView::DirectionAhead(const engine::Vector3& position, float distance) const {
    if (!HasRoad()) return std::nullopt;
    std::size_t at = static_cast<std::size_t>(_index);
    engine::Vector3 from = position;
    float walked = 0;
    // Stops at the first waypoint at or past the distance: 15 m with points every 10 m takes the
    // tangent 20 m ahead. A distance of 0 keeps the current waypoint's tangent.
    for (std::size_t i = at + 1; i < _road->size() && walked < std::min(distance, _horizon); ++i) {
        const engine::Vector3& p = (*_road)[i].position;
        if (FlatDistance(position, p) > _horizon) break;
        walked += FlatDistance(from, p);
        from = p;
        at = i;
    }
    const engine::Vector3 t = Flat((*_road)[at].tangent);
    const float len = glm::length(t);
    if (len < 1e-6f) return std::nullopt;
    return t / len;
}

float RoadView::OffsetFromCentre(const engine::Vector3& position) const {
    if (!HasRoad()) return 0;
    const Track::Waypoint& w = (*_road)[static_cast<std::size_t>(_index)];
    const engine::Vector3 lateral = Flat(w.lateral);
    const float len = glm::length(lateral);
    if (len < 1e-6f) return 0;
    // Scaling lateral to unit length makes the product metres.
    return glm::dot(Flat(position - w.position), lateral / len);
}

}  // namespace OrvaneRumblow
