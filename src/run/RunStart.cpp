#include "run/RunStart.h"

#include <algorithm>

#include "platform/Log.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "session/EnemySpawnConfigController.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

using LocalSaveGameBlock::SaveGameManager;

void StartRun(GameStatisticsDataObject* statistics, const PlayerDataObject* player) {
    if (statistics) {
        statistics->StartNextRun(player ? player->GetCurrentSession() : 0);
        SaveGameManager::Instance().SaveGame(SaveGameInfo::c_gameStatisticsDataID);
    } else {
        engine::Log::Error("StartRun: the statistics record is missing; this run is not counted");
    }
    // The tallies are the run's own: the HUD and the result screen show this run's coins and
    // kills only, and each stage end credits what its stage added to the coins.
    SessionData& session = SessionData::Instance();
    session.pickedUpGold = 0;
    session.enemiesKilled = 0;
    RaceData& race = session.raceData;
    race.finishedMiniraces = std::max(1, race.startStage) - 1;
    // A picked stage is pinned, so the loader's reset at the first stage leaves its waves alone.
    if (race.startStage > 1)
        EnemySpawnConfigController::Instance().SetConfig(EnemySpawnConfigController::EnemySpawnType::Normal,
                                                         race.startStage - 1, true);
}

void StartRun() {
    SaveGameManager& saves = SaveGameManager::Instance();
    const auto statistics = saves.GetSavefile<GameStatisticsDataObject>(SaveGameInfo::c_gameStatisticsDataID);
    const auto player = saves.GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    StartRun(statistics.get(), player.get());
}

}  // namespace OrvaneRumblow
