/*
 * Holds the screen size, the drawing flag and the scene-wide settings as static state, and
 * implements the components a frame is drawn from. Renderers, cameras and lights enter a Registry
 * when enabled and leave it when disabled, and Camera::main and Light::sun choose from those
 * lists. Projection, world-to-screen and screen-to-ray all go through VerticalFieldOfView, so what
 * is picked agrees with what is projected.
 */
#include "platform/render/Rendering.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Interpolation.h"
#include "platform/StaticState.h"
#include "platform/render/Registry.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 960, height = 540;
    float dpi = 1;
};
ScreenState g_screen;
bool g_drawing = true;
// Restores the settings and the drawing flag; the screen size stays as last set.
StaticReset g_resetSettings{[] {
    RenderSettings::Reset();
    g_drawing = true;
}};
}  // namespace

int Screen::width() { return g_screen.width; }
int Screen::height() { return g_screen.height; }
float Screen::dpiScale() { return g_screen.dpi; }
// Sizes of at least 1 keep the aspect divisions below away from zero: SetSize(0, 720, 0) stores 1
// × 720 at scale 1.
void Screen::SetSize(int w, int h, float dpi) { g_screen = {std::max(1, w), std::max(1, h), dpi > 0 ? dpi : 1.0f}; }

bool Drawing::enabled() { return g_drawing; }
void Drawing::SetEnabled(bool value) { g_drawing = value; }

// These values repeat the initialisers in the header, so change both together.
void RenderSettings::Reset() {
    ambientLight = {0.42f, 0.45f, 0.52f, 1};
    fog = false;
    fogColor = {0.70f, 0.80f, 0.90f, 1};
    fogStartDistance = 60;
    fogEndDistance = 250;
}

// ---- MeshRenderer

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
    : mesh(std::move(m)), _material(mat ? std::move(mat) : Material::Default()) {}

Material& MeshRenderer::material() {
    // The clone happens once. It also gives this renderer a material pointer of its own, so it no
    // longer shares an instanced batch with its former siblings.
    if (!_ownsMaterial) {
        _material = _material->Clone();
        _ownsMaterial = true;
    }
    return *_material;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    _material = m ? std::move(m) : Material::Default();
    // Without this, the next material() call would hand out the new shared material itself, and a
    // change would show on every renderer using it.
    _ownsMaterial = false;
}

Bounds MeshRenderer::worldBounds() const {
    Bounds out;
    if (!mesh) {
        out.center = transform().position();
        return out;
    }
    const Bounds& b = mesh->bounds();
    const Matrix4x4 m = transform().localToWorldMatrix();
    out.center = Vector3(m * Vector4(b.center, 1));
    // The 3×3 part drops the translation. Half sizes (2,1,1) turned 90° about y come out as
    // (1,1,2).
    const glm::mat3 a(m);
    // Extents of a transformed box: sum of the absolute axis contributions.
    out.extents = glm::abs(a[0]) * b.extents.x + glm::abs(a[1]) * b.extents.y + glm::abs(a[2]) * b.extents.z;
    return out;
}

void MeshRenderer::OnEnable() { Registry<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { Registry<MeshRenderer>::Remove(this); }

// ---- SkinnedMeshRenderer

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0) return;
    // Setting index 3 on an empty list makes four weights, the first three 0.
    if (_weights.size() <= static_cast<std::size_t>(index)) _weights.resize(static_cast<std::size_t>(index) + 1, 0.0f);
    if (_weights[static_cast<std::size_t>(index)] != weight) _dirty = true;
    _weights[static_cast<std::size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < _weights.size() ? _weights[static_cast<std::size_t>(index)] : 0.0f;
}

