/*
 * Checks how the shop catalogue is built from a remote configuration document and announced to its
 * listeners. A test sets the local server's answer and address, creates the manager, runs one
 * frame so that it asks for the document, and completes the fetch. The fixture's listener stores
 * each announced catalogue, so a test can check both its content and how often it was announced.
 * Entries that cannot be read are replaced one by one from the shipped defaults. The last test
 * needs no server and checks only how key names are joined.
 */
#include <gtest/gtest.h>

#include "RemoteTestSupport.h"
#include "framework/RemoteConfigManager.h"

namespace {

using Orvane::RemoteConfigInAppPurchase;
using Orvane::RemoteConfigManager;
using engine::LogLevel;

class RemoteConfigManagerTest : public testing_support::RemoteFixture {
protected:
    void SetUp() override {
        RemoteFixture::SetUp();
        // Added after the base SetUp and before any manager exists, so the first announcement is
        // not missed.
        RemoteConfigManager::OnRemoteConfigInAppPurchasesLoaded.Add(
            [this](const std::vector<RemoteConfigInAppPurchase>& p) { deliveries.push_back(p); });
    }
    // The answer and the address must be in place before the component is created, because it asks
    // for its fetch as it starts. On return the fetch is finished and the catalogue can be read
    // from deliveries.
    RemoteConfigManager& Start(const std::string& document) {
        server.Answer(200, document);
        UseUrl(server.Url());
        auto* m = engine::GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
        Frames(1);
        FinishFetch();
        return *m;
    }
    // One element per announcement, so its size tells how often the catalogue was announced.
    std::vector<std::vector<RemoteConfigInAppPurchase>> deliveries;
};

TEST_F(RemoteConfigManagerTest, WithoutIapCountTheCatalogueIsEmptyButStillAnnounced) {
    // Entry 0 is enabled and has an id, yet it is not delivered: iap_count decides how many
    // entries are read, not their presence.
    RemoteConfigManager& m = Start(R"({"assignmentId":"exp-7","configs":{"iap_data_0":{"enabled":1,"id":"x"}}})");
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_TRUE(deliveries[0].empty());
    EXPECT_EQ(m.assignmentId, "exp-7");
    EXPECT_EQ(server.LastUserId(), "some-user-id");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "New settings loaded this session; update values accordingly."));
}

TEST_F(RemoteConfigManagerTest, OnlyEnabledEntriesWithAnIdAreKeptInIndexOrder) {
    // The count may be text, and an entry may be an object or a string holding JSON, as entry 0
    // is. Entry 1 is dropped for being disabled and entry 2 for its empty id, while the 2 in entry
    // 5 still counts as enabled.
    Start(R"({"configs":{"iap_count":"6",
        "iap_data_0":"{\"enabled\":1,\"id\":\"coins\",\"GId\":\"g.coins\",\"price\":0.99,\"currency\":1,\"payouts\":[{\"type\":1,\"subtype\":\"Coin\",\"value\":500}]}",
        "iap_data_1":{"enabled":0,"id":"off"},
        "iap_data_2":{"enabled":1,"id":""},
        "iap_data_4":"",
        "iap_data_5":{"enabled":2,"id":"gems","AId":"a.gems","currency":4}}})");
    ASSERT_EQ(deliveries.size(), 1u);
    // The empty value of iap_data_4 cannot be read, so the shipped iap_data_4 stands in for it.
    ASSERT_EQ(deliveries[0].size(), 3u);
    const auto& coins = deliveries[0][0];
    EXPECT_EQ(coins.id, "coins");
    EXPECT_EQ(coins.payouts.size(), 1u);
    // Only stores with an id are listed: GId gives GooglePlay, and AId, as for gems below, gives
    // AppleAppStore.
    EXPECT_EQ(coins.IDs(), (engine::OrderedMap<std::string, std::string>{{"GooglePlay", "g.coins"}}));
    // Fields left out of the entry print as their defaults: an empty AId and type 0.
    EXPECT_EQ(coins.ToString(),
              "RemoteConfigInAppPurchase: id: coins, AId: , GId: g.coins, type: 0, price: 0.99, currency: 1, payouts: 1");
    EXPECT_EQ(deliveries[0][1].id, "energy_small");
    EXPECT_EQ(deliveries[0][2].id, "gems");
    EXPECT_EQ(deliveries[0][2].IDs(), (engine::OrderedMap<std::string, std::string>{{"AppleAppStore", "a.gems"}}));
}

TEST_F(RemoteConfigManagerTest, AnUnreadableEntryFallsBackAloneToItsShippedDefault) {
    // Entry 0 is not JSON at all. Entry 1 is, but its price is text, and that one bad field
    // discards the whole entry, its id "mine" included. Entry 2 is untouched by its neighbours.
    Start(R"({"configs":{"iap_count":3,
        "iap_data_0":"{broken",
        "iap_data_1":{"enabled":1,"id":"mine","price":"free"},
        "iap_data_2":{"enabled":1,"id":"kept"}}})");
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_EQ(deliveries[0].size(), 3u);
    EXPECT_EQ(deliveries[0][0].id, "coins_small");  // shipped iap_data_0
    EXPECT_EQ(deliveries[0][1].id, "coins_video");  // shipped iap_data_1
    EXPECT_EQ(deliveries[0][2].id, "kept");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RemoteConfigManager: catalogue entry iap_data_0 cannot be read"));
}

TEST_F(RemoteConfigManagerTest, WithoutAnAddressTheShippedCatalogueIsUsed) {
    // Start() is not used here, because it would point the manager at the test server.
    UseUrl("");
    engine::GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    Frames(1);
    FinishFetch();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No settings loaded this session; using default values."));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].empty());
}

// Both ask for a fetch as they start; one request goes out and its completion serves both.
TEST_F(RemoteConfigManagerTest, TheOneFetchOfAStartReachesBothManagers) {
    server.Answer(200, R"({"configs":{"base_car_stats":{"topSpeed":33.0}}})");
    UseUrl(server.Url());
    StartGame();
    engine::GameObject::Create("RemoteManager")->AddComponent<OrvaneRumblow::RemoteManager>();
    // Created in the same frame as the other manager, so both ask before either fetch can have
    // completed.
    engine::GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    int loads = 0;
    OrvaneRumblow::RemoteManager::remoteDataLoaded.Add([&] { ++loads; });
    Frames(1);
    FinishFetch();
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST(GetKeyNameTest, JoinsTheGivenPartsWithUnderscores) {
    // This test has no fixture, so it resets the static state itself and makes a world before
    // creating an object.
    engine::ResetStaticState();
    engine::World world;
    RemoteConfigManager* m = engine::GameObject::Create("m")->AddComponent<RemoteConfigManager>();
    // Each part given after the first brings its own underscore, and an absent part adds nothing.
    // So a missing first part leaves a leading underscore, as in "_count", while two missing parts
    // before "x" still give only one, "_x".
    EXPECT_EQ(m->GetKeyName("iap", "count", nullptr), "iap_count");
    EXPECT_EQ(m->GetKeyName("iap", "data", "3"), "iap_data_3");
    EXPECT_EQ(m->GetKeyName(nullptr, "count", nullptr), "_count");
    EXPECT_EQ(m->GetKeyName(std::nullopt, std::nullopt, std::string("x")), "_x");
    EXPECT_EQ(m->GetKeyName(nullptr, nullptr, nullptr), "");
}

}  // namespace
