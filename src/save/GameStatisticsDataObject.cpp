/*
 * Keeps growing lists of runs, ended stages and picked abilities, each entry tagged with its run
 * number, and answers totals by scanning them. StartNextRun sets the number that the recording
 * calls stamp on their entries, so it has to come first. The session queries join two lists:
 * _runsInSessions gives a session's run numbers, and those select entries from _stageEnded.
 */
#include "save/GameStatisticsDataObject.h"

#include <algorithm>

namespace OrvaneRumblow {

void GameStatisticsDataObject::StartNextRun(int currentSession) {
    // Counting up before the append makes the first run number 1, which leaves 0 free to mean no
    // run.
    _runsStarted += 1;
    _runsInSessions.emplace_back(currentSession, _runsStarted);
}

void GameStatisticsDataObject::StageCleared(int stageReached, int stageLength) {
    _stageEnded.emplace_back(_runsStarted,
                             std::make_tuple(stageReached, stageLength, static_cast<int>(RunEndReason::Won)));
}

void GameStatisticsDataObject::StageFailed(int stageReached, int stageLength) {
    _stageEnded.emplace_back(_runsStarted,
                             std::make_tuple(stageReached, stageLength, static_cast<int>(RunEndReason::Lost)));
}

void GameStatisticsDataObject::AbilityPicked(int abilityId, int stage) {
    _abilitesPicked.emplace_back(_runsStarted, std::make_pair(abilityId, stage));
}

void GameStatisticsDataObject::RunCompleted() { _lastCompletedRun = _runsStarted; }

bool GameStatisticsDataObject::QuitLastRunIfEndedEarly() {
    // Its stages alone cannot tell a run that cleared them all from one left after its last
    // cleared stage.
    if (_lastCompletedRun != 0 && _lastCompletedRun == _runsStarted) return false;
    // Starting at -1 makes a run with no ended stage quit at stage 0. With stages 0 and 1 won in
    // 40 and 50 seconds, the loop leaves largestStage 1 and totalTime 90, so the quit is recorded
    // at stage 2.
    int largestStage = -1;
    int totalTime = 0;
    for (const auto& [run, stage] : _stageEnded) {
        if (run != _runsStarted) continue;
        const auto& [index, seconds, outcome] = stage;
        if (outcome != static_cast<int>(RunEndReason::Won)) return false;  // the run ended with a lost stage
        largestStage = std::max(largestStage, index);
        totalTime += seconds;
    }
    const int quitStage = largestStage + 1;
    // This entry is not a win, so a second call for the same run returns false in the loop and
    // reports nothing again. Its 0 seconds leave the run's total unchanged.
    _stageEnded.emplace_back(_runsStarted, std::make_tuple(quitStage, 0, static_cast<int>(RunEndReason::Unkown)));
    quitRunRecorded.Invoke(QuitRun{_runsStarted, quitStage, 0, "Quit", totalTime});
    return true;
}

int GameStatisticsDataObject::GetTotalRaceTimeForRun(int run) const {
    int total = 0;
    for (const auto& [r, stage] : _stageEnded)
        if (r == run) total += std::get<1>(stage);
    return total;
}

int GameStatisticsDataObject::GetTotalRunsInSession(int sessionNumber) const {
    return static_cast<int>(std::count_if(_runsInSessions.begin(), _runsInSessions.end(),
                                          [&](const auto& e) { return e.first == sessionNumber; }));
}

int GameStatisticsDataObject::GetMaxStageReachedInSession(int sessionNumber) const {
    int best = 0;
    for (const auto& [session, run] : _runsInSessions) {
        if (session != sessionNumber) continue;
        for (const auto& [r, stage] : _stageEnded)
            if (r == run) best = std::max(best, std::get<0>(stage));
    }
    return best;
}

int GameStatisticsDataObject::GetTotalRaceTimeInSession(int sessionNumber) const {
    int total = 0;
    for (const auto& [session, run] : _runsInSessions)
        if (session == sessionNumber) total += GetTotalRaceTimeForRun(run);
    return total;
}

}  // namespace OrvaneRumblow
