/*
 * Ad calls are forwarded to one owned adapter, which reports back through AdNetworkInitialized
 * when it is ready. Readiness belongs to the adapter, so both ways of installing one clear the
 * flag first. A caller turned away before that gets no later answer to its request and has to ask
 * again, for instance after OnInitializeCompleted.
 */
#include "framework/ads/AdsManager.h"

#include "framework/ads/AdNetworkKilnAds.h"

namespace Orvane {

void AdsManager::Initialize() {
    SetInitialized(false);
    auto network = std::make_unique<AdNetworkKilnAds>(this);
    network->Initialize();
    _adNetwork = std::move(network);
}

void AdsManager::OnDestroy() {
    _adNetwork.reset();  // its routines go with it, while this object can still stop them
    GenericSingleton::OnDestroy();
}

void AdsManager::SetAdNetwork(std::unique_ptr<AdNetwork> network) {
    SetInitialized(false);
    _adNetwork = std::move(network);
    // A null adapter is accepted: the manager then stays uninitialised, and the next ad call
    // builds the default adapter through Initialize.
    if (_adNetwork) _adNetwork->Initialize();
}

void AdsManager::AdNetworkInitialized(AdNetwork&) {
    // Further reports from an adapter are ignored. The flag is set before the event, so listeners
    // can request ads straight away.
    if (Initialized()) return;
    SetInitialized(true);
    OnInitializeCompleted.Invoke();
}

void AdsManager::CacheInterstitialAd() {
    if (!Initialized()) return Initialize();
    if (_adNetwork) _adNetwork->CacheInterstitialAd();
}

bool AdsManager::IsInterstitialAdAvailable() {
    if (!Initialized()) {
        Initialize();
        return false;
    }
    return _adNetwork && _adNetwork->IsInterstitialAdAvailable();
}

void AdsManager::ShowInterstitialAd() {
    if (!Initialized()) return Initialize();
    if (_adNetwork) _adNetwork->ShowInterstitialAd();
}

void AdsManager::CacheRewardedAd() {
    if (!Initialized()) return Initialize();
    if (_adNetwork) _adNetwork->CacheRewardedAd();
}

bool AdsManager::IsRewardedAdAvailable() {
    if (!Initialized()) {
        Initialize();
        return false;
    }
    return _adNetwork && _adNetwork->IsRewardedAdAvailable();
}

void AdsManager::ShowRewardedAd() {
    if (!Initialized()) return Initialize();
    if (_adNetwork) _adNetwork->ShowRewardedAd();
}

}  // namespace Orvane
