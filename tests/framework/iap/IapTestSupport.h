#pragma once
// A world with the save records, the ads manager over the process's test ad network (on a clock
// the test moves) and the purchase manager over the local test store, in a scratch data folder;
// every purchase-manager and ads-manager event is written down in the order it is raised.

#include <filesystem>
#include <string>
#include <vector>

#include "framework/RemoteConfigInAppPurchase.h"
#include "framework/ads/AdsManager.h"
#include "framework/iap/IapManager.h"
#include "framework/iap/StoreLocalTest.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/ads/TestAdService.h"
#include "platform/store/TestStoreService.h"
#include "platform/ui/AlertDialog.h"
#include "save/CurrencyDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "save/TempDir.h"
#include "support/WorldFixture.h"

namespace iap_testing {

using Orvane::AdsManager;
using Orvane::IapManager;
using Orvane::RemoteConfigInAppPurchase;

/// A catalogue entry: id, Play id (empty: none), price, currency and one currency payout.
inline RemoteConfigInAppPurchase Entry(std::string id, std::string playId, double price, Orvane::Currency::TYPE currency,
                                       std::string payout, double amount, int productType = 0) {
    RemoteConfigInAppPurchase e;
    e.enabled = 1;
    e.id = std::move(id);
    e.GId = std::move(playId);
    e.type = productType;
    e.price = price;
    e.currency = static_cast<int>(currency);
    e.payouts.push_back({1, std::move(payout), amount});
    return e;
}

/// Money, a video, coins, gems and energy: one item of each kind of price.
inline std::vector<RemoteConfigInAppPurchase> Catalogue() {
    using T = Orvane::Currency::TYPE;
    return {Entry("coins_small", "play.coins500", 0.99, T::HARD, "Coin", 500),
            Entry("coins_video", "", 0, T::REWARDED_VIDEO, "Coin", 100),
            Entry("energy_small", "", 100.7, T::COIN, "Energy", 5),
            Entry("energy_refill", "", 10, T::GEM, "Energy", 20),
            Entry("gems_for_energy", "", 3, T::ENERGY, "Gem", 2.5)};
}

class IapFixture : public testing_support::WorldFixture {
public:
    // Public, so the cases of a table can drive the fixture.
    using WorldFixture::Frames;

protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Cases that start again within one test start from an empty data folder too.
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
        engine::Application::SetPersistentDataPath(dir.path());
        engine::Settings::Set("ads_game_id", "test-game");
        engine::Settings::Set("ads_test_mode", "true");
        ads().SetClock([this] { return clock; });
        engine::GameObject::Create("SaveGameInfo")->AddComponent<OrvaneRumblow::SaveGameInfo>();
        Frames(1);
        Record();
    }

    static engine::ads::TestAdService& ads() { return engine::ads::TestAdService::Shared(); }

    OrvaneRumblow::CurrencyDataObject& wallet() {
        return *OrvaneRumblow::LocalSaveGameBlock::SaveGameManager::Instance()
                    .GetSavefile<OrvaneRumblow::CurrencyDataObject>(OrvaneRumblow::SaveGameInfo::c_currencyDataID);
    }

    /// The two managers, as the game makes them at start-up, and the catalogue delivered; runs
    /// frames until the store has answered.
    IapManager& StartManagers(const std::vector<RemoteConfigInAppPurchase>& catalogue = Catalogue()) {
        engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        auto* iap = engine::GameObject::Create("IapManager")->AddComponent<IapManager>();
        Frames(1);
        iap->OnRemoteConfigInAppPurchasesLoaded(catalogue);
        Frames(2);
        return *iap;
    }

public:
    /// Runs frames of 1/60 s, with the ad network's clock moving as the game's does.
    void AdSeconds(double seconds) {
        const double end = clock + seconds;
        while (clock < end) {
            clock += 1.0 / 60.0;
            Frames(1);
        }
    }

protected:
    /// Lets the ad network initialise and its rewarded placement load.
    void LoadVideo() {
        AdsManager::Instance().CacheRewardedAd();
        AdSeconds(ads().timing().initializeSeconds + 0.2);
        AdsManager::Instance().CacheRewardedAd();
        AdSeconds(ads().timing().loadSeconds + 0.2);
    }

    /// Answers the test store's dialog that is waiting, with "Buy" or "Cancel".
    static bool AnswerStore(bool buy) { return engine::AlertDialog::Answer(buy ? 1 : 0); }

    [[nodiscard]] std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    testing_support::TempDir dir;
    double clock = 0;
    std::vector<std::string> events;

private:
    void Record() {
        auto note = [this](const char* name) { return [this, name] { events.emplace_back(name); }; };
        IapManager::OnInitializeCompleted.Add(note("InitializeCompleted"));
        IapManager::OnInitializeFailed.Add(note("InitializeFailed"));
        IapManager::OnInAppPurchaseProcessStarted.Add(note("ProcessStarted"));
        IapManager::OnInAppPurchaseProcessSuccess.Add(note("ProcessSuccess"));
        IapManager::OnInAppPurchaseProcessFailed.Add(note("ProcessFailed"));
        IapManager::OnInAppPurchaseSuccess.Add([this](const Orvane::Purchase& p) { events.push_back("Success " + p.Id); });
        IapManager::OnInAppPurchaseFailed.Add([this](const Orvane::Purchase& p) { events.push_back("Failed " + p.Id); });
        IapManager::OnInAppPurchaseProcessWithVideoStarted.Add(note("VideoStarted"));
        IapManager::OnInAppPurchaseProcessWithVideoSuccess.Add(note("VideoSuccess"));
        IapManager::OnInAppPurchaseProcessWithVideoFailed.Add(note("VideoFailed"));
        IapManager::OnInAppPurchasePayoutUnlocked.Add(
            [this](const Orvane::PayoutDefinition& p) { events.push_back("Payout " + p.subtype); });
        IapManager::OnInAppPurchaseRestoreTransactionsStarted.Add(note("RestoreStarted"));
        IapManager::OnInAppPurchaseRestoreTransactionsSuccess.Add(note("RestoreSuccess"));
        IapManager::OnInAppPurchaseRestoreTransactionsFailed.Add(note("RestoreFailed"));
        IapManager::OnMoveToMenuRequested.Add([this](int page) { events.push_back("MoveToMenu " + std::to_string(page)); });
        AdsManager::OnInitializeCompleted.Add(note("Ads.InitializeCompleted"));
        AdsManager::OnRewardedAdAvailable.Add(note("Ads.RewardedAvailable"));
        AdsManager::OnRewardedAdNotAvailable.Add(note("Ads.RewardedNotAvailable"));
        AdsManager::OnRewardedAdDisplayCompleted.Add(note("Ads.RewardedCompleted"));
        AdsManager::OnRewardedAdDisplayCancelled.Add(note("Ads.RewardedCancelled"));
        AdsManager::OnRewardedAdDisplayFailed.Add(note("Ads.RewardedFailed"));
        AdsManager::OnInterstitialAdAvailable.Add(note("Ads.InterstitialAvailable"));
        AdsManager::OnInterstitialAdNotAvailable.Add(note("Ads.InterstitialNotAvailable"));
        AdsManager::OnInterstitialAdDisplayCompleted.Add(note("Ads.InterstitialCompleted"));
        AdsManager::OnInterstitialAdDisplayCancelled.Add(note("Ads.InterstitialCancelled"));
        AdsManager::OnInterstitialAdDisplayFailed.Add(note("Ads.InterstitialFailed"));
    }
};

}  // namespace iap_testing
