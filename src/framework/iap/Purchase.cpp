#include "framework/iap/Purchase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Orvane {

namespace {

std::int32_t ToInt32(double value) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) return 0;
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

std::int32_t PayoutAmount(double quantity) {
    const double down = std::floor(quantity);
    const double frac = quantity - down;
    double nearest = frac < 0.5 ? down : frac > 0.5 ? down + 1 : (std::fmod(down, 2.0) == 0 ? down : down + 1);
    return ToInt32(nearest);
}

}  // namespace Orvane
