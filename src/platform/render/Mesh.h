#pragma once
// Triangle meshes kept on the CPU, where game code may rewrite them at any time (the road's block
// reveal, dents); the renderer re-uploads a mesh whenever its version has changed since the last
// upload. Winding is clockwise seen from the front, as left-handed engines expect.
//
// Meshes are shared: several renderers may draw one mesh (that is what makes instancing work),
// so take a copy (Clone) before editing a mesh you did not create.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Types.h"

namespace engine {

/// Axis-aligned box, mesh or world space.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  ///< half the size
    [[nodiscard]] Vector3 min() const { return center - extents; }
    [[nodiscard]] Vector3 max() const { return center + extents; }
    [[nodiscard]] Vector3 size() const { return extents * 2.0f; }
    void Encapsulate(const Vector3& p);
};

/// One blend shape (a morph target) with a single frame at full weight.
struct BlendShape {
    std::string name;
    std::vector<Vector3> deltaVertices;
    std::vector<Vector3> deltaNormals;  ///< empty: normals are recomputed after blending
};

class Mesh;
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    Matrix4x4 transform{1.0f};
};

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);

    std::string name;

    [[nodiscard]] const std::vector<Vector3>& vertices() const { return _vertices; }
    [[nodiscard]] const std::vector<Vector3>& normals() const { return _normals; }
    [[nodiscard]] const std::vector<Color>& colors() const { return _colors; }
    [[nodiscard]] const std::vector<Vector2>& uv() const { return _uv; }
    /// Triangle list, three indices per triangle.
    [[nodiscard]] const std::vector<std::uint32_t>& triangles() const { return _triangles; }
    [[nodiscard]] int vertexCount() const { return static_cast<int>(_vertices.size()); }
    [[nodiscard]] int triangleCount() const { return static_cast<int>(_triangles.size() / 3); }

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetColors(std::vector<Color> c);
    void SetUV(std::vector<Vector2> uv);
    /// Indices past the vertex count are refused (logged) and leave the mesh unchanged.
    bool SetTriangles(std::vector<std::uint32_t> t);
    /// In-place access for per-step rewrites; marks the mesh changed.
    std::vector<Vector3>& EditVertices();
    std::vector<Color>& EditColors();
    void Clear();

    /// Flat-per-vertex normals from the triangles (shared vertices get the mean of their faces).
    void RecalculateNormals();
    void RecalculateBounds();
    /// For owners that know the box of what they wrote without a pass over every vertex.
    void SetBounds(const Vector3& min, const Vector3& max);
    [[nodiscard]] const Bounds& bounds() const { return _bounds; }

    // --- blend shapes
    [[nodiscard]] int blendShapeCount() const { return static_cast<int>(_blendShapes.size()); }
    /// Deltas must have one entry per vertex; returns the new shape's index, or −1 when refused.
    int AddBlendShape(std::string shapeName, std::vector<Vector3> deltaVertices, std::vector<Vector3> deltaNormals = {});
    [[nodiscard]] int GetBlendShapeIndex(const std::string& shapeName) const;
    [[nodiscard]] const BlendShape& GetBlendShape(int index) const { return _blendShapes.at(static_cast<std::size_t>(index)); }

    /// Merges meshes into one, each moved by its transform (one draw call for a composed model).
    static std::shared_ptr<Mesh> Combine(const std::vector<CombineInstance>& parts, std::string name = "Combined");
    [[nodiscard]] std::shared_ptr<Mesh> Clone() const;

    /// Unique per mesh for the life of the process (never reused, unlike addresses).
    [[nodiscard]] std::uint64_t id() const { return _id; }
    /// Increases with every change; the renderer compares it with what it uploaded.
    [[nodiscard]] std::uint64_t version() const { return _version; }
    void MarkModified() { ++_version; }

private:
    std::uint64_t _id;
    std::uint64_t _version = 1;
    std::vector<Vector3> _vertices, _normals;
    std::vector<Color> _colors;
    std::vector<Vector2> _uv;
    std::vector<std::uint32_t> _triangles;
    std::vector<BlendShape> _blendShapes;
    Bounds _bounds;
};

}  // namespace engine
