#pragma once
// The adapter for the engine maker's video-ad service. The app's id at the service and the test
// mode come from the settings ("ads_game_id", "ads_test_mode"), never from the code: the id is the
// build's configuration.
//
// Its routines run on the ads manager's object; the adapter stops them when it goes, so a
// replaced adapter leaves nothing running that refers to it.

#include <string>

#include "framework/ads/AdNetwork.h"
#include "platform/Routine.h"
#include "platform/ads/VideoAds.h"

namespace Orvane {

class AdNetworkKilnAds : public AdNetwork, public engine::ads::IAdsListener {
public:
    static constexpr const char* c_gameIdSetting = "ads_game_id";
    static constexpr const char* c_testModeSetting = "ads_test_mode";
    static constexpr const char* INTERSTITIAL_AD_ID = "video";
    static constexpr const char* REWARDED_AD_ID = "rewardedVideo";

    /// The service defaults to the process's test ad network.
    explicit AdNetworkKilnAds(AdsManager* adsManager, engine::ads::VideoAdService* service = nullptr);
    ~AdNetworkKilnAds() override;

    const std::string GAME_ID;
    const bool TEST_MODE_ENABLED;

    void Initialize() override;
    void CacheInterstitialAd() override;
    bool IsInterstitialAdAvailable() override;
    void ShowInterstitialAd() override;
    void CacheRewardedAd() override;
    bool IsRewardedAdAvailable() override;
    void ShowRewardedAd() override;

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidStart(const std::string& placementId) override;
    void OnAdsDidError(const std::string& message) override;
    void OnAdsDidFinish(const std::string& placementId, engine::ads::ShowResult result) override;

private:
    engine::Routine InitializationTimer();
    engine::Routine CacheAd(bool rewarded);
    [[nodiscard]] bool PlacementReady(const char* placement);
    void StopRoutines();

    engine::ads::VideoAdService* _service;
    engine::RoutineHandle _initializationRoutine, _interstitialRoutine, _rewardedRoutine;
};

}  // namespace Orvane
