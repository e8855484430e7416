/*
 * Render gathers the camera, sun and fog into one set of frame uniforms, then walks the registered
 * mesh renderers once, culling them and filing the rest into _batches. The device gets opaque
 * batches first, then transparent ones, then particles and trails, between a BeginScene and an
 * EndScene that are paired on both ways out. _batches outlives the call so its vectors keep their
 * capacity from frame to frame. The null device at the end draws nothing but still counts calls.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Interpolation.h"
#include "platform/Time.h"
#include "platform/render/Effects.h"
#include "platform/render/Registry.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Rendering.h"

namespace engine {

namespace {

struct Frustum {
    std::array<Vector4, 6> planes;
    explicit Frustum(const Matrix4x4& m) {
        const glm::mat4 t = glm::transpose(m);  // rows of m
        // Clip space keeps a point when -w <= x, y, z <= w, so each plane is the w row plus or
        // minus another row, with its normal pointing inward. This relies on depth running from -1
        // to 1, as projectionMatrix produces it.
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (auto& p : planes) p /= glm::length(Vector3(p));
    }
    [[nodiscard]] bool Visible(const Bounds& b) const {
        for (const auto& p : planes) {
            const Vector3 n(p);
            // r is how far the box reaches along the normal. With n = (1,0,0), p.w = 5 and
            // extents.x = 2, a box centred at x = -6 gives 1 and stays, while one at x = -8 gives
            // -1 and is culled. A box near a frustum corner can pass although it is outside.
            const float r = glm::dot(b.extents, glm::abs(n));
            if (glm::dot(n, b.center) + p.w + r < 0) return false;
        }
        return true;
    }
};

}  // namespace

RenderStats Renderer::Render(RenderDevice& device, int width, int height) {
    RenderStats stats;
    // The device's counter runs on across frames, so this frame's calls are the difference from
    // here.
    const int before = device.drawCalls();
    Camera* cam = Camera::main();
    FrameUniforms u;
    Color clear = Color::Black();
    const float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
    Quaternion camRotation{1, 0, 0, 0};
    if (cam) {
        // The camera is drawn where it stands between its last two steps, as the car it follows is.
        u.cameraPosition = Interpolation::DrawnPosition(cam->transform());
        camRotation = Interpolation::DrawnRotation(cam->transform());
        u.view = glm::inverse(glm::translate(Matrix4x4(1), u.cameraPosition) * glm::mat4_cast(camRotation));
        u.projection = cam->projectionMatrix(aspect);
        clear = cam->backgroundColor;
    }
    if (Light* sun = Light::sun()) {
        u.lightDirection = sun->transform().forward();
        u.lightColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};
    } else {
        u.lightColor = Color::Black();
    }
    u.ambient = RenderSettings::ambientLight;
    u.fog = RenderSettings::fog;
    u.fogColor = RenderSettings::fogColor;
    u.fogStart = RenderSettings::fogStartDistance;
    u.fogEnd = RenderSettings::fogEndDistance;
    u.time = Time::time();
    // Clearing to the fog colour lets distant, fully fogged surfaces merge into the background.
    if (cam && RenderSettings::fog) clear = RenderSettings::fogColor;

    device.BeginScene(width, height, clear, u);
    if (!cam) {
        device.EndScene(nullptr);
        stats.drawCalls = device.drawCalls() - before;
        return stats;
    }

    // Projection times view takes world points straight to clip space, so the planes are in world
    // space and can be tested against worldBounds directly.
    const Frustum frustum(u.projection * u.view);
    for (auto& b : _batches) b.models.clear();
    // Maps mesh, then material, to a slot in _batches. Slots are indices because push_back may
    // move the batches.
    std::unordered_map<const void*, std::unordered_map<const void*, std::size_t>> index;
    std::size_t used = 0;
    for (MeshRenderer* r : Registry<MeshRenderer>::All()) {
        // Asked for before culling, so a skinned renderer refreshes its blend even when it turns
        // out to be off screen.
        const Mesh* mesh = r->drawnMesh();
        if (!mesh || mesh->triangleCount() == 0) continue;
        if (!frustum.Visible(r->worldBounds())) {
            ++stats.culled;
            continue;
        }
        const Material* mat = r->sharedMaterial().get();
        auto [it, inserted] = index[mesh].try_emplace(mat, used);
        if (inserted) {
            if (used == _batches.size()) _batches.push_back({});
            _batches[used].mesh = mesh;
            _batches[used].material = mat;
            ++used;
        }
        _batches[it->second].models.push_back(Interpolation::DrawnLocalToWorld(r->transform()));
    }
    // Opaque first, grouped by material so state changes stay few; transparent ones last.
    std::vector<Batch*> order;
    // Pointers are taken only now that _batches has stopped growing. Slots past used are left over
    // from fuller frames and are skipped.
    for (std::size_t i = 0; i < used; ++i) order.push_back(&_batches[i]);
    std::stable_sort(order.begin(), order.end(), [](const Batch* a, const Batch* b) {
        const bool ta = a->material->IsTransparent(), tb = b->material->IsTransparent();
        if (ta != tb) return tb;
        return a->material < b->material;
    });
    for (Batch* b : order) {
        device.DrawInstanced(*b->mesh, *b->material, b->models.data(), b->models.size());
        ++stats.batches;
        stats.instances += static_cast<int>(b->models.size());
        // Widened before multiplying: 50,000 triangles times 50,000 instances would overflow an
        // int.
        stats.triangles += static_cast<std::int64_t>(b->mesh->triangleCount()) * static_cast<std::int64_t>(b->models.size());
    }

    const Matrix4x4 identity(1.0f);
    // Columns 0 and 1 are the camera's right and up axes in world space.
    const glm::mat3 camRot = glm::mat3_cast(camRotation);
    for (ParticleSystem* ps : Registry<ParticleSystem>::All()) {
        if (ps->particleCount() == 0) continue;
        const Mesh& m = ps->BuildMesh(camRot[0], camRot[1]);
        const Material& mat = ps->material ? *ps->material : *Materials::Particles();
        device.DrawInstanced(m, mat, &identity, 1);
        ++stats.batches;
        stats.triangles += m.triangleCount();
    }
    for (TrailRenderer* tr : Registry<TrailRenderer>::All()) {
        if (tr->positionCount() < 2) continue;
        const Mesh& m = tr->BuildMesh(u.cameraPosition);
        const Material& mat = tr->material ? *tr->material : *Materials::Trails();
        device.DrawInstanced(m, mat, &identity, 1);
        ++stats.batches;
        stats.triangles += m.triangleCount();
    }

    // cam cannot be null here, because the scene without a camera has already returned.
    const FullScreenPass* pass = cam->GetComponent<FullScreenPass>();
    const Material* passMaterial = pass && pass->enabled() && pass->material ? pass->material.get() : nullptr;
    device.EndScene(passMaterial);
    stats.drawCalls = device.drawCalls() - before;
    return stats;
}

// ---- the null device

namespace {
class NullDevice final : public RenderDevice {
public:
    bool drawsPixels() const override { return false; }
    void BeginScene(int, int, const Color&, const FrameUniforms&) override {}
    // One instanced call counts once whatever its count, so three batches and a full-screen pass
    // add up to 4.
    void DrawInstanced(const Mesh&, const Material&, const Matrix4x4*, std::size_t count) override {
        if (count > 0) ++_drawCalls;
    }
    void EndScene(const Material* pass) override {
        if (pass) ++_drawCalls;
    }
    void BeginOverlay() override {}
    void Present(int, int) override {}
    bool ReadFrame(std::vector<std::uint8_t>&, int&, int&) override { return false; }
};
}  // namespace

std::unique_ptr<RenderDevice> CreateNullDevice() { return std::make_unique<NullDevice>(); }

}  // namespace engine
