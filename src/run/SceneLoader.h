#pragma once
// Moves the game from one scene to the next: loads the next scene beside the current one,
// unloads the current one, makes the new one active, and covers the change with a transition
// (a full-screen fade) so the player never sees a half-built screen.
//
//   SceneLoader::Instance().StartRoutine(SceneLoader::Instance().LoadSceneAsync(
//       "RaceLoader", "Race", "RaceLoader", 0, TransitionType::Crossfade, TransitionType::Crossfade));
//
// Start the routine on the loader itself: it lives in the persistent scene, so the change
// finishes even though the scene that asked for it is unloaded half-way.

#include <string>
#include <vector>

#include "common/GenericSingleton.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {
class Animator;
}

namespace OrvaneRumblow {

enum class TransitionType { None = 0, Crossfade = 1 };

/// One way of covering a scene change. The animator plays "Start" to cover the screen and
/// "End" to uncover it.
struct MenuTransition {
    engine::Ref<engine::Animator> TransitionAnimator;
    /// Seconds of game time the "Start" animation gets before loading begins.
    float StartTime = 1;
    /// Seconds of game time the "End" animation gets after the change, before the routine ends.
    float EndTime = 0;
    OrvaneRumblow::TransitionType TransitionType = OrvaneRumblow::TransitionType::None;
};

class SceneLoader : public GenericSingleton<SceneLoader> {
public:
    static constexpr const char* c_startTrigger = "Start";
    static constexpr const char* c_endTrigger = "End";

    /// Supplied by the scene that holds the loader.
    std::vector<MenuTransition> Transitions;

    /// Loads `sceneToLoad` additively (held back for `waitTime` seconds of real time when that is
    /// above 0), unloads `sceneToUnload`, waits one frame and makes `sceneToSetActive` active,
    /// with the transitions of the two types around it. A scene that cannot be loaded leaves the
    /// current scene in place (logged) and uncovers the screen again.
    engine::Routine LoadSceneAsync(std::string sceneToLoad, std::string sceneToUnload, std::string sceneToSetActive,
                                   float waitTime, TransitionType transitionTypeIn, TransitionType transitionTypeOut);

    /// The first transition of the type, or null when there is none.
    [[nodiscard]] const MenuTransition* GetTransititon(TransitionType type) const;

    /// A scene that is still setting itself up when it becomes active holds the screen covered:
    /// the uncovering waits until every hold is released (or `c_longestHoldSeconds` of real time
    /// have passed, so a scene that never finishes cannot leave the screen dark).
    void HoldTransitionOut() { ++_transitionOutHolds; }
    void ReleaseTransitionOut() {
        if (_transitionOutHolds > 0) --_transitionOutHolds;
    }
    [[nodiscard]] int transitionOutHolds() const { return _transitionOutHolds; }
    static constexpr float c_longestHoldSeconds = 4;

private:
    int _transitionOutHolds = 0;
    engine::Routine PlayTransition(TransitionType type, const char* trigger, bool starting);
};

}  // namespace OrvaneRumblow
