#pragma once
// Colliders give an object a shape in the physics world.
//
//  - With a Rigidbody on the same object or a parent, a solid collider is part of that body's
//    shape (a car: a body box and four tyre spheres on child objects make one compound body).
//  - Without one it is static geometry; game code may still move it through its transform and
//    the physics world picks the move up at the next step.
//  - A trigger has no physical response and reports OnTriggerEnter/Stay/Exit instead. A trigger
//    under a Rigidbody rides along with that body.
//  - Contacts and trigger reports need a Rigidbody on at least one side (collisions: a
//    non-kinematic one), as static geometry never touches static geometry.
//
// Sizes are in the object's local units and follow its scale (a sphere by its largest axis).
// Changes to sizes, centre, trigger flag or mesh take effect at the next physics step or query.
// The layer is the object's layer (GameObject::SetLayer), checked every step.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/math/Types.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;
namespace physics_detail {
struct ColliderNative;
struct Access;
}  // namespace physics_detail

/// How two touching materials' values are combined (the pair uses the larger of the two modes,
/// in the order listed).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

/// Surface values of a collider. Shared between colliders; changes reach contacts that already
/// exist at the next step (tyre grip is rewritten every step).
class PhysicMaterial {
public:
    explicit PhysicMaterial(std::string materialName = "Default", float dynamicFriction = 0.6f,
                            float staticFriction = 0.6f, float bounciness = 0.0f);

    std::string name;

    /// Friction while sliding (0 = ice). Bullet has one friction coefficient, and this is it.
    [[nodiscard]] float dynamicFriction() const { return _dynamicFriction; }
    void SetDynamicFriction(float value);
    /// Kept for content; the solver uses dynamicFriction for sticking and sliding alike.
    [[nodiscard]] float staticFriction() const { return _staticFriction; }
    void SetStaticFriction(float value) { _staticFriction = value; }
    /// 0 = no bounce, 1 = no energy lost.
    [[nodiscard]] float bounciness() const { return _bounciness; }
    void SetBounciness(float value);
    [[nodiscard]] PhysicMaterialCombine frictionCombine() const { return _frictionCombine; }
    void SetFrictionCombine(PhysicMaterialCombine c);
    [[nodiscard]] PhysicMaterialCombine bounceCombine() const { return _bounceCombine; }
    void SetBounceCombine(PhysicMaterialCombine c);

    /// Increases on every change of any material in the process; the physics world compares it
    /// to know when contact values need recomputing.
    [[nodiscard]] static std::uint64_t changeCount();
    /// Counts as a change (a collider switched materials).
    static void NoteChanged();

    [[nodiscard]] static float Combine(float a, PhysicMaterialCombine ca, float b, PhysicMaterialCombine cb);

private:
    float _dynamicFriction;
    float _staticFriction;
    float _bounciness;
    PhysicMaterialCombine _frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine _bounceCombine = PhysicMaterialCombine::Average;
};

enum class ColliderKind { Sphere, Box, Mesh };

class Collider : public Component {
public:
    ~Collider() override;

    [[nodiscard]] ColliderKind kind() const { return _kind; }

    [[nodiscard]] bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);

    /// Offset of the shape from the object's origin, local units (not used by mesh colliders).
    [[nodiscard]] const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c);

    /// The body this collider belongs to, or nullptr for static geometry (valid once the
    /// collider has been in a physics step or query).
    [[nodiscard]] Rigidbody* attachedRigidbody() const;

    /// The material used, possibly shared; nullptr means the default material.
    [[nodiscard]] const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
    /// This collider's own material: the first call copies the shared one (or the default), so
    /// changes made through it reach no other collider.
    PhysicMaterial& material();

protected:
    explicit Collider(ColliderKind kind);
    void OnEnable() override;
    void OnDisable() override;
    /// Sizes changed: rebuild the shape before the next step or query.
    void ShapeChanged();

private:
    friend struct physics_detail::Access;
    ColliderKind _kind;
    bool _isTrigger = false;
    bool _ownMaterial = false;
    Vector3 _center{0, 0, 0};
    std::shared_ptr<PhysicMaterial> _material;
    std::unique_ptr<physics_detail::ColliderNative> _native;
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderKind::Sphere) {}
    /// Local units (metres at scale 1).
    [[nodiscard]] float radius() const { return _radius; }
    void SetRadius(float r);

private:
    float _radius = 0.5f;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderKind::Box) {}
    /// Full edge lengths, local units.
    [[nodiscard]] const Vector3& size() const { return _size; }
    void SetSize(const Vector3& s);

private:
    Vector3 _size{1, 1, 1};
};

/// Static triangle geometry (the road, props). On a Rigidbody it is not part of the body's shape:
/// it follows the object like static geometry moved by code. Contacts on edges shared by two
/// triangles are smoothed so fast cars do not catch on them and flip; that smoothing takes the
/// side the triangles face (clockwise seen from the front, as our meshes are wound) as solid.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(ColliderKind::Mesh) {}
    /// Vertices in object-local units; three indices per triangle. Indices past the vertex list
    /// are refused (logged) and leave the collider unchanged. Returns whether it was taken.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> triangles);
    /// From anything with vertices() and triangles() (engine::Mesh, a mesh combined from many);
    /// the collider keeps its own copy, so later edits of the mesh need another SetMesh.
    template <class MeshLike>
    bool SetSharedMesh(const MeshLike& mesh) {
        return SetMesh(mesh.vertices(), mesh.triangles());
    }
    [[nodiscard]] const std::vector<Vector3>& vertices() const { return _vertices; }
    [[nodiscard]] const std::vector<std::uint32_t>& triangles() const { return _triangles; }
    [[nodiscard]] int triangleCount() const { return static_cast<int>(_triangles.size() / 3); }

private:
    std::vector<Vector3> _vertices;
    std::vector<std::uint32_t> _triangles;
};

}  // namespace engine
