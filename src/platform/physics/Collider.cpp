/*
 * Keeps colliders' settings and turns triangle meshes into Bullet shapes. Setters store their
 * value and, if the collider is registered, ask its PhysicsWorld to rehost it, so a rebuild waits
 * for the world's flush. For meshes, MeshShapeBuild::Step advances through stages that gather the
 * triangles, make the shape and its tree, then fill in edge info, all inside one MeshShapeData.
 * That object owns or shares the buffers Bullet reads by pointer, so it must live as long as the
 * shape is used. TakeResult hands it out, and BuiltFrom tells whether it fits a mesh and scale.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/EdgeInfo.h"
#include "platform/physics/MeshShapeBuild.h"
#include "platform/physics/MeshShapeData.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {
const PhysicMaterial& DefaultMaterial() {
    static const PhysicMaterial m{"Default"};
    return m;
}
}  // namespace

// The larger enumerator decides, so swapping the two sides gives the same result. Two Average
// values of 0.2 and 0.6 give 0.4.
float CombinePhysicValues(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    switch (std::max(modeA, modeB)) {
        case PhysicMaterialCombine::Average: return 0.5f * (a + b);
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return 0.5f * (a + b);
}

// ---- Collider

Collider::Collider(ColliderShape kind) : _kind(kind) {}

// Each ignored pair is listed on both sides, so the other side's entry must go too, or it would
// keep a dangling pointer.
Collider::~Collider() {
    if (_registered && _world) _world->Detach(*this);
    for (Collider* other : _ignored) std::erase(other->_ignored, this);
}

void Collider::OnEnable() { PhysicsWorld::Get().Enable(*this); }

void Collider::OnDisable() {
    if (_world) _world->Disable(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    _isTrigger = value;
    if (!_registered) return;
    // Touching as a solid and touching as a trigger are different pairs: the old ones end.
    PhysicsWorld& world = *_world;
    world.Rehost(*this);
    world.EndPairs(*this);
}

// The stored host counts only while registered; before that the host is searched for on each call.
Rigidbody* Collider::attachedRigidbody() const { return _registered ? _host : PhysicsWorld::FindHost(*this); }

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
    _material = std::move(material);
    // Cleared so that the next material() call copies again instead of handing out the shared
    // material for editing.
    _ownMaterial = false;
    if (_registered) _world->WakeTouching(*this);
}

PhysicMaterial& Collider::material() {
    if (!_ownMaterial) {
        // The copy is made before the assignment releases the old pointer, so the source is still
        // alive while it is read.
        _material = std::make_shared<PhysicMaterial>(_material ? *_material : DefaultMaterial());
        _ownMaterial = true;
    }
    // The own material is asked for to be changed: a body asleep on it must feel the change.
    if (_registered) _world->WakeTouching(*this);
    return *_material;
}

const PhysicMaterial& Collider::effectiveMaterial() const { return _material ? *_material : DefaultMaterial(); }

void Collider::SetShapeScale(const Vector3& scale) {
    // An empty optional equals no value, so a first call with (1, 1, 1) still gets through and
    // pins the scale.
    if (_shapeScale == scale) return;
    _shapeScale = scale;
    MarkShapeChanged();
}

void Collider::ClearShapeScale() {
    if (!_shapeScale) return;
    _shapeScale.reset();
    MarkShapeChanged();
}

void Collider::MarkShapeChanged() {
    // An unregistered collider has no place in the world to redo, so storing the new value is
    // enough.
    if (_registered) _world->Rehost(*this);  // rebuilt at the next flush
}

void SphereCollider::SetRadius(float r) {
    if (r == _radius) return;
    _radius = r;
    MarkShapeChanged();
}

void SphereCollider::SetCenter(const Vector3& c) {
    if (c == _center) return;
    _center = c;
    MarkShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    if (s == _size) return;
    _size = s;
    MarkShapeChanged();
}

void BoxCollider::SetCenter(const Vector3& c) {
    if (c == _center) return;
    _center = c;
    MarkShapeChanged();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    // A null mesh passes and clears the current one; an index count that is not a multiple of
    // three is refused too.
    if (mesh && !IsValidCollisionMesh(*mesh)) {
        Log::Error("MeshCollider on '{}': the mesh has an index past its {} vertices; keeping the old mesh", name(),
                   mesh->vertices.size());
        return;
    }
    _mesh = std::move(mesh);
    MarkShapeChanged();
}

void MeshCollider::UseBuiltShape(std::unique_ptr<MeshShapeData> data) {
    // Replaces any shape handed over earlier; whether it fits is not checked here.
    _builtMeshData = std::move(data);
    MarkShapeChanged();
}

void MeshCollider::UseBuiltShape(MeshShapeBuild& build) {
    // The result is moved out of the build, so a second call with the same build hands over null
    // and drops the first shape.
    if (build.done()) UseBuiltShape(build.TakeResult());
}

// ---- Bullet's side of a mesh

static_assert(sizeof(Vector3) == 3 * sizeof(float), "Bullet reads vertices as packed float triples");

namespace {
/// Hands `arrays` the bounds Bullet's mesh shape would find for itself, so that it need not: it
/// finds them with six support-vertex searches over every triangle, more than the rest of its
/// setup bar the tree. Each search keeps the first corner (triangles, then corners, in order)
/// with the largest coordinate it has met, so each bound is that corner's coordinate exactly;
/// the upper one has the shape's zero margin added, which turns a -0 into +0, and the lower one
/// has it taken away, which leaves it as it is. Nothing is handed over for a coordinate the
/// searches might skip or leave out (not finite, or beyond their huge search box): the shape
/// then finds its bounds as before.
void SetShapeBounds(btTriangleIndexVertexArray& arrays, const std::vector<Vector3>& vertices,
                    const std::vector<std::uint32_t>& triangles) {
    if (triangles.empty()) return;
    // Starts from a corner in use, not vertex 0, because vertices no triangle refers to must not
    // widen the bounds.
    Vector3 lo = vertices[triangles.front()], hi = lo;
    for (const std::uint32_t i : triangles) {
        const Vector3& v = vertices[i];
        for (int a = 0; a < 3; ++a) {
            // Written as a negated "less than" so that NaN, which fails every comparison, also
            // returns here.
            if (!(std::abs(v[a]) < BT_LARGE_FLOAT)) return;
            // Strict comparisons keep the first corner on a tie, which matters for the sign of
            // zero: -0 and +0 compare equal.
            if (v[a] > hi[a]) hi[a] = v[a];
            if (v[a] < lo[a]) lo[a] = v[a];
        }
    }
    for (int a = 0; a < 3; ++a)
        if (hi[a] == 0.0f) hi[a] = 0.0f;
    arrays.setPremadeAabb(btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z));
}
}  // namespace

bool IsValidCollisionMesh(const CollisionMesh& mesh) {
    if (mesh.triangles.size() % 3 != 0) return false;
    const std::size_t n = mesh.vertices.size();
    // With 4 vertices, indices 0 to 3 pass and 4 fails. An empty list passes.
    return std::all_of(mesh.triangles.begin(), mesh.triangles.end(), [n](std::uint32_t i) { return i < n; });
}

std::unique_ptr<MeshShapeData> MeshShapeData::Build(const std::shared_ptr<const CollisionMesh>& mesh,
                                                    const Vector3& scale, std::string_view owner) {
    MeshShapeBuild build(mesh, scale, std::string(owner));
    // Runs all stages in one go; the result is null if the mesh is null, empty or invalid.
    while (!build.Step()) {
    }
    return build.TakeResult();
}

bool MeshShapeData::BuiltFrom(const CollisionMesh& mesh, const Vector3& scale) const {
    if (!source || !_shape) return false;
    // Compares bits, not values: a scale of -0 does not match +0, although == would call them
    // equal.
    if (std::memcmp(&scale, &_scale, sizeof(Vector3)) != 0) return false;
    if (&mesh == source.get()) return true;
    const auto sameBytes = [](const auto& a, const auto& b) {
        // The size check comes first, so memcmp never reads past the shorter array, and empty
        // arrays skip it as their data() may be null.
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    return sameBytes(mesh.vertices, source->vertices) && sameBytes(mesh.triangles, source->triangles);
}

MeshShapeBuild::MeshShapeBuild(std::shared_ptr<const CollisionMesh> mesh, const Vector3& scale, std::string owner,
                               std::int64_t treeStepBudget)
    : _mesh(std::move(mesh)), _scale(scale), _owner(std::move(owner)), _treeStepBudget(treeStepBudget) {}

MeshShapeBuild::~MeshShapeBuild() = default;

std::unique_ptr<MeshShapeData> MeshShapeBuild::TakeResult() {
    return std::move(_data);
}

// Does one slice of work and returns true once finished. A positive budget spreads the tree and
// edge work over several calls; zero or less does each in a single call.
bool MeshShapeBuild::Step() {
    switch (_step) {
        case Stage::Tree: {
            // Set first so that the early returns below leave a finished build with no result.
            _step = Stage::Done;
            const std::shared_ptr<const CollisionMesh>& mesh = _mesh;
            if (!mesh || mesh->triangles.empty()) return true;
            if (!IsValidCollisionMesh(*mesh)) {
                Log::Error("MeshCollider on '{}': the mesh has an index past its {} vertices; it does not collide",
                           _owner, mesh->vertices.size());
                return true;
            }
            auto data = std::make_unique<MeshShapeData>();
            // Bullet stores pointers to the indices and vertices, not copies, so this reference
            // keeps them alive.
            data->source = mesh;
            data->_scale = _scale;
            const std::vector<Vector3>* vertices = &mesh->vertices;
            // Scale is baked into a copy: (3, 4, 5) at scale (2, 1, 1) becomes (6, 4, 5). At
            // exactly 1 the mesh's own vertices are used and nothing is copied.
            if (_scale != Vector3(1.0f)) {
                data->scaledVertices.reserve(mesh->vertices.size());
                for (const Vector3& v : mesh->vertices) data->scaledVertices.push_back(v * _scale);
                vertices = &data->scaledVertices;
            }
            btIndexedMesh part;
            part.m_numTriangles = mesh->triangleCount();
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->triangles.data());
            // One index step covers a whole triangle: three 4-byte indices, 12 bytes.
            part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint32_t));
            part.m_numVertices = static_cast<int>(vertices->size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices->data());
            part.m_vertexStride = static_cast<int>(sizeof(Vector3));
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            data->arrays.addIndexedMesh(part, PHY_INTEGER);
            // Must come before the shape is constructed, since the constructor is what looks for
            // premade bounds.
            SetShapeBounds(data->arrays, *vertices, mesh->triangles);
            const bool stepped = _treeStepBudget > 0;
            // The last argument tells Bullet whether to build its tree now; a stepped build leaves
            // it out and attaches its own later. The shape keeps the address of arrays, which
            // stays put when the owning pointer is moved below.
            data->_shape = std::make_unique<btBvhTriangleMeshShape>(&data->arrays, true, !stepped);
            if (stepped) {
                data->steppedTree = std::make_unique<SteppedTree>();
                data->steppedTree->Begin(data->arrays, data->_shape->getLocalAabbMin(), data->_shape->getLocalAabbMax());
            }
            _data = std::move(data);
            _step = stepped ? Stage::TreeSteps : Stage::Edges;
            return false;
        }
        case Stage::TreeSteps:
            if (!_data->steppedTree->Step(_treeStepBudget)) return false;
            // The shape only borrows this tree; steppedTree in the same data goes on owning it.
            _data->_shape->setOptimizedBvh(_data->steppedTree.get());
            _step = Stage::Edges;
            return false;
        case Stage::Edges:
            // A budget of 1000 gives edge steps of 1000 / 50 = 20; a budget of 30 would give 0 and
            // is raised to 1 so that the work still advances.
            if (_treeStepBudget <= 0) {
                GenerateInternalEdgeInfo(*_data->_shape, _data->edges);
            } else {
                // A triangle's edge entries cost some fifty leaf visits' worth.
                if (!_edgeSteps)
                    _edgeSteps = std::make_unique<InternalEdgeInfoSteps>(
                        *_data->_shape, _data->edges, static_cast<int>(std::max<std::int64_t>(_treeStepBudget / 50, 1)));
                if (!_edgeSteps->Step()) return false;
                // Dropped before the build reports done, because it works on the shape and edges
                // inside _data, which TakeResult may then give away.
                _edgeSteps.reset();
            }
            _step = Stage::Done;
            return true;
        case Stage::Done:
            return true;
    }
    return true;
}

}  // namespace engine
