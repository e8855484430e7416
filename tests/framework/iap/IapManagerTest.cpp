// The purchase manager over the local test store and the test ad network: what each kind of
// price takes and gives, the events of every outcome in their order, and the refusals.

#include <gtest/gtest.h>

#include <functional>

#include "IapTestSupport.h"

namespace {

using namespace iap_testing;
using Orvane::Currency;
using Orvane::Purchase;
using State = IapManager::MANAGER_STATE;

// Each test builds both managers through the fixture, delivers a catalogue, presses Buy and
// compares the recorded event list with the expected one. TakeEvents empties that list, so calling
// it just before Buy drops the start-up events. Coin, gem and energy prices settle inside Buy,
// while money waits for the store dialog and a video price for the ad to end. Table tests whose
// cases need a fresh world run TearDown and SetUp inside their loop. Results are read from the
// live wallet record, and in the first test from the saved file too.
struct Balances {
    int coins, gems, energy;
    friend bool operator==(const Balances&, const Balances&) = default;
};
// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints the three
// balances by name.
std::ostream& operator<<(std::ostream& os, const Balances& b) {
    return os << "coins " << b.coins << " gems " << b.gems << " energy " << b.energy;
}

class IapManagerTest : public IapFixture {
protected:
    Balances Now() { return {wallet().Coins(), wallet().Gems(), wallet().Energy()}; }
    void Fund(Balances b) {
        wallet().SetCoins(b.coins);
        wallet().SetGems(b.gems);
        wallet().SetEnergy(b.energy);
    }
public:
    /// Plays the rewarded ad on screen to its end (or skips it) through its close button.
    void WatchAd(bool toTheEnd) {
        // The 0.2 s margin takes the ad clock past the threshold despite its 1/60 s steps. WatchAd
        // has to be public because the case lambdas call it through an IapManagerTest reference,
        // which protected access would not allow from a test's derived class.
        AdSeconds(toTheEnd ? ads().timing().adSeconds + 0.2 : ads().timing().skippableAfter + 0.2);
        ASSERT_TRUE(ads().Close());
        Frames(1);
    }
};

// One purchase of each kind of price, through to its payout: the events in order, the balances
// and the record on disk.
TEST_F(IapManagerTest, EachKindOfPriceTakesItsPriceAndPaysOut) {
    struct Case {
        const char* id;
        std::function<void(IapManagerTest&)> complete;  ///< what the player does after pressing Buy
        std::vector<std::string> events;
        Balances after;
    };
    // Enough for each wallet price in the table: 100 coins, 10 gems or 3 energy.
    const Balances start{200, 15, 20};
    // A null complete marks prices paid from the wallet, which need nothing more from the player.
    // In the last case 3 energy leaves 17 of 20, and 2 gems on top of 15 makes 17.
    const std::vector<Case> cases = {
        {"coins_small", [](IapManagerTest&) { ASSERT_TRUE(AnswerStore(true)); },
         {"ProcessStarted", "Payout Coin", "Success coins_small", "ProcessSuccess"}, {700, 15, 20}},
        {"coins_video", [](IapManagerTest& t) { t.WatchAd(true); },
         {"ProcessStarted", "VideoStarted", "Ads.RewardedCompleted", "VideoSuccess", "Payout Coin",
          "Success coins_video", "ProcessSuccess"},
         {300, 15, 20}},
        // 100.7 coins cost 100; the price and the payout land together.
        {"energy_small", nullptr, {"ProcessStarted", "Payout Energy", "Success energy_small", "ProcessSuccess"},
         {100, 15, 25}},
        {"energy_refill", nullptr, {"ProcessStarted", "Payout Energy", "Success energy_refill", "ProcessSuccess"},
         {200, 5, 40}},
        // A payout of 2.5 gems gives 2: halves go to the even neighbour.
        {"gems_for_energy", nullptr,
         {"ProcessStarted", "Payout Gem", "Success gems_for_energy", "ProcessSuccess"}, {200, 17, 17}},
    };
    // One manager serves all the cases, so a purchase that left state behind would upset the next
    // one.
    IapManager& iap = StartManagers();
    // The video has to be ready before Buy; without it coins_video is refused.
    LoadVideo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Balances are reset for each case, so the expected values do not add up from one purchase
        // to the next.
        Fund(start);
        (void)TakeEvents();
        iap.Buy(c.id);
        Frames(1);
        // Calling an empty std::function would throw, hence the check.
        if (c.complete) c.complete(*this);
        Frames(2);
        std::vector<std::string> seen;
        // Availability notices follow the ad network's loading, not the purchase, so they are left
        // out of the comparison.
        for (const std::string& e : TakeEvents())
            if (e != "Ads.RewardedAvailable") seen.push_back(e);
        EXPECT_EQ(seen, c.events);
        EXPECT_EQ(Now(), c.after);
        EXPECT_FALSE(iap.State(State::PURCHASING));
        EXPECT_FALSE(iap.State(State::WAITING_FOR_REWARDED_AD));
        // The file is read into a separate object, so a payout that reached only the wallet in
        // memory would fail here.
        const auto onDisk = OrvaneRumblow::LocalSaveGameBlock::SaveGameManager::DeserializeSaveFile<
            OrvaneRumblow::CurrencyDataObject>(*OrvaneRumblow::LocalSaveGameBlock::SaveGameManager::ReadFile(
            dir.File("CurrencyData")));
        // ASSERT rather than EXPECT, because the next check dereferences the pointer.
        ASSERT_NE(onDisk, nullptr);
        EXPECT_EQ((Balances{onDisk->Coins(), onDisk->Gems(), onDisk->Energy()}), c.after) << "saved with the payout";
        AdSeconds(ads().timing().loadSeconds + 0.2);  // the next video loads
    }
}

