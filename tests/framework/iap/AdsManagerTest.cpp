// The ads manager over the test ad network: initialising, preparing within its time-out, showing
// and every way an ad can end.

#include <gtest/gtest.h>

#include "IapTestSupport.h"
#include "framework/ads/AdNetworkKilnAds.h"
#include "platform/Time.h"
#include "platform/ads/TestAdPlayer.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace iap_testing;
using Orvane::AdNetwork;

// Start leaves the network still coming up; StartInitialised runs past that time and drops the
// events it raised, so a test's next TakeEvents shows only what the test itself caused.
class AdsManagerTest : public IapFixture {
protected:
    AdsManager& Start() {
        auto* m = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        Frames(1);
        return *m;
    }
    AdsManager& StartInitialised() {
        AdsManager& m = Start();
        AdSeconds(ads().timing().initializeSeconds + 0.2);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns a reference.
        EXPECT_TRUE(m.Initialized());
        (void)TakeEvents();
        return m;
    }
};

TEST_F(AdsManagerTest, BeforeTheNetworkIsUpEveryCallStartsItAgainAndDoesNothing) {
    AdsManager& m = Start();
    const AdNetwork* first = m.GetAdNetwork();
    // Even this question starts the network again, which is why the adapter is a different object
    // afterwards.
    EXPECT_FALSE(m.IsRewardedAdAvailable());
    EXPECT_NE(m.GetAdNetwork(), first) << "a new adapter";
    m.ShowRewardedAd();
    m.CacheInterstitialAd();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(ads().showing());
    // The full initialisation time is waited from here, since the calls above began it anew.
    AdSeconds(ads().timing().initializeSeconds + 0.2);
    EXPECT_TRUE(m.Initialized());
    // The network was started more than once, yet only one completion may be reported.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Ads.InitializeCompleted"});
}

TEST_F(AdsManagerTest, AnAppIdTheServiceCannotKnowLeavesAdsOff) {
    for (const char* id : {"", "id with spaces", "../../etc"}) {
        SCOPED_TRACE(id);
        // Each id needs a fresh world, so the fixture is taken down and set up inside the loop.
        // gtest's own TearDown then closes the last round.
        TearDown();
        SetUp();
        // Has to lie between SetUp and Start, so that it is in place when the manager brings the
        // network up.
        engine::Settings::Set(Orvane::AdNetworkKilnAds::c_gameIdSetting, id);
        AdsManager& m = Start();
        AdSeconds(5);
        EXPECT_FALSE(m.Initialized());
        EXPECT_FALSE(m.IsRewardedAdAvailable());
    }
}

// Preparation looks at the placement every CACHING_WAIT_STEP of game time and gives up once
// more than CACHING_MAX_WAIT_TIME has been waited: 30 looks, the last after 15 s.
TEST_F(AdsManagerTest, PreparationReportsAnAdOrGivesUpAfterItsTimeOut) {
    struct Case {
        const char* what;
        bool testMode;
        bool rewarded;
        std::string event;
        // No event may have come by notBefore, and exactly one must have come by the second time.
        float notBefore, by;  ///< game seconds
    };
    const float step = AdNetwork::CACHING_WAIT_STEP, limit = AdNetwork::CACHING_MAX_WAIT_TIME;
    // The time windows below are built from these two constants, so a change to either should stop
    // the test here first.
    ASSERT_EQ(step, 0.5f);
    ASSERT_EQ(limit, 15.0f);
    // An ad that loads is expected between 0.9 and 2.0 seconds; with no fill, the answer is
    // expected between 14.5 and 16 seconds.
    const std::vector<Case> cases = {
        // Loaded 1.5 s after the network came up, seen at the next look.
        {"rewarded, test ads", true, true, "Ads.RewardedAvailable", 0.9f, 1.5f + step},
        {"interstitial, test ads", true, false, "Ads.InterstitialAvailable", 0.9f, 1.5f + step},
        {"rewarded, no fill", false, true, "Ads.RewardedNotAvailable", limit - step, limit + 2 * step},
        {"interstitial, no fill", false, false, "Ads.InterstitialNotAvailable", limit - step, limit + 2 * step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        engine::Settings::Set("ads_test_mode", c.testMode ? "true" : "false");
        AdsManager& m = StartInitialised();
        if (c.rewarded) m.CacheRewardedAd();
        else m.CacheInterstitialAd();
        AdSeconds(c.notBefore);
        EXPECT_TRUE(TakeEvents().empty()) << "nothing before " << c.notBefore << " s";
        // Runs only the rest of the window, so the total since the caching call is c.by.
        AdSeconds(c.by - c.notBefore);
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{c.event});
    }
}

TEST_F(AdsManagerTest, PreparationStartedWhileTheGameIsPausedWaitsForTimeToRun) {
    engine::Settings::Set("ads_test_mode", "false");
    AdsManager& m = StartInitialised();
    engine::Time::Pause();
    m.CacheRewardedAd();
    // Twice the 15 second limit, so a wait measured in real time would have given up here.
    Seconds(30);
    EXPECT_TRUE(TakeEvents().empty());
    engine::Time::Resume();
    // Just over the limit, counted from the resume: the wait begins only once game time runs.
    Seconds(16);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Ads.RewardedNotAvailable"});
}

