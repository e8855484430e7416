#include "track/RandomTrackController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshShapeBuild.h"
#include "platform/render/Rendering.h"
#include "track/BastionEffect.h"
#include "track/TrackMesh.h"
#include "track/TrackShape.h"

namespace OrvaneRumblow::Track {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {
// GetWaypoints returns a reference, so the case without a prop controller needs a list that
// outlives the call.
const std::vector<Waypoint> kNoWaypoints;
constexpr float kStartFlattenRadiusSquared = 600;
}  // namespace

RandomTrackController::RandomTrackController() = default;
RandomTrackController::~RandomTrackController() = default;

// The steps run on a weak handle instead of this, because the component may be destroyed while the
// coroutine is suspended; hence the check after each wait.
engine::Task<> RandomTrackController::SpawnTrack() { return SpawnTrackSteps(engine::Ref<RandomTrackController>(this)); }

engine::Task<> RandomTrackController::SpawnTrackSteps(engine::Ref<RandomTrackController> self) {
    if (!self) co_return;
    self->SpawnRandomTrack();
    if (const Spline* spline = self->_spline.Get()) {
        // In the log, so a stage's balance can be read against the road it was played on.
        const TrackShape shape = MeasureTrackShape(*spline);
        engine::Log::Info("Track: {:.2f} km, {:.0f} degrees of turning per km, {:.1f} m of climb",
                          shape.lengthMetres / 1000.0f, shape.turningDegreesPerKm, shape.climbMetres);
    }
    // The generators lay their pieces along the new line at their next update; their meshes are
    // made before it, between the world's frames.
    if (RoadMeshTiling* tiling = self->_roadMeshTiling.Get()) tiling->PrepareAhead();
    if (Spline* spline = self->_spline.Get())
        if (SplineExtrusion* extrusion = spline->GetComponent<SplineExtrusion>()) extrusion->PrepareAhead();

    for (const engine::Template* backdrop : {&self->_subLevel1Template, &self->_subLevel2Template}) {
        if (!backdrop->valid()) continue;
        const TrackGeneratorTuning& g = self->settings;
        const float height = backdrop == &self->_subLevel1Template ? g._subLevel1Height : g._subLevel2Height;
        if (engine::GameObject* layer = engine::Instantiate(*backdrop, &self->transform())) {
            layer->transform().SetPosition({0, height, 0});
            layer->transform().Rotate(Vec3::up, engine::Random::Range(0.0f, 360.0f), engine::Space::Self);
        }
    }

    // The generators build their pieces along the new spline in these frames.
    for (int i = 0; i < 3; ++i) {
        co_await engine::NextFrame();
        if (!self) co_return;
        if (i == 0) self->PrepareAhead();
    }

    if (RoadMeshTiling* tiling = self->_roadMeshTiling.Get()) {
        for (const auto& pieceRef : tiling->generatedPieces()) {
            engine::GameObject* piece = pieceRef.Get();
            if (!piece) continue;
            BastionEffect* effect = piece->GetComponent<BastionEffect>();
            if (!effect) continue;
            effect->Initialize();
            if (effect->initialized()) effect->FlattenNearPoint(self->_trackStartPoint, kStartFlattenRadiusSquared);
        }
    }

    if (engine::GameObject* parent = self->_extrusionParent.Get()) {
        self->CombineColliderGeometry(*parent);
        for (engine::Transform* child : parent->transform().children())
            if (auto* renderer = child->gameObject().GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
    }

    self->_propController = self->GetComponent<RandomPropController>();
    if (RandomPropController* props = self->_propController.Get()) {
        if (Spline* spline = self->_spline.Get()) props->Initialize(*spline);
        self->_finishLineWaypoint = props->FinishLineWaypoint();
    }
    SplineInstance = self->_spline;
}

namespace {
/// Road pieces whose reveal blocks are found in one frame between the world's frames.
constexpr std::size_t kRevealPiecesPerSlice = 6;
/// Leaf visits of the road's collision tree built in one frame between the world's: the whole
/// tree of a stage's road is some half a million, about seven milliseconds on the bench's core.
constexpr std::int64_t kTreeStepBudget = 100000;

/// The collision pieces merged as CombineColliderGeometry merges them: each child's mesh in
/// child order, placed in the world.
std::shared_ptr<engine::Mesh> CombinedColliderMesh(const engine::GameObject& parent) {
    std::vector<engine::CombineInstance> entries;
    for (engine::Transform* child : parent.transform().children())
        for (engine::MeshRenderer* renderer : child->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
            if (renderer->mesh) entries.push_back({renderer->mesh, renderer->transform().localToWorldMatrix()});
    return engine::Mesh::Combine(entries, "TrackCollider");
}
}  // namespace

void RandomTrackController::PrepareAhead() {
    // The pieces are out; what the assembly does with them two frames on is found now, in
    // frames of its own between the world's (the stage's fade is up), so that no frame of the
    // world pays for it: the reveal's blocks piece by piece, then the road's collision shape.
    engine::World& world = engine::World::Current();
    if (RoadMeshTiling* tiling = _roadMeshTiling.Get()) {
        auto pieces = std::make_shared<std::vector<engine::Ref<BastionEffect>>>();
        for (const auto& pieceRef : tiling->generatedPieces())
            if (engine::GameObject* piece = pieceRef.Get())
                if (BastionEffect* effect = piece->GetComponent<BastionEffect>()) pieces->emplace_back(effect);
        for (std::size_t first = 0; first < pieces->size(); first += kRevealPiecesPerSlice) {
            world.RunBetweenFrames(*this, [pieces, first] {
                const std::size_t end = std::min(first + kRevealPiecesPerSlice, pieces->size());
                for (std::size_t i = first; i < end; ++i)
                    if (BastionEffect* effect = (*pieces)[i].Get()) effect->PrepareBlocks();
                return true;
            });
        }
    }
    _colliderAhead.reset();
    engine::GameObject* parent = _extrusionParent.Get();
    if (!parent || parent->transform().children().size() < 2) return;
    engine::Ref<RandomTrackController> self(this);
    world.RunBetweenFrames(*this, [self, parent = engine::Ref<engine::GameObject>(parent)] {
        if (!self || !parent) return true;
        if (!self->_colliderAhead) {
            self->_colliderAhead = std::make_shared<engine::MeshShapeBuild>(
                engine::CollisionMesh::From(*CombinedColliderMesh(*parent)), Vector3(1.0f), parent->name(),
                kTreeStepBudget);
            return false;
        }
        return self->_colliderAhead->Step();
    });
}

void RandomTrackController::SpawnRandomTrack() {
    Spline* spline = _spline.Get();
    if (!spline) return;
    spline->Clear();
    const Vector3 d0(0, 0, -1);
    SplineNode first(_trackStartPoint, _trackStartPoint + 5.0f * d0);
    first.SetTangentDirection(d0);
    SplineNode n = Straight(first, 20, 0);
    for (int i = 0; i < settings._trackLengthInSegments - 2; ++i) n = RandomTrackPiece(n);
    n = Straight(n, 20, 0);
    spline->AddNode(n);
    spline->RefreshCurves();
}

// Handles of 5 and 6.3 units put the next node 12.3 units further on, which leaves a gap of one
// unit between them.
Vector3 RandomTrackController::GetSafeDistanceToNode(const SplineNode& prev, float tangentLength) const {
    // Beyond the previous node's control point, so consecutive handles never cross.
    return prev.tangentDirection() * (prev.TangentLength() + tangentLength + 1.0f);
}

SplineNode RandomTrackController::Straight(SplineNode prev, float length, float height) {
    const float t = std::sqrt(2.0f * length) * settings._trackScaleFactor;
    _spline->AddNode(prev);
    const Vector3 v = prev.tangentDirection();
    const Vector3 s = GetSafeDistanceToNode(prev, t);
    const Vector3 p1 = prev.position + s;
    SplineNode a(p1, p1 + v * t);
    a.SetTangentDirection(v);
    a.segmentLength = Vec3::Distance(p1, prev.position);
    _spline->AddNode(a);
    Vector3 p2 = p1 + v * length;
    p2.y += height;
    SplineNode b(p2, p2 + v * t);
    b.SetTangentDirection(v);
    b.segmentLength = Vec3::Distance(p2, p1);
    return b;
}

SplineNode RandomTrackController::Curve(SplineNode prev, float length, float rotationAngleRight, float rotationAngleUp) {
    const float t = std::sqrt(2.0f * length) * settings._trackScaleFactor;
    const Vector3 s = GetSafeDistanceToNode(prev, t);
    const Vector3 v = prev.tangentDirection();
    const engine::Quaternion qUp = engine::Quat::AngleAxis(rotationAngleUp, Vec3::Normalized(Vec3::Cross(v, Vec3::up)));
    const engine::Quaternion qRight = engine::Quat::AngleAxis(rotationAngleRight, Vec3::up);
    const engine::Quaternion qHalf = engine::Quat::AngleAxis(rotationAngleRight * 0.5f, Vec3::up);
    const Vector3 w = (qUp * qRight) * v;
    const Vector3 h = qHalf * v;
    const float dist = std::max(Vec3::Magnitude(s), length);
    const Vector3 p = prev.position + w * dist;
    SplineNode next(p, p + w * t);
    // Aim the previous node half-way into the turn so the curve bends evenly through it.
    const float prevTangentLength = prev.TangentLength();
    prev.SetTangentDirection(h);
    prev.directionPoint = prev.position + h * prevTangentLength;
    _spline->AddNode(prev);
    next.SetTangentDirection(w);
    next.segmentLength = dist;
    return next;
}

SplineNode RandomTrackController::RandomTrackPiece(const SplineNode& prev) {
    const TrackGeneratorTuning& g = settings;
    const float h = (!g._enableUphills && !g._enableDownhills) ? 0.0f : g._hillChance;
    const float r = engine::Random::Range(0.0f, 100.0f);
    if (r < h) return RandomHill(prev);
    if (r < h + g._curveChance) return RandomCurve(prev);
    return RandomStraight(prev);
}

SplineNode RandomTrackController::RandomStraight(const SplineNode& prev) {
    const TrackGeneratorTuning& g = settings;
    const float length = engine::Random::Range(g._straightMinLength, g._straightMaxLength);
    return Straight(prev, length * g._trackScaleFactor, 0);
}

SplineNode RandomTrackController::RandomHill(const SplineNode& prev) {
    const TrackGeneratorTuning& g = settings;
    const float l = engine::Random::Range(g._hillMinLength, g._hillMaxLength);
    const float hAbs = engine::Random::Range(g._hillMinHeight, g._hillMaxHeight) * g._trackScaleFactor;
    float height;
    if (!g._enableUphills) {
        height = -hAbs;
    } else if (!g._enableDownhills) {
        height = hAbs;
    } else {
        height = engine::Random::Range(0, 2) == 1 ? -hAbs : hAbs;
        // Over a long stage the hills would wander far up or down, into the canyon floor shown
        // below the road: a hill that would leave the band goes the other way when that is
        // nearer to it.
        const float y = prev.position.y - _trackStartPoint.y;
        auto outside = [&g](float at) {
            return std::max({g._minTrackHeight - at, at - g._maxTrackHeight, 0.0f});
        };
        if (outside(y + height) > outside(y - height)) height = -height;
    }
    // No slope steeper than 1 in 3.
    const float length = std::max(l * g._trackScaleFactor, 3.0f * std::fabs(height));
    return Straight(prev, length, height);
}

SplineNode RandomTrackController::RandomCurve(const SplineNode& prev) {
    const TrackGeneratorTuning& g = settings;
    const float l = engine::Random::Range(g._curveMinLength, g._curveMaxLength);
    // Short previous steps allow only gentle curves.
    const float a = prev.segmentLength * 2.5f;
    float theta = engine::Random::Range(std::min(a, g._curveMinAngle), std::min(a, g._curveMaxAngle));
    if (engine::Random::Range(0, 2) == 1) theta = -theta;
    // Never head more than 90 degrees away from the start direction.
    if (std::fabs(_cumulativeAngle + theta) > 90.0f) theta = -theta;
    _cumulativeAngle += theta;
    return Curve(prev, l * g._trackScaleFactor, theta, 0);
}

void RandomTrackController::CombineColliderGeometry(engine::GameObject& parent) {
    std::vector<engine::Transform*> children = parent.transform().children();
    for (engine::Transform* child : children)
        for (engine::MeshCollider* collider : child->gameObject().GetComponents<engine::MeshCollider>()) engine::Destroy(collider);
    if (children.size() < 2) {
        engine::Log::Error("Cannot combine meshes in children when child count is less than 2 - {}", name());
        return;
    }
    engine::GameObject& target = children.front()->gameObject();
    for (std::size_t i = 1; i < children.size(); ++i) children[i]->SetParent(&target.transform());

    std::vector<engine::CombineInstance> entries;
    for (engine::MeshRenderer* renderer : target.GetComponentsInChildren<engine::MeshRenderer>(true))
        if (renderer->mesh) entries.push_back({renderer->mesh, renderer->transform().localToWorldMatrix()});

    for (engine::Transform* child : std::vector<engine::Transform*>(target.transform().children()))
        engine::Destroy(&child->gameObject());

    std::shared_ptr<engine::Mesh> combined = engine::Mesh::Combine(entries, "TrackCollider");
    engine::MeshRenderer* renderer = target.GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = target.AddComponent<engine::MeshRenderer>();
    renderer->mesh = combined;
    auto* collider = target.AddComponent<engine::MeshCollider>(engine::CollisionMesh::From(*combined));
    // Built between frames from the pieces as they were; used only if it matches this merge.
    if (_colliderAhead) collider->UseBuiltShape(*_colliderAhead);
    _colliderAhead.reset();
    target.SetLayer(TrackLayer());
}

void RandomTrackController::GetCarSpawnInfo(Vector3& startPoint, Vector3& facingDirection) const {
    const Spline* spline = _spline.Get();
    if (!spline || spline->nodes().empty()) return;
    startPoint = spline->nodes().front().position;
    // Aims at a point 12 units along the road, which lies on the opening straight. Without a
    // spline or nodes both outputs keep the caller's values.
    facingDirection = Vec3::Normalized(spline->GetSampleAtDistance(12).location - startPoint);
}

const std::vector<Waypoint>& RandomTrackController::GetWaypoints() const {
    const RandomPropController* props = _propController.Get();
    return props ? props->waypoints : kNoWaypoints;
}

void RandomTrackController::GetTrackInfoAtDistance(float distance, Vector3& position, Vector3& tangent) const {
    const Spline* spline = _spline.Get();
    if (!spline) return;
    const CurveSample s = spline->GetSampleAtDistance(distance);
    position = s.location;
    tangent = s.tangent;
}

}  // namespace OrvaneRumblow::Track
