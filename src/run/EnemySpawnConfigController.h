#pragma once
// The run's spawn configurations, one per stage, and which one the current stage uses.

#include <vector>

#include "common/GenericSingleton.h"
#include "run/EnemySpawnConfig.h"

namespace OrvaneRumblow {

class EnemySpawnConfigController : public GenericSingleton<EnemySpawnConfigController> {
public:
    enum class EnemySpawnType { None = 0, Tutorial = 1, Normal = 2 };

    struct SpawnConfig {
        std::vector<EnemySpawnConfig> EnemySpawnConfigs;
    };

    SpawnConfig _spawnConfigsWorld1;
    SpawnConfig _spawnConfigsTutorial;

    /// The current stage's configuration; nullptr for an unknown type, and nullptr with an error
    /// logged for an index outside the list (the stage then runs without spawns).
    const EnemySpawnConfig* GetCurrentSpawnConfig();
    const EnemySpawnConfig* GetSpawnConfig(EnemySpawnType type, int idx) const;
    const EnemySpawnConfig* GetTutorialSpawnConfig(int idx) const { return GetSpawnConfig(EnemySpawnType::Tutorial, idx); }
    void SetConfig(EnemySpawnType type, int idx, bool ignoreReset);
    void InitSpawnConfigs();
    void NextConfig();
    void ResetConfigs();

    [[nodiscard]] int currentSpawnConfigIdx() const { return _currentSpawnConfigIdx; }
    [[nodiscard]] EnemySpawnType currentSpawnType() const { return _currentSpawnType; }

protected:
    void Start() override;

private:
    const SpawnConfig* ListOf(EnemySpawnType type) const;

    int _currentSpawnConfigIdx = -1;
    bool _ignoreReset = false;
    EnemySpawnType _currentSpawnType = EnemySpawnType::None;
};

}  // namespace OrvaneRumblow
