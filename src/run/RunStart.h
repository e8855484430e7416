#pragma once
// The start of a run, wherever the player sets off from (the menu's play button, or the end of
// the control tutorial, which leads a new player straight into the first stage): the run is
// counted in the statistics under the current play period and saved, and the session's
// run state (the coins picked up, the enemies destroyed) starts afresh.

namespace OrvaneRumblow {

class GameStatisticsDataObject;
class PlayerDataObject;

/// Counts a new run in `statistics` (the player's current session from `player`, 0 without
/// one), saves the statistics record and resets the run's coin and kill tallies. A missing statistics
/// record is logged and the run goes uncounted.
void StartRun(GameStatisticsDataObject* statistics, const PlayerDataObject* player);
/// The same with the live save records.
void StartRun();

}  // namespace OrvaneRumblow
