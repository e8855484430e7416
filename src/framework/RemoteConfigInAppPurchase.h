#pragma once
// One entry of the remote purchase catalogue (keys iap_data_<n>), member names as in its JSON.

#include <string>
#include <vector>

#include "platform/OrderedMap.h"

namespace Orvane {

struct RemoteConfigInAppPurchasePayout {
    int type = 0;  ///< 0 other, 1 currency, 2 item, 3 resource
    std::string subtype;
    double value = 0;

    [[nodiscard]] std::string ToString() const;

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("subtype", subtype);
        v("value", value);
    }
};

struct RemoteConfigInAppPurchase {
    int enabled = 0;
    std::string id;
    std::string AId;  ///< product id in "AppleAppStore"
    std::string GId;  ///< product id in "GooglePlay"
    int type = 0;     ///< 0 consumable, 1 non-consumable, 2 subscription
    double price = 0;
    int currency = 0;  ///< a Currency::TYPE value
    std::vector<RemoteConfigInAppPurchasePayout> payouts;

    /// Store name → product id; a new map each time.
    [[nodiscard]] engine::OrderedMap<std::string, std::string> IDs() const;
    [[nodiscard]] std::string ToString() const;

    template <class V>
    void Reflect(V& v) {
        v("enabled", enabled);
        v("id", id);
        v("AId", AId);
        v("GId", GId);
        v("type", type);
        v("price", price);
        v("currency", currency);
        v("payouts", payouts);
    }
};

}  // namespace Orvane
