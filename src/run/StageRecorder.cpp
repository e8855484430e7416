/*
 * Writes a run's events into the save records and reports most of them to analytics. A stage's
 * result is first only recorded in memory, and SaveStageEnd then writes it out, so that call has
 * to follow StageFailed, StageCleared and RunCompleted. Ability picks, coins and a quit run are
 * saved within their own calls. When the statistics record is missing, picks and stage results are
 * still reported, with run id 0.
 */
#include "run/StageRecorder.h"

#include <cstdint>
#include <string>

#include "framework/analytics/AnalyticsManager.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace OrvaneRumblow {

using LocalSaveGameBlock::SaveGameManager;

void StageRecorder::LoadStatistics() {
    _gameStatisticsData = SaveGameManager::Instance().GetSavefile<GameStatisticsDataObject>(
        SaveGameInfo::c_gameStatisticsDataID);
}

GameStatisticsDataObject* StageRecorder::Statistics() {
    // A lookup that found nothing is tried again on the next call, so a record registered late is
    // still picked up.
    if (!_gameStatisticsData) LoadStatistics();
    return _gameStatisticsData.get();
}

void StageRecorder::AbilityPicked(int abilityId, int stage) {
    int runId = 0;
    if (GameStatisticsDataObject* stats = Statistics()) {
        stats->AbilityPicked(abilityId, stage);
        // Saved here rather than with the stage's end, so the pick is kept even if the stage never
        // reaches its end.
        SaveGameManager::Instance().SaveGame(SaveGameInfo::c_gameStatisticsDataID);
        runId = stats->RunsStarted();
    }
    Orvane::AnalyticsManager::Instance().LogEvent(
        "AbilityChosen", Orvane::AnalyticsValues{{"RunId", std::int32_t{runId}},
                                                 {"AbilityId", std::int32_t{abilityId}},
                                                 {"Stage", std::int32_t{stage}}});
}

void StageRecorder::StageFailed(int stage, int raceTime, int finalWaypoint) {
    GameStatisticsDataObject* stats = Statistics();
    const int runId = stats ? stats->RunsStarted() : 0;
    auto& analytics = Orvane::AnalyticsManager::Instance();
    // Recorded before the total is read, so that the total can take in this stage's time. Without
    // statistics the total is this stage's time alone.
    if (stats) stats->StageFailed(stage, raceTime);
    const int total = stats ? stats->GetTotalRaceTimeForRun(runId) : raceTime;
    analytics.LogEvent("StageFailed", Orvane::AnalyticsValues{{"RunId", std::int32_t{runId}},
                                                              {"Stage", std::int32_t{stage}},
                                                              {"FinalWaypoint", std::int32_t{finalWaypoint}},
                                                              {"FailReason", std::string("Death")},
                                                              {"TotalRaceTime", std::int32_t{total}}});
}

void StageRecorder::StageCleared(int stage, int raceTime) {
    GameStatisticsDataObject* stats = Statistics();
    const int runId = stats ? stats->RunsStarted() : 0;
    auto& analytics = Orvane::AnalyticsManager::Instance();
    // Only this stage's own time is reported here, so unlike in StageFailed no run total is read
    // back.
    if (stats) stats->StageCleared(stage, raceTime);
    analytics.LogEvent("StageCleared", Orvane::AnalyticsValues{{"RunId", std::int32_t{runId}},
                                                               {"Stage", std::int32_t{stage}},
                                                               {"StageTime", std::int32_t{raceTime}}});
}

void StageRecorder::CreditCoins(int stage, int coins) {
    // A stage without coins leaves the wallet alone and causes no save.
    if (coins <= 0) return;
    SaveGameManager& saves = SaveGameManager::Instance();
    const auto currency = saves.GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    if (!currency) return;  // the manager has said so
    const GameStatisticsDataObject* stats = Statistics();
    const int runId = stats ? stats->RunsStarted() : 0;
    // The run id and stage together tell the wallet which credit this is. It answers false when
    // nothing was credited, and the save is then skipped.
    if (currency->CreditStageCoins(runId, stage, coins)) saves.SaveGame(SaveGameInfo::c_currencyDataID);
}

void StageRecorder::RunCompleted() {
    // Changes the record in memory only; SaveStageEnd must come afterwards for the mark to reach
    // the save.
    if (GameStatisticsDataObject* stats = Statistics()) stats->RunCompleted();
}

void StageRecorder::RunQuit(int finalWaypoint) {
    GameStatisticsDataObject* stats = Statistics();
    if (!stats || !stats->WasPreviousRun()) return;  // a stage started without a run has nothing to close
    auto& analytics = Orvane::AnalyticsManager::Instance();
    // The listener is added just for the call below, which raises the event with the run's
    // figures. The waypoint is known only to this caller, so the lambda carries it into the
    // report.
    const engine::EventToken report = GameStatisticsDataObject::quitRunRecorded.Add(
        [&analytics, finalWaypoint](const GameStatisticsDataObject::QuitRun& q) {
            analytics.LogEvent("StageFailed",
                               Orvane::AnalyticsValues{{"RunId", std::int32_t{q.runId}},
                                                       {"Stage", std::int32_t{q.stage}},
                                                       {"FinalWaypoint", std::int32_t{finalWaypoint}},
                                                       {"FailReason", q.failReason},
                                                       {"TotalRaceTime", std::int32_t{q.totalRaceTime}}});
        });
    const bool quit = stats->QuitLastRunIfEndedEarly();
    // Removed straight away, or a later quit run would be reported again with this old waypoint.
    GameStatisticsDataObject::quitRunRecorded.Remove(report);
    if (quit) SaveGameManager::Instance().SaveGame(SaveGameInfo::c_gameStatisticsDataID);
}

void StageRecorder::SaveStageEnd(int stagesCleared) {
    SaveGameManager& saves = SaveGameManager::Instance();
    // Tests the field instead of calling Statistics(): if the record was never loaded, this
    // recorder has changed nothing in it that needs saving.
    if (_gameStatisticsData) saves.SaveGame(SaveGameInfo::c_gameStatisticsDataID);
    if (auto progression = saves.GetSavefile<ProgressionDataObject>(SaveGameInfo::c_progressionDataID)) {
        // The top stage only rises: with 7 stored, clearing 5 changes nothing and skips the save,
        // while clearing 8 stores 8.
        if (progression->TopStage < stagesCleared) {
            progression->TopStage = stagesCleared;
            saves.SaveGame(SaveGameInfo::c_progressionDataID);
        }
    }
}

}  // namespace OrvaneRumblow
