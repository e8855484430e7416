/*
 * Steps through a list of spawn configurations, one entry per stage, using a type that picks the
 * list and an index into it. Setters store the pair unchecked, and the getters check it when the
 * entry is read.
 */
#include "run/EnemySpawnConfigController.h"

#include "platform/Log.h"
#include "run/SessionData.h"

namespace OrvaneRumblow {

// EndRace compares the finished stages with this number, so the length of the normal list decides
// how long a run is.
void EnemySpawnConfigController::Start() {
    SessionData::Instance().raceData.totalMiniraces = static_cast<int>(_spawnConfigsWorld1.EnemySpawnConfigs.size());
}

const EnemySpawnConfigController::SpawnConfig* EnemySpawnConfigController::ListOf(EnemySpawnType type) const {
    switch (type) {
        case EnemySpawnType::Normal: return &_spawnConfigsWorld1;
        case EnemySpawnType::Tutorial: return &_spawnConfigsTutorial;
        default: return nullptr;
    }
}

const EnemySpawnConfig* EnemySpawnConfigController::GetCurrentSpawnConfig() {
    // The first request of a run with nothing selected falls back to the normal list at index 0.
    if (_currentSpawnType == EnemySpawnType::None) InitSpawnConfigs();
    const SpawnConfig* list = ListOf(_currentSpawnType);
    if (!list) return nullptr;
    if (_currentSpawnConfigIdx < 0 || _currentSpawnConfigIdx >= static_cast<int>(list->EnemySpawnConfigs.size())) {
        engine::Log::Error("No spawn configuration at index {}", _currentSpawnConfigIdx);
        return nullptr;
    }
    return &list->EnemySpawnConfigs[static_cast<std::size_t>(_currentSpawnConfigIdx)];
}

const EnemySpawnConfig* EnemySpawnConfigController::GetSpawnConfig(EnemySpawnType type, int idx) const {
    const SpawnConfig* list = ListOf(type);
    if (!list) return nullptr;
    if (idx < 0 || idx >= static_cast<int>(list->EnemySpawnConfigs.size())) {
        engine::Log::Error("No spawn configuration at index {}", idx);
        return nullptr;
    }
    return &list->EnemySpawnConfigs[static_cast<std::size_t>(idx)];
}

void EnemySpawnConfigController::SetConfig(EnemySpawnType type, int idx, bool ignoreReset) {
    _currentSpawnType = type;
    _currentSpawnConfigIdx = idx;
    _ignoreReset = ignoreReset;
}

void EnemySpawnConfigController::InitSpawnConfigs() { SetConfig(EnemySpawnType::Normal, 0, false); }

void EnemySpawnConfigController::NextConfig() {
    const SpawnConfig* list = ListOf(_currentSpawnType);
    if (!list) return;
    const int count = static_cast<int>(list->EnemySpawnConfigs.size());
    // Wraps at the end: with three entries the index goes 0, 1, 2, 0. An empty list gives 0, which
    // the getters then reject.
    _currentSpawnConfigIdx = _currentSpawnConfigIdx + 1 >= count ? 0 : _currentSpawnConfigIdx + 1;
}

void EnemySpawnConfigController::ResetConfigs() {
    if (!_ignoreReset) _currentSpawnConfigIdx = 0;
}

}  // namespace OrvaneRumblow
