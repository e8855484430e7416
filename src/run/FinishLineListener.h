#pragma once
// The celebration at the finish: when the player's car crosses the finish line, groups of
// effect objects switch on one after another, each group its delay (game time) after the last.

#include <vector>

#include "platform/World.h"

namespace OrvaneRumblow {

class FinishLineListener : public engine::Behaviour {
public:
    struct timedGroup {
        float delay = 0;  ///< s of game time after the previous group
        std::vector<engine::Ref<engine::GameObject>> groupObjects;  ///< inactive until their turn
    };
    std::vector<timedGroup> _timedGroups;
    /// The listener is placed before the stage's track exists: when set, it moves to the track's
    /// goal as the celebration starts.
    bool _moveToGoal = false;

    /// Starts the celebration (what the stage-finished event does).
    void PlayerFinished();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Celebrate();

    engine::EventToken _token = 0;
};

}  // namespace OrvaneRumblow
