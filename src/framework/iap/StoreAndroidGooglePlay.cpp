/*
 * Binds the shared store logic to Google Play by setting the name that selects catalogue ids and
 * the billing service behind it.
 */
#include "framework/iap/StoreAndroidGooglePlay.h"

#include "platform/store/GooglePlayBilling.h"

namespace Orvane {

StoreAndroidGooglePlay::StoreAndroidGooglePlay(IapManager* iapManager) : Store(iapManager) {
    StoreName = c_storeName;
    _service = std::make_unique<engine::purchasing::GooglePlayBilling>();
}

void StoreAndroidGooglePlay::RestoreTransactions() { RestoreTransactionsResult(false); }

}  // namespace Orvane
