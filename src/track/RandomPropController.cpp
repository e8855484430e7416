/*
 * Lays out a track's props, obstacles, fences and waypoints in one walk along its spline, then
 * starts the routines that reveal them. Initialize builds the animators and samples the centre
 * line at even spacing; each point sets the _current frame, which the placement helpers read to
 * turn sideways offsets into world positions. The helpers hand a finished Prop to the animator of
 * its kind, which shares its index with the kind's PropSettings. Obstacles follow the shared
 * EnemySpawner, whose position moves on during the walk. Random draws happen in placement order,
 * so adding, removing or reordering one shifts what is drawn after it.
 */
#include "track/RandomPropController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "common/Vector3Math.h"
#include "platform/Log.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "session/EnemySpawner.h"

namespace OrvaneRumblow::Track {

using engine::Vector3;
using Lane = EnemySpawnConfig::Lane;
namespace Vec3 = engine::Vec3;

namespace {

// Matched exactly, case included, against PropSettings::Name(). Kinds listed here skip their own
// spawn rules and are laid for the spawner's entries instead, so a name must also equal what
// ObstacleSettingsName returns for its type.
constexpr std::string_view kObstacleNames[] = {"HazardSawblades", "HazardBarrel", "poisonRiver", "obstacleWarningLethal",
                                               "obstacleWarningNonLethal"};
constexpr std::string_view kIgnoredSettingsName = "MadMaxSettings";

bool IsObstacleName(const std::string& name) {
    return std::find(std::begin(kObstacleNames), std::end(kObstacleNames), name) != std::end(kObstacleNames);
}

// The integer Range leaves out its upper bound, so this draws 0 or 1.
bool CoinFlip() { return engine::Random::Range(0, 2) == 1; }

}  // namespace

// Draws a distance from the centre line, gives it a side, then lets a lane replace both. Positive
// offsets lie on the right. With offsets 7.5 and 7.5, no random side and isRightSide false, the
// prop stands at -7.5 along the lateral axis.
Vector3 RandomPropController::CalculatePropPosition(float offsetMin, float offsetMax, float heightOffset,
                                                    bool randomizeSide, bool isRightSide, int lane, Lane madLane) const {
    // Equal bounds skip the draw, so fixed-distance props such as fences and edge rocks take no
    // random number for their distance.
    const float d = engine::Mathf::Approximately(offsetMin, offsetMax) ? offsetMin : engine::Random::Range(offsetMin, offsetMax);
    // The sign flips for the left side only when the distance is positive; a negative authored
    // offset stays as it is.
    float a = (d > 0 && !randomizeSide && !isRightSide) ? -d : d;
    if (randomizeSide && CoinFlip()) a = -a;
    // madLane wins over lane, and either one discards the distance and side drawn above. The draws
    // have still been made, so giving a kind a lane does not shift the random numbers that follow.
    if (madLane != Lane::None)
        a = EnemySpawnConfig::LaneToOffset(madLane);
    else if (lane != PropSettings::c_noLane)
        a = static_cast<float>(lane);
    return _currentMidPos + _currentLateralAxis * a + Vec3::up * heightOffset;
}

void RandomPropController::SetupPropAt(PropAnimator& animator, float upAxisRot, const Vector3& position) {
    // The index is that of the next waypoint to be laid, because step 8 of the walk adds the
    // waypoint after the point's props. A prop therefore belongs to the first waypoint at or
    // beyond it, and the shredder has to pass that one before the prop is given back.
    Prop prop(position, nullptr, _currentWaypointIdex);
    prop.animationSpeed = engine::Random::Range(settings._propScaleSpeedMin, settings._propScaleSpeedMax);
    prop.rotationOnUpAxis = upAxisRot;
    prop.roadUpAxis = _currentUpAxis;
    prop.roadTangent = _currentTangent;
    animator.AddProp(prop);
}

void RandomPropController::SetupProp(PropAnimator& animator, float upAxisRot, float offsetMin, float offsetMax,
                                     float heightOffset, bool randomizeSide, bool isRightSide, int lane, Lane madLane) {
    const Vector3 position = CalculatePropPosition(offsetMin, offsetMax, heightOffset, randomizeSide, isRightSide, lane, madLane);
    SetupPropAt(animator, upAxisRot, position);
}

// Tries five places across the road, at -4, -2, 0, 2 and 4. A maxAmount of 0 or less fills all
// five; otherwise a coin decides each place until maxAmount props stand, so a row may hold fewer,
// or none.
void RandomPropController::SpawnRowOfProps(PropAnimator& animator, float upAxisRot, float heightOffset, int maxAmount) {
    int placed = 0;
    for (int j = -2; j <= 2; ++j) {
        if (maxAmount > 0) {
            // Tossed even once the row is full, so a limited row takes five coin draws whatever
            // their outcome.
            const bool coin = CoinFlip();
            if (!(coin && placed < maxAmount)) continue;
        }
        SetupPropAt(animator, upAxisRot, _currentMidPos + _currentLateralAxis * (2.0f * static_cast<float>(j)) + Vec3::up * heightOffset);
        ++placed;
    }
}

void RandomPropController::PlaceObstacle(int settingsIndex, Lane madLane) {
    const PropSettings& s = _propSettings[static_cast<std::size_t>(settingsIndex)];
    // Lane 0 is passed, not c_noLane, so an entry with Lane::None stands on the centre line. The
    // distance and side are drawn but do not affect the position.
    SetupProp(*_propAnimators[static_cast<std::size_t>(settingsIndex)], s.rotationOnUpAxis, s.minDistanceFromCenter,
              s.maxDistanceFromCenter, s.heightOffset, true, false, 0, madLane);
}

// Lays the first obstacle here and leaves the rest to step 4 of the following points. queueLength
// counts those that come after it: a value of 3 gives four obstacles in all. The queue keeps a
// pointer into _propSettings, so that list must not be resized during the walk.
void RandomPropController::LayObstacleEntry(int settingsIndex, const EnemySpawnConfig::LaneEnemy& entry) {
    PlaceObstacle(settingsIndex, entry._lane);
    if (entry.spawnInQueue)
        _spawnQueue.push_back({entry.queueLength, &_propSettings[static_cast<std::size_t>(settingsIndex)], settingsIndex, entry});
}

// Runs once per side and point, and leaves behind either a fence with its flat edge rock or a
// plain edge rock. placedNow tells the later steps which it was; running and ended still describe
// the previous point here.
void RandomPropController::DecideFence(FenceSide& side, bool isRight) {
    side.placedNow = false;
    if (side.running) {
        PlaceFenceProps(side, isRight);
    } else if (engine::Random::Range(0.0f, 1.0f) < settings._fenceSpawnChance) {
        // The + 1 makes the maximum length reachable: 2 and 8 give lengths from 2 to 8.
        side.length = engine::Random::Range(settings._fenceMinLength, settings._fenceMaxLength + 1);
        side.segments = 0;
        // A fence that follows straight on from the last one keeps its kind, so one stretch of
        // fence never changes material halfway.
        if (!side.ended) side.weak = engine::Random::Range(0.0f, 1.0f) < settings._chanceThatFenceIsWeak;
        PlaceFenceProps(side, isRight);
    }
    if (!side.placedNow)
        SetupProp(*_edgeRockAnimator, 0, _edgeRockAbsDistance, _edgeRockAbsDistance, 0, false, isRight, PropSettings::c_noLane,
                  Lane::None);
}

void RandomPropController::PlaceFenceProps(FenceSide& side, bool isRight) {
    const float rotation = isRight ? 90.0f : -90.0f;
    const Vector3 point =
        CalculatePropPosition(_fenceAbsDistance, _fenceAbsDistance, 0, false, isRight, PropSettings::c_noLane, Lane::None);
    // The setting is compared with a squared distance, so 1.5 keeps segments about 1.22 apart.
    // Where points crowd together, as on the inside of a bend, a segment is skipped and not
    // counted, yet the side still counts as fenced. lastSegment outlives its fence, so the check
    // also holds between two fences.
    if (!side.hasLastSegment ||
        Vec3::SqrMagnitude(point - side.lastSegment) >= settings._minimumDistanceBetweenFences) {
        SetupPropAt(side.weak ? *_fenceWeakAnimator : *_fenceStrongAnimator, rotation, point);
        side.lastSegment = point;
        side.hasLastSegment = true;
        ++side.segments;
    }
    SetupProp(*_edgeRockFlatAnimator, rotation, _edgeRockAbsDistance, _edgeRockAbsDistance, 0, false, isRight,
              PropSettings::c_noLane, Lane::None);
    side.placedNow = true;
}

// Needs the settings, templates and trackWidth in place, since the distances and animators are
// derived from them once. The per-track lists are emptied first so that a second call starts over.
void RandomPropController::Initialize(Spline& spline) {
    _spline = &spline;
    waypoints.clear();
    _finishLineWaypoint.reset();
    _spawnQueue.clear();
    _laterObstacles.clear();
    _currentWaypointIdex = 0;
    _propAnimators.clear();

    // Preparation.
    _trackHalfWidth = trackWidth * 0.5f;
    // The percentages are fractions of half the road's width: with a trackWidth of 20, 0.75 puts
    // the edge rocks 7.5 from the centre.
    _edgeRockAbsDistance = settings._edgeRockPercentualDistance * _trackHalfWidth;
    _fenceAbsDistance = settings._fencePercentualDistance * _trackHalfWidth;
    _arrowSignAbsDistance = settings._arrowSignPercentualDistance * _trackHalfWidth;
    _raceCoordinator = engine::InterfaceRef<IRaceProgress>::Find();

    for (PropSettings& s : _propSettings) {
        if (s.disabled) s.estimatedPoolSize = 0;
        float minScale = 1, maxScale = 1;
        if (s.useRandomScaleVariation) {
            minScale = s.useCustomScaleVariation ? s.customMinScale : settings._generalMinScale;
            maxScale = s.useCustomScaleVariation ? s.customMaxScale : settings._generalMaxScale;
        }
        // Disabled kinds get an animator too, with an expected count of 0, because
        // _propAnimators[i] must belong to _propSettings[i].
        _propAnimators.push_back(std::make_unique<PropAnimator>(
            s.templateObject, s.estimatedPoolSize, settings._triggerDistanceSquared, minScale, maxScale));
    }
    auto make = [&](const engine::Template& t, int count, float minScale, float maxScale) {
        return std::make_unique<PropAnimator>(t, count, settings._triggerDistanceSquared, minScale, maxScale);
    };
    _edgeRockAnimator = make(_edgeRockTemplate, 25, settings._generalMinScale, settings._generalMaxScale);
    _edgeRockFlatAnimator = make(_edgeRockFlatTemplate, 150, 1, 1);
    _fenceStrongAnimator = make(_fenceStrongTemplate, 120, 1, 1);
    _fenceWeakAnimator = make(_fenceWeakTemplate, 200, 1, 1);
    _arrowSignLeftAnimator = make(_arrowSignLeft, 30, 1, 1);
    _arrowSignRightAnimator = make(_arrowSignRight, 30, 1, 1);
    _portalAnimator = make(_portalTemplate, 1, 1, 1);
    for (auto* animator : {&_edgeRockAnimator, &_edgeRockFlatAnimator, &_fenceStrongAnimator, &_fenceWeakAnimator,
                           &_arrowSignLeftAnimator, &_arrowSignRightAnimator, &_portalAnimator})
        (*animator)->SetPoolFill(settings._poolFillPerRefresh, settings._poolShareOfPlaced);
    for (auto& animator : _propAnimators) animator->SetPoolFill(settings._poolFillPerRefresh, settings._poolShareOfPlaced);

    EnemySpawner& spawner = EnemySpawner::Instance();
    const float step =
        settings._distanceBetweenSpawnPoints * static_cast<float>(settings._samplesBetweenWaypoints);
    // Stops three whole waypoint steps short of the spline's end, leaving room for the extra
    // waypoint after the finish. With a step of 10 and a length of 1234 this is 120 * 10 + 0.3 =
    // 1200.3; the 0.3 lets in the point at 1200, where the last waypoint falls. A step of 0 gives
    // 0, so the loop ends at once instead of sampling distance 0 forever.
    const float endDistance =
        step > 0 ? step * (std::floor(spline.Length() / step) - 3.0f) + 0.3f : 0.0f;

    // Obstacle kinds are laid only where the spawn configuration asks for them.
    std::vector<int> obstacleIndex;
    obstacleIndex.reserve(std::size(kObstacleNames));

    FenceSide right, left;
    bool turningLeft = false;
    Vector3 previousTangent{0, 0, 0};
    // Halved so that N - lastArrowPoint cannot overflow an int, while still being far enough back
    // to allow an arrow at the first turn.
    int lastArrowPoint = INT_MIN / 2;
    int lastWaypointPoint = 0;

    for (int N = 0;; ++N) {
        // Computed from N and not summed up, so rounding errors do not build up along the track.
        const float s = static_cast<float>(N) * settings._distanceBetweenSpawnPoints;
        if (!(s < endDistance)) break;

        // 1. The frame at this point.
        const CurveSample sample = spline.GetSampleAtDistance(s);
        _currentMidPos = sample.location;
        _currentTangent = sample.tangent;
        // The cross product with world up keeps this axis horizontal, so offsets across the road
        // do not change a prop's height. Crossing the tangent with it then gives an up axis that
        // tilts with the slope.
        _currentLateralAxis = Vec3::Cross(Vec3::up, _currentTangent);
        _currentUpAxis = Vec3::Cross(_currentTangent, _currentLateralAxis);

        // 2. Turn since the previous point.
        const float theta =
            N == 0 ? 0.0f : CommonUtilsBlock::Vector3Math::GetSignedAngle(previousTangent, _currentTangent, Vec3::up);
        // Smaller angles leave the last direction standing, so turningLeft is meaningful only
        // alongside the same threshold, as in step 7.
        if (std::fabs(theta) > 1.0f) turningLeft = theta < 0.0f;

        // 3. Authored props.
        obstacleIndex.clear();
        for (std::size_t i = 0; i < _propSettings.size(); ++i) {
            PropSettings& ps = _propSettings[i];
            const std::string& name = ps.Name();
            if (IsObstacleName(name)) {
                obstacleIndex.push_back(static_cast<int>(i));
                continue;
            }
            // TrySpawn stands last because it may draw random numbers and advance the kind's
            // placement state, which ignored and disabled kinds must not do.
            if (name == kIgnoredSettingsName || ps.disabled || !ps.TrySpawn(N)) continue;
            PropAnimator& animator = *_propAnimators[i];
            if (ps.spawnInRow) {
                SpawnRowOfProps(animator, ps.rotationOnUpAxis, ps.heightOffset, ps.rowMaxLength);
            } else if (ps.spawnInQueue) {
                // The queue's signed distance, drawn with a random side when it started, puts
                // coin lines left, right and down the middle alike.
                SetupPropAt(animator, ps.rotationOnUpAxis,
                            _currentMidPos + _currentLateralAxis * ps.QueueDistanceFromCenter() + Vec3::up * ps.heightOffset);
            } else {
                SetupProp(animator, ps.rotationOnUpAxis, ps.minPercentualDistanceFromCenter * _trackHalfWidth,
                          ps.maxPercentualDistanceFromCenter * _trackHalfWidth, ps.heightOffset, true, false, ps.lane,
                          Lane::None);
            }
        }

        // 4. Obstacle queues still running.
        for (QueueSpawn& q : _spawnQueue) {
            if (q.tempInt < 0 || !PropSettings::TrySpawn(N, 0, spawner.LastSpawnedDistance())) continue;
            PlaceObstacle(q.tempInt, q.laneEnemy._lane);
            --q.queueLength;
        }
        std::erase_if(_spawnQueue, [](const QueueSpawn& q) { return q.queueLength <= 0; });
        // Handled after the running queues, so a queue that starts here places its second obstacle
        // at the next point, not at this one.
        for (const LaterObstacle& later : _laterObstacles)
            if (later.dueAt <= N) LayObstacleEntry(later.settingsIndex, later.laneEnemy);
        std::erase_if(_laterObstacles, [N](const LaterObstacle& later) { return later.dueAt <= N; });

        // 5. The stage's spawns that are due here.
        for (;;) {
            EnemySpawnConfig::EnemySpawn& spawn = spawner.GetCurrentSpawn();
            // Several spawns may fall due at one point, so the loop runs until the next one lies
            // ahead. Each turn must end in NextSpawn, or the same spawn would be read again.
            if (!(N >= spawner.LastSpawnedDistance() + spawn.minDistanceFromPreviousIdx)) break;
            auto settingsFor = [&](EnemySpawnConfig::EnemyType type) -> int {
                const std::string_view wanted = EnemySpawnConfig::ObstacleSettingsName(type);
                auto found = std::find_if(obstacleIndex.begin(), obstacleIndex.end(), [&](int idx) {
                    return _propSettings[static_cast<std::size_t>(idx)].Name() == wanted;
                });
                if (found != obstacleIndex.end()) return *found;
                engine::Log::Error("No prop settings named {} for the obstacles of spawn {}", wanted, spawn._info);
                return -1;
            };
            // The spawn's signs go down here; what they warn of stands the longest sign's lead
            // further on.
            int lead = 0;
            // Signs go first, in a loop of their own, because the obstacles below need the longest
            // lead. A sign at point 100 with a lead of 6 puts its obstacles at 106.
            for (const EnemySpawnConfig::LaneEnemy& entry : spawn._enemies) {
                if (!EnemySpawnConfig::IsWarning(entry._type)) continue;
                const int idx = settingsFor(entry._type);
                if (idx < 0) continue;
                lead = std::max(lead, _propSettings[static_cast<std::size_t>(idx)].leadSpawnPoints);
                LayObstacleEntry(idx, entry);
            }
            for (const EnemySpawnConfig::LaneEnemy& entry : spawn._enemies) {
                if (!EnemySpawnConfig::IsObstacle(entry._type) || EnemySpawnConfig::IsWarning(entry._type)) continue;
                const int idx = settingsFor(entry._type);
                if (idx < 0) continue;
                if (lead > 0)
                    _laterObstacles.push_back({N + lead, idx, entry});
                else
                    LayObstacleEntry(idx, entry);
            }
            spawner.SetSpawnMarker(_currentWaypointIdex);
            // Moves on by the authored gap and not to N, so the next gap is measured from where
            // this spawn was due.
            spawner.UpdateDistance(spawner.LastSpawnedDistance() + spawn.minDistanceFromPreviousIdx);
            spawner.NextSpawn();
        }

        // 6. Fences and edge rocks, right side first.
        DecideFence(right, true);
        DecideFence(left, false);
        for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
            const bool isRight = sideIndex == 0;
            if (!(isRight ? right : left).placedNow) continue;
            for (std::size_t i = 0; i < _propSettings.size(); ++i) {
                const PropSettings& ps = _propSettings[i];
                // Queue kinds are left out because their distance comes from the running queue,
                // not from a place behind the fence.
                if (ps.disabled || !ps.spawnBehindFence || ps.spawnInQueue) continue;
                if (!(engine::Random::Range(0.0f, 1.0f) < ps.spawnChanceBehindFence)) continue;
                SetupProp(*_propAnimators[i], ps.rotationOnUpAxis, 5.0f, _fenceAbsDistance + 0.25f, ps.heightOffset, false,
                          isRight, PropSettings::c_noLane, Lane::None);
            }
        }
        for (FenceSide* side : {&right, &left}) {
            // Set for the next point. A fence of length 3 keeps running after segments 1 and 2;
            // the third sets ended, so a new fence starting at the very next point keeps the
            // material. A point without a fence clears both.
            side->running = side->placedNow && side->segments < side->length;
            side->ended = side->placedNow && side->segments >= side->length;
        }

        // 7. An arrow on the fence outside a turn.
        if (std::fabs(theta) > 1.0f && N - lastArrowPoint > settings._minimumSpawnpointsBetweenArrows) {
            // The outside of a left turn is the right-hand side, and without a fence there no
            // arrow is placed. With a minimum of 1, an arrow at point 10 allows the next one at
            // 12.
            if (turningLeft && right.placedNow) {
                SetupProp(*_arrowSignLeftAnimator, 35.0f, _arrowSignAbsDistance, _arrowSignAbsDistance, 0, false, true,
                          PropSettings::c_noLane, Lane::None);
                lastArrowPoint = N;
            } else if (!turningLeft && left.placedNow) {
                SetupProp(*_arrowSignRightAnimator, -35.0f, _arrowSignAbsDistance, _arrowSignAbsDistance, 0, false, false,
                          PropSettings::c_noLane, Lane::None);
                lastArrowPoint = N;
            }
        }

        // 8. A waypoint every few points.
        if (N - lastWaypointPoint >= settings._samplesBetweenWaypoints) {
            // With 5 samples between waypoints the first one lies at point 5, not at the start.
            // Props at points 0 to 5 carry index 0, those at 6 to 10 index 1.
            waypoints.emplace_back(_currentWaypointIdex, _currentMidPos, _currentLateralAxis, _currentTangent);
            ++_currentWaypointIdex;
            lastWaypointPoint = N;
        }

        // 9.
        previousTangent = _currentTangent;
    }

