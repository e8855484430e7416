#pragma once
// Works on a private copy of the current stage's spawn configuration: a cursor over its spawns,
// the distance bookkeeping used while the track is dressed, and each spawn's waypoint marker.
// The copy keeps the authored configuration free of markers and flags.

#include <memory>
#include <vector>

#include "common/GenericSingleton.h"
#include "session/EnemySpawnConfig.h"

namespace OrvaneRumblow {

class EnemySpawner : public GenericSingleton<EnemySpawner> {
public:
    void ReloadConfigs();
    EnemySpawnConfig& ConfigInstance();

    /// The spawn at the cursor, or the end-of-list sentinel (never due, no entries).
    EnemySpawnConfig::EnemySpawn& GetCurrentSpawn();
    void SetSpawnMarker(int marker);
    void NextSpawn() { ++_currentSpawnIdx; }
    void Reset() { _currentSpawnIdx = 0; }

    [[nodiscard]] int LastSpawnedDistance() const { return _lastSpawnedDistance; }
    void UpdateDistance(int distance) { _lastSpawnedDistance = distance; }

    /// Every spawn of the copy carrying that marker, in configuration order.
    std::vector<EnemySpawnConfig::EnemySpawn*> GetSpawnByMarker(int markerId);
    /// The same into `out` (its old contents dropped), reusing its storage.
    void GetSpawnByMarker(int markerId, std::vector<EnemySpawnConfig::EnemySpawn*>& out);

private:
    EnemySpawnConfig::EnemySpawn& EmptySpawn();

    std::unique_ptr<EnemySpawnConfig::EnemySpawn> _emptySpawn;
    int _lastSpawnedDistance = 0;
    int _currentSpawnIdx = 0;
    std::unique_ptr<EnemySpawnConfig> _configInstance;
};

}  // namespace OrvaneRumblow
