/*
 * Walks the spawns of one stage on a copy of the controller's current configuration. ReloadConfigs
 * takes a fresh copy and rewinds the cursor, and ConfigInstance makes the copy on first use if
 * nobody has reloaded. SetSpawnMarker stamps the spawn at the cursor, so it has to come before
 * NextSpawn; GetSpawnByMarker later finds spawns by that stamp. References and pointers into the
 * copy end with the next ReloadConfigs.
 */
#include "session/EnemySpawner.h"

#include "session/EnemySpawnConfigController.h"

namespace OrvaneRumblow {

void EnemySpawner::ReloadConfigs() {
    const EnemySpawnConfig* current = EnemySpawnConfigController::Instance().GetCurrentSpawnConfig();
    // Without a current configuration the copy is an empty one, so the cursor meets the sentinel
    // at once.
    _configInstance = std::make_unique<EnemySpawnConfig>(current ? *current : EnemySpawnConfig{});
    _lastSpawnedDistance = 0;
    _currentSpawnIdx = 0;
}

EnemySpawnConfig& EnemySpawner::ConfigInstance() {
    if (!_configInstance) {
        const EnemySpawnConfig* current = EnemySpawnConfigController::Instance().GetCurrentSpawnConfig();
        _configInstance = std::make_unique<EnemySpawnConfig>(current ? *current : EnemySpawnConfig{});
    }
    return *_configInstance;
}

// One sentinel serves every call past the end, and ReloadConfigs does not renew it: whatever a
// caller writes to it stays.
EnemySpawnConfig::EnemySpawn& EnemySpawner::EmptySpawn() {
    if (!_emptySpawn) {
        _emptySpawn = std::make_unique<EnemySpawnConfig::EnemySpawn>();
        _emptySpawn->minDistanceFromPreviousIdx = 99999999;
        _emptySpawn->fullySpawned = true;
        _emptySpawn->waypointMarker = -1;
    }
    return *_emptySpawn;
}

EnemySpawnConfig::EnemySpawn& EnemySpawner::GetCurrentSpawn() {
    auto& spawns = ConfigInstance().EnemySpawns();
    if (_currentSpawnIdx >= 0 && _currentSpawnIdx < static_cast<int>(spawns.size()))
        return spawns[static_cast<std::size_t>(_currentSpawnIdx)];
    return EmptySpawn();
}

void EnemySpawner::SetSpawnMarker(int marker) {
    auto& spawns = ConfigInstance().EnemySpawns();
    if (_currentSpawnIdx >= 0 && _currentSpawnIdx < static_cast<int>(spawns.size()))
        spawns[static_cast<std::size_t>(_currentSpawnIdx)].waypointMarker = marker;
}

std::vector<EnemySpawnConfig::EnemySpawn*> EnemySpawner::GetSpawnByMarker(int markerId) {
    std::vector<EnemySpawnConfig::EnemySpawn*> out;
    GetSpawnByMarker(markerId, out);
    return out;
}

void EnemySpawner::GetSpawnByMarker(int markerId, std::vector<EnemySpawnConfig::EnemySpawn*>& out) {
    out.clear();
    // A spawn starts with marker -1, so asking for -1 yields those not stamped yet.
    for (auto& spawn : ConfigInstance().EnemySpawns())
        if (spawn.waypointMarker == markerId) out.push_back(&spawn);
}

}  // namespace OrvaneRumblow