// A refusal comes before the purchase starts, so there is no ProcessStarted. That sets it apart
// from a balance that is too low, which starts and then fails.
TEST_F(IapManagerTest, RefusedRequestsRaiseOnlyProcessFailed) {
    struct Case {
        const char* what;
        std::vector<Orvane::RemoteConfigInAppPurchase> catalogue;
        std::string id;
    };
    using T = Currency::TYPE;
    // The last two cases add coins_small, a money item with a Play id, so that the store can
    // become ready and the refusal comes from the odd price currency alone.
    const std::vector<Case> cases = {
        {"no hard-currency item, so never ready",
         {Entry("energy_small", "", 10, T::COIN, "Energy", 5), Entry("coins_video", "", 0, T::REWARDED_VIDEO, "Coin", 1)},
         "energy_small"},
        {"a hard item no store can offer", {Entry("coins_small", "", 0.99, T::HARD, "Coin", 500)}, "coins_small"},
        {"an empty id", Catalogue(), ""},
        {"an id no item has", Catalogue(), "coins_huge"},
        {"no rewarded video ready yet", Catalogue(), "coins_video"},
        {"a price in no known currency", {Entry("odd", "", 0, static_cast<T>(9), "Coin", 5), Catalogue()[0]}, "odd"},
        {"a price in NONE", {Entry("free", "", 0, T::NONE, "Coin", 5), Catalogue()[0]}, "free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest has already run SetUp once and will run TearDown after the body, so this
        // order keeps the two paired.
        TearDown();
        SetUp();
        // Plenty for energy_small at 10 coins, so a low balance cannot be the reason for the
        // refusal.
        wallet().SetCoins(1000);
        IapManager& iap = StartManagers(c.catalogue);
        (void)TakeEvents();
        iap.Buy(c.id);
        Frames(2);
        std::vector<std::string> seen;
        // rfind with position 0 is a prefix test; it drops the ad manager's events.
        for (const std::string& e : TakeEvents())
            if (e.rfind("Ads.", 0) != 0) seen.push_back(e);
        EXPECT_EQ(seen, std::vector<std::string>{"ProcessFailed"});
        EXPECT_EQ(wallet().Coins(), 1000);
        EXPECT_FALSE(iap.State(State::PURCHASING));
    }
}

TEST_F(IapManagerTest, ASecondBuyWhileOneIsUnderWayIsRefusedAndLeavesTheFirstAlone) {
    IapManager& iap = StartManagers();
    (void)TakeEvents();
    // The purchase stays open after this call because the store's dialog has not been answered.
    iap.Buy("coins_small");
    iap.Buy("energy_small");
    // The wallet holds no coins here, yet the second Buy gives a bare ProcessFailed and no
    // "MoveToMenu 0", so the open purchase is checked before the balance.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ProcessStarted", "ProcessFailed"}));
    EXPECT_TRUE(iap.State(State::PURCHASING));
    Frames(1);
    ASSERT_TRUE(AnswerStore(true));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Payout Coin", "Success coins_small", "ProcessSuccess"}));
    EXPECT_EQ(wallet().Coins(), 500);
}

TEST_F(IapManagerTest, IdsAndNamesAreComparedIgnoringCase) {
    IapManager& iap = StartManagers();
    // Equal pointers: both spellings reach the same Purchase object, not two equal ones.
    EXPECT_EQ(iap.GetPurchase("COINS_Small"), iap.GetPurchase("coins_small"));
    // With a store name, the lookup goes by that store's product id instead of the catalogue id,
    // and the store name ignores case too.
    ASSERT_NE(iap.GetPurchase("PLAY.COINS500", "googleplay"), nullptr);
    EXPECT_EQ(iap.GetPurchase("PLAY.COINS500", "googleplay")->Id, "coins_small");
    EXPECT_EQ(iap.GetPurchase("play.coins500", "AppleAppStore"), nullptr);
    ASSERT_NE(iap.GetCurrency("coin"), nullptr);
    EXPECT_EQ(iap.GetCurrency("coin")->Type(), Currency::TYPE::COIN);
    EXPECT_EQ(iap.GetCurrency(""), nullptr);  // HARD and REWARDED_VIDEO have no name to be found by
    EXPECT_EQ(iap.GetCurrencyName(Currency::TYPE::GEM), "Gem");
    EXPECT_EQ(iap.GetCurrencyName(Currency::TYPE::NONE), "");
    // Catalogue items can themselves have type NONE, as the last test shows, but asking for NONE
    // finds nothing.
    EXPECT_EQ(iap.GetPurchase(Purchase::TYPE::NONE), nullptr);

    wallet().SetCoins(150);
    iap.Buy("ENERGY_SMALL");
    // 150 less the truncated price of 100 (from 100.7), checked without running a frame because
    // Buy settles it at once.
    EXPECT_EQ(wallet().Coins(), 50);
    EXPECT_EQ(wallet().Energy(), 25);
}

TEST_F(IapManagerTest, TooLowABalanceFailsTakesNothingAndSendsTheMenuHome) {
    IapManager& iap = StartManagers();
    // One coin short of the truncated price of 100.
    wallet().SetCoins(99);
    (void)TakeEvents();
    iap.Buy("energy_small");
    // The failure names the purchase, and no ProcessFailed follows it.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ProcessStarted", "Failed energy_small", "MoveToMenu 0"}));
    EXPECT_EQ(wallet().Coins(), 99);
    EXPECT_EQ(wallet().Energy(), 20);
    EXPECT_FALSE(iap.State(State::PURCHASING));
}

TEST_F(IapManagerTest, AStorePurchaseThatDoesNotGoThroughPaysNothing) {
    struct Case {
        const char* what;
        const char* result;
        bool buy;
    };
    // The cancelled case leaves the store set to succeed, so only the Cancel button can stop the
    // payment; the declined case presses Buy and is turned down by the store.
    for (const Case& c : {Case{"cancelled", "success", false}, Case{"declined", "decline", true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Set after SetUp and before StartManagers, so the setting is in place when the store is
        // made.
        engine::Settings::Set(Orvane::StoreLocalTest::c_resultSetting, c.result);
        IapManager& iap = StartManagers();
        (void)TakeEvents();
        iap.Buy("coins_small");
        Frames(1);
        ASSERT_TRUE(AnswerStore(c.buy));
        EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ProcessStarted", "Failed coins_small"}));
        EXPECT_EQ(wallet().Coins(), 0);
        EXPECT_FALSE(iap.State(State::PURCHASING));
    }
}

TEST_F(IapManagerTest, ASkippedOrBrokenVideoRaisesVideoFailedTwiceAndPaysNothing) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken" : "skipped");
        TearDown();
        SetUp();
        IapManager& iap = StartManagers();
        LoadVideo();
        (void)TakeEvents();
        iap.Buy("coins_video");
        if (broken) ads().FailPlayback();
        else WatchAd(false);
        // The ad manager's own event comes first, then VideoFailed twice. Neither ProcessFailed
        // nor a "Failed" event with the id is raised.
        EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ProcessStarted", "VideoStarted",
                                                          broken ? "Ads.RewardedFailed" : "Ads.RewardedCancelled",
                                                          "VideoFailed", "VideoFailed"}));
        EXPECT_EQ(wallet().Coins(), 0);
        EXPECT_FALSE(iap.State(State::WAITING_FOR_REWARDED_AD));
        EXPECT_FALSE(iap.State(State::PURCHASING));
    }
}

