#pragma once
// Lays out a stage's random centre line — a straight run-up, random hills, curves and
// straights, a straight run-out — waits for the road pieces, readies their reveal, merges the
// collision pieces into one collider, and hands the spline to the prop pass.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/StaticState.h"
#include "platform/Task.h"
#include "platform/Template.h"
#include "records/Waypoint.h"
#include "track/RandomPropController.h"
#include "track/RoadMeshTiling.h"
#include "track/Spline.h"
#include "track/TrackGeneratorTuning.h"

namespace engine {
class MeshShapeBuild;
}

namespace OrvaneRumblow::Track {

class RandomTrackController : public engine::Behaviour {
public:
    RandomTrackController();
    ~RandomTrackController() override;

    /// The spline of the most recently completed track.
    static inline engine::Ref<Spline> SplineInstance;

    engine::Ref<Spline> _spline;
    engine::Ref<RoadMeshTiling> _roadMeshTiling;
    engine::Ref<engine::GameObject> _extrusionParent;
    engine::Template _subLevel1Template, _subLevel2Template;
    /// The tunables; the track template fills them from the shipped tuning.
    TrackGeneratorTuning settings;
    engine::Vector3 _trackStartPoint{0, 0, 0};

    /// The whole assembly, spread over at least four frames.
    engine::Task<> SpawnTrack();
    /// Only the centre line (the first step of SpawnTrack).
    void SpawnRandomTrack();
    /// Merges the collision pieces under `parent` into one collider on the "Track" layer.
    void CombineColliderGeometry(engine::GameObject& parent);

    /// The first node and the direction along the first 12 units of the road.
    void GetCarSpawnInfo(engine::Vector3& startPoint, engine::Vector3& facingDirection) const;
    [[nodiscard]] const std::vector<Waypoint>& GetWaypoints() const;
    void GetTrackInfoAtDistance(float distance, engine::Vector3& position, engine::Vector3& tangent) const;
    [[nodiscard]] const std::optional<Waypoint>& FinishLineWaypoint() const { return _finishLineWaypoint; }
    [[nodiscard]] float cumulativeAngle() const { return _cumulativeAngle; }

    // The piece functions: each adds `prev` (and any middle node) and returns the new last node.
    SplineNode Straight(SplineNode prev, float length, float height);
    SplineNode Curve(SplineNode prev, float length, float rotationAngleRight, float rotationAngleUp);
    SplineNode RandomTrackPiece(const SplineNode& prev);
    SplineNode RandomStraight(const SplineNode& prev);
    SplineNode RandomHill(const SplineNode& prev);
    SplineNode RandomCurve(const SplineNode& prev);

private:
    static engine::Task<> SpawnTrackSteps(engine::Ref<RandomTrackController> self);
    /// Queues, between the world's frames, the reveal blocks and the collision shape the
    /// assembly will want once the generators have built the pieces.
    void PrepareAhead();
    [[nodiscard]] engine::Vector3 GetSafeDistanceToNode(const SplineNode& prev, float tangentLength) const;

    std::optional<Waypoint> _finishLineWaypoint;
    engine::Ref<RandomPropController> _propController;
    float _cumulativeAngle = 0;
    std::shared_ptr<engine::MeshShapeBuild> _colliderAhead;
    static inline engine::StaticReset _reset{[] { SplineInstance.Reset(); }};
};

}  // namespace OrvaneRumblow::Track