TEST_F(AdsManagerTest, HowAnAdEndsDecidesTheEvent) {
    struct Case {
        const char* what;
        bool rewarded;
        std::function<void(AdsManagerTest&)> end;
        std::string event;
    };
    // Builds an ending that lets the ad play for the given time and then presses its close button.
    // A failed ASSERT in here leaves only the lambda; the test itself goes on to the event check.
    auto closeAt = [](double seconds) {
        return [seconds](AdsManagerTest& t) {
            t.AdSeconds(seconds);
            auto* player = engine::FindObjectOfType<engine::ads::TestAdPlayer>();
            ASSERT_NE(player, nullptr);
            ASSERT_TRUE(player->PressClose());
            t.Frames(1);
        };
    };
    // The moment of closing decides the result: after the full length the ad counts as completed,
    // and between skippable and length as cancelled.
    const double skippable = engine::ads::TestAdTiming{}.skippableAfter, length = engine::ads::TestAdTiming{}.adSeconds;
    const std::vector<Case> cases = {
        {"rewarded watched", true, closeAt(length + 0.2), "Ads.RewardedCompleted"},
        {"rewarded skipped", true, closeAt(skippable + 0.2), "Ads.RewardedCancelled"},
        {"rewarded broken", true, [](AdsManagerTest&) { ads().FailPlayback(); }, "Ads.RewardedFailed"},
        {"interstitial watched", false, closeAt(length + 0.2), "Ads.InterstitialCompleted"},
        {"interstitial skipped", false, closeAt(skippable + 0.2), "Ads.InterstitialCancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        AdsManager& m = StartInitialised();
        c.rewarded ? m.CacheRewardedAd() : m.CacheInterstitialAd();
        // Loading time, plus one caching step of 0.5 seconds for the manager to notice the ad,
        // plus a margin of 0.2.
        AdSeconds(ads().timing().loadSeconds + 0.7);
        (void)TakeEvents();
        c.rewarded ? m.ShowRewardedAd() : m.ShowInterstitialAd();
        ASSERT_TRUE(ads().showing());
        c.end(*this);
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{c.event});
        // The event is already out at this point; the frames give the ad's object time to be
        // destroyed.
        Frames(2);
        EXPECT_EQ(engine::FindObjectOfType<engine::ads::TestAdPlayer>(), nullptr) << "the ad left the screen";
    }
}

TEST_F(AdsManagerTest, TheCloseButtonComesOnlyOnceTheAdMayBeClosed) {
    AdsManager& m = StartInitialised();
    m.CacheRewardedAd();
    AdSeconds(ads().timing().loadSeconds + 0.7);
    m.ShowRewardedAd();
    Frames(1);
    auto* player = engine::FindObjectOfType<engine::ads::TestAdPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->closeButton->gameObject().activeSelf());
    EXPECT_FALSE(player->PressClose());
    // The service refuses as well as the button, so an early close cannot get through by calling
    // it directly.
    EXPECT_FALSE(ads().Close());
    EXPECT_TRUE(ads().showing());
    AdSeconds(ads().timing().skippableAfter + 0.2);
    EXPECT_TRUE(player->closeButton->gameObject().activeSelf());
    EXPECT_EQ(player->closeButton->label, "Skip (no reward)");
    // Added to the time already played, this goes past the end of the ad, where the skip label
    // gives way to the plain one.
    AdSeconds(ads().timing().adSeconds);
    EXPECT_EQ(player->closeButton->label, "Close");
    EXPECT_EQ(player->countdown->text, "Reward earned");
}

TEST_F(AdsManagerTest, ShowingWithNoAdReadyFailsInTheSameCall) {
    // Nothing is cached first, and no frame runs between each call and its check, so a failure
    // reported later would not be seen.
    AdsManager& m = StartInitialised();
    m.ShowRewardedAd();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Ads.RewardedFailed"});
    m.ShowInterstitialAd();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Ads.InterstitialFailed"});
}

TEST_F(AdsManagerTest, AFinishForAnotherPlacementRaisesNothing) {
    AdsManager& m = StartInitialised();
    // The concrete adapter is needed to call its finish callback directly, with placements the
    // manager never asked for.
    auto* network = dynamic_cast<Orvane::AdNetworkKilnAds*>(m.GetAdNetwork());
    ASSERT_NE(network, nullptr);
    // Finished is the result that would otherwise raise a completed event, so silence here comes
    // from the placement name alone.
    network->OnAdsDidFinish("banner", engine::ads::ShowResult::Finished);
    network->OnAdsDidFinish("RewardedVideo", engine::ads::ShowResult::Finished);  // exact names only
    EXPECT_TRUE(TakeEvents().empty());
}

}  // namespace
