#include "track/RoadMeshTiling.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"
#include "platform/physics/Collider.h"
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

namespace {
// Length of the road's longer edge along one curve: on a bend the outer edge is longer than the
// centre line, and its tiles must stay short enough to be one reveal block each.
float LongerEdgeLength(const CubicBezierCurve& curve, float halfWidth) {
    constexpr int kSteps = 64;
    float left = 0, right = 0;
    RoadFrame prev = FrameAt(curve, 0, 0);
    for (int i = 1; i <= kSteps; ++i) {
        const RoadFrame f = FrameAt(curve, curve.Length() * static_cast<float>(i) / kSteps, 0);
        left += Vec3::Distance(prev.location - prev.lateral * halfWidth, f.location - f.lateral * halfWidth);
        right += Vec3::Distance(prev.location + prev.lateral * halfWidth, f.location + f.lateral * halfWidth);
        prev = f;
    }
    return std::max(left, right);
}
}  // namespace

std::vector<std::vector<RoadFrame>> BuildRoadFrames(const Spline& spline, float rowLength, float halfWidth) {
    std::vector<std::vector<RoadFrame>> out;
    const auto& curves = spline.curves();
    out.reserve(curves.size());
    rowLength = std::max(rowLength, 0.1f);
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const CubicBezierCurve& curve = curves[k];
        const float start = spline.CurveStartDistance(static_cast<int>(k));
        const float longest = std::max(curve.Length(), LongerEdgeLength(curve, halfWidth));
        int rows = std::max(1, static_cast<int>(std::ceil(longest / rowLength - 0.01f)));
        std::vector<RoadFrame> frames;
        // Rows are even along the centre line; where the bend is tightest an edge row runs
        // longer than the average, so add rows until none is too long.
        for (int attempt = 0; attempt < 4; ++attempt) {
            frames.clear();
            frames.reserve(static_cast<std::size_t>(rows) + 1);
            float longestRow = 0;
            for (int i = 0; i <= rows; ++i) {
                if (i == 0 && k > 0) {
                    frames.push_back(out.back().back());
                } else {
                    const float local = curve.Length() * static_cast<float>(i) / static_cast<float>(rows);
                    frames.push_back(FrameAt(curve, local, start + local));
                }
                if (i > 0) {
                    const RoadFrame& a = frames[static_cast<std::size_t>(i) - 1];
                    const RoadFrame& b = frames[static_cast<std::size_t>(i)];
                    longestRow = std::max({longestRow, Vec3::Distance(a.location, b.location),
                                           Vec3::Distance(a.location - a.lateral * halfWidth, b.location - b.lateral * halfWidth),
                                           Vec3::Distance(a.location + a.lateral * halfWidth, b.location + b.lateral * halfWidth)});
                }
            }
            if (longestRow <= rowLength * 1.1f) break;
            rows = static_cast<int>(std::ceil(static_cast<float>(rows) * longestRow / rowLength));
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
    const int rowCount = rows.empty() ? 0 : static_cast<int>(rows.size()) - 1;
    w.vertices.reserve(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(s.columns) * 8);
    auto P = [&](int row, float x, float y) {
        const RoadFrame& f = rows[static_cast<std::size_t>(row)];
        return f.location + f.lateral * x + up * y;
    };
    // Tiles are laid column by column. On the inside of a tight bend the rows crowd together, so
    // there a tile spans several rows until it is long enough; the k-th tile of column c takes
    // marker c + 3k, which keeps tiles of one marker three columns or three tiles apart — beyond
    // the reveal's block diameter — so every tile is found as exactly one block.
    constexpr float kMinTileLength = 1.15f, kMaxTileLength = 2.4f;
    for (int c = 0; c < s.columns; ++c) {
        const float x0 = -half + tile * static_cast<float>(c), x1 = x0 + tile;
        const bool outer = c == 0 || c == s.columns - 1;
        int k = 0;
        for (int r0 = 0; r0 < rowCount; ++k) {
            int r1 = r0 + 1;
            auto edges = [&](int a, int b, float& shorter, float& longer) {
                const float e0 = Vec3::Distance(P(a, x0, 0), P(b, x0, 0)), e1 = Vec3::Distance(P(a, x1, 0), P(b, x1, 0));
                shorter = std::min(e0, e1);
                longer = std::max(e0, e1);
            };
            for (;;) {
                float shorter = 0, longer = 0, nextShorter = 0, nextLonger = 0;
                edges(r0, r1, shorter, longer);
                if (shorter >= kMinTileLength || r1 >= rowCount) break;
                edges(r0, r1 + 1, nextShorter, nextLonger);
                if (nextLonger > kMaxTileLength) break;
                ++r1;
            }
            const int m = c + 3 * k;
            for (int r = r0; r < r1; ++r) {
                const int n = r + 1;
                // The tile's first vertex opens its block, so it sits on the outer edge of the
                // shoulder tiles: from there the skirt below and the far corner are both in reach.
                if (c == s.columns - 1)
                    w.Quad(P(r, x1, 0), P(n, x1, 0), P(n, x1, -s.skirtDepth), P(r, x1, -s.skirtDepth), m, palette.side);
                w.Quad(P(r, x0, 0), P(n, x0, 0), P(n, x1, 0), P(r, x1, 0), m, outer ? palette.shoulder : palette.asphalt);
                if (c == 0) w.Quad(P(r, x0, -s.skirtDepth), P(n, x0, -s.skirtDepth), P(n, x0, 0), P(r, x0, 0), m, palette.side);
                // Kerbs at the drivable edge (where fences and edge rocks stand), striped by row.
                const Color kerb = (r % 2 == 0) ? palette.kerbRed : palette.kerbWhite;
                const float h = s.kerbHeight;
                if (c == 1) {
                    const float k0 = x0, k1 = x0 + s.kerbWidth;
                    w.Quad(P(r, k0, h), P(n, k0, h), P(n, k1, h), P(r, k1, h), m, kerb);
                    w.Quad(P(r, k1, h), P(n, k1, h), P(n, k1, 0), P(r, k1, 0), m, kerb);
                }
                if (c == s.columns - 2) {
                    const float k0 = x1 - s.kerbWidth, k1 = x1;
                    w.Quad(P(r, k0, h), P(n, k0, h), P(n, k1, h), P(r, k1, h), m, kerb);
                    w.Quad(P(r, k0, 0), P(n, k0, 0), P(n, k0, h), P(r, k0, h), m, kerb);
                }
                // Centre-line dashes on every other row, a hair above the asphalt, half on each side.
                if (r % 2 == 0 && c == s.columns / 2 - 1)
                    w.Quad(P(r, x1 - 0.15f, 0.02f), P(n, x1 - 0.15f, 0.02f), P(n, x1, 0.02f), P(r, x1, 0.02f), m, palette.line);
                if (r % 2 == 0 && c == s.columns / 2)
                    w.Quad(P(r, x0, 0.02f), P(n, x0, 0.02f), P(n, x0 + 0.15f, 0.02f), P(r, x0 + 0.15f, 0.02f), m, palette.line);
            }
            r0 = r1;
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

std::shared_ptr<engine::Mesh> BuildShelfPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s,
                                                  const RoadPalette& palette) {
    std::vector<Vector3> vertices;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;
    const float w = s.shelfHalfWidth, out = s.shelfHalfWidth + s.shelfSlopeWidth;
    const Vector3 top = -Vec3::up * s.shelfDrop, foot = -Vec3::up * (s.shelfDrop + s.shelfSlopeDepth);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const RoadFrame& f = rows[r];
        // A hint of banding along the road keeps the sand from reading as one flat sheet.
        const float shade = (r / 3) % 2 == 0 ? 1.0f : 0.96f;
        const Color ridge{palette.ridge.r * shade, palette.ridge.g * shade, palette.ridge.b * shade, 1};
        vertices.insert(vertices.end(), {f.location - f.lateral * out + foot, f.location - f.lateral * w + top,
                                         f.location + f.lateral * w + top, f.location + f.lateral * out + foot});
        colors.insert(colors.end(), {palette.ridgeFlank, ridge, ridge, palette.ridgeFlank});
    }
    for (std::uint32_t i = 0; i + 1 < rows.size(); ++i) {
        const std::uint32_t a = i * 4, b = (i + 1) * 4;
        for (std::uint32_t j = 0; j < 3; ++j)
            triangles.insert(triangles.end(), {a + j, b + j, b + j + 1, a + j, b + j + 1, a + j + 1});
    }
    auto mesh = std::make_shared<engine::Mesh>("Ridge");
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<engine::Mesh> BuildColliderPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s) {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    const float half = s.width * 0.5f;
    const auto columns = static_cast<std::uint32_t>(std::max(1, s.colliderColumns));
    const std::uint32_t stride = ColliderVerticesPerRow(s);
    // Per row: the top edge from left to right in `columns` steps, then the left and right
    // bottom corners of the side walls.
    for (const RoadFrame& f : rows) {
        const Vector3 l = f.location - f.lateral * half, r = f.location + f.lateral * half;
        for (std::uint32_t k = 0; k <= columns; ++k)
            vertices.push_back(k == 0 ? l : k == columns ? r : Vec3::Lerp(l, r, static_cast<float>(k) / static_cast<float>(columns)));
        vertices.insert(vertices.end(), {l - Vec3::up * s.colliderDepth, r - Vec3::up * s.colliderDepth});
    }
    for (std::uint32_t i = 0; i + 1 < rows.size(); ++i) {
        const std::uint32_t a = i * stride, b = (i + 1) * stride;
        // top, a strip of quads across: t0 t1 (this row) and the same two of the next row
        for (std::uint32_t k = 0; k < columns; ++k) triangles.insert(triangles.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
        const std::uint32_t lb = columns + 1, rb = columns + 2;
        // left wall faces outwards (−lateral): lb0 lb1 l1 l0
        triangles.insert(triangles.end(), {a + lb, b + lb, b, a + lb, b, a});
        // right wall: r0 r1 rb1 rb0
        triangles.insert(triangles.end(), {a + columns, b + columns, b + rb, a + columns, b + rb, a + rb});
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

namespace {
/// Pieces whose meshes are made in one frame between the world's.
constexpr std::size_t kPiecesPerSlice = 8;
}  // namespace

void RoadMeshTiling::PrepareAhead() {
    if (!_spline) return;
    auto prepared = std::make_shared<Prepared>();
    prepared->version = _spline->version();
    _prepared = prepared;
    engine::Ref<RoadMeshTiling> self(this);
    engine::World::Current().RunBetweenFrames(*this, [self, prepared, framesDone = false]() mutable {
        // Left off once a Rebuild has gone ahead without it, or the spline has moved on.
        if (!self || self->_prepared != prepared || !self->_spline || self->_spline->version() != prepared->version)
            return true;
        if (!framesDone) {
            prepared->frames = BuildRoadFrames(*self->_spline, self->_geometry.rowLength, self->_geometry.width * 0.5f);
            prepared->roads.resize(prepared->frames.size());
            prepared->shelves.resize(prepared->frames.size());
            framesDone = true;
            return prepared->frames.empty();
        }
        const std::size_t end = std::min(prepared->built + kPiecesPerSlice, prepared->frames.size());
        for (std::size_t k = prepared->built; k < end; ++k) {
            prepared->roads[k] = BuildRoadPieceMesh(prepared->frames[k], self->_geometry, self->_palette);
            prepared->shelves[k] = BuildShelfPieceMesh(prepared->frames[k], self->_geometry, self->_palette);
        }
        prepared->built = end;
        return end == prepared->frames.size();
    });
}

void RoadMeshTiling::Rebuild() {
    for (auto* list : {&_pieces, &_shelves}) {
        for (auto& piece : *list)
            if (engine::GameObject* obj = piece.Get()) engine::Destroy(obj);
        list->clear();
    }
    std::shared_ptr<Prepared> prepared = std::move(_prepared);
    if (!_spline) return;
    _builtVersion = _spline->version();
    const bool ready = prepared && prepared->version == _builtVersion && prepared->built == prepared->frames.size() &&
                       !prepared->frames.empty();
    const auto frames = ready ? std::move(prepared->frames)
                              : BuildRoadFrames(*_spline, _geometry.rowLength, _geometry.width * 0.5f);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        engine::GameObject* piece = engine::GameObject::Create("RoadPiece" + std::to_string(k), &transform());
        piece->transform().SetPosition(Vec3::zero);
        piece->transform().SetRotation(engine::Quat::Identity());
        RoadPieceGeometry geometry =
            ready ? std::move(prepared->roads[k]) : BuildRoadPieceMesh(frames[k], _geometry, _palette);
        piece->AddComponent<engine::MeshRenderer>(geometry.mesh)->SetEnabled(false);
        piece->AddComponent<RoadPieceLook>()->displayColors = std::move(geometry.displayColors);
        auto* effect = piece->AddComponent<BastionEffect>();
        effect->settings = reveal;
        _pieces.emplace_back(piece);
        engine::GameObject* shelf = engine::GameObject::Create("Ridge" + std::to_string(k), &transform());
        shelf->transform().SetPosition(Vec3::zero);
        shelf->transform().SetRotation(engine::Quat::Identity());
        shelf->AddComponent<engine::MeshRenderer>(ready ? std::move(prepared->shelves[k])
                                                        : BuildShelfPieceMesh(frames[k], _geometry, _palette));
        _shelves.emplace_back(shelf);
    }
}

void SplineExtrusion::Update() {
    if (_spline && _spline->version() != _builtVersion) Rebuild();
}

void SplineExtrusion::PrepareAhead() {
    if (!_spline || !_extrusionParent) return;
    auto prepared = std::make_shared<Prepared>();
    prepared->version = _spline->version();
    _prepared = prepared;
    engine::Ref<SplineExtrusion> self(this);
    engine::World::Current().RunBetweenFrames(*this, [self, prepared] {
        if (!self || self->_prepared != prepared || !self->_spline || self->_spline->version() != prepared->version)
            return true;
        if (!prepared->framesDone) {
            prepared->frames = BuildRoadFrames(*self->_spline, self->_geometry.rowLength, self->_geometry.width * 0.5f);
            prepared->meshes.resize(prepared->frames.size());
            prepared->framesDone = true;
            return prepared->frames.empty();
        }
        // The collision pieces are plain strips, several times cheaper than the road's.
        const std::size_t end = std::min(prepared->built + 4 * kPiecesPerSlice, prepared->frames.size());
        for (std::size_t k = prepared->built; k < end; ++k)
            prepared->meshes[k] = BuildColliderPieceMesh(prepared->frames[k], self->_geometry);
        prepared->built = end;
        return end == prepared->frames.size();
    });
}

void SplineExtrusion::Rebuild() {
    engine::GameObject* parent = _extrusionParent.Get();
    std::shared_ptr<Prepared> prepared = std::move(_prepared);
    if (!_spline || !parent) return;
    _builtVersion = _spline->version();
    for (engine::Transform* child : parent->transform().children()) engine::Destroy(&child->gameObject());
    const bool ready = prepared && prepared->version == _builtVersion && prepared->framesDone &&
                       prepared->built == prepared->frames.size();
    const auto frames = ready ? std::move(prepared->frames)
                              : BuildRoadFrames(*_spline, _geometry.rowLength, _geometry.width * 0.5f);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        engine::GameObject* piece = engine::GameObject::Create("Extrusion" + std::to_string(k), &parent->transform());
        piece->transform().SetPosition(Vec3::zero);
        piece->transform().SetRotation(engine::Quat::Identity());
        auto mesh = ready ? std::move(prepared->meshes[k]) : BuildColliderPieceMesh(frames[k], _geometry);
        // Collision only: never drawn.
        piece->AddComponent<engine::MeshRenderer>(mesh)->SetEnabled(false);
        // Its collider waits switched off: the track merges the pieces into one collider a few
        // frames later, and a physics shape built for each piece in between would be thrown away.
        piece->AddComponent<engine::MeshCollider>(engine::CollisionMesh::From(*mesh))->SetEnabled(false);
    }
}

}  // namespace OrvaneRumblow::Track
