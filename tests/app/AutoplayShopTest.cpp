// The autoplay bot in the shop: on a menu whose paged view holds the shop page it opens the page,
// watches the video to the end, buys the cheapest coin-priced item it can afford and goes back.

#include <gtest/gtest.h>

#include "../framework/iap/IapTestSupport.h"
#include "app/AutoplayShop.h"
#include "content/menu/ShopPage.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace iap_testing;

class AutoplayShopTest : public IapFixture {
protected:
    /// A paged view of three pages, the shop the third, as the menu lays them out.
    engine::PagedScrollView& Menu() {
        engine::GameObject* root = engine::GameObject::Create("Menu");
        root->AddComponent<engine::Canvas>();
        auto* view = engine::GameObject::Create("Pages", &root->transform())->AddComponent<engine::PagedScrollView>();
        view->size = {960, 350};
        view->pageCount = 3;
        for (int i = 0; i < 3; ++i) {
            auto* page = engine::GameObject::Create("Page", &view->transform())->AddComponent<engine::Image>();
            if (i == 2) OrvaneRumblow::Content::BuildShopPage(page->gameObject());
        }
        Frames(1);
        return *view;
    }

    /// Lets the bot shop, frame by frame, until it is done; false if it never finishes.
    bool Shop(engine::GameObject& bot, std::vector<int>* pagesSeen) {
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (!OrvaneRumblow::App::ShopBetweenRuns(bot, clock)) return true;
            if (pagesSeen) pagesSeen->push_back(engine::FindObjectOfType<engine::PagedScrollView>()->pageMovingTo());
            AdSeconds(1.0 / 60.0);
        }
        return false;
    }
};

TEST_F(AutoplayShopTest, TheBotWatchesTheVideoAndBuysWhatItCanAfford) {
    StartManagers();
    LoadVideo();
    wallet().SetCoins(60);  // too few for the 100-coin item until the video has paid
    engine::PagedScrollView& view = Menu();
    engine::GameObject& bot = *engine::GameObject::Create("AutoplayBot");
    std::vector<int> pages;
    ASSERT_TRUE(Shop(bot, &pages));
    EXPECT_EQ(wallet().Coins(), 60 + 100 - 100);
    EXPECT_EQ(wallet().Energy(), 25);
    EXPECT_NE(std::find(pages.begin(), pages.end(), 2), pages.end()) << "it opened the shop page";
    EXPECT_EQ(view.pageMovingTo(), 0) << "and went back";
    EXPECT_TRUE(log.Contains("Autoplay: watches the video for coins_video"));
    EXPECT_TRUE(log.Contains("Autoplay: buys energy_small for 100 coins"));

    // The same visit does not shop again.
    EXPECT_FALSE(OrvaneRumblow::App::ShopBetweenRuns(bot, clock + 10));
    EXPECT_EQ(wallet().Coins(), 60);
}

TEST_F(AutoplayShopTest, WithNoVideoOfferedAndTooFewCoinsTheBotBuysNothing) {
    engine::Settings::Set("ads_test_mode", "false");  // nothing to fill from: no video offered
    StartManagers();
    LoadVideo();
    wallet().SetCoins(99);
    Menu();
    engine::GameObject& bot = *engine::GameObject::Create("AutoplayBot");
    ASSERT_TRUE(Shop(bot, nullptr));
    EXPECT_EQ(wallet().Coins(), 99);
    EXPECT_EQ(wallet().Energy(), 20);
    EXPECT_FALSE(log.Contains("Autoplay: watches"));
}

TEST_F(AutoplayShopTest, WithoutAShopPageTheBotHasNothingToDo) {
    StartManagers();
    engine::GameObject& bot = *engine::GameObject::Create("AutoplayBot");
    EXPECT_FALSE(OrvaneRumblow::App::ShopBetweenRuns(bot, 0));
}

}  // namespace
