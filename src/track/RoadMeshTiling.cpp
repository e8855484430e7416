#include "track/RoadMeshTiling.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"
#include "platform/math/Mathf.h"
#include "track/BastionEffect.h"

namespace OrvaneRumblow::Track {

using engine::Color;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

RoadLook RoadLookFromBlue(float blue) {
    const int n = static_cast<int>(std::lround(blue * 10.0f));
    return (n >= 1 && n <= 6) ? static_cast<RoadLook>(n) : RoadLook::Asphalt;
}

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
    TrackMesh& mesh;
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color) {
        // a→b→c→d clockwise seen from the front.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), {a, b, c, d});
        mesh.colors.insert(mesh.colors.end(), {color, color, color, color});
        mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

Color Marker(int index, RoadLook look) {
    Color c = BastionEffect::ReferenceColors()[static_cast<std::size_t>(index % 12)];
    c.b = RoadLookToBlue(look);
    return c;
}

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

std::shared_ptr<TrackMesh> BuildRoadPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s) {
    auto mesh = std::make_shared<TrackMesh>("RoadPiece");
    MeshWriter w{*mesh};
    const float half = s.width * 0.5f;
    const float tile = s.width / static_cast<float>(s.columns);
    const Vector3 up = Vec3::up;
    const std::size_t rowCount = rows.empty() ? 0 : rows.size() - 1;
    mesh->vertices.reserve(rowCount * static_cast<std::size_t>(s.columns) * 8);
    for (std::size_t r = 0; r < rowCount; ++r) {
        const RoadFrame& f0 = rows[r];
        const RoadFrame& f1 = rows[r + 1];
        auto P = [&](const RoadFrame& f, float x, float y) { return f.location + f.lateral * x + up * y; };
        for (int c = 0; c < s.columns; ++c) {
            const int marker = c + 3 * static_cast<int>(r);
            const float x0 = -half + tile * static_cast<float>(c), x1 = x0 + tile;
            const bool outer = c == 0 || c == s.columns - 1;
            const RoadLook surface = outer ? RoadLook::Shoulder : RoadLook::Asphalt;
            // Top of the tile; its first vertex opens the block.
            w.Quad(P(f0, x0, 0), P(f1, x0, 0), P(f1, x1, 0), P(f0, x1, 0), Marker(marker, surface));
            if (c == 0) w.Quad(P(f0, x0, -s.skirtDepth), P(f1, x0, -s.skirtDepth), P(f1, x0, 0), P(f0, x0, 0), Marker(marker, RoadLook::Side));
            if (c == s.columns - 1)
                w.Quad(P(f0, x1, 0), P(f1, x1, 0), P(f1, x1, -s.skirtDepth), P(f0, x1, -s.skirtDepth), Marker(marker, RoadLook::Side));
            // Kerbs at the drivable edge (where fences and edge rocks stand), striped by row.
            const RoadLook kerb = (r % 2 == 0) ? RoadLook::KerbRed : RoadLook::KerbWhite;
            const float h = s.kerbHeight;
            if (c == 1) {
                const float k0 = x0, k1 = x0 + s.kerbWidth;
                w.Quad(P(f0, k0, h), P(f1, k0, h), P(f1, k1, h), P(f0, k1, h), Marker(marker, kerb));
                w.Quad(P(f0, k1, h), P(f1, k1, h), P(f1, k1, 0), P(f0, k1, 0), Marker(marker, kerb));
            }
            if (c == s.columns - 2) {
                const float k0 = x1 - s.kerbWidth, k1 = x1;
                w.Quad(P(f0, k0, h), P(f1, k0, h), P(f1, k1, h), P(f0, k1, h), Marker(marker, kerb));
                w.Quad(P(f0, k0, 0), P(f1, k0, 0), P(f1, k0, h), P(f0, k0, h), Marker(marker, kerb));
            }
            // Centre-line dashes on every other row, a hair above the asphalt.
            if (c == s.columns / 2 - 1 && r % 2 == 0) {
                const float l0 = x1 - 0.15f, l1 = x1 + 0.15f;
                if (l1 <= x1 + tile) {
                    const RoadFrame mid0 = f0;
                    w.Quad(P(mid0, l0, 0.02f), P(f1, l0, 0.02f), P(f1, x1, 0.02f), P(mid0, x1, 0.02f), Marker(marker, RoadLook::Line));
                }
            }
            if (c == s.columns / 2 && r % 2 == 0) {
                w.Quad(P(f0, x0, 0.02f), P(f1, x0, 0.02f), P(f1, x0 + 0.15f, 0.02f), P(f0, x0 + 0.15f, 0.02f), Marker(marker, RoadLook::Line));
            }
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<TrackMesh> BuildColliderPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s) {
    auto mesh = std::make_shared<TrackMesh>("ColliderPiece");
    const float half = s.width * 0.5f;
    for (const RoadFrame& f : rows) {
        const Vector3 l = f.location - f.lateral * half, r = f.location + f.lateral * half;
        mesh->vertices.insert(mesh->vertices.end(), {l, r, l - Vec3::up * s.colliderDepth, r - Vec3::up * s.colliderDepth});
    }
    for (std::uint32_t i = 0; i + 1 < rows.size(); ++i) {
        const std::uint32_t a = i * 4, b = (i + 1) * 4;
        // top: l0 l1 r1 r0
        mesh->triangles.insert(mesh->triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        // left wall faces outwards (−lateral): lb0 lb1 l1 l0
        mesh->triangles.insert(mesh->triangles.end(), {a + 2, b + 2, b, a + 2, b, a});
        // right wall: r0 r1 rb1 rb0
        mesh->triangles.insert(mesh->triangles.end(), {a + 1, b + 1, b + 3, a + 1, b + 3, a + 3});
    }
    mesh->RecalculateBounds();
    return mesh;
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
        auto* filter = piece->AddComponent<TrackMeshFilter>();
        filter->sharedMesh = BuildRoadPieceMesh(frames[k], _geometry);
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
        auto* filter = piece->AddComponent<TrackMeshFilter>();
        filter->sharedMesh = BuildColliderPieceMesh(frames[k], _geometry);
        piece->AddComponent<TrackMeshCollider>()->sharedMesh = filter->sharedMesh;
    }
}

}  // namespace OrvaneRumblow::Track
