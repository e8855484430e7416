#pragma once
// Progress of the current run, carried between scenes.

#include <optional>

#include "records/CarID.h"

namespace OrvaneRumblow {

struct RaceData {
    int totalMiniraces = 0;     ///< stages in a run (the length of the normal spawn list)
    int finishedMiniraces = 0;  ///< stages cleared in this run; the current stage is this + 1
    /// The stage each run starts at: 1, or the one a developer picked. A run started later counts
    /// the stages before it as finished, so each stage keeps its own road, look and difficulty,
    /// while the car still starts new.
    int startStage = 1;
    std::optional<CarID> playerCar;
    int playerReachedWaypoint = 0;  ///< last waypoint the player's car passed this stage
};

}  // namespace OrvaneRumblow