TEST_F(IapManagerTest, WithoutAGooglePlayBackendTheStoreSaysItIsUnavailable) {
    for (const char* mode : {"google-play", "no-such-store"}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        engine::Settings::Set(IapManager::c_storeModeSetting, mode);
        IapManager& iap = StartManagers();
        // Nothing is dropped beforehand, because the failure is raised while StartManagers is
        // still running.
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{"InitializeFailed"});
        EXPECT_FALSE(iap.Initialized());
        EXPECT_FALSE(iap.State(State::LOADING_ITEMS));
        // An unknown mode ends up with the Google Play store as well; the warning checked after
        // the loop is what tells it apart.
        EXPECT_EQ(iap.GetStore()->StoreName, "GooglePlay");
        iap.RestorePurchases();  // not ready: nothing
        EXPECT_TRUE(TakeEvents().empty());
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "store_mode \"no-such-store\""));
}

TEST_F(IapManagerTest, ANewCatalogueWhileTheStoreOpensStillEndsReady) {
    // StartManagers is not used because it runs frames after the delivery, which would let the
    // first store answer before the second catalogue came.
    engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    auto* iap = engine::GameObject::Create("IapManager")->AddComponent<IapManager>();
    Frames(1);
    iap->OnRemoteConfigInAppPurchasesLoaded(Catalogue());
    EXPECT_TRUE(iap->State(State::LOADING_ITEMS));
    iap->OnRemoteConfigInAppPurchasesLoaded(Catalogue());  // the first store goes before it answered
    Frames(2);
    EXPECT_TRUE(iap->Initialized());
    EXPECT_FALSE(iap->State(State::LOADING_ITEMS));
    // Both deliveries count, even though the first store was replaced before it answered.
    EXPECT_EQ(iap->CatalogueVersion(), 2);
}

