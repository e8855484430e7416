#pragma once
// The base ad adapter: what an ad network offers the ads manager, each operation doing nothing
// (or answering "none available") until a subclass connects it to a real service.

namespace Orvane {

class AdsManager;

class AdNetwork {
public:
    /// Seconds between two looks at a placement while an ad is being prepared, and the longest
    /// preparation before it is given up (game time).
    static constexpr float CACHING_WAIT_STEP = 0.5f;
    static constexpr float CACHING_MAX_WAIT_TIME = 15.0f;

    explicit AdNetwork(AdsManager* adsManager) : _adsManager(adsManager) {}
    virtual ~AdNetwork() = default;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    [[nodiscard]] bool Initialized() const { return _initialized; }
    [[nodiscard]] AdsManager* GetAdsManager() const { return _adsManager; }

    virtual void Initialize() {}
    virtual void InitializeCompleted();
    virtual void CacheInterstitialAd() {}
    virtual bool IsInterstitialAdAvailable() { return false; }
    virtual void ShowInterstitialAd() {}
    virtual void CacheRewardedAd() {}
    virtual bool IsRewardedAdAvailable() { return false; }
    virtual void ShowRewardedAd() {}

protected:
    bool _initialized = false;
    AdsManager* _adsManager = nullptr;
};

}  // namespace Orvane
