#include "vehicles/DropShadow.h"

#include <algorithm>

#include "platform/math/Mathf.h"
#include "platform/render/Rendering.h"
#include "vehicles/CarPhysics.h"

namespace OrvaneRumblow {

// A pooled car taken out again shows no shadow where it last stood until the next step places it.
void DropShadow::OnEnable() {
    if (engine::GameObject* shadow = _shadow.Get()) shadow->SetActive(false);
}

void DropShadow::Place() {
    GroundChecker* checker = _groundCheckerForShadows.Get();
    engine::GameObject* shadow = _shadow.Get();
    if (!checker || !shadow || !_transform) return;
    // Only the picture needs it: a headless run that draws nothing casts no ray for it.
    if (!engine::Drawing::enabled()) return;
    // The shadow's own checker looks further down than the car's and is switched off, so it
    // looks only when the shadow asks.
    if (!checker->enabled()) checker->CheckState();
    const engine::RaycastHit& hit = checker->GetRaycastHit();
    const engine::Vector3 toHit = hit.point - _transform->position();
    // A checker that has not yet seen the ground has no hit (no normal): nothing to stand a
    // shadow on.
    const bool seen = engine::Vec3::Dot(hit.normal, hit.normal) > 0.5f;
    if (!seen || engine::Vec3::Dot(toHit, toHit) >= _maxHeightFromGroundSquared) {
        if (shadow->activeSelf()) shadow->SetActive(false);
        return;
    }
    if (!shadow->activeSelf()) shadow->SetActive(true);
    engine::Transform& t = shadow->transform();
    t.SetPosition(hit.point + engine::Vector3(0, _offsetY, 0));
    t.SetRotation(engine::Quat::FromToRotation(_transform->up(), hit.normal) * _transform->rotation());
    // At rest the hit is under a metre away and the cap holds; in the air the shadow shrinks.
    const float scale =
        std::min(_defaultScale / std::max(hit.distance * _distanceFactor, 1e-6f), _defaultScale);
    t.SetLocalScale(engine::Vector3(scale));
}

}  // namespace OrvaneRumblow
