#pragma once
// The run's spawn configurations, one per stage, and which one the current stage uses. The
// shipped configurations are authored data (assets/run/spawn_configs.json), read when the
// controller is created; a scene or tool may replace the lists afterwards.

#include <string>
#include <vector>

#include "common/GenericSingleton.h"
#include "session/EnemySpawnConfig.h"

namespace OrvaneRumblow {

class EnemySpawnConfigController : public GenericSingleton<EnemySpawnConfigController> {
public:
    enum class EnemySpawnType { None = 0, Tutorial = 1, Normal = 2 };

    struct SpawnConfig {
        std::vector<EnemySpawnConfig> EnemySpawnConfigs;

        template <class V>
        void Reflect(V& v) {
            v("EnemySpawnConfigs", EnemySpawnConfigs);
        }
    };

    /// The shipped configurations, relative to the assets folder.
    static constexpr const char* c_spawnConfigsFile = "run/spawn_configs.json";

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

    /// Replaces both lists with those of a configuration file ({"_spawnConfigsWorld1":
    /// {"EnemySpawnConfigs": [...]}, "_spawnConfigsTutorial": {...}}). A file that is missing or
    /// does not parse leaves the lists as they were and logs why; false then.
    bool LoadSpawnConfigs(const std::string& path);

    [[nodiscard]] int currentSpawnConfigIdx() const { return _currentSpawnConfigIdx; }
    [[nodiscard]] EnemySpawnType currentSpawnType() const { return _currentSpawnType; }

protected:
    void OnAwake() override;
    void Start() override;

private:
    const SpawnConfig* ListOf(EnemySpawnType type) const;

    int _currentSpawnConfigIdx = -1;
    bool _ignoreReset = false;
    EnemySpawnType _currentSpawnType = EnemySpawnType::None;
};

}  // namespace OrvaneRumblow
