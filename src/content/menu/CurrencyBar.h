#pragma once
// The strip along the top of the menu: player level with its experience bar, coins, gems, the
// energy meter with its countdown, and the best stage.

#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

/// Canvas units of the strip's height (the pages below it start there).
inline constexpr float c_currencyBarHeight = 64;

void AddCurrencyBar(engine::GameObject& parent);

}  // namespace OrvaneRumblow::Content
