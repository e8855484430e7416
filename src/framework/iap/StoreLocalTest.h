#pragma once
// The local test store the desktop build sells from (store_mode "local-test"): a sandbox of the
// Google Play products, so it registers the catalogue's Play ids. What a press on Buy does comes
// from the "test_store_result" setting: "success" (the default), "decline" or "pending".

#include <string>
#include <vector>

#include "framework/iap/Store.h"

namespace engine::purchasing {
class TestStoreService;
}

namespace Orvane {

class StoreLocalTest : public Store {
public:
    static constexpr const char* c_resultSetting = "test_store_result";
    static constexpr const char* c_ordersFile = "TestStoreOrders";

    StoreLocalTest(IapManager* iapManager, std::vector<Purchase> catalogue);

    void RestoreTransactions() override;
    [[nodiscard]] engine::purchasing::TestStoreService& service();

    /// "$0.99" for a price of 0.99.
    [[nodiscard]] static std::string PriceText(double price);
    /// What the purchase gives, for the dialog: "500 Coin", "50 Gem and 5 Energy"...
    [[nodiscard]] static std::string Title(const Purchase& purchase);

private:
    std::vector<Purchase> _catalogue;
};

}  // namespace Orvane
