#pragma once
// One authored prop kind: what to show, where across the road, how often, and how it grows in.
// The placement state of the current stage (last placement, running queue) lives here too.

#include <climits>
#include <string>

#include "platform/Template.h"
#include "track/PropAnimator.h"

namespace OrvaneRumblow::Track {

struct PropSettings {
    static constexpr int c_noLane = INT_MIN;

    bool disabled = false;
    engine::Template templateObject;
    /// The template's name as authored; the content layer resolves it to `templateObject`.
    std::string templateName;
    float minDistanceFromCenter = 0, maxDistanceFromCenter = 0;
    float minPercentualDistanceFromCenter = 0, maxPercentualDistanceFromCenter = 0;
    int minSpawnPointsBetweenProps = 0;
    int minSpawnPointsBetweenQueues = 0;
    int maxSpawnPointsBetweenProps = 900;
    int maxSpawnPointsBetweenQueues = 900;
    float spawnChance = 0;
    bool spawnBehindFence = false;
    float spawnChanceBehindFence = 0;
    bool useRandomScaleVariation = false, useCustomScaleVariation = false;
    float customMinScale = 0, customMaxScale = 0;
    float rotationOnUpAxis = 0;
    float heightOffset = 0;
    bool spawnInQueue = false;
    bool spawnInRow = false;
    int queueMinLength = 0, queueMaxLength = 0;
    int rowMaxLength = 0;
    int estimatedPoolSize = 0;
    PropAnimator::RotationType rotationType = PropAnimator::RotationType::RandomXYZ;
    bool useSmallAnimationCurve = false;
    bool disableAnimation = false;
    int lane = c_noLane;
    /// Warning signs: sample points the sign stands before the obstacles of its spawn, so a
    /// driver sees it with time to steer round what follows. 0 lays both at the same point.
    int leadSpawnPoints = 0;

    // --- placement state of the current pass
    int previousPropSpawnIndex = 0;
    bool spawningQueue = false;
    int queueLength = 0, queueAlreadySpawnedLength = 0;
    int previousQueueSpawnIndex = 0;
    [[nodiscard]] float QueueDistanceFromCenter() const { return _queueDistanceFromCenter; }

    /// The name placement keys on: the template's, or the authored one before it is resolved.
    [[nodiscard]] const std::string& Name() const { return templateObject.valid() ? templateObject.name() : templateName; }

    /// Whether this kind is placed at sample point N (single or queue rule; draws from Random).
    bool TrySpawn(int N);
    /// The obstacle rule: due once N reaches the spawner's distance plus the minimum.
    [[nodiscard]] static bool TrySpawn(int N, int minimumDistance, int lastSpawnedDistance) {
        return N >= minimumDistance + lastSpawnedDistance;
    }
    void StartNewQueue();

    template <class V>
    void Reflect(V& v) {
        v("disabled", disabled);
        v("templateObject", templateName);
        v("minDistanceFromCenter", minDistanceFromCenter);
        v("maxDistanceFromCenter", maxDistanceFromCenter);
        v("minPercentualDistanceFromCenter", minPercentualDistanceFromCenter);
        v("maxPercentualDistanceFromCenter", maxPercentualDistanceFromCenter);
        v("minSpawnPointsBetweenProps", minSpawnPointsBetweenProps);
        v("minSpawnPointsBetweenQueues", minSpawnPointsBetweenQueues);
        v("maxSpawnPointsBetweenProps", maxSpawnPointsBetweenProps);
        v("maxSpawnPointsBetweenQueues", maxSpawnPointsBetweenQueues);
        v("spawnChance", spawnChance);
        v("spawnBehindFence", spawnBehindFence);
        v("spawnChanceBehindFence", spawnChanceBehindFence);
        v("useRandomScaleVariation", useRandomScaleVariation);
        v("useCustomScaleVariation", useCustomScaleVariation);
        v("customMinScale", customMinScale);
        v("customMaxScale", customMaxScale);
        v("rotationOnUpAxis", rotationOnUpAxis);
        v("heightOffset", heightOffset);
        v("spawnInQueue", spawnInQueue);
        v("spawnInRow", spawnInRow);
        v("queueMinLength", queueMinLength);
        v("queueMaxLength", queueMaxLength);
        v("rowMaxLength", rowMaxLength);
        v("estimatedPoolSize", estimatedPoolSize);
        v("rotationType", rotationType);
        v("useSmallAnimationCurve", useSmallAnimationCurve);
        v("disableAnimation", disableAnimation);
        v("lane", lane);
        v("leadSpawnPoints", leadSpawnPoints);
    }

private:
    bool SingleRule(int N);
    bool QueueRule(int N);
    float _queueDistanceFromCenter = 0;
};

}  // namespace OrvaneRumblow::Track
