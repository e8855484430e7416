#pragma once
// The result screen at the end of a run, opened as a queued popup by the race: the title, the
// stage reached, the share of drivers beaten, the coins picked up, and the button to the menu.
// Its name, "ResultScreen", is the screen analytics reports while it shows.

#include "platform/Template.h"

namespace OrvaneRumblow::Content {

const engine::Template& ResultScreenPopupTemplate();

}  // namespace OrvaneRumblow::Content
