#pragma once
// One buyable item as the purchase manager sees it: its id in the game, its ids in the stores,
// the product kind, the price and what it is paid in, and what the buyer receives.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/RemoteConfigInAppPurchase.h"
#include "platform/EnumNames.h"
#include "platform/store/Purchasing.h"
#include "records/Currency.h"

namespace Orvane {

using StoreIds = engine::purchasing::StoreIds;
using PayoutDefinition = engine::purchasing::PayoutDefinition;
using PayoutType = engine::purchasing::PayoutType;

class Purchase {
public:
    enum class TYPE : int {
        NONE = 0,
        REWARDED_VIDEO = 1,
        HARD_REMOVE_ADS = 2,
        HARD_COIN_DOUBLER = 3,
        HARD_COINPACK_1 = 4,
        CHARACTER_CHEAP = 5,
        CHARACTER_NORMAL = 6,
        CHARACTER_EXPENSIVE = 7,
        FLIPPER_CHEAP = 8,
        FLIPPER_NORMAL = 9,
        FLIPPER_EXPENSIVE = 10
    };

    Purchase() = default;
    Purchase(std::string id, StoreIds ids, engine::purchasing::ProductType productType, double price,
             Currency::TYPE currency, std::vector<PayoutDefinition> payouts);

    /// The catalogue entry as a purchase; its role stays NONE.
    [[nodiscard]] static Purchase FromCatalogue(const RemoteConfigInAppPurchase& entry);

    std::string Id;
    StoreIds IDs;
    engine::purchasing::ProductType ProductType = engine::purchasing::ProductType::Consumable;
    std::vector<PayoutDefinition> Payouts;

    [[nodiscard]] TYPE Type() const { return _type; }
    void SetType(TYPE value) { _type = value; }
    [[nodiscard]] double Price() const { return _price; }
    void SetPrice(double value) { _price = value; }
    [[nodiscard]] Currency::TYPE CurrencyType() const { return _currencyType; }
    void SetCurrencyType(Currency::TYPE value) { _currencyType = value; }
    /// The price truncated toward zero (2.9 gives 2), held within the range of an int32.
    [[nodiscard]] std::int32_t PriceInt() const;

private:
    TYPE _type = TYPE::NONE;
    double _price = 0;
    Currency::TYPE _currencyType = Currency::TYPE::NONE;
};

/// A payout quantity as whole units: to the nearest, halves to the even neighbour (2.5 gives 2,
/// 3.5 gives 4), held within the range of an int32.
[[nodiscard]] std::int32_t PayoutAmount(double quantity);

/// A payout as a player reads it: "500 Coins", "1 Gem", "20 Energy"; the item's id for a payout
/// with no name.
[[nodiscard]] std::string PayoutText(const PayoutDefinition& payout, const std::string& itemId);
/// Every payout of the purchase, joined: "50 Gems and 100 Coins".
[[nodiscard]] std::string PayoutsText(const Purchase& purchase);

constexpr auto EnumNameTable(Purchase::TYPE) {
    using T = Purchase::TYPE;
    return engine::EnumTable<T, 11>{{{T::NONE, "NONE"},
                                     {T::REWARDED_VIDEO, "REWARDED_VIDEO"},
                                     {T::HARD_REMOVE_ADS, "HARD_REMOVE_ADS"},
                                     {T::HARD_COIN_DOUBLER, "HARD_COIN_DOUBLER"},
                                     {T::HARD_COINPACK_1, "HARD_COINPACK_1"},
                                     {T::CHARACTER_CHEAP, "CHARACTER_CHEAP"},
                                     {T::CHARACTER_NORMAL, "CHARACTER_NORMAL"},
                                     {T::CHARACTER_EXPENSIVE, "CHARACTER_EXPENSIVE"},
                                     {T::FLIPPER_CHEAP, "FLIPPER_CHEAP"},
                                     {T::FLIPPER_NORMAL, "FLIPPER_NORMAL"},
                                     {T::FLIPPER_EXPENSIVE, "FLIPPER_EXPENSIVE"}}};
}

}  // namespace Orvane
