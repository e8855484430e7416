#pragma once
// What the bot does with the menu's prompts before it presses PLAY, as a player would: a rating
// form is closed unanswered.

namespace OrvaneRumblow {

/// Closes a rating form that is showing. True when there was one (PLAY waits a moment then).
bool DismissMenuPrompts();

}  // namespace OrvaneRumblow
