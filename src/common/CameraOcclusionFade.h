#pragma once
// Keeps the car in sight: whatever stands on the fade layers between the camera and the car its
// Simple3dCamera follows is drawn see-through while it is in the way, and gets its own look back
// once it is clear. Sits on the race camera beside the Simple3dCamera.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/physics/LayerMask.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace OrvaneRumblow {

class CameraOcclusionFade : public engine::Behaviour {
public:
    /// Layers whose solid colliders are faded when they hide the car; none by default.
    engine::LayerMask _fadeLayers = engine::LayerMask::Nothing();
    /// How much of an obstacle still shows while it is in the way (0 gone, 1 opaque).
    float _fadedAlpha = 0.25f;
    /// Seconds a fade in or out takes.
    float _fadeSeconds = 0.15f;
    /// Heights above the car's origin that the sight lines aim at (m).
    float _aimLow = 0.6f, _aimHigh = 1.5f;

    /// Whether the renderer is drawn faded now (or still fading back in).
    [[nodiscard]] bool IsFaded(const engine::MeshRenderer& renderer) const;
    /// Renderers drawn faded now (or still fading back in).
    [[nodiscard]] int fadedCount() const { return static_cast<int>(_faded.size()); }

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Faded {
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Material> original, faded;
        float alpha = 1;
        bool blocking = false;
    };
    void MarkBlocking(engine::MeshRenderer& renderer);
    void RestoreAll();
    std::vector<Faded> _faded;
};

}  // namespace OrvaneRumblow
