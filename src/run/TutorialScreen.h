#pragma once
// The control tutorial, shown until the player has been through it once: a lore frame, then
// three frames that teach steering (the first one alternating between two pictures), each
// left with a tap. The last tap starts the player's first run, straight into its first stage.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace OrvaneRumblow {

class TutorialScreen : public engine::Behaviour {
public:
    /// Seconds of real time the lore frame stays before a tap counts.
    static constexpr float c_loreSeconds = 1.5f;
    /// Seconds of game time between the two pictures of the first control frame.
    static constexpr float c_alternateSeconds = 0.75f;

    engine::Ref<engine::GameObject> _loreFrame;
    engine::Ref<engine::GameObject> _tutorialFrame1A;
    engine::Ref<engine::GameObject> _tutorialFrame1B;
    engine::Ref<engine::GameObject> _tutorialFrame2;
    engine::Ref<engine::GameObject> _tutorialFrame3;
    /// The lore frame's "tap to continue": shown only once a tap counts, so the player is never
    /// invited to tap while taps are still ignored. Optional.
    engine::Ref<engine::GameObject> _loreTapHint;
    bool _playerTapped = false;

    /// Bound to the full-screen button.
    void OnTapScreen() { _playerTapped = true; }

protected:
    void Start() override;

private:
    engine::Routine ShowTutorial();
    engine::Routine WaitForTap();
    void HideAllFrames();
    static void Show(const engine::Ref<engine::GameObject>& frame, bool visible);
};

}  // namespace OrvaneRumblow
