#pragma once
// The menu's shop page: every catalogue item with what it gives and its price in its currency
// (real money, a watched video, coins, gems or energy), bought through its button; the purchase
// manager's status and what the last purchase did, and a restore of owned purchases. It lays out
// in whatever rectangle the menu gives the page: columns across a landscape screen, rows down a
// portrait one.

#include <string>

#include "framework/iap/Purchase.h"
#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

void BuildShopPage(engine::GameObject& page);

/// "500 Coins", "20 Energy", "50 Gems and 100 Coins".
[[nodiscard]] std::string ShopItemTitle(const Orvane::Purchase& purchase);
/// "$0.99", "Watch video", "150 coins", "10 gems", "5 energy".
[[nodiscard]] std::string ShopItemPrice(const Orvane::Purchase& purchase);

}  // namespace OrvaneRumblow::Content
