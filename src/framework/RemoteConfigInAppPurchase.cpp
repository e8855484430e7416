/*
 * Builds the store-to-product map of a catalogue entry and the one-line texts that describe
 * entries and payouts.
 */
#include "framework/RemoteConfigInAppPurchase.h"

#include <fmt/format.h>

namespace Orvane {

std::string RemoteConfigInAppPurchasePayout::ToString() const {
    return fmt::format("RemoteConfigInAppPurchasePayout: type: {}, subtype: {}, value: {}", type, subtype, value);
}

engine::OrderedMap<std::string, std::string> RemoteConfigInAppPurchase::IDs() const {
    engine::OrderedMap<std::string, std::string> ids;
    // A store without an id gets no key, so an entry with only GId set yields one pair and one
    // with neither yields an empty map.
    if (!AId.empty()) ids.insert_or_assign("AppleAppStore", AId);
    if (!GId.empty()) ids.insert_or_assign("GooglePlay", GId);
    return ids;
}

std::string RemoteConfigInAppPurchase::ToString() const {
    return fmt::format("RemoteConfigInAppPurchase: id: {}, AId: {}, GId: {}, type: {}, price: {}, currency: {}, payouts: {}",
                       id, AId, GId, type, price, currency, payouts.size());
}

}  // namespace Orvane
