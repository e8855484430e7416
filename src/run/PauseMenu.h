#pragma once
// What the pause popup offers: resume, music and sound on or off, and quit to the menu. The
// toggles switch the mixer's groups and are remembered across launches, as the menu's are.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class RacePause;

class PauseMenu : public engine::Behaviour {
public:
    engine::Ref<engine::Button> _resumeButton;
    engine::Ref<engine::Button> _quitButton;
    engine::Ref<engine::Toggle> _musicToggle;
    engine::Ref<engine::Toggle> _soundToggle;

    /// Wires the buttons to `pause` and shows the mixer's current state on the toggles.
    void Bind(RacePause& pause);

private:
    bool _bound = false;
};

}  // namespace OrvaneRumblow
