#pragma once
// The race screen's on-screen pause button, for phones, which have neither Escape nor a gamepad.

#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {
class RacePause;
}

namespace OrvaneRumblow::Content {

/// A small button at the top centre of `canvas` that pauses `pause`.
engine::Button* AddPauseButton(engine::GameObject& canvas, RacePause& pause);

}  // namespace OrvaneRumblow::Content
