#pragma once
// Low-poly meshes made in code: primitives appended to a builder with a pose and a colour, each
// face flat-shaded with its own vertices, and an object to draw one. Primitive sizes are in
// metres; y is up, z forward.
//
// Objects that draw the same mesh with the same material draw as one instanced batch, so a
// model spawned many times is best built once and shared.

#include <memory>
#include <string>

#include "platform/math/Types.h"
#include "platform/render/Mesh.h"

namespace engine {

class GameObject;
class Transform;
class Material;

class MeshBuilder {
public:
    /// Poses the next primitives (their own offsets are applied inside this one).
    MeshBuilder& Pose(const Vector3& position, const Quaternion& rotation = kIdentityRotation, const Vector3& scale = Vec3::one);
    MeshBuilder& ResetPose() { return Pose(Vec3::zero); }

    MeshBuilder& Box(const Vector3& center, const Vector3& size, const Color& color);
    /// The same box with each face cut into cells of at most `cellSize` metres, for meshes whose
    /// vertices are moved later (a dented body); 0 or less is the plain box.
    MeshBuilder& Box(const Vector3& center, const Vector3& size, const Color& color, float cellSize);
    /// A ramp: full height at +z, zero at −z.
    MeshBuilder& Wedge(const Vector3& center, const Vector3& size, const Color& color);
    /// Along +y, centred on `center`.
    MeshBuilder& Cylinder(const Vector3& center, float radius, float height, int segments, const Color& color);
    /// Base centred on `baseCenter`, tip `height` above it.
    MeshBuilder& Cone(const Vector3& baseCenter, float radius, float height, int segments, const Color& color);
    /// Subdivisions 0 (20 faces) to 3.
    MeshBuilder& Icosphere(const Vector3& center, float radius, int subdivisions, const Color& color);
    /// Flat on y = center.y, facing up; `segments` cells per side (for meshes edited later).
    MeshBuilder& Plane(const Vector3& center, float width, float depth, int xSegments, int zSegments, const Color& color);
    /// One face, clockwise seen from the front.
    MeshBuilder& Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color);
    MeshBuilder& Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color);
    MeshBuilder& Append(const Mesh& mesh, const Matrix4x4& transform = Matrix4x4(1.0f));

    [[nodiscard]] std::shared_ptr<Mesh> Build(std::string name) const;
    [[nodiscard]] int vertexCount() const { return static_cast<int>(_v.size()); }

private:
    [[nodiscard]] Vector3 P(const Vector3& p) const { return Vector3(_pose * Vector4(p, 1)); }
    std::vector<Vector3> _v, _n;
    std::vector<Color> _c;
    std::vector<Vector2> _uv;
    std::vector<std::uint32_t> _t;
    Matrix4x4 _pose{1.0f};
};

/// An object with a MeshRenderer drawing `mesh` (optionally with `material`).
GameObject* SpawnMesh(const std::shared_ptr<Mesh>& mesh, std::string name, Transform* parent = nullptr,
                      std::shared_ptr<Material> material = nullptr);

}  // namespace engine
