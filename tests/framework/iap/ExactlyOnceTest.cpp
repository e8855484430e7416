// Every store order is paid exactly once: delivered twice, restored, confirmed on the next start
// after a pending payment or after the game stopped between the payment and the payout.

#include <gtest/gtest.h>

#include "IapTestSupport.h"

namespace {

using namespace iap_testing;
using engine::purchasing::TestStoreService;
using Orvane::Currency;

// The wallet remembers order ids in its save file and the store keeps its orders in another. The
// tests bring the two out of step and check that a restart settles them without paying twice.
class ExactlyOnceTest : public IapFixture {
protected:
    TestStoreService& store() {
        // The cast holds only while the manager runs on the local test store.
        return static_cast<Orvane::StoreLocalTest*>(IapManager::Instance().GetStore())->service();
    }
    // Reads the file rather than the running service, so the tests see what the next start would
    // find.
    std::vector<TestStoreService::Order> OrdersOnDisk() {
        return TestStoreService::ReadOrders(dir.File(Orvane::StoreLocalTest::c_ordersFile));
    }
    /// The game stops and starts again on the same data folder.
    IapManager& Restart(const std::vector<Orvane::RemoteConfigInAppPurchase>& catalogue = Catalogue()) {
        world.reset();
        engine::ResetStaticState();
        world = std::make_unique<engine::World>();
        // The reset clears static state, so the folder and the ad setting are given again before
        // anything reads them.
        engine::Application::SetPersistentDataPath(dir.path());
        engine::Settings::Set("ads_game_id", "test-game");
        // The saves must be loaded before the managers start, because the store may deliver old
        // orders at once and only the loaded wallet can tell which are already paid.
        engine::GameObject::Create("SaveGameInfo")->AddComponent<OrvaneRumblow::SaveGameInfo>();
        Frames(1);
        return StartManagers(catalogue);
    }
    void BuyFromStore(const char* id) {
        IapManager::Instance().Buy(id);
        // The first frame brings up the store's question and the one after the answer lets the
        // result arrive.
        Frames(1);
        ASSERT_TRUE(AnswerStore(true));
        Frames(1);
    }
};

TEST_F(ExactlyOnceTest, APaidOrderIsRecordedWithItsPayoutAndConfirmedAfterwards) {
    StartManagers();
    BuyFromStore("coins_small");
    EXPECT_EQ(wallet().Coins(), 500);
    ASSERT_EQ(wallet().Purchases().size(), 1u);
    const OrvaneRumblow::PurchaseRecord& record = wallet().Purchases()[0];
    EXPECT_EQ(record.item, "coins_small");
    // Payout and confirmation are recorded separately. An order can be paid out and still
    // unconfirmed, which is the state a stop between the two steps leaves behind.
    EXPECT_TRUE(record.payoutApplied);
    EXPECT_EQ(record.state, OrvaneRumblow::PurchaseRecord::c_confirmed);
    const auto orders = OrdersOnDisk();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].orderId, record.orderId);
    EXPECT_EQ(orders[0].state, TestStoreService::OrderState::Confirmed);
}

TEST_F(ExactlyOnceTest, ADuplicateDeliveryOfAnOrderPaysNothingMore) {
    IapManager& iap = StartManagers();
    BuyFromStore("coins_small");
    engine::purchasing::Product again = *store().WithID("play.coins500");
    // The copy carries the id of the order already paid, and that id is what marks it as a
    // duplicate.
    again.transactionID = wallet().Purchases()[0].orderId;
    (void)TakeEvents();
    iap.GetStore()->ProcessPurchase({&again});
    iap.GetStore()->ProcessPurchase({&again});
    EXPECT_EQ(wallet().Coins(), 500);
    // A duplicate is also silent: a second completed event could make the game show or count the
    // purchase twice.
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(wallet().Purchases().size(), 1u);
}

TEST_F(ExactlyOnceTest, RestoringAnOwnedItemPaysNothingMore) {
    using T = Currency::TYPE;
    const std::vector<Orvane::RemoteConfigInAppPurchase> catalogue = {
        Entry("starter", "play.starter", 2.99, T::HARD, "Gem", 30, /*non-consumable*/ 1)};
    IapManager& iap = StartManagers(catalogue);
    BuyFromStore("starter");
    EXPECT_EQ(wallet().Gems(), 30);
    (void)TakeEvents();
    iap.RestorePurchases();
    Frames(2);
    // Only the restore itself is reported, with no purchase event between the two.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"RestoreStarted", "RestoreSuccess"}));
    EXPECT_EQ(wallet().Gems(), 30);
    EXPECT_FALSE(iap.State(IapManager::MANAGER_STATE::RESTORING_PURCHASES));
    // Owned already: the store does not sell it twice.
    iap.Buy("starter");
    Frames(1);
    // No question from the store is waiting, so the purchase was refused before the player was
    // asked to pay.
    EXPECT_TRUE(engine::AlertDialog::pending().empty());
    EXPECT_EQ(wallet().Gems(), 30);
}

