#pragma once
// The pause popup of the race: resume, music and sound toggles, quit to the menu.

#include "platform/Template.h"

namespace OrvaneRumblow::Content {

const engine::Template& PausePopupTemplate();

}  // namespace OrvaneRumblow::Content
