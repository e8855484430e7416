#include "platform/store/GooglePlayBilling.h"

#include "platform/Log.h"
#include "platform/World.h"

namespace engine::purchasing {

void GooglePlayBilling::Initialize(IStoreListener& listener, const ConfigurationBuilder&) {
    Log::Info("GooglePlayBilling: no Google Play services on this platform");
    IStoreListener* target = &listener;
    // The adapter that owns this connection owns the listener too, and drops the connection
    // before the listener; a posted answer must not outlive either.
    World::Current().mainThread().Post([target, alive = std::weak_ptr<bool>(_alive)] {
        if (alive.lock()) target->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
    });
}

}  // namespace engine::purchasing