TEST_F(ExactlyOnceTest, APendingPaymentIsDeliveredOnceAtTheNextStart) {
    // Set before the managers start, so that the purchase below ends as pending.
    engine::Settings::Set(Orvane::StoreLocalTest::c_resultSetting, "pending");
    StartManagers();
    BuyFromStore("coins_small");
    EXPECT_EQ(wallet().Coins(), 0);
    // The game is told that the purchase failed, although the store keeps the order and delivers
    // it later.
    EXPECT_TRUE(events.end() != std::find(events.begin(), events.end(), "Failed coins_small"));
    ASSERT_EQ(OrdersOnDisk().size(), 1u);
    EXPECT_EQ(OrdersOnDisk()[0].state, TestStoreService::OrderState::PendingPayment);

    Restart();
    EXPECT_EQ(wallet().Coins(), 500);
    EXPECT_EQ(OrdersOnDisk()[0].state, TestStoreService::OrderState::Confirmed);
    // The order is confirmed by now, so a third start finds nothing left to deliver.
    Restart();
    EXPECT_EQ(wallet().Coins(), 500);
}

TEST_F(ExactlyOnceTest, AnOrderPaidButNotConfirmedIsNotPaidAgainWhenTheStoreDeliversItOnceMore) {
    StartManagers();
    BuyFromStore("coins_small");
    // As if the game had stopped after its save and before the store heard back: the store
    // still holds the order as undelivered.
    const std::string order = wallet().Purchases()[0].orderId;
    // The same order id is put back as purchased, while the wallet's save already lists it as
    // paid.
    const std::string text = "{\"nextOrder\":2,\"orders\":[{\"orderId\":\"" + order +
                             "\",\"productId\":\"play.coins500\",\"state\":\"purchased\"}]}";
    dir.Write(Orvane::StoreLocalTest::c_ordersFile, text);
    Restart();
    EXPECT_EQ(wallet().Coins(), 500);
    // The order is confirmed although nothing was paid out; left as purchased, it would come back
    // at every start.
    EXPECT_EQ(OrdersOnDisk()[0].state, TestStoreService::OrderState::Confirmed);
}

TEST_F(ExactlyOnceTest, AnOrderNeverRecordedIsPaidAtTheNextStart) {
    StartManagers();
    // The store took the payment; the game stopped before its save.
    dir.Write(Orvane::StoreLocalTest::c_ordersFile,
              R"({"nextOrder":2,"orders":[{"orderId":"TEST-00000001","productId":"play.coins500","state":"purchased"}]})");
    Restart();
    EXPECT_EQ(wallet().Coins(), 500);
    // Recorded under the store's own order id, so that a later delivery of it is recognised.
    ASSERT_NE(wallet().FindPurchase("TEST-00000001"), nullptr);
}

TEST_F(ExactlyOnceTest, AnUnreadableOrdersFileKeepsTheStoreClosedAndIsLeftAsItIs) {
    // The file is valid JSON, but nextOrder is text where a number belongs.
    dir.Write(Orvane::StoreLocalTest::c_ordersFile, R"({"nextOrder":"two","orders":[]})");
    IapManager& iap = StartManagers();
    EXPECT_FALSE(iap.Initialized());
    // The content must stay the same byte for byte: writing a fresh file over it would lose any
    // paid orders it holds.
    EXPECT_EQ(dir.Read(Orvane::StoreLocalTest::c_ordersFile), R"({"nextOrder":"two","orders":[]})");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TestStore: the orders file"));
    // The error was expected, so it is removed from the log before the test ends.
    log.Clear();
}

TEST_F(ExactlyOnceTest, OldConfirmedConsumablesLeaveTheRecordButOwnedItemsStay) {
    OrvaneRumblow::CurrencyDataObject record;
    // The last flag marks a consumable. It is false here, so this entry does not count towards the
    // limit on kept consumables.
    record.RecordPurchase({"owned", "starter", OrvaneRumblow::PurchaseRecord::c_paid, true, false});
    record.ConfirmPurchase("owned");
    const std::size_t keep = OrvaneRumblow::CurrencyDataObject::c_keptConfirmedConsumables;
    // Five more than the limit, so order-0 to order-4 are dropped and the newest stay.
    for (std::size_t i = 0; i < keep + 5; ++i) {
        const std::string id = "order-" + std::to_string(i);
        record.RecordPurchase({id, "coins_small", OrvaneRumblow::PurchaseRecord::c_paid, true, true});
        record.ConfirmPurchase(id);
    }
    record.RecordPurchase({"unconfirmed", "coins_small", OrvaneRumblow::PurchaseRecord::c_paid, true, true});
    EXPECT_NE(record.FindPurchase("owned"), nullptr);
    EXPECT_NE(record.FindPurchase("unconfirmed"), nullptr);
    EXPECT_EQ(record.FindPurchase("order-0"), nullptr);
    EXPECT_NE(record.FindPurchase("order-" + std::to_string(keep + 4)), nullptr);
    // The kept consumables plus the owned item and the unconfirmed order, which both stay whatever
    // the limit.
    EXPECT_EQ(record.Purchases().size(), keep + 2);
}

}  // namespace
