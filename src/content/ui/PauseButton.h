#pragma once
// The race screen's on-screen pause button, for phones, which have neither Escape nor a gamepad.

#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {
class RacePause;
}

namespace OrvaneRumblow::Content {

/// A small button in the HUD's top-right corner slot that pauses `pause`; `hud` is the root
/// BuildRaceHud returns.
engine::Button* AddPauseButton(engine::GameObject& hud, RacePause& pause);

}  // namespace OrvaneRumblow::Content
