#pragma once
// What a scene is drawn with: renderers on objects, the camera, the sun and the fog.
// Components only hold state; the presentation system draws them after the frame's last hook.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/math/Types.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

/// The drawable area in screen points (origin top-left) and the pixels per point.
class Screen {
public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    [[nodiscard]] static float dpiScale();
    /// Set by the presentation system (window size, or the headless configuration).
    static void SetSize(int width, int height, float dpiScale = 1.0f);
};

/// Whether frames are drawn at all. A headless run that skips drawing (whole-run autoplay)
/// turns it off; work that only changes how things look may wait until it is on again.
class Drawing {
public:
    [[nodiscard]] static bool enabled();
    static void SetEnabled(bool value);
};

/// Draws a mesh with a material at its object's transform.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);

    std::shared_ptr<Mesh> mesh;

    /// The renderer's own material: the shared one is copied on first use, so changes made
    /// here (a hit flash) affect this renderer only.
    [[nodiscard]] Material& material();
    [[nodiscard]] const std::shared_ptr<Material>& sharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> m);

    /// World-space box of the mesh (rotation enlarges it), for culling.
    [[nodiscard]] Bounds worldBounds() const;
    /// The mesh actually drawn (a skinned renderer draws its blended copy).
    [[nodiscard]] virtual const Mesh* drawnMesh() { return mesh.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> _material = Material::Default();
    bool _ownsMaterial = false;
};

/// A renderer whose mesh has blend shapes; weights are 0..100 per shape and blended on the CPU.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    using MeshRenderer::MeshRenderer;

    [[nodiscard]] const std::shared_ptr<Mesh>& sharedMesh() const { return mesh; }
    void SetBlendShapeWeight(int index, float weight);
    [[nodiscard]] float GetBlendShapeWeight(int index) const;
    /// The blended mesh as it is drawn now.
    [[nodiscard]] const Mesh* drawnMesh() override;

private:
    std::vector<float> _weights;
    std::shared_ptr<Mesh> _blended;
    const Mesh* _blendedFrom = nullptr;
    std::uint64_t _blendedVersion = 0;
    bool _dirty = true;
};

/// Perspective camera. The highest `depth` enabled camera draws the frame.
class Camera : public Component {
public:
    float fieldOfView = 60;  ///< vertical, degrees
    /// The horizontal field of view is kept at least this wide (degrees; 0 for no floor): on a
    /// narrow, portrait screen the vertical one opens up instead, so the sides stay in view.
    float minHorizontalFieldOfView = 0;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.49f, 0.70f, 0.88f, 1};
    int depth = 0;

    /// The camera that draws the frame, or nullptr.
    [[nodiscard]] static Camera* main();

    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
    /// The vertical field of view drawn on a screen of `aspect` (width / height), degrees.
    [[nodiscard]] float VerticalFieldOfView(float aspect) const;
    /// Left-handed camera space (+z ahead) to OpenGL clip space.
    [[nodiscard]] Matrix4x4 projectionMatrix(float aspect) const;
    /// x, y in screen points (origin top-left), z the distance ahead of the camera (negative
    /// behind it).
    [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The same, for the camera as this frame draws it (between its last two physics steps,
    /// see Interpolation.h): what screen-space overlays that track a moving thing use.
    [[nodiscard]] Vector3 DrawnWorldToScreenPoint(const Vector3& world) const;
    /// Ray from the camera through a screen point: origin and unit direction.
    [[nodiscard]] std::pair<Vector3, Vector3> ScreenPointToRay(Vector2 screenPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] Vector3 ToScreen(const Matrix4x4& worldToCamera, const Vector3& world) const;
};

/// The one directional light: shines along its transform's forward().
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1.0f;

    [[nodiscard]] static Light* sun();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Scene-wide lighting and fog (static state; reset between tests).
struct RenderSettings {
    static inline Color ambientLight{0.42f, 0.45f, 0.52f, 1};
    static inline bool fog = false;
    static inline Color fogColor{0.70f, 0.80f, 0.90f, 1};
    static inline float fogStartDistance = 60;  ///< linear fog, metres from the camera
    static inline float fogEndDistance = 250;
    static void Reset();
};

}  // namespace engine
