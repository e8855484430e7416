/*
 * Collider and material edits are recorded here and left for the physics world to act on later.
 * Enabling a collider creates a native record and registers it with the current physics system;
 * disabling or destroying the collider unregisters that record. In between, geometry and trigger
 * edits store the new value and queue the record, or just store it when there is no registered
 * record. Material edits bypass the queue and raise one process-wide count instead.
 */
#include "platform/physics/Colliders.h"

#include <algorithm>
#include <atomic>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/BulletBridge.h"

namespace engine {

// ---- PhysicMaterial

namespace {
std::atomic<std::uint64_t> g_materialChanges{0};
}

PhysicMaterial::PhysicMaterial(std::string materialName, float dynamicFriction, float staticFriction, float bounciness)
    : name(std::move(materialName)),
      _dynamicFriction(dynamicFriction),
      _staticFriction(staticFriction),
      _bounciness(bounciness) {}

// Relaxed order loses no increments but orders no other memory, so the count does not publish a
// material's fields to another thread.
void PhysicMaterial::NoteChanged() { g_materialChanges.fetch_add(1, std::memory_order_relaxed); }
std::uint64_t PhysicMaterial::changeCount() { return g_materialChanges.load(std::memory_order_relaxed); }

void PhysicMaterial::SetDynamicFriction(float value) {
    if (value == _dynamicFriction) return;  // tyre grip is written every step, mostly unchanged
    _dynamicFriction = value;
    NoteChanged();
}
void PhysicMaterial::SetBounciness(float value) {
    if (value == _bounciness) return;
    _bounciness = value;
    NoteChanged();
}
void PhysicMaterial::SetFrictionCombine(PhysicMaterialCombine c) {
    if (c == _frictionCombine) return;
    _frictionCombine = c;
    NoteChanged();
}
void PhysicMaterial::SetBounceCombine(PhysicMaterialCombine c) {
    if (c == _bounceCombine) return;
    _bounceCombine = c;
    NoteChanged();
}

// The larger enumerator wins: 0.6 with Average against 0.2 with Multiply gives 0.12, not 0.4.
float PhysicMaterial::Combine(float a, PhysicMaterialCombine ca, float b, PhysicMaterialCombine cb) {
    switch (std::max(ca, cb)) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

// ---- Collider

Collider::Collider(ColliderKind kind) : _kind(kind) {}

Collider::~Collider() {
    // Must run while _native is still alive, as the world is handed the record itself. After
    // OnDisable the pointer is null and nothing happens.
    if (_native && _native->impl) _native->impl->UnregisterCollider(*_native);
}

void Collider::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) {
        physics_detail::WarnNoSystem(*this);
        // Without a record, later setters only store their values, and the collider joins a world
        // only when it is enabled again.
        return;
    }
    _native = std::make_unique<physics_detail::ColliderNative>();
    _native->owner = this;
    physics_detail::Access::Impl(*system).RegisterCollider(*_native);
}

void Collider::OnDisable() {
    if (!_native) return;
    if (_native->impl) _native->impl->UnregisterCollider(*_native);
    _native.reset();
}

void Collider::ShapeChanged() {
    if (!_native || !_native->impl) return;
    // Marks the shape itself as stale; trigger and centre edits queue the record without this
    // flag.
    _native->shapeDirty = true;
    _native->impl->Queue(*_native);
}

void Collider::SetIsTrigger(bool value) {
    if (value == _isTrigger) return;
    _isTrigger = value;
    if (_native && _native->impl) _native->impl->Queue(*_native);
}

void Collider::SetCenter(const Vector3& c) {
    if (c == _center) return;
    _center = c;
    if (_native && _native->impl) _native->impl->Queue(*_native);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A queued record may still name its former body, so the answer then comes from the object
    // hierarchy.
    if (_native && !_native->queued) {
        if (_native->member) return _native->member->owner;
        if (_native->rider) return _native->rider->owner;
        if (_native->inWorld) return nullptr;
    }
    return GetComponentInParent<Rigidbody>();
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
    _material = std::move(material);
    _ownMaterial = false;
    // Contacts that exist already pick the new values up at the next step.
    PhysicMaterial::NoteChanged();
}

PhysicMaterial& Collider::material() {
    // SetSharedMaterial clears this flag, so the next call here makes a fresh copy.
    if (!_ownMaterial) {
        _material = std::make_shared<PhysicMaterial>(_material ? *_material : PhysicMaterial());
        _material->name += " (Instance)";
        _ownMaterial = true;
    }
    return *_material;
}

// ---- shapes

void SphereCollider::SetRadius(float r) {
    if (r == _radius) return;
    _radius = r;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    if (s == _size) return;
    _size = s;
    ShapeChanged();
}

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("MeshCollider on {}: {} indices is not a whole number of triangles", name(), triangles.size());
        return false;
    }
    // Both checks finish before either list is moved, so a refusal keeps the old mesh whole. With
    // 4 vertices, index 3 passes and 4 is refused; two empty lists are accepted.
    for (std::uint32_t i : triangles)
        if (i >= vertices.size()) {
            Log::Error("MeshCollider on {}: index {} is past the {} vertices", name(), i, vertices.size());
            return false;
        }
    _vertices = std::move(vertices);
    _triangles = std::move(triangles);
    ShapeChanged();
    return true;
}

}  // namespace engine
