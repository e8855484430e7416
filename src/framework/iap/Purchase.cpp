/*
 * Turns catalogue entries into purchases, and their fractional numbers into whole prices, whole
 * payout amounts and display text. Prices are cut and payouts rounded, but both end in ToInt32,
 * which holds the range. Displayed amounts go through PayoutAmount too, so text and whole amount
 * follow one rounding rule.
 */
#include "framework/iap/Purchase.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

namespace Orvane {

namespace {

std::int32_t ToInt32(double value) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) return 0;
    // The clamp happens while the value is still a double, because casting an out-of-range double
    // to an integer is undefined; 3e9 becomes 2147483647. NaN would pass through the clamp
    // unchanged, hence the test before it.
    return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

}  // namespace

Purchase::Purchase(std::string id, StoreIds ids, engine::purchasing::ProductType productType, double price,
                   Currency::TYPE currency, std::vector<PayoutDefinition> payouts)
    : Id(std::move(id)),
      IDs(std::move(ids)),
      ProductType(productType),
      Payouts(std::move(payouts)),
      _price(price),
      _currencyType(currency) {}

Purchase Purchase::FromCatalogue(const RemoteConfigInAppPurchase& entry) {
    std::vector<PayoutDefinition> payouts;
    for (const RemoteConfigInAppPurchasePayout& p : entry.payouts)
        payouts.push_back({static_cast<PayoutType>(p.type), p.subtype, p.value});
    return Purchase(entry.id, entry.IDs(), static_cast<engine::purchasing::ProductType>(entry.type), entry.price,
                    static_cast<Currency::TYPE>(entry.currency), std::move(payouts));
}

std::int32_t Purchase::PriceInt() const { return ToInt32(std::trunc(_price)); }

std::string PayoutText(const PayoutDefinition& payout, const std::string& itemId) {
    if (payout.subtype.empty()) return itemId;
    // The amount is rounded before the plural is chosen, so 1.2 Gem reads "1 Gem", not "1 Gems".
    const std::int32_t amount = PayoutAmount(payout.quantity);
    // Energy is a mass noun; coins and gems are counted.
    const bool counted = payout.subtype.size() != 6 || !std::equal(payout.subtype.begin(), payout.subtype.end(),
                                                                   "energy", [](char a, char b) {
                                                                       // The size test must come first: this form of
                                                                       // std::equal takes its length from the subtype alone
                                                                       // and would read past the literal on a longer name.
                                                                       return std::tolower(static_cast<unsigned char>(a)) == b;
                                                                   });
    return std::to_string(amount) + " " + payout.subtype + (counted && amount != 1 ? "s" : "");
}

std::string PayoutsText(const Purchase& purchase) {
    std::string text;
    for (const PayoutDefinition& p : purchase.Payouts) {
        if (!text.empty()) text += " and ";
        text += PayoutText(p, purchase.Id);
    }
    return text.empty() ? purchase.Id : text;
}

std::int32_t PayoutAmount(double quantity) {
    const double down = std::floor(quantity);
    const double frac = quantity - down;
    // An exact half goes to whichever neighbour is even, also below zero: -1.5 has down -2, which
    // is even, and stays -2, while -0.5 has down -1 and goes up to 0.
    double nearest = frac < 0.5 ? down : frac > 0.5 ? down + 1 : (std::fmod(down, 2.0) == 0 ? down : down + 1);
    return ToInt32(nearest);
}

}  // namespace Orvane
