#include "track/RoadMeshTiling.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"
#include "platform/render/Rendering.h"
#include "platform/math/Mathf.h"
#include "track/BastionEffect.h"

namespace OrvaneRumblow::Track {

using engine::Color;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

RoadFrame FrameAt(const CubicBezierCurve& curve, float localDistance, float distance) {
    const CurveSample s = curve.GetSample(curve.TimeAtDistance(localDistance));
    RoadFrame f;
    f.location = s.location;
    f.tangent = s.tangent;
    f.lateral = Vec3::Normalized(Vec3::Cross(Vec3::up, s.tangent));
    if (f.lateral == Vec3::zero) f.lateral = Vec3::right;
    f.distance = distance;
    return f;
}

struct MeshWriter {
    std::vector<Vector3> vertices;
    std::vector<Color> markers, display;
    std::vector<std::uint32_t> triangles;
    // a→b→c→d clockwise seen from the front; every face has its own vertices (flat shading).
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, int marker, const Color& look) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        const Color m = BastionEffect::ReferenceColors()[static_cast<std::size_t>(marker % 12)];
        markers.insert(markers.end(), {m, m, m, m});
        display.insert(display.end(), {look, look, look, look});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

}  // namespace

std::vector<std::vector<RoadFrame>> BuildRoadFrames(const Spline& spline, float rowLength) {
    std::vector<std::vector<RoadFrame>> out;
    const auto& curves = spline.curves();
    out.reserve(curves.size());
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const CubicBezierCurve& curve = curves[k];
        const float start = spline.CurveStartDistance(static_cast<int>(k));
        const int rows = std::max(1, static_cast<int>(std::lround(curve.Length() / std::max(rowLength, 0.1f))));
        std::vector<RoadFrame> frames;
        frames.reserve(static_cast<std::size_t>(rows) + 1);
        for (int i = 0; i <= rows; ++i) {
            if (i == 0 && k > 0) {
                frames.push_back(out.back().back());
                continue;
            }
            const float local = curve.Length() * static_cast<float>(i) / static_cast<float>(rows);
            frames.push_back(FrameAt(curve, local, start + local));
        }
        out.push_back(std::move(frames));
    }
    return out;
}

RoadPieceGeometry BuildRoadPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s,
                                     const RoadPalette& palette) {
    MeshWriter w;
    const float half = s.width * 0.5f;
    const float tile = s.width / static_cast<float>(s.columns);
    const Vector3 up = Vec3::up;
    const std::size_t rowCount = rows.empty() ? 0 : rows.size() - 1;
    w.vertices.reserve(rowCount * static_cast<std::size_t>(s.columns) * 8);
    for (std::size_t r = 0; r < rowCount; ++r) {
        const RoadFrame& f0 = rows[r];
        const RoadFrame& f1 = rows[r + 1];
        auto P = [&](const RoadFrame& f, float x, float y) { return f.location + f.lateral * x + up * y; };
        for (int c = 0; c < s.columns; ++c) {
            // Tiles of one marker are at least three columns or four rows apart, well beyond the
            // reveal's block diameter, so every tile is found as its own block.
            const int m = c + 3 * static_cast<int>(r);
            const float x0 = -half + tile * static_cast<float>(c), x1 = x0 + tile;
            const bool outer = c == 0 || c == s.columns - 1;
            // Top of the tile; its first vertex opens the block.
            w.Quad(P(f0, x0, 0), P(f1, x0, 0), P(f1, x1, 0), P(f0, x1, 0), m, outer ? palette.shoulder : palette.asphalt);
            if (c == 0) w.Quad(P(f0, x0, -s.skirtDepth), P(f1, x0, -s.skirtDepth), P(f1, x0, 0), P(f0, x0, 0), m, palette.side);
            if (c == s.columns - 1)
                w.Quad(P(f0, x1, 0), P(f1, x1, 0), P(f1, x1, -s.skirtDepth), P(f0, x1, -s.skirtDepth), m, palette.side);
            // Kerbs at the drivable edge (where fences and edge rocks stand), striped by row.
            const Color kerb = (r % 2 == 0) ? palette.kerbRed : palette.kerbWhite;
            const float h = s.kerbHeight;
            if (c == 1) {
                const float k0 = x0, k1 = x0 + s.kerbWidth;
                w.Quad(P(f0, k0, h), P(f1, k0, h), P(f1, k1, h), P(f0, k1, h), m, kerb);
                w.Quad(P(f0, k1, h), P(f1, k1, h), P(f1, k1, 0), P(f0, k1, 0), m, kerb);
            }
            if (c == s.columns - 2) {
                const float k0 = x1 - s.kerbWidth, k1 = x1;
                w.Quad(P(f0, k0, h), P(f1, k0, h), P(f1, k1, h), P(f0, k1, h), m, kerb);
                w.Quad(P(f0, k0, 0), P(f1, k0, 0), P(f1, k0, h), P(f0, k0, h), m, kerb);
            }
            // Centre-line dashes on every other row, a hair above the asphalt, half on each tile.
            if (r % 2 == 0 && c == s.columns / 2 - 1)
                w.Quad(P(f0, x1 - 0.15f, 0.02f), P(f1, x1 - 0.15f, 0.02f), P(f1, x1, 0.02f), P(f0, x1, 0.02f), m, palette.line);
            if (r % 2 == 0 && c == s.columns / 2)
                w.Quad(P(f0, x0, 0.02f), P(f1, x0, 0.02f), P(f1, x0 + 0.15f, 0.02f), P(f0, x0 + 0.15f, 0.02f), m, palette.line);
        }
    }
    RoadPieceGeometry out;
    out.mesh = std::make_shared<engine::Mesh>("RoadPiece");
    out.mesh->SetVertices(std::move(w.vertices));
    out.mesh->SetColors(std::move(w.markers));
    out.mesh->SetTriangles(std::move(w.triangles));
    out.mesh->RecalculateNormals();
    out.mesh->RecalculateBounds();
    out.displayColors = std::move(w.display);
    return out;
}

