/*
 * Runs the shared store logic against a test service, so the purchase flow can be exercised with a
 * payment result chosen in the settings. The constructor assembles the service's options: the
 * orders file, the result, and a callback that describes products from a catalogue copy held here.
 */
#include "framework/iap/StoreLocalTest.h"

#include <fmt/format.h>

#include "framework/iap/StoreAndroidGooglePlay.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/store/TestStoreService.h"

namespace Orvane {

using namespace engine::purchasing;

StoreLocalTest::StoreLocalTest(IapManager* iapManager, std::vector<Purchase> catalogue)
    : Store(iapManager), _catalogue(std::move(catalogue)) {
    // Borrowing the Google Play name makes the test store resolve the same catalogue ids as the
    // real one.
    StoreName = StoreAndroidGooglePlay::c_storeName;
    const std::string resultName = engine::Settings::GetString(c_resultSetting, "success");
    auto result = TestPaymentResultFromName(resultName);
    if (!result) engine::Log::Warning("StoreLocalTest: {} \"{}\" is none of success, decline, pending; success it is",
                                      c_resultSetting, resultName);
    TestStoreOptions options;
    options.ordersPath = engine::Application::persistentDataPath() + "/" + c_ordersFile;
    options.result = result.value_or(TestPaymentResult::Success);
    // The callback captures this, which stays valid because a Store cannot be copied and owns the
    // service. An id missing from the catalogue is titled with the id itself and priced 0.
    options.describe = [this](const ProductDefinition& d) {
        for (const Purchase& p : _catalogue)
            if (GetStoreProductId(&p.IDs) == d.id) return ProductMetadata{Title(p), PriceText(p.Price()), p.Price()};
        return ProductMetadata{d.id, "", 0};
    };
    _service = std::make_unique<TestStoreService>(std::move(options));
}

// The unchecked cast relies on the constructor having put a TestStoreService in _service.
TestStoreService& StoreLocalTest::service() { return static_cast<TestStoreService&>(*_service); }

void StoreLocalTest::RestoreTransactions() {
    if (!_iExtensionProvider) {
        RestoreTransactionsResult(false);
        return;
    }
    _iExtensionProvider->RestoreTransactions([this](bool ok) { RestoreTransactionsResult(ok); });
}

// Two decimals are always shown, so 4.5 gives "$4.50".
std::string StoreLocalTest::PriceText(double price) { return fmt::format("${:.2f}", price); }

std::string StoreLocalTest::Title(const Purchase& purchase) { return PayoutsText(purchase); }

}  // namespace Orvane
