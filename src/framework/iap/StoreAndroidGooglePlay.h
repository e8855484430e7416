#pragma once
// The Google Play store. Restoring is something Play does by itself at every start (it delivers
// again whatever was not confirmed), so an explicit restore reports failure at once.

#include "framework/iap/Store.h"

namespace Orvane {

class StoreAndroidGooglePlay : public Store {
public:
    static constexpr const char* c_storeName = "GooglePlay";

    explicit StoreAndroidGooglePlay(IapManager* iapManager);

    void RestoreTransactions() override;
};

}  // namespace Orvane
