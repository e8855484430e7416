#pragma once
// Everything that must survive scene changes during one launch of the app without being saved:
// the run's progress, the abilities picked in this run, the player car's health between stages,
// the last stage's winner, coins picked up, and two remote tables.

#include <optional>
#include <string>
#include <vector>

#include "common/GenericSingleton.h"
#include "platform/Event.h"
#include "platform/OrderedMap.h"
#include "records/Ability.h"
#include "session/Difficulty.h"
#include "session/GameModeSessionData.h"
#include "session/RaceData.h"

namespace Orvane {
class IRemoteSettingsReader;
}

namespace OrvaneRumblow {

/// Team numbers: any winningTeam above c_playerTeam is a lost stage.
inline constexpr int c_playerTeam = 1;
inline constexpr int c_enemyCarTeam = 2;
inline constexpr int c_helicopterTeam = 0;
inline constexpr int c_playerDiedTeam = 999;

class SessionData : public GenericSingleton<SessionData> {
public:
    static constexpr const char* c_abilitiesKey = "abilities_mad_max";
    static constexpr const char* c_difficultyKey = "game_difficulty";

    /// Reads the ability catalogue and the difficulty table from remote settings; each replaces
    /// the previous table (nothing when its text does not parse). The difficulty rows are checked
    /// for meaning first, each fault logged as an error (CheckDifficultyRows).
    void LoadRemoteData();
    /// Records a pick: a new ability joins with level 1 (with every catalogue entry of that id),
    /// an active one gains a level.
    void AddActiveAbility(AbilityId abilityId);
    void ClearActiveAbilities();
    /// The difficulty row of the stage being played (finishedMiniraces + 1); null without a table.
    [[nodiscard]] const Difficulty* CurrentDifficulty() const;
    /// What the current stage multiplies the enemies' health and damage by (1 without a table).
    [[nodiscard]] float EnemyHandicap() const;
    /// EnemyHandicap of the session, 1 while there is none (a scene without a run).
    static float CurrentEnemyHandicap() { return HasInstance() ? Instance().EnemyHandicap() : 1.0f; }

    engine::Ref<GameModeSessionData> gameModeSessionData;  ///< may be absent when a race starts directly
    RaceData raceData;
    std::optional<std::vector<Ability>> abilities;  ///< empty until remote data arrives
    std::vector<Ability> activeAbilities;
    engine::OrderedMap<AbilityId, int> abilityLevels;
    bool _remoteListenerAdded = false;
    std::optional<std::vector<Difficulty>> difficulties;
    float playerHealth = 0;
    float playerMaxHealth = 0;
    float playerBaseMaxHealth = -1;  ///< -1 until the car's health first sets it
    int winningTeam = 0;
    int pickedUpGold = 0;
    /// Enemy vehicles the player destroyed in this run (hit by the player's weapons first).
    int enemiesKilled = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Orvane::IRemoteSettingsReader* _subscribedTo = nullptr;
    engine::EventToken _remoteToken = 0;
};

}  // namespace OrvaneRumblow
