/*
 * Loads the authored spawn lists and keeps a cursor, a list type plus an index, that says which
 * entry the current stage uses. OnAwake fills both lists from the shipped file and passes the
 * length of the normal one to the session as the run's stage count. SetConfig, NextConfig and
 * ResetConfigs move the cursor and GetCurrentSpawnConfig reads it, while GetSpawnConfig takes its
 * own type and index and leaves the cursor alone. The pointers handed out point into the lists, so
 * they do not outlive a replacement of those lists.
 */
#include "session/EnemySpawnConfigController.h"

#include <filesystem>

#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/storage/FileStore.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

namespace {
struct SpawnConfigFile {
    EnemySpawnConfigController::SpawnConfig _spawnConfigsWorld1;
    EnemySpawnConfigController::SpawnConfig _spawnConfigsTutorial;

    template <class V>
    void Reflect(V& v) {
        v("_spawnConfigsWorld1", _spawnConfigsWorld1);
        v("_spawnConfigsTutorial", _spawnConfigsTutorial);
    }
};
}  // namespace

// Read at creation rather than in Start: the first stage can be set up in the very frame the
// controller is first asked for.
void EnemySpawnConfigController::OnAwake() {
    const std::string path = (std::filesystem::path(engine::Application::assetsPath()) / c_spawnConfigsFile).string();
    if (LoadSpawnConfigs(path))
        SessionData::Instance().raceData.totalMiniraces = static_cast<int>(_spawnConfigsWorld1.EnemySpawnConfigs.size());
}

bool EnemySpawnConfigController::LoadSpawnConfigs(const std::string& path) {
    const auto read = engine::storage::ReadWholeFile(path);
    if (!read.ok) {
        engine::Log::Error("Spawn configurations not readable at {}: {}; stages run without enemies", path, read.error);
        return false;
    }
    // Parsed into a local first: a text that fails partway leaves the lists in use untouched.
    SpawnConfigFile file;
    if (const std::string error = engine::json::DeserializeInto(read.text, file); !error.empty()) {
        engine::Log::Error("Spawn configurations in {} do not parse: {}; stages run without enemies", path, error);
        return false;
    }
    // Only the normal list must hold something; an empty tutorial list is accepted and replaces
    // the old one.
    if (file._spawnConfigsWorld1.EnemySpawnConfigs.empty()) {
        engine::Log::Error("Spawn configurations in {} hold no normal stage; stages run without enemies", path);
        return false;
    }
    _spawnConfigsWorld1 = std::move(file._spawnConfigsWorld1);
    _spawnConfigsTutorial = std::move(file._spawnConfigsTutorial);
    return true;
}

void EnemySpawnConfigController::Start() {
    // Counted again here because the lists may have been replaced since OnAwake, and OnAwake sets
    // no total when its load fails.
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
    // Type None means no list has been chosen: the cursor goes to the first normal stage, which is
    // why this getter is not const.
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
    // Wraps round at the end: with 3 entries, index 1 goes to 2 and index 2 back to 0.
    _currentSpawnConfigIdx = _currentSpawnConfigIdx + 1 >= count ? 0 : _currentSpawnConfigIdx + 1;
}

void EnemySpawnConfigController::ResetConfigs() {
    // A cursor set with ignoreReset keeps its index until SetConfig clears the flag; the list type
    // stays as it is either way.
    if (!_ignoreReset) _currentSpawnConfigIdx = 0;
}

}  // namespace OrvaneRumblow
