#pragma once
// Colliders give an object a shape in the physics world.
//
//  - With a Rigidbody on the same object or a parent, the collider moves with that body; all the
//    body's non-trigger colliders together are its shape (a car: a body box and four tyre spheres).
//  - Without one it is static geometry. Game code may still move it through its transform; the
//    physics world picks the move up at the next step.
//  - A trigger has no physical response; it reports OnTriggerEnter/Stay/Exit instead. Triggers and
//    contacts are reported only when at least one side has a Rigidbody (kinematic counts).
//
// Sizes are in the object's local units and follow its scale (a sphere by its largest axis).
// Changes to size, centre, trigger flag or mesh take effect at the next physics step or query.
// The layer is the object's layer (GameObject::SetLayer), read every step.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/math/Types.h"
#include "platform/physics/PhysicMaterial.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct MeshShapeData;
class MeshShapeBuild;

enum class ColliderShape { Sphere, Box, Mesh };

class Collider : public Component {
public:
    ~Collider() override;

    [[nodiscard]] ColliderShape shape() const { return _kind; }
    [[nodiscard]] bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);

    /// The body this collider moves with, or nullptr for static geometry.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;

    /// The material this collider uses, possibly shared; nullptr means the default material.
    [[nodiscard]] const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
    /// This collider's own material. The first call copies the shared one (or the default), so
    /// changes made through it reach no other collider. It is asked for to be changed, so each
    /// call wakes the body it rides on, or the bodies asleep on it.
    PhysicMaterial& material();
    /// The values in effect (the default material when none is set).
    [[nodiscard]] const PhysicMaterial& effectiveMaterial() const;

    /// Static geometry sized as if its object had this lossy scale, whatever the transform's
    /// scale does meanwhile: something that grows or shrinks on screen (a prop growing in) keeps
    /// one full-size shape instead of one rebuilt or resized at every step. Position and turn
    /// still follow the transform. A collider riding on a body follows its scale regardless.
    void SetShapeScale(const Vector3& scale);
    /// Back to the transform's scale.
    void ClearShapeScale();
    [[nodiscard]] const std::optional<Vector3>& shapeScale() const { return _shapeScale; }

protected:
    explicit Collider(ColliderShape kind);
    void OnEnable() override;
    void OnDisable() override;
    /// Geometry changed: rebuild at the next step or query.
    void MarkShapeChanged();

    Vector3 _center{0, 0, 0};  ///< sphere and box: centre in the object's local space
    /// Built ahead (MeshCollider::UseBuiltShape); taken by the next shape build that it fits.
    std::unique_ptr<MeshShapeData> _builtMeshData;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class ContactTracker;
    friend bool CollidersInteract(const Collider&, const Collider&);

    const ColliderShape _kind;
    bool _isTrigger = false;
    std::shared_ptr<PhysicMaterial> _material;
    bool _ownMaterial = false;  // _material is this collider's private copy
    std::optional<Vector3> _shapeScale;

    // --- the physics world's bookkeeping
    PhysicsWorld* _world = nullptr;
    bool _wanted = false;       // between OnEnable and OnDisable
    bool _registered = false;   // has its place in the world (static, member or follower)
    Rigidbody* _host = nullptr;                // member or follower of this body
    std::size_t _slot = 0;                     // index in the host's members or followers, or in the world's statics
    // Declared so that they die object first, then shape, then the mesh data the shape reads.
    std::unique_ptr<MeshShapeData> _meshData;
    std::unique_ptr<btCollisionShape> _bulletShape;
    std::unique_ptr<btCollisionObject> _object;  // own Bullet object (static geometry, trigger)
    // The broadphase has made a pair with _object since it was made. Until then no pair holds
    // cached contacts of it, and forgetting them is skipped (a prop growing in far from every car).
    bool _objectPaired = false;
    bool _warnedStaticMesh = false;
    Vector3 _builtScale{0, 0, 0};   // |lossy scale| the shape was built for
    Vector3 _relPosition{0, 0, 0};  // pose relative to the host's object (m, unscaled frame)
    Quaternion _relRotation{1, 0, 0, 0};
    std::uint64_t _poseKey = 0;     // transform chain fingerprint the pose was taken from
    // The reparent count and the world's body-change count when this static collider was last
    // found to have no body above it; while both stand, it still has none.
    std::uint64_t _hostlessAtReparents = ~std::uint64_t{0};
    std::uint64_t _hostlessAtBodies = ~std::uint64_t{0};
    bool _settled = false;      // static, still for a while: its transform is watched, not polled
    int _unchangedChecks = 0;   // steps in a row it was found where it was
    int _layer = 0;
    // world-scale geometry, for queries and mass
    float _scaledRadius = 0;
    Vector3 _scaledHalfExtents{0, 0, 0};
    std::vector<Collider*> _ignored;  // colliders this one never touches (both sides list the pair)
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    explicit SphereCollider(float radius, const Vector3& center = Vector3(0)) : SphereCollider() {
        _radius = radius;
        _center = center;
    }
    /// Local units; the world radius is this times the largest axis of the object's scale.
    [[nodiscard]] float radius() const { return _radius; }
    void SetRadius(float r);
    [[nodiscard]] const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c);

private:
    float _radius = 0.5f;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    explicit BoxCollider(const Vector3& size, const Vector3& center = Vector3(0)) : BoxCollider() {
        _size = size;
        _center = center;
    }
    /// Full edge lengths (not half extents).
    [[nodiscard]] const Vector3& size() const { return _size; }
    void SetSize(const Vector3& s);
    [[nodiscard]] const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c);

private:
    Vector3 _size{1, 1, 1};
};

/// Triangles for static collision: vertices in the object's space and three indices per
/// triangle. A triangle's front is where (b − a) × (c − a) points (clockwise seen from the front,
/// as render meshes are wound); rays hit fronts only.
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;

    /// From any mesh type with vertices() and triangles() (a render mesh, a combined mesh).
    template <class MeshLike>
    static std::shared_ptr<const CollisionMesh> From(const MeshLike& mesh) {
        auto out = std::make_shared<CollisionMesh>();
        out->vertices.assign(mesh.vertices().begin(), mesh.vertices().end());
        out->triangles.assign(mesh.triangles().begin(), mesh.triangles().end());
        return out;
    }
    [[nodiscard]] int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

/// Static triangle geometry (the road). Never part of a moving body: under a Rigidbody it still
/// collides as static geometry where its transform puts it (and says so once in the log).
/// Internal edges are smoothed, so things sliding fast over it do not catch triangle seams.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh) : MeshCollider() { _mesh = std::move(mesh); }

    [[nodiscard]] const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return _mesh; }
    /// A mesh with an index past its vertices is refused (logged) and the collider keeps its old one.
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
    /// Hands over a shape built ahead (see MeshShapeBuild). The physics world takes it instead of
    /// building one when it was built from this collider's mesh, bit for bit, at its scale;
    /// otherwise it is dropped then and the shape is built as usual.
    void UseBuiltShape(std::unique_ptr<MeshShapeData> data);
    /// The same with a finished build's result; an unfinished build hands over nothing.
    void UseBuiltShape(MeshShapeBuild& build);

private:
    std::shared_ptr<const CollisionMesh> _mesh;
};

}  // namespace engine
