#include "vehicles/HazardDodge.h"

#include <algorithm>
#include <cmath>

#include "common/Vector3Math.h"
#include "platform/GameObject.h"
#include "platform/physics/Physics.h"

namespace OrvaneRumblow {

namespace {

constexpr auto Flat = &CommonUtilsBlock::Vector3Math::Flat;

engine::Vector3 Unit(const engine::Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : v;
}

/// m of room between a car on `line` and the nearest hazard in reach (negative: they overlap).
float Room(const std::vector<RoadObstacle>& obstacles, float line, float sight, const DodgeTuning& tuning) {
    float room = 1e9f;
    for (const RoadObstacle& o : obstacles) {
        if (o.ahead < -tuning.behind || o.ahead > sight) continue;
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
        return std::abs(glm::dot(t.right() * half.x, across)) + std::abs(glm::dot(t.up() * half.y, across)) +
               std::abs(glm::dot(t.forward() * half.z, across));
    }
    if (collider.shape() == engine::ColliderShape::Sphere)
        return static_cast<const engine::SphereCollider&>(collider).radius() * std::max({scale.x, scale.y, scale.z});
    return tuning.fallbackHalfWidth;
}

engine::Vector3 CentreOf(const engine::Collider& collider) {
    const engine::Transform& t = collider.transform();
    if (collider.shape() == engine::ColliderShape::Box)
        return t.TransformPoint(static_cast<const engine::BoxCollider&>(collider).center());
    if (collider.shape() == engine::ColliderShape::Sphere)
        return t.TransformPoint(static_cast<const engine::SphereCollider&>(collider).center());
    return t.position();
}

}  // namespace

float ChooseDodgeLine(const std::vector<RoadObstacle>& obstacles, float home, float current, float sight,
                      const DodgeTuning& tuning) {
    if (Room(obstacles, home, sight, tuning) >= tuning.margin) return home;
    const float edge = std::max(0.0f, tuning.roadHalfWidth - tuning.edgeMargin);
    const float step = std::max(tuning.lineStep, 0.05f);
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
        const float cost = std::abs(line - current) + tuning.homeWeight * std::abs(line - home);
        if (cost < bestCost) {
            bestCost = cost;
            best = line;
        }
    }
    return bestCost < 1e9f ? best : roomiest;
}

void SenseRoadObstacles(const Track::WaypointList& road, int index, const engine::Vector3& position, float sight,
                        int layerMask, const DodgeTuning& tuning, std::vector<RoadObstacle>& out) {
    out.clear();
    if (!road || road->size() < 2 || sight <= 0) return;
    const int last = static_cast<int>(road->size()) - 1;
    const int from = std::clamp(index, 0, last);
    for (engine::Collider* collider :
         engine::Physics::OverlapSphere(position, sight, engine::LayerMask(static_cast<std::uint32_t>(layerMask)),
                                        engine::QueryTriggerInteraction::Collide)) {
        const engine::Vector3 centre = CentreOf(*collider);
        // The waypoint nearest to the hazard, walking on from the car's: the road's frame there.
        int nearest = from;
        float nearestDistance = 1e30f;
        for (int i = std::max(0, from - 1); i <= last; ++i) {
            const float d = glm::length(Flat(centre - (*road)[static_cast<std::size_t>(i)].position));
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = i;
            }
            if (d > nearestDistance + 2 * sight) break;
        }
        const Track::Waypoint& w = (*road)[static_cast<std::size_t>(nearest)];
        const engine::Vector3 across = Unit(Flat(w.lateral));
        const engine::Vector3 along = Unit(Flat(w.tangent));
        RoadObstacle o;
        o.offset = glm::dot(Flat(centre - w.position), across);
        o.ahead = glm::dot(Flat(centre - position), along);
        o.halfWidth = HalfWidthAcross(*collider, across, tuning);
        out.push_back(o);
    }
}

}  // namespace OrvaneRumblow
