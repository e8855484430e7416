#pragma once
// The strip along the top of the menu: player level with its experience bar, coins, gems, the
// energy meter with its countdown, and the best stage.

#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

/// Canvas units of the strip's height where `parent` has no widget to take it from.
inline constexpr float c_currencyBarHeight = 84;
/// On a portrait screen, with the groups in two rows.
inline constexpr float c_tallCurrencyBarHeight = 140;

/// Lays the strip over the top of `parent`: as wide as every screen, and as tall as the
/// parent's widget where it has one.
void AddCurrencyBar(engine::GameObject& parent);

}  // namespace OrvaneRumblow::Content
