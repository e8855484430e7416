/*
 * Holds mesh data on the CPU and builds derived data from it: normals, bounds, combined meshes and
 * copies. Vertices come first, because triangles and blend shapes are checked against the current
 * vertex count. Changes to vertex, index or shape data call MarkModified, and the render device
 * compares the mesh's version to decide when to upload again.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/Log.h"

namespace engine {

namespace {
// Ids start at 1 and are not reused, so a GPU cache entry left by a destroyed mesh cannot be
// mistaken for a new one. Atomic, so meshes made on different threads still get distinct ids.
std::atomic<std::uint64_t> g_nextMeshId{1};
}

void Bounds::Encapsulate(const Vector3& p) {
    const Vector3 lo = glm::min(min(), p);
    const Vector3 hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

Mesh::Mesh() : _id(g_nextMeshId++) {}
Mesh::Mesh(std::string n) : name(std::move(n)), _id(g_nextMeshId++) {}

void Mesh::SetVertices(std::vector<Vector3> v) {
    _vertices = std::move(v);
    RecalculateBounds();
    MarkModified();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    _normals = std::move(n);
    MarkModified();
}
void Mesh::SetColors(std::vector<Color> c) {
    _colors = std::move(c);
    MarkModified();
}
void Mesh::SetUV(std::vector<Vector2> uv) {
    _uv = std::move(uv);
    MarkModified();
}
// Rejects the whole list and keeps the old triangles if any index is out of range. With 4
// vertices, valid indices are 0 to 3.
bool Mesh::SetTriangles(std::vector<std::uint32_t> t) {
    const auto n = _vertices.size();
    if (t.size() % 3 != 0 || std::any_of(t.begin(), t.end(), [n](std::uint32_t i) { return i >= n; })) {
        Log::Error("Mesh.SetTriangles: indices out of range or not a multiple of 3 on mesh {}", name);
        return false;
    }
    _triangles = std::move(t);
    MarkModified();
    return true;
}
// The mesh is marked when the reference is handed out, not when it is written through, so fetch it
// again for each round of edits. Bounds are not updated; call RecalculateBounds after moving
// vertices.
std::vector<Vector3>& Mesh::EditVertices() {
    MarkModified();
    return _vertices;
}
std::vector<Color>& Mesh::EditColors() {
    MarkModified();
    return _colors;
}
void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _colors.clear();
    _uv.clear();
    _triangles.clear();
    _blendShapes.clear();
    _bounds = {};
    MarkModified();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(_vertices.size(), Vector3(0));
    for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3) {
        // The cross product's length is twice the triangle's area, so larger triangles pull a
        // shared vertex's normal more strongly.
        const auto a = _triangles[i], b = _triangles[i + 1], c = _triangles[i + 2];
        // Clockwise front faces in a left-handed world: (b−a)×(c−a) points out of the front.
        const Vector3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& v : n) {
        const float len = glm::length(v);
        // Vertices used by no triangle, or only by flat ones, have no direction to normalise and
        // get up instead.
        v = len > 1e-12f ? v / len : Vector3(0, 1, 0);
    }
    _normals = std::move(n);
    MarkModified();
}

// Lasts until the next SetVertices or RecalculateBounds. Min -1 and max 3 on an axis give centre 1
// and extent 2.
void Mesh::SetBounds(const Vector3& min, const Vector3& max) {
    _bounds.center = (min + max) * 0.5f;
    _bounds.extents = (max - min) * 0.5f;
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starts inside out so the first vertex sets both corners. lowest() is needed because min()
    // for float is the smallest positive value.
    Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds.center = (lo + hi) * 0.5f;
    _bounds.extents = (hi - lo) * 0.5f;
}

// Returns the new shape's index, or -1 with the mesh unchanged. Normal deltas may be left empty.
int Mesh::AddBlendShape(std::string shapeName, std::vector<Vector3> dv, std::vector<Vector3> dn) {
    if (dv.size() != _vertices.size() || (!dn.empty() && dn.size() != _vertices.size())) {
        Log::Error("Mesh.AddBlendShape: shape {} needs one delta per vertex ({}) on mesh {}", shapeName,
                   _vertices.size(), name);
        return -1;
    }
    _blendShapes.push_back(BlendShape{std::move(shapeName), std::move(dv), std::move(dn)});
    MarkModified();
    return static_cast<int>(_blendShapes.size()) - 1;
}

// Returns the first match if two shapes share a name.
int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
    for (std::size_t i = 0; i < _blendShapes.size(); ++i)
        if (_blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

// Bakes each part's transform into one new mesh, skipping null meshes. Blend shapes are not
// carried over.
std::shared_ptr<Mesh> Mesh::Combine(const std::vector<CombineInstance>& parts, std::string combinedName) {
    auto out = std::make_shared<Mesh>(std::move(combinedName));
    std::vector<Vector3> v, n;
    std::vector<Color> c;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;
    for (const auto& part : parts) {
        if (!part.mesh) continue;
        const Mesh& m = *part.mesh;
        // Indices shift by the vertices already added: after a part with 4 vertices, the next
        // part's index 0 becomes 4.
        const auto base = static_cast<std::uint32_t>(v.size());
        // The inverse transpose keeps normals perpendicular to their surfaces under uneven
        // scaling.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        for (std::size_t i = 0; i < m._vertices.size(); ++i) {
            v.push_back(Vector3(part.transform * Vector4(m._vertices[i], 1)));
            n.push_back(i < m._normals.size() ? glm::normalize(normalMatrix * m._normals[i]) : Vector3(0, 1, 0));
            c.push_back(i < m._colors.size() ? m._colors[i] : Color::White());
            uv.push_back(i < m._uv.size() ? m._uv[i] : Vector2(0));
        }
        // A mirroring transform turns the winding round; swap two corners to keep fronts in front.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0;
        for (std::size_t i = 0; i + 2 < m._triangles.size(); i += 3) {
            t.push_back(base + m._triangles[i]);
            t.push_back(base + m._triangles[i + (mirrored ? 2 : 1)]);
            t.push_back(base + m._triangles[i + (mirrored ? 1 : 2)]);
        }
    }
    out->_vertices = std::move(v);
    out->_normals = std::move(n);
    out->_colors = std::move(c);
    out->_uv = std::move(uv);
    out->_triangles = std::move(t);
    out->RecalculateBounds();
    return out;
}

// The copy gets its own id, so it is uploaded separately. Bounds are copied, not recalculated,
// which preserves any set by SetBounds.
std::shared_ptr<Mesh> Mesh::Clone() const {
    auto copy = std::make_shared<Mesh>(name);
    copy->_vertices = _vertices;
    copy->_normals = _normals;
    copy->_colors = _colors;
    copy->_uv = _uv;
    copy->_triangles = _triangles;
    copy->_blendShapes = _blendShapes;
    copy->_bounds = _bounds;
    return copy;
}

}  // namespace engine
