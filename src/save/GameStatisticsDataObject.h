#pragma once
// Record 6: runs started, the play period each run started in, every ended stage and every
// ability picked, and the last run that cleared every stage, for analytics and the quit-run
// bookkeeping at start-up.

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Event.h"

namespace OrvaneRumblow {

/// How a stage ended.
enum class RunEndReason : int { Unkown = 0, Lost = 1, Won = 2 };

class GameStatisticsDataObject {
public:
    /// (run, (stage index, stage seconds, RunEndReason))
    using StageEntry = std::pair<int, std::tuple<int, int, int>>;
    /// (run, (ability id or -1 for heal, stage index))
    using AbilityEntry = std::pair<int, std::pair<int, int>>;

    /// A run that was left without an ended stage, counted as quit by QuitLastRunIfEndedEarly.
    /// Analytics reports it as the event "StageFailed" with these parameters.
    struct QuitRun {
        int runId = 0;
        int stage = 0;
        int finalWaypoint = 0;
        std::string failReason;
        int totalRaceTime = 0;
    };
    static inline engine::StaticEvent<const QuitRun&> quitRunRecorded;

    [[nodiscard]] int RunsStarted() const { return _runsStarted; }
    [[nodiscard]] const std::vector<std::pair<int, int>>& RunsInSessions() const { return _runsInSessions; }
    [[nodiscard]] const std::vector<StageEntry>& StageEnded() const { return _stageEnded; }
    [[nodiscard]] const std::vector<AbilityEntry>& AbilitesPicked() const { return _abilitesPicked; }

    void StartNextRun(int currentSession);
    void StageCleared(int stageReached, int stageLength);
    void StageFailed(int stageReached, int stageLength);
    void AbilityPicked(int abilityId, int stage);
    /// The latest run cleared its last stage: it is over, and never counted as quit.
    void RunCompleted();
    /// The latest run that cleared every stage (0: none yet).
    [[nodiscard]] int LastCompletedRun() const { return _lastCompletedRun; }
    /// Counts the latest run as quit when none of its stages was lost and it did not clear them
    /// all; true when it did.
    bool QuitLastRunIfEndedEarly();
    [[nodiscard]] bool WasPreviousRun() const { return _runsStarted != 0; }
    [[nodiscard]] int GetCurrentRun() const { return _runsStarted; }
    [[nodiscard]] int GetTotalRaceTimeForRun(int run) const;
    [[nodiscard]] int GetTotalRunsInSession(int sessionNumber) const;
    [[nodiscard]] int GetMaxStageReachedInSession(int sessionNumber) const;
    [[nodiscard]] int GetTotalRaceTimeInSession(int sessionNumber) const;

    template <class V>
    void Reflect(V& v) {
        v("RunsStarted", _runsStarted);
        v.List("RunsInSessions", _runsInSessions);
        v.List("StageEnded", _stageEnded);
        v.List("AbilitesPicked", _abilitesPicked);
        // Missing from files written before it was kept: their runs are judged by their stages alone.
        v("LastCompletedRun", _lastCompletedRun);
    }

private:
    int _runsStarted = 0;
    std::vector<std::pair<int, int>> _runsInSessions;
    std::vector<StageEntry> _stageEnded;
    std::vector<AbilityEntry> _abilitesPicked;
    int _lastCompletedRun = 0;
};

}  // namespace OrvaneRumblow