TEST_F(IapManagerTest, TextsAndRounding) {
    Purchase p("x", {}, engine::purchasing::ProductType::NonConsumable, 150.0, Currency::TYPE::GEM, {{}, {}});
    EXPECT_EQ(IapManager::DebugPurchaseToString(&p),
              "Purchase, id: x, ProductType: NonConsumable, Price: 150, Currency: GEM, Payout count: 2");
    EXPECT_EQ(IapManager::DebugPurchaseToString(nullptr), "<none>");
    struct Round {
        double in;
        int price, payout;
    };
    // Prices are cut down and payouts rounded to nearest with halves to even: 0.99 costs 0 but
    // pays 1, and 3.5 costs 3 but pays 4. Amounts too large for an int stop at 2147483647 instead
    // of overflowing.
    for (const Round r : {Round{150.0, 150, 150}, Round{0.99, 0, 1}, Round{2.9, 2, 3}, Round{2.5, 2, 2},
                          Round{3.5, 3, 4}, Round{1e12, 2147483647, 2147483647}}) {
        p.SetPrice(r.in);
        EXPECT_EQ(p.PriceInt(), r.price) << r.in;
        EXPECT_EQ(Orvane::PayoutAmount(r.in), r.payout) << r.in;
    }
    const auto fromCatalogue = Purchase::FromCatalogue(Entry("e", "", 1, Currency::TYPE::COIN, "Coin", 1));
    // An empty Play id adds no store id at all, rather than an empty one.
    EXPECT_TRUE(fromCatalogue.IDs.empty());
    EXPECT_EQ(fromCatalogue.Type(), Purchase::TYPE::NONE);
    EXPECT_EQ(Orvane::PayoutsText(fromCatalogue), "1 Coin");
    EXPECT_EQ(Orvane::PayoutsText(Purchase::FromCatalogue(Entry("e", "", 1, Currency::TYPE::COIN, "Energy", 20))),
              "20 Energy");
}

}  // namespace
