#pragma once
// What the bot does with the menu's prompts before it presses PLAY, as a player would: a rating
// form is closed unanswered.

#include <string>
#include <utility>

#include "platform/Component.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

/// The menu's paged view and the number of the page that holds `c`, or {nullptr, -1} when `c`
/// is on no page.
std::pair<engine::PagedScrollView*, int> MenuPageOf(const engine::Component& c);

/// Picks `stage` in the menu's stage picker, as a developer does before pressing PLAY. False,
/// with the reason in `why`, when the menu has no picker or the picker refused the stage.
bool PickStartStage(int stage, std::string& why);

/// Closes a rating form that is showing. True when there was one (PLAY waits a moment then).
bool DismissMenuPrompts();

}  // namespace OrvaneRumblow
