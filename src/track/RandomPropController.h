#pragma once
// Walks a finished centre line in fixed steps and decides what stands at every sample point:
// authored props by their spacing rules, the stage's obstacles, fences and edge rocks along both
// edges, arrow signs outside turns, and every few points a waypoint. Every decision becomes a
// Prop record for its kind's animator; nothing is shown during the pass.

#include <memory>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/InterfaceRef.h"
#include "platform/Template.h"
#include "records/RaceProgress.h"
#include "records/Waypoint.h"
#include "session/EnemySpawnConfig.h"
#include "track/PropAnimator.h"
#include "track/PropPassTuning.h"
#include "track/PropSettings.h"
#include "track/Spline.h"

namespace OrvaneRumblow::Track {

class RandomPropController : public engine::Behaviour {
public:
    static constexpr float trackWidth = 16;

    struct QueueSpawn {
        int queueLength = 0;  ///< points left
        PropSettings* propSettings = nullptr;
        int tempInt = -1;  ///< index of the settings and their animator
        EnemySpawnConfig::LaneEnemy laneEnemy;
    };
    /// An obstacle of a spawn with a warning sign, laid a few points after the sign.
    struct LaterObstacle {
        int dueAt = 0;  ///< sample point
        int settingsIndex = -1;
        EnemySpawnConfig::LaneEnemy laneEnemy;
    };

    // --- authored
    std::vector<PropSettings> _propSettings;
    engine::Template _edgeRockTemplate, _edgeRockFlatTemplate, _fenceStrongTemplate, _fenceWeakTemplate;
    engine::Template _arrowSignLeft, _arrowSignRight, _portalTemplate;
    /// The tunables; the track template fills them from the shipped tuning.
    PropPassTuning settings;

    /// The whole pass over the finished spline, then the animator routines start.
    void Initialize(Spline& spline);

    std::vector<Waypoint> waypoints;
    [[nodiscard]] const std::optional<Waypoint>& FinishLineWaypoint() const { return _finishLineWaypoint; }
    [[nodiscard]] float GetAbsoluteDistanceFromCenter(float fraction) const { return _trackHalfWidth * fraction; }

    // --- for the reveal and for checks
    [[nodiscard]] const std::vector<std::unique_ptr<PropAnimator>>& propAnimators() const { return _propAnimators; }
    [[nodiscard]] PropAnimator* edgeRockAnimator() const { return _edgeRockAnimator.get(); }
    [[nodiscard]] PropAnimator* edgeRockFlatAnimator() const { return _edgeRockFlatAnimator.get(); }
    [[nodiscard]] PropAnimator* fenceStrongAnimator() const { return _fenceStrongAnimator.get(); }
    [[nodiscard]] PropAnimator* fenceWeakAnimator() const { return _fenceWeakAnimator.get(); }
    [[nodiscard]] PropAnimator* arrowSignLeftAnimator() const { return _arrowSignLeftAnimator.get(); }
    [[nodiscard]] PropAnimator* arrowSignRightAnimator() const { return _arrowSignRightAnimator.get(); }
    [[nodiscard]] PropAnimator* portalAnimator() const { return _portalAnimator.get(); }

private:
    struct FenceSide {
        bool running = false;      // placed at the previous point with segments to go
        bool ended = false;        // reached its length at the previous point
        bool placedNow = false;
        bool weak = false;
        int length = 0;
        int segments = 0;
        bool hasLastSegment = false;
        engine::Vector3 lastSegment{0, 0, 0};
    };

    engine::Vector3 CalculatePropPosition(float offsetMin, float offsetMax, float heightOffset, bool randomizeSide,
                                          bool isRightSide, int lane, EnemySpawnConfig::Lane madLane) const;
    void SetupPropAt(PropAnimator& animator, float upAxisRot, const engine::Vector3& position);
    void SetupProp(PropAnimator& animator, float upAxisRot, float offsetMin, float offsetMax, float heightOffset,
                   bool randomizeSide, bool isRightSide, int lane, EnemySpawnConfig::Lane madLane);
    void SpawnRowOfProps(PropAnimator& animator, float upAxisRot, float heightOffset, int maxAmount);
    void PlaceObstacle(int settingsIndex, EnemySpawnConfig::Lane madLane);
    /// Lays one obstacle entry and starts its queue if it has one.
    void LayObstacleEntry(int settingsIndex, const EnemySpawnConfig::LaneEnemy& entry);
    void DecideFence(FenceSide& side, bool isRight);
    void PlaceFenceProps(FenceSide& side, bool isRight);
    engine::Routine RunAnimators();

    float _trackHalfWidth = trackWidth * 0.5f;
    float _edgeRockAbsDistance = 0, _fenceAbsDistance = 0, _arrowSignAbsDistance = 0;
    std::vector<std::unique_ptr<PropAnimator>> _propAnimators;
    std::unique_ptr<PropAnimator> _edgeRockAnimator, _edgeRockFlatAnimator, _fenceStrongAnimator, _fenceWeakAnimator;
    std::unique_ptr<PropAnimator> _arrowSignLeftAnimator, _arrowSignRightAnimator, _portalAnimator;
    Spline* _spline = nullptr;
    std::optional<Waypoint> _finishLineWaypoint;
    engine::InterfaceRef<IRaceProgress> _raceCoordinator;
    std::vector<QueueSpawn> _spawnQueue;
    std::vector<LaterObstacle> _laterObstacles;
    engine::Vector3 _currentMidPos{0, 0, 0}, _currentTangent{0, 0, 1}, _currentLateralAxis{1, 0, 0}, _currentUpAxis{0, 1, 0};
    int _currentWaypointIdex = 0;
};

}  // namespace OrvaneRumblow::Track
