/*
 * Decides per sample point whether a prop kind is placed, using gaps since earlier placements and
 * random draws; a started queue then claims the following accepted points.
 */
#include "track/PropSettings.h"

#include "platform/math/Random.h"

namespace OrvaneRumblow::Track {

bool PropSettings::TrySpawn(int N) {
    // The gap is exclusive: after index 10 with a minimum of 5, point 15 is refused and 16 is the
    // first allowed.
    if (previousPropSpawnIndex + minSpawnPointsBetweenProps >= N) return false;
    return spawnInQueue ? QueueRule(N) : SingleRule(N);
}

bool PropSettings::SingleRule(int N) {
    // Within the gap the chance decides; beyond it the kind is placed anyway, so a rare kind
    // still turns up on every long track.
    if (previousPropSpawnIndex + maxSpawnPointsBetweenProps >= N && !(engine::Random::Range(0.0f, 1.0f) < spawnChance))
        return false;
    previousPropSpawnIndex = N;
    return true;
}

bool PropSettings::QueueRule(int N) {
    if (spawningQueue) {
        // The starting point is not counted, so a queueLength of 3 accepts four points.
        ++queueAlreadySpawnedLength;
        if (queueAlreadySpawnedLength >= queueLength) {
            spawningQueue = false;
            // Gaps between queues run from the last queue's end, not its start.
            previousQueueSpawnIndex = N;
        }
        return true;
    }
    if (previousQueueSpawnIndex + minSpawnPointsBetweenQueues >= N) return false;
    if (previousQueueSpawnIndex + maxSpawnPointsBetweenQueues >= N && !(engine::Random::Range(0.0f, 1.0f) < spawnChance))
        return false;
    StartNewQueue();
    return true;
}

void PropSettings::StartNewQueue() {
    spawningQueue = true;
    queueAlreadySpawnedLength = 0;
    _queueDistanceFromCenter = engine::Random::Range(minDistanceFromCenter, maxDistanceFromCenter);
    if (engine::Random::Range(0, 2) == 1) _queueDistanceFromCenter = -_queueDistanceFromCenter;
    // The integer upper bound is excluded, hence the + 1: lengths 3 to 5 draw 3, 4 or 5.
    queueLength = engine::Random::Range(queueMinLength, queueMaxLength + 1);
}

}  // namespace OrvaneRumblow::Track
