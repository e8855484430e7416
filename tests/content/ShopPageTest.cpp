// The shop page over the real managers: every catalogue item shows with its price in its
// currency, its button buys it, and the balances announce the payout as it lands.

#include <gtest/gtest.h>

#include <map>

#include "../framework/iap/IapTestSupport.h"
#include "content/menu/ShopPage.h"
#include "framework/iap/BuyIAPButton.h"
#include "framework/iap/IAPShopController.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace iap_testing;
using OrvaneRumblow::CurrencyDataObject;

// Fixture for tests that build the shop page by hand. Whether the managers start before or after
// the page is left to the test, because the page has to cope with both orders.
class ShopPageTest : public IapFixture {
protected:
    // Puts the page image under a Canvas root and sizes it before BuildShopPage fills it. Two
    // frames then run, so callers look up the page's widgets only after its components have had
    // frames to start in.
    engine::GameObject& BuildPage() {
        engine::GameObject* root = engine::GameObject::Create("Menu");
        root->AddComponent<engine::Canvas>();
        auto* page = engine::GameObject::Create("Shop", &root->transform())->AddComponent<engine::Image>();
        page->size = {960, 350};
        OrvaneRumblow::Content::BuildShopPage(page->gameObject());
        Frames(2);
        return page->gameObject();
    }
    // Gives the first text whose object has this name, or null when there is none.
    static engine::Text* TextNamed(const std::string& name) {
        for (auto* t : engine::FindObjectsOfType<engine::Text>())
            if (t->gameObject().name() == name) return t;
        return nullptr;
    }
    /// Item id → its buy button.
    std::map<std::string, engine::Button*> Buttons() {
        std::map<std::string, engine::Button*> found;
        // Keyed by item id, so two buttons for one item would collapse into one entry and the size
        // check in the first test would come out short.
        for (auto* b : engine::FindObjectsOfType<Orvane::BuyIAPButton>())
            found[b->IAPId] = b->gameObject().GetComponent<engine::Button>();
        return found;
    }
};

TEST_F(ShopPageTest, EveryItemShowsItsPriceAndWhatItGives) {
    StartManagers();
    // The loop below expects coins_video to be pressable like the other items, so a video is
    // loaded before the page is built.
    LoadVideo();
    BuildPage();
    Frames(1);
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"coins_small", {"500 Coins", "$0.99"}},       {"coins_video", {"100 Coins", "Watch video"}},
        {"energy_small", {"5 Energy", "100 coins"}},   {"energy_refill", {"20 Energy", "10 gems"}},
        {"gems_for_energy", {"2 Gems", "3 energy"}},
    };
    const auto buttons = Buttons();
    // An equal size plus the lookup of each expected id rules out extra items as well as lacking
    // ones.
    ASSERT_EQ(buttons.size(), expected.size());
    for (const auto& [id, texts] : expected) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(buttons.count(id));
        engine::Button* b = buttons.at(id);
        EXPECT_EQ(b->label, texts.second);
        // The price is the button's own label, so the item's title is searched for from the
        // button's parent, one level up.
        const auto* title = b->transform().parent()->gameObject().GetComponentInChildren<engine::Text>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text, texts.first);
        EXPECT_TRUE(b->interactable);
    }
    const auto* status = engine::FindObjectOfType<Orvane::IAPShopController>()->IAPManagerStatusText.Get();
    EXPECT_EQ(status->text, "IAPManager status: initialized");
}

TEST_F(ShopPageTest, ItsButtonsBuyAndTheBalancesAnnounceThePayout) {
    StartManagers();
    BuildPage();
    // Set before the listeners are added, so the change to 150 is not among the recorded events.
    wallet().SetCoins(150);
    std::vector<int> energyEvents, coinEvents;
    CurrencyDataObject::energyAmountChanged.Add([&](int e) { energyEvents.push_back(e); });
    CurrencyDataObject::coinAmountChanged.Add([&](int c) { coinEvents.push_back(c); });
    Buttons().at("energy_small")->Click();
    Frames(1);
    // The events carry the new balance, not the difference: 150 coins less the price of 100 leaves
    // 50. Comparing whole vectors also proves that one purchase announces each balance once.
    EXPECT_EQ(coinEvents, std::vector<int>{50});
    EXPECT_EQ(energyEvents, std::vector<int>{25});
    const engine::Text* message = TextNamed("ShopMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text, "Bought 5 Energy");

    // Too dear now: pressing says so, and the menu is sent to its main page.
    (void)TakeEvents();
    // 50 coins are left against a price of 100. The events were emptied just before, so the list
    // below belongs to this press alone.
    Buttons().at("energy_small")->Click();
    Frames(1);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ProcessStarted", "Failed energy_small", "MoveToMenu 0"}));
    EXPECT_EQ(message->text, "Not enough coins for 5 Energy");
    // A refused purchase takes nothing.
    EXPECT_EQ(wallet().Coins(), 50);
}

// The store has already failed when the page is built, so the page must read the present state and
// cannot wait for a failure event.
TEST_F(ShopPageTest, APageOpenedAfterTheStoreFailedSaysSoToo) {
    engine::Settings::Set(IapManager::c_storeModeSetting, "google-play");
    StartManagers();
    BuildPage();
    EXPECT_EQ(TextNamed("ShopMessage")->text, "The app store is not available on this device");
}

TEST_F(ShopPageTest, WithTheStoreDownThePageSaysSoAndNothingCanBeBought) {
    engine::Settings::Set(IapManager::c_storeModeSetting, "google-play");
    engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    auto* iap = engine::GameObject::Create("IapManager")->AddComponent<IapManager>();
    Frames(1);
    BuildPage();
    // The reverse order: the catalogue is handed over only once the page stands, so the failure
    // reaches a page that is already open.
    iap->OnRemoteConfigInAppPurchasesLoaded(Catalogue());
    Frames(3);
    EXPECT_EQ(TextNamed("ShopMessage")->text,
              "The app store is not available on this device");
    EXPECT_EQ(engine::FindObjectOfType<Orvane::IAPShopController>()->IAPManagerStatusText->text,
              "IAPManager status: failed to initialize");
    for (const auto& [id, button] : Buttons()) EXPECT_FALSE(button->interactable) << id;
}

}  // namespace
