/*
 * Fades obstacles that stand between the camera and the object it follows, and brings them back
 * once the view is clear. Each LateUpdate clears the blocking marks, casts rays to mark what is in
 * the way now, then moves each entry's opacity a step and drops the finished ones. The list of
 * faded renderers carries the state between frames, with the original material kept beside its
 * see-through copy.
 */
#include "common/CameraOcclusionFade.h"

#include <algorithm>

#include "common/Simple3dCamera.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

// Stays true while a renderer is fading back in, until its entry is dropped.
bool CameraOcclusionFade::IsFaded(const engine::MeshRenderer& renderer) const {
    return std::any_of(_faded.begin(), _faded.end(),
                       [&](const Faded& f) { return f.renderer.Get() == &renderer; });
}

void CameraOcclusionFade::MarkBlocking(engine::MeshRenderer& renderer) {
    // Both rays can hit the same renderer, and a second entry would record the faded copy as the
    // original.
    for (Faded& f : _faded)
        if (f.renderer.Get() == &renderer) {
            f.blocking = true;
            return;
        }
    Faded f;
    f.renderer = &renderer;
    f.original = renderer.sharedMaterial();
    // A copy, because other renderers may share the original and must stay solid.
    f.faded = f.original->Clone();
    f.faded->transparent = true;
    f.blocking = true;
    renderer.SetSharedMaterial(f.faded);
    _faded.push_back(std::move(f));
}

// Puts the originals back at once, without a fade. A renderer that was given another material
// meanwhile keeps it.
void CameraOcclusionFade::RestoreAll() {
    for (Faded& f : _faded)
        if (engine::MeshRenderer* r = f.renderer.Get(); r && r->sharedMaterial() == f.faded)
            r->SetSharedMaterial(f.original);
    _faded.clear();
}

void CameraOcclusionFade::OnDisable() {
    RestoreAll();
}

void CameraOcclusionFade::LateUpdate() {
    auto* follow = GetComponent<Simple3dCamera>();
    engine::GameObject* target = follow ? follow->followTarget.Get() : nullptr;
    // Only the picture changes here; with nothing drawn there is nothing to fade.
    if (!target || !engine::Drawing::enabled() || _fadeLayers == engine::LayerMask::Nothing()) {
        RestoreAll();
        return;
    }
    for (Faded& f : _faded) f.blocking = false;
    const Vector3 eye = transform().position();
    const Vector3 base = target->transform().position();
    for (float height : {_aimLow, _aimHigh}) {
        const Vector3 line = base + Vec3::up * height - eye;
        const float length = Vec3::Magnitude(line);
        // Too short to give a direction; dividing by it could yield nonsense.
        if (length < 1e-3f) continue;
        const Vector3 dir = line / length;
        // Every obstacle along the line, not just the nearest: a ray that starts inside a box or
        // a sphere does not hit it again, so each search goes on from just past the last hit.
        float travelled = 0;
        for (int pass = 0; pass < 8 && travelled < length; ++pass) {
            const auto hit = engine::Physics::Raycast(eye + dir * travelled, dir, length - travelled,
                                                      _fadeLayers, engine::QueryTriggerInteraction::Ignore);
            if (!hit) break;
            for (engine::MeshRenderer* r :
                 hit->collider->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
                if (r->enabled()) MarkBlocking(*r);
            // On a 10-unit line with a wall at 4, the next search starts at 4.05 and covers the
            // remaining 5.95.
            travelled += hit->distance + 0.05f;
        }
    }
    const float dt = engine::Time::deltaTime();
    // With a fade time of 0.5 s, a 0.1 s frame moves the opacity by 0.2; a time of zero or less
    // completes it in one frame.
    const float step = _fadeSeconds > 0 ? dt / _fadeSeconds : 1.0f;
    for (Faded& f : _faded) {
        engine::MeshRenderer* r = f.renderer.Get();
        // Gone, or given another material meanwhile: that one is the renderer's look now.
        if (!r || r->sharedMaterial() != f.faded) {
            // Only marked here, as erasing would upset the loop; the erase_if below removes it.
            f.renderer = nullptr;
            continue;
        }
        f.alpha = f.blocking ? std::max(_fadedAlpha, f.alpha - step) : std::min(1.0f, f.alpha + step);
        // The fade scales the material's own opacity: 0.8 at half fade gives 0.4.
        f.faded->color.a = f.original->color.a * f.alpha;
        if (!f.blocking && f.alpha >= 1.0f) {
            r->SetSharedMaterial(f.original);
            f.renderer = nullptr;
        }
    }
    std::erase_if(_faded, [](const Faded& f) { return !f.renderer; });
}

}  // namespace OrvaneRumblow
