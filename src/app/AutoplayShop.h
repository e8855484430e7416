#pragma once
// The autoplay bot in the shop between runs. At each visit to the menu it opens the shop page,
// watches the rewarded video of the catalogue's video item when one is offered (to the end, so
// it is paid), then buys the cheapest coin-priced item it can afford, and goes back to the main
// page. Like the rest of the bot it presses only what a player can: the page's buttons and the
// ad's close button. Every wait is on the game's clocks, so the same seed does the same.

#include "platform/GameObject.h"

namespace OrvaneRumblow::App {

/// Advances the bot's shopping at the menu; true while it is still shopping (the bot then leaves
/// the play button alone). `now` is the bot's clock in seconds.
bool ShopBetweenRuns(engine::GameObject& bot, double now);

}  // namespace OrvaneRumblow::App