const Mesh* SkinnedMeshRenderer::drawnMesh() {
    if (!mesh) return nullptr;
    bool any = false;
    for (float w : _weights) any = any || w != 0;
    // With no weight in use the shared mesh itself is returned, which lets such renderers batch
    // together.
    if (!any || mesh->blendShapeCount() == 0) return mesh.get();
    // The cached blend holds only while the weights, the source mesh and its version are all
    // unchanged.
    if (!_dirty && _blended && _blendedFrom == mesh.get() && _blendedVersion == mesh->version()) return _blended.get();

    if (!_blended || _blendedFrom != mesh.get()) _blended = mesh->Clone();
    // Starts from the source mesh each time, so weights are absolute and do not pile up on the
    // previous blend.
    std::vector<Vector3> v = mesh->vertices();
    std::vector<Vector3> n = mesh->normals();
    bool normalsFromDeltas = true;
    for (int s = 0; s < mesh->blendShapeCount(); ++s) {
        // A weight of 50 gives 0.5, so a delta of 0.2 moves the vertex by 0.1.
        const float w = GetBlendShapeWeight(s) / 100.0f;
        if (w == 0) continue;
        const BlendShape& shape = mesh->GetBlendShape(s);
        for (std::size_t i = 0; i < v.size() && i < shape.deltaVertices.size(); ++i) v[i] += shape.deltaVertices[i] * w;
        // One active shape without normal deltas makes the summed normals incomplete, so they are
        // recalculated for the whole mesh.
        if (shape.deltaNormals.empty()) normalsFromDeltas = false;
        else
            for (std::size_t i = 0; i < n.size() && i < shape.deltaNormals.size(); ++i) n[i] += shape.deltaNormals[i] * w;
    }
    _blended->SetVertices(std::move(v));
    if (normalsFromDeltas) _blended->SetNormals(std::move(n));
    else _blended->RecalculateNormals();
    _blendedFrom = mesh.get();
    _blendedVersion = mesh->version();
    _dirty = false;
    return _blended.get();
}

// ---- Camera

Camera* Camera::main() {
    Camera* best = nullptr;
    // On equal depth the camera earlier in the registry wins.
    for (Camera* c : Registry<Camera>::All())
        if (!best || c->depth > best->depth) best = c;
    return best;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Rigid inverse without scale: the camera's pose only.
    const Matrix4x4 pose = glm::translate(Matrix4x4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

float Camera::VerticalFieldOfView(float aspect) const {
    if (minHorizontalFieldOfView <= 0 || !(aspect > 0)) return fieldOfView;
    // For a 60° minimum at aspect 0.5, tan 30° / 0.5 = 1.155, which needs about 98° vertically. At
    // 16:9 only about 36° is needed, so a fieldOfView of 60 stands.
    const float needed =
        glm::degrees(2 * std::atan(std::tan(glm::radians(minHorizontalFieldOfView) * 0.5f) / aspect));
    // Past about 150° a perspective view is more distortion than picture.
    return std::clamp(needed, fieldOfView, std::max(fieldOfView, 150.0f));
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView(aspect)), aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ToScreen(worldToCameraMatrix(), world); }

Vector3 Camera::DrawnWorldToScreenPoint(const Vector3& world) const {
    // The same pose Render builds its view from, so overlays line up with the picture.
    const Matrix4x4 pose = glm::translate(Matrix4x4(1), Interpolation::DrawnPosition(transform())) *
                           glm::mat4_cast(Interpolation::DrawnRotation(transform()));
    return ToScreen(glm::inverse(pose), world);
}

Vector3 Camera::ToScreen(const Matrix4x4& worldToCamera, const Vector3& world) const {
    const Vector4 view = worldToCamera * Vector4(world, 1);
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    const Vector4 clip = projectionMatrix(aspect) * view;
    // Keeps the division finite for a point level with the camera. Points behind have a negative w
    // and come out mirrored, so check z before using x and y.
    const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    const float x = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(Screen::width());
    const float y = (1.0f - (clip.y / w * 0.5f + 0.5f)) * static_cast<float>(Screen::height());
    return {x, y, view.z};
}

std::pair<Vector3, Vector3> Camera::ScreenPointToRay(Vector2 p) const {
    // Undoes ToScreen at depth 1. On 960 × 540 with a 60° view, the point (960, 270) becomes ndc
    // (1, 0) and the local direction (1.026, 0, 1). The pose is the transform's own, matching
    // WorldToScreenPoint rather than the drawn variant.
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    const float ndcX = p.x / static_cast<float>(Screen::width()) * 2 - 1;
    const float ndcY = 1 - p.y / static_cast<float>(Screen::height()) * 2;
    const float tanHalf = std::tan(glm::radians(VerticalFieldOfView(aspect)) * 0.5f);
    const Vector3 local(ndcX * tanHalf * aspect, ndcY * tanHalf, 1);
    const Vector3 dir = glm::normalize(transform().rotation() * local);
    return {transform().position(), dir};
}

void Camera::OnEnable() { Registry<Camera>::Add(this); }
void Camera::OnDisable() { Registry<Camera>::Remove(this); }

// ---- Light

Light* Light::sun() {
    // The first light in the registry is the sun; the others are ignored.
    const auto& all = Registry<Light>::All();
    return all.empty() ? nullptr : all.front();
}
void Light::OnEnable() { Registry<Light>::Add(this); }
void Light::OnDisable() { Registry<Light>::Remove(this); }

}  // namespace engine