    // Finish.
    if (waypoints.empty()) {
        // Nothing to finish on: leave the track without a finish rather than index past the list.
        engine::Log::Error("Track is too short for any waypoint - {}", name());
        spawner.Reset();
        return;
    }
    // A copy, so finish stays valid when the emplace_back below makes the waypoint list
    // reallocate.
    _finishLineWaypoint = waypoints.back();
    const Waypoint& finish = *_finishLineWaypoint;
    // _currentWaypointIdex is now one past the finish, the same index as the extra waypoint added
    // below, so the portal stays until the shredder has passed that one.
    Prop portal(finish.position, nullptr, _currentWaypointIdex);
    portal.animationSpeed = 1;
    portal.roadUpAxis = Vec3::up;
    portal.rotationOnUpAxis = 180;
    portal.roadTangent = finish.tangent;
    _portalAnimator->AddProp(portal);
    waypoints.emplace_back(finish.waypointIndex + 1, finish.position + Vec3::Normalized(finish.tangent) * step, finish.lateral,
                           finish.tangent);

    // The props are all placed by now, and each animator's routine starts with its full list. On
    // an inactive object nothing is started here.
    if (gameObject().activeInHierarchy()) StartRoutine(RunAnimators());
    spawner.Reset();
}

// Starts one animator's routine per frame, the authored kinds first and then the built-in ones, so
// their first refreshes do not all land in the same frame. The animators must outlive these
// routines, which run on them directly.
engine::Routine RandomPropController::RunAnimators() {
    using RT = PropAnimator::RotationType;
    // An empty curve makes RunPropAnimations show props at full scale at once; this serves kinds
    // with disableAnimation and both fence kinds.
    const std::optional<engine::AnimationCurve> none;
    const std::optional<engine::AnimationCurve> bigXZ = settings._bigPropAnimationCurveXZ,
                                                bigY = settings._bigPropAnimationCurveY;
    const std::optional<engine::AnimationCurve> smallXZ = settings._smallPropAnimationCurveXZ,
                                                smallY = settings._smallPropAnimationCurveY;
    for (std::size_t i = 0; i < _propAnimators.size(); ++i) {
        const PropSettings& ps = _propSettings[i];
        const bool noCurves = ps.disableAnimation;
        const bool small = ps.useSmallAnimationCurve;
        StartRoutine(_propAnimators[i]->RunPropAnimations(
            noCurves ? none : (small ? smallXZ : bigXZ), noCurves ? none : (small ? smallY : bigY),
            ps.rotationType, settings._refreshRateSeconds, _raceCoordinator, true));
        co_await engine::NextFrame();
    }
    const struct {
        PropAnimator* animator;
        bool curves;
        RT rotation;
    } builtIns[] = {
        {_edgeRockAnimator.get(), true, RT::RandomY},       {_edgeRockFlatAnimator.get(), true, RT::Tangent},
        {_fenceStrongAnimator.get(), false, RT::Tangent},   {_fenceWeakAnimator.get(), false, RT::Tangent},
        {_arrowSignLeftAnimator.get(), true, RT::Tangent},  {_arrowSignRightAnimator.get(), true, RT::Tangent},
        {_portalAnimator.get(), true, RT::Tangent},
    };
    // Built-in kinds that grow in use the big curves; the small ones are for authored kinds that
    // ask for them.
    for (const auto& b : builtIns) {
        StartRoutine(b.animator->RunPropAnimations(b.curves ? bigXZ : none, b.curves ? bigY : none, b.rotation,
                                                   settings._refreshRateSeconds, _raceCoordinator, true));
        co_await engine::NextFrame();
    }
}

}  // namespace OrvaneRumblow::Track
