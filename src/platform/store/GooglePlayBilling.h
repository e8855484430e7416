#pragma once
// The connection to Google Play billing. The desktop build has no Play services to talk to, so
// every initialisation answers "purchasing unavailable" (on the next frame, as a real connection
// answers later): the game then knows it cannot sell for money and says so.

#include <memory>

#include "platform/store/Purchasing.h"

namespace engine::purchasing {

class GooglePlayBilling : public PurchasingService {
public:
    void Initialize(IStoreListener& listener, const ConfigurationBuilder& builder) override;

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace engine::purchasing
