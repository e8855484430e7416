/*
 * Turns the stage's spline into a list of points and gives each mesa a box from the world bounds
 * of its renderers, then switches off the mesas whose box comes too near a point. All of this
 * happens once, in Start, so the spline must have its length by then. With no track above this
 * object, or an empty spline, the mesas stay as they are.
 */
#include "content/track/BackdropClearOfRoad.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/render/Rendering.h"
#include "track/RandomTrackController.h"
#include "track/Spline.h"

namespace OrvaneRumblow::Content {

using engine::Vector3;

void BackdropClearOfRoad::Start() {
    auto* track = gameObject().GetComponentInParent<Track::RandomTrackController>();
    const Track::Spline* spline = track ? track->_spline.Get() : nullptr;
    if (!spline || spline->Length() <= 0) return;
    std::vector<Vector3> road;
    constexpr float kStep = 5;  // m between samples, well under any mesa's width
    for (float d = 0; d < spline->Length(); d += kStep)
        road.push_back(spline->GetSampleAtDistance(d).location);
    road.push_back(spline->GetSampleAtDistance(spline->Length()).location);

    for (engine::Transform* child : transform().children()) {
        engine::GameObject& mesa = child->gameObject();
        if (mesa.name() != c_backdropMesaName) continue;
        Vector3 lo(0), hi(0);
        bool any = false;
        for (auto* r : mesa.GetComponentsInChildren<engine::MeshRenderer>()) {
            const engine::Bounds b = r->worldBounds();
            lo = any ? glm::min(lo, b.center - b.extents) : b.center - b.extents;
            hi = any ? glm::max(hi, b.center + b.extents) : b.center + b.extents;
            any = true;
        }
        if (!any) continue;
        const bool inTheWay = std::any_of(road.begin(), road.end(), [&](const Vector3& p) {
            if (hi.y < p.y - _belowRoad) return false;
            // Ground distance from the point to the box, zero on an axis where the point lies
            // within it. A box from x 10 to 30 and a point at x 4 give dx = 6.
            const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}),
                        dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
            return dx * dx + dz * dz < _clearance * _clearance;
        });
        if (inTheWay) mesa.SetActive(false);
    }
}

}  // namespace OrvaneRumblow::Content
