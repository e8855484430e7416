/*
 * Connects a video-ad service to the ads manager by polling for readiness and passing on how each
 * showing ended. Initialize starts a routine that waits for the service and then reports
 * completion; until then, caching requests are dropped and no placement counts as ready. Caching
 * runs as a routine on the manager that ends in a success or failure call, and a showing's result
 * comes back through OnAdsDidFinish.
 */
#include "framework/ads/AdNetworkKilnAds.h"

#include "framework/ads/AdsManager.h"
#include "platform/Settings.h"
#include "platform/ads/TestAdService.h"

namespace Orvane {

using engine::ads::PlacementState;
using engine::ads::ShowResult;

AdNetworkKilnAds::AdNetworkKilnAds(AdsManager* adsManager, engine::ads::VideoAdService* service)
    : AdNetwork(adsManager),
      GAME_ID(engine::Settings::GetString(c_gameIdSetting)),
      TEST_MODE_ENABLED(engine::Settings::GetBool(c_testModeSetting, true)),
      _service(service ? service : &engine::ads::TestAdService::Shared()) {}

// The manager must still exist here, because the routines are stopped through it.
AdNetworkKilnAds::~AdNetworkKilnAds() {
    StopRoutines();
    _service->RemoveListener(this);
}

void AdNetworkKilnAds::StopRoutines() {
    if (!_adsManager) return;
    for (engine::RoutineHandle* h : {&_initializationRoutine, &_interstitialRoutine, &_rewardedRoutine}) {
        if (h->valid()) _adsManager->StopRoutine(*h);
        *h = {};
    }
}

void AdNetworkKilnAds::Initialize() {
    if (_initialized) return;
    // The listener is set before the service starts, so a callback made during its start is not
    // missed.
    _service->SetListener(this);
    _service->Initialize(GAME_ID, TEST_MODE_ENABLED);
    // Without a manager there is nothing to run the routine, and the adapter stays uninitialised.
    if (_adsManager) _initializationRoutine = _adsManager->StartRoutine(InitializationTimer());
}

engine::Routine AdNetworkKilnAds::InitializationTimer() {
    while (!_service->IsInitialized()) co_await engine::NextFrame();
    // The handle is cleared before the manager is told. If the manager replaces the adapter during
    // that call, the destructor then does not try to stop the routine it is running in.
    _initializationRoutine = {};
    InitializeCompleted();
}

bool AdNetworkKilnAds::PlacementReady(const char* placement) {
    return _initialized && _service->GetPlacementState(placement) == PlacementState::Ready;
}

engine::Routine AdNetworkKilnAds::CacheAd(bool rewarded) {
    float waited = 0;
    for (;;) {
        waited += CACHING_WAIT_STEP;
        // Time is counted before each wait. With steps of 0.5 and a limit of 15, round 30 reaches
        // 15.0 and still waits, and round 31 reaches 15.5 and gives up, so there are 30 looks.
        if (waited > CACHING_MAX_WAIT_TIME) {
            (rewarded ? _rewardedRoutine : _interstitialRoutine) = {};
            if (rewarded) _adsManager->RewardedAdCacheFailed(*this);
            else _adsManager->InterstitialAdCacheFailed(*this);
            co_return;
        }
        co_await engine::WaitSeconds(CACHING_WAIT_STEP);
        // The first look comes after one step, even if the ad was ready at once. The handle is
        // cleared before the callback, since clearing it later could wipe out the handle of a new
        // request made there.
        if (rewarded ? IsRewardedAdAvailable() : IsInterstitialAdAvailable()) {
            (rewarded ? _rewardedRoutine : _interstitialRoutine) = {};
            if (rewarded) _adsManager->RewardedAdCacheSuccess(*this);
            else _adsManager->InterstitialAdCacheSuccess(*this);
            co_return;
        }
    }
}

void AdNetworkKilnAds::CacheInterstitialAd() {
    if (_initialized && _adsManager) _interstitialRoutine = _adsManager->StartRoutine(CacheAd(false));
}

void AdNetworkKilnAds::CacheRewardedAd() {
    if (_initialized && _adsManager) _rewardedRoutine = _adsManager->StartRoutine(CacheAd(true));
}

bool AdNetworkKilnAds::IsInterstitialAdAvailable() { return PlacementReady(INTERSTITIAL_AD_ID); }
bool AdNetworkKilnAds::IsRewardedAdAvailable() { return PlacementReady(REWARDED_AD_ID); }

// When nothing is ready, the manager hears of the failure before this call returns.
void AdNetworkKilnAds::ShowInterstitialAd() {
    if (_adsManager && PlacementReady(INTERSTITIAL_AD_ID)) _service->Show(INTERSTITIAL_AD_ID);
    else if (_adsManager) _adsManager->InterstitialAdViewFailed(*this);
}

void AdNetworkKilnAds::ShowRewardedAd() {
    if (_adsManager && PlacementReady(REWARDED_AD_ID)) _service->Show(REWARDED_AD_ID);
    else if (_adsManager) _adsManager->RewardedAdViewFailed(*this);
}

// These need no action, because CacheAd finds readiness by polling and OnAdsDidFinish delivers the
// outcome.
void AdNetworkKilnAds::OnAdsReady(const std::string&) {}
void AdNetworkKilnAds::OnAdsDidStart(const std::string&) {}
void AdNetworkKilnAds::OnAdsDidError(const std::string&) {}

void AdNetworkKilnAds::OnAdsDidFinish(const std::string& placementId, ShowResult result) {
    if (!_initialized || !_adsManager) return;
    const bool rewarded = placementId == REWARDED_AD_ID;
    // Results for placements other than the two used here are dropped, so they cannot be taken for
    // an interstitial.
    if (!rewarded && placementId != INTERSTITIAL_AD_ID) return;
    switch (result) {
        case ShowResult::Finished:
            if (rewarded) _adsManager->RewardedAdViewSuccess(*this);
            else _adsManager->InterstitialAdViewSuccess(*this);
            break;
        case ShowResult::Skipped:
            if (rewarded) _adsManager->RewardedAdViewCancelled(*this);
            else _adsManager->InterstitialAdViewCancelled(*this);
            break;
        case ShowResult::Failed:
            if (rewarded) _adsManager->RewardedAdViewFailed(*this);
            else _adsManager->InterstitialAdViewFailed(*this);
            break;
    }
}

}  // namespace Orvane
