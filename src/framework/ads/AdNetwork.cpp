/*
 * Marks the adapter initialised before telling its manager, which may therefore request ads during
 * that call; repeated calls do nothing.
 */
#include "framework/ads/AdNetwork.h"

#include "framework/ads/AdsManager.h"

namespace Orvane {

void AdNetwork::InitializeCompleted() {
    if (_initialized) return;
    _initialized = true;
    if (_adsManager) _adsManager->AdNetworkInitialized(*this);
}

}  // namespace Orvane
