#pragma once
// What a run leaves behind as its stages go by: the ability picks and every stage's end in the
// game statistics (save record 6), the top stage reached (save record 4), the coins picked up in
// each stage in the wallet (save record 5), and the analytics events that report them. The race
// coordinator decides when; this writes down what happened.

#include <memory>

namespace OrvaneRumblow {

class GameStatisticsDataObject;

class StageRecorder {
public:
    /// Loads the statistics record; the race scene does this once it is the active scene.
    void LoadStatistics();
    /// The player's pick before the stage `stage` (stages cleared so far): recorded, saved at
    /// once and reported. `abilityId` is −1 when the player chose to heal.
    void AbilityPicked(int abilityId, int stage);
    /// The stage `stage` was lost after `raceTime` whole seconds, the player's car last past
    /// waypoint `finalWaypoint`: recorded and reported, not yet saved.
    void StageFailed(int stage, int raceTime, int finalWaypoint);
    /// The stage `stage` was cleared in `raceTime` whole seconds: recorded and reported, not yet saved.
    void StageCleared(int stage, int raceTime);
    /// The `coins` picked up in the stage `stage`, cleared or lost, go into the wallet and are
    /// saved at once; a stage whose coins were credited already is not credited again.
    void CreditCoins(int stage, int coins);
    /// The stage just cleared was the run's last: the run is marked complete (saved with the
    /// stage's end, so the next start never takes it for a run left early).
    void RunCompleted();
    /// The player left the run from the pause: it counts as quit at the stage being raced (the
    /// one after the last cleared), saved at once and reported like a run found quit at the next
    /// start, with the waypoint `finalWaypoint` the player's car last passed.
    void RunQuit(int finalWaypoint);
    /// Saves the stage's end and raises the top stage to `stagesCleared` when that is higher.
    void SaveStageEnd(int stagesCleared);

private:
    /// The statistics record, loaded on first need when the scene start has not loaded it yet.
    GameStatisticsDataObject* Statistics();

    std::shared_ptr<GameStatisticsDataObject> _gameStatisticsData;
};

}  // namespace OrvaneRumblow
