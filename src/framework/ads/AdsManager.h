#pragma once
// The game's one door to video ads: interstitial and rewarded ads, each prepared, asked after
// and shown through the same three operations, every outcome raised as a static event. The ad
// network adapter does the talking to the ad service; until it has initialised, every call
// starts its initialisation again and does nothing else (or answers "none available").

#include <memory>

#include "common/GenericSingleton.h"
#include "framework/ads/AdNetwork.h"
#include "platform/Event.h"

namespace Orvane {

class AdsManager : public OrvaneRumblow::GenericSingleton<AdsManager> {
public:
    static inline engine::StaticEvent<> OnInitializeCompleted;
    static inline engine::StaticEvent<> OnInterstitialAdAvailable;
    static inline engine::StaticEvent<> OnInterstitialAdNotAvailable;
    static inline engine::StaticEvent<> OnInterstitialAdDisplayCompleted;
    static inline engine::StaticEvent<> OnInterstitialAdDisplayCancelled;
    static inline engine::StaticEvent<> OnInterstitialAdDisplayFailed;
    static inline engine::StaticEvent<> OnRewardedAdAvailable;
    static inline engine::StaticEvent<> OnRewardedAdNotAvailable;
    static inline engine::StaticEvent<> OnRewardedAdDisplayCompleted;
    static inline engine::StaticEvent<> OnRewardedAdDisplayCancelled;
    static inline engine::StaticEvent<> OnRewardedAdDisplayFailed;

    [[nodiscard]] AdNetwork* GetAdNetwork() const { return _adNetwork.get(); }
    /// Replaces the adapter (tests bring one over a service of their own).
    void SetAdNetwork(std::unique_ptr<AdNetwork> network);

    void CacheInterstitialAd();
    bool IsInterstitialAdAvailable();
    void ShowInterstitialAd();
    void CacheRewardedAd();
    bool IsRewardedAdAvailable();
    void ShowRewardedAd();

    // What the adapter calls.
    void AdNetworkInitialized(AdNetwork& adNetwork);
    void InterstitialAdCacheSuccess(AdNetwork&) { OnInterstitialAdAvailable.Invoke(); }
    void InterstitialAdCacheFailed(AdNetwork&) { OnInterstitialAdNotAvailable.Invoke(); }
    void InterstitialAdViewSuccess(AdNetwork&) { OnInterstitialAdDisplayCompleted.Invoke(); }
    void InterstitialAdViewCancelled(AdNetwork&) { OnInterstitialAdDisplayCancelled.Invoke(); }
    void InterstitialAdViewFailed(AdNetwork&) { OnInterstitialAdDisplayFailed.Invoke(); }
    void RewardedAdCacheSuccess(AdNetwork&) { OnRewardedAdAvailable.Invoke(); }
    void RewardedAdCacheFailed(AdNetwork&) { OnRewardedAdNotAvailable.Invoke(); }
    void RewardedAdViewSuccess(AdNetwork&) { OnRewardedAdDisplayCompleted.Invoke(); }
    void RewardedAdViewCancelled(AdNetwork&) { OnRewardedAdDisplayCancelled.Invoke(); }
    void RewardedAdViewFailed(AdNetwork&) { OnRewardedAdDisplayFailed.Invoke(); }

protected:
    void Initialize() override;
    void OnDestroy() override;

private:
    std::unique_ptr<AdNetwork> _adNetwork;
};

}  // namespace Orvane