std::shared_ptr<engine::Mesh> BuildColliderPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s) {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    const float half = s.width * 0.5f;
    for (const RoadFrame& f : rows) {
        const Vector3 l = f.location - f.lateral * half, r = f.location + f.lateral * half;
        vertices.insert(vertices.end(), {l, r, l - Vec3::up * s.colliderDepth, r - Vec3::up * s.colliderDepth});
    }
    for (std::uint32_t i = 0; i + 1 < rows.size(); ++i) {
        const std::uint32_t a = i * 4, b = (i + 1) * 4;
        // top: l0 l1 r1 r0
        triangles.insert(triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        // left wall faces outwards (−lateral): lb0 lb1 l1 l0
        triangles.insert(triangles.end(), {a + 2, b + 2, b, a + 2, b, a});
        // right wall: r0 r1 rb1 rb0
        triangles.insert(triangles.end(), {a + 1, b + 1, b + 3, a + 1, b + 3, a + 3});
    }
    auto mesh = std::make_shared<engine::Mesh>("ColliderPiece");
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

void RoadPieceLook::LateUpdate() {
    const BastionEffect* effect = GetComponent<BastionEffect>();
    if (effect && !effect->initialized() && effect->enabled()) return;
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
        if (renderer->mesh && displayColors.size() == static_cast<std::size_t>(renderer->mesh->vertexCount()))
            renderer->mesh->SetColors(displayColors);
        renderer->SetEnabled(true);
    }
    SetEnabled(false);
}

void RoadMeshTiling::Update() {
    if (_spline && _spline->version() != _builtVersion) Rebuild();
}

void RoadMeshTiling::Rebuild() {
    for (auto& piece : _pieces)
        if (engine::GameObject* obj = piece.Get()) engine::Destroy(obj);
    _pieces.clear();
    if (!_spline) return;
    _builtVersion = _spline->version();
    const auto frames = BuildRoadFrames(*_spline, _geometry.rowLength);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        engine::GameObject* piece = engine::GameObject::Create("RoadPiece" + std::to_string(k), &transform());
        piece->transform().SetPosition(Vec3::zero);
        piece->transform().SetRotation(engine::Quat::Identity());
        RoadPieceGeometry geometry = BuildRoadPieceMesh(frames[k], _geometry, _palette);
        piece->AddComponent<engine::MeshRenderer>(geometry.mesh)->SetEnabled(false);
        piece->AddComponent<RoadPieceLook>()->displayColors = std::move(geometry.displayColors);
        auto* effect = piece->AddComponent<BastionEffect>();
        effect->_blockOffsetAtStart = _blockOffsetAtStart;
        effect->_blockAnimationCurve = _blockAnimationCurve;
        effect->_triggerDistanceSquared = _triggerDistanceSquared;
        _pieces.emplace_back(piece);
    }
}

void SplineExtrusion::Update() {
    if (_spline && _spline->version() != _builtVersion) Rebuild();
}

void SplineExtrusion::Rebuild() {
    engine::GameObject* parent = _extrusionParent.Get();
    if (!_spline || !parent) return;
    _builtVersion = _spline->version();
    for (engine::Transform* child : parent->transform().children()) engine::Destroy(&child->gameObject());
    const auto frames = BuildRoadFrames(*_spline, _geometry.rowLength);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        engine::GameObject* piece = engine::GameObject::Create("Extrusion" + std::to_string(k), &parent->transform());
        piece->transform().SetPosition(Vec3::zero);
        piece->transform().SetRotation(engine::Quat::Identity());
        auto mesh = BuildColliderPieceMesh(frames[k], _geometry);
        // Collision only: never drawn.
        piece->AddComponent<engine::MeshRenderer>(mesh)->SetEnabled(false);
        piece->AddComponent<TrackMeshCollider>()->sharedMesh = mesh;
    }
}

}  // namespace OrvaneRumblow::Track
