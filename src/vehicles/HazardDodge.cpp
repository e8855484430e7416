/*
 * Turns colliders near a car into road-relative obstacles and picks a sideways line past them.
 * SenseRoadObstacles projects each collider on the road to get its offset, distance ahead and half
 * width; ChooseDodgeLine and LineIsFree then measure the room those leave on a line. Lines and
 * offsets share one scale, metres right of the centre line, so callers must pass home and current
 * on it too. Nothing is remembered between calls.
 */
#include "vehicles/HazardDodge.h"

#include <algorithm>
#include <cmath>

#include "common/Vector3Math.h"
#include "platform/GameObject.h"
#include "platform/physics/Physics.h"

namespace OrvaneRumblow {

namespace {

constexpr auto Flat = &CommonUtilsBlock::Vector3Math::Flat;

/// m of room between a car on `line` and the nearest hazard in reach (negative: they overlap).
float Room(const std::vector<RoadObstacle>& obstacles, float line, float sight, const DodgeTuning& tuning) {
    // Stays this large when no obstacle is in reach, so an empty road passes any ordinary margin.
    float room = 1e9f;
    for (const RoadObstacle& o : obstacles) {
        if (o.ahead < -tuning.behind || o.ahead > sight) continue;
        // A line at 1 with a hazard at 3, half widths 0.5 for the hazard and 1 for the car, leaves
        // 2 - 0.5 - 1 = 0.5 m.
        room = std::min(room, std::abs(line - o.offset) - o.halfWidth - tuning.carHalfWidth);
    }
    return room;
}

/// m the collider reaches either side of its centre along `across`.
float HalfWidthAcross(const engine::Collider& collider, const engine::Vector3& across, const DodgeTuning& tuning) {
    const engine::Transform& t = collider.transform();
    const engine::Vector3 scale = t.lossyScale();
    if (collider.shape() == engine::ColliderShape::Box) {
        const engine::Vector3 half = static_cast<const engine::BoxCollider&>(collider).size() * 0.5f * scale;
        // Summing the three projected half axes gives the reach of a turned box: half sizes 1 by 2
        // m, yawed 45 degrees to the road, reach 0.71 + 1.41 = 2.12 m.
        return std::abs(glm::dot(t.right() * half.x, across)) + std::abs(glm::dot(t.up() * half.y, across)) +
               std::abs(glm::dot(t.forward() * half.z, across));
    }
    if (collider.shape() == engine::ColliderShape::Sphere)
        return static_cast<const engine::SphereCollider&>(collider).radius() * std::max({scale.x, scale.y, scale.z});
    return tuning.fallbackHalfWidth;
}

// Box and sphere centres may sit away from the object's origin, so they go through the transform;
// other shapes use the origin itself.
engine::Vector3 CentreOf(const engine::Collider& collider) {
    const engine::Transform& t = collider.transform();
    if (collider.shape() == engine::ColliderShape::Box)
        return t.TransformPoint(static_cast<const engine::BoxCollider&>(collider).center());
    if (collider.shape() == engine::ColliderShape::Sphere)
        return t.TransformPoint(static_cast<const engine::SphereCollider&>(collider).center());
    return t.position();
}

}  // namespace

bool LineIsFree(const std::vector<RoadObstacle>& obstacles, float line, float sight, const DodgeTuning& tuning) {
    return Room(obstacles, line, sight, tuning) >= tuning.margin;
}

float ChooseDodgeLine(const std::vector<RoadObstacle>& obstacles, float home, float current, float sight,
                      const DodgeTuning& tuning) {
    // The home line is kept whenever it is free, even if the car is elsewhere, which brings it
    // back after a dodge.
    if (Room(obstacles, home, sight, tuning) >= tuning.margin) return home;
    // An edge margin wider than the half road leaves 0, and the sweep then tries the centre line
    // alone.
    const float edge = std::max(0.0f, tuning.roadHalfWidth - tuning.edgeMargin);
    // The floor keeps a zero or tiny step from dividing by zero or sweeping a huge number of
    // lines.
    const float step = std::max(tuning.lineStep, 0.05f);
    // The small addition keeps rounding from losing the last line: edge 5 and step 0.5 give 20
    // steps, so 21 lines from -5 to 5.
    const int steps = static_cast<int>(std::floor(2 * edge / step + 1e-4f));
    float best = current, bestCost = 1e9f, roomiest = current, mostRoom = -1e9f;
    for (int i = 0; i <= steps; ++i) {
        const float line = -edge + static_cast<float>(i) * step;
        const float room = Room(obstacles, line, sight, tuning);
        if (room > mostRoom) {
            mostRoom = room;
            roomiest = line;
        }
        if (room < tuning.margin) continue;
        // Nearer its own line wins a tie: of the free lines on the car's side, the least swerve.
        const float cost = std::abs(line - current) + tuning.homeWeight * std::abs(line - home) +
                           1e-3f * std::abs(line - home);
        if (cost < bestCost) {
            bestCost = cost;
            best = line;
        }
    }
    // An untouched bestCost means no line had the full margin; the line with the most room is
    // taken instead, the leftmost on a tie.
    return bestCost < 1e9f ? best : roomiest;
}

namespace {

struct RoadPoint {
    float offset = 0;  ///< m right of the centre line
    engine::Vector3 along{0, 0, 1};  ///< flat unit direction of the road there
};

/// The stretch nearest to `p` among those from `index` − 1 on (stopping once they lead away).
RoadPoint ProjectOnRoad(const Track::WaypointList& road, int index, const engine::Vector3& p) {
    // Needs at least two waypoints, or the clamp below gets an upper bound under its lower one;
    // both callers check this.
    const int last = static_cast<int>(road->size()) - 1;
    RoadPoint best;
    float bestDistance = 1e30f;
    for (int i = std::clamp(index - 1, 0, last - 1); i < last; ++i) {
        const engine::Vector3 a = Flat((*road)[static_cast<std::size_t>(i)].position);
        const engine::Vector3 b = Flat((*road)[static_cast<std::size_t>(i + 1)].position);
        const engine::Vector3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // Two waypoints on the same spot have no direction and would divide by zero below.
        if (len2 < 1e-8f) continue;
        const float u = std::clamp(glm::dot(Flat(p) - a, ab) / len2, 0.0f, 1.0f);
        const engine::Vector3 onRoad = a + ab * u;
        const float d = glm::length(Flat(p) - onRoad);
        if (d < bestDistance) {
            bestDistance = d;
            // Set before the offset, which reads it. For a road along +z the right axis is +x, so
            // a point 3 m towards +x gets offset 3.
            best.along = ab / std::sqrt(len2);
            // Right of the direction of travel, as the waypoints' lateral axis points.
            best.offset = glm::dot(Flat(p) - onRoad, glm::cross(engine::Vector3(0, 1, 0), best.along));
        } else if (d > bestDistance + 50.0f) {
            // A stretch over 50 m farther than the best ends the walk, so a later part of the road
            // that loops back is not considered; smaller rises are ridden out.
            break;
        }
    }
    return best;
}

}  // namespace

// Without a usable road the answer is 0, the same as standing on the centre line.
float OffsetOnRoad(const Track::WaypointList& road, int index, const engine::Vector3& position) {
    if (!road || road->size() < 2) return 0;
    return ProjectOnRoad(road, index, position).offset;
}

void SenseRoadObstacles(const Track::WaypointList& road, int index, const engine::Vector3& position, float sight,
                        int layerMask, const DodgeTuning& tuning, std::vector<RoadObstacle>& out,
                        std::vector<engine::Collider*>& found) {
    // Cleared before the checks, so an early return leaves no obstacles from the last call.
    out.clear();
    if (!road || road->size() < 2 || sight <= 0) return;
    // Triggers count as hazards too, and the sphere also finds colliders behind the car; Room
    // drops those beyond tuning.behind.
    engine::Physics::OverlapSphere(position, sight, engine::LayerMask(static_cast<std::uint32_t>(layerMask)),
                                   engine::QueryTriggerInteraction::Collide, found);
    for (engine::Collider* collider : found) {
        const engine::Vector3 centre = CentreOf(*collider);
        const RoadPoint at = ProjectOnRoad(road, index, centre);
        RoadObstacle o;
        o.offset = at.offset;
        // Measured straight along the road's direction at the hazard, not along the curve;
        // negative once the hazard is behind.
        o.ahead = glm::dot(Flat(centre - position), at.along);
        o.halfWidth = HalfWidthAcross(*collider, glm::cross(engine::Vector3(0, 1, 0), at.along), tuning);
        out.push_back(o);
    }
}

}  // namespace OrvaneRumblow
