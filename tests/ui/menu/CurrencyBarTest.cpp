// The currency bar and its pieces: the sliding fill bar, the amounts that follow every change
// exactly once however often the bar was hidden, and the best-stage label.

#include <gtest/gtest.h>

#include <string>

#include "MenuTestSupport.h"
#include "content/menu/CurrencyBar.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "save/CurrencyDataObject.h"
#include "save/ProgressionDataObject.h"
#include "session/SessionData.h"
#include "ui/menu/CurrencyBarController.h"
#include "ui/menu/EnergyMechanic.h"
#include "ui/menu/FillBar.h"
#include "ui/menu/TopStage.h"

using namespace OrvaneRumblow;
using engine::GameObject;

namespace {

// Builds either a lone fill bar or the whole strip. The image pointer belongs to the bar last made
// by Bar(); Strip() does not set it.
class MenuBars : public testing_support::MenuFixture {
protected:
    // The image is placed at startX, where an empty bar rests, so any later offset comes from
    // Fill. Share 0 lies at startX and share 1 at endX, with a straight line between them.
    FillBar* Bar(float startX, float endX) {
        world->BeginBuild();
        GameObject* o = GameObject::Create("Bar");
        auto* fill = o->AddComponent<FillBar>();
        image = GameObject::Create("Fill", &o->transform())->AddComponent<engine::Image>();
        image->position.x = startX;
        fill->_bar = image;
        fill->_startX = startX;
        fill->_endX = endX;
        world->EndBuild();
        Frames(1);
        return fill;
    }
    /// The strip as the menu holds it.
    GameObject* Strip() {
        world->BeginBuild();
        GameObject* parent = GameObject::Create("Menu");
        parent->AddComponent<engine::Canvas>();
        Content::AddCurrencyBar(*parent);
        world->EndBuild();
        Frames(1);
        return parent;
    }
    // Matches on component type and object name together, since the strip holds several texts. The
    // first match wins, and the result is null when nothing fits.
    template <class T>
    static T* Named(GameObject& root, const std::string& name) {
        for (T* w : root.GetComponentsInChildren<T>())
            if (w->gameObject().name() == name) return w;
        return nullptr;
    }
    engine::Image* image = nullptr;
};

TEST_F(MenuBars, FiftyPointsOfAHundredFillHalfWayInSixtyFrames) {
    FillBar* bar = Bar(-200, 0);
    // The target is -200 + 0.5 * 200 = -100, reached at frame 60. At frame 30 the image must be
    // strictly between start and target, which rules out a jump.
    bar->Fill(50, 100);
    Frames(30);
    EXPECT_GT(image->position.x, -200);
    EXPECT_LT(image->position.x, -100) << "still sliding after 30 frames";
    Frames(30);
    EXPECT_FLOAT_EQ(image->position.x, -100);
    // Ten more frames show that the slide rests on its mark and does not run past it.
    Frames(10);
    EXPECT_FLOAT_EQ(image->position.x, -100);
}

TEST_F(MenuBars, AFillBarClampsAndANewFillTakesOver) {
    struct Row {
        float amount, total, x;
    };
    FillBar* bar = Bar(-200, 0);
    // 25 of 20 is held at a full bar, -5 of 20 at an empty one, and a total of 0 counts as empty
    // instead of dividing by it. 15 of 20 is a share of 0.75, so -200 + 150 = -50.
    for (const Row& r : {Row{25, 20, 0}, Row{-5, 20, -200}, Row{3, 0, -200}, Row{15, 20, -50}}) {
        bar->Fill(r.amount, r.total);
        Frames(61);
        EXPECT_FLOAT_EQ(image->position.x, r.x) << r.amount << "/" << r.total;
    }
    // A second fill mid-slide ends where the second asked, not at the first's mark.
    bar->Fill(0, 20);
    Frames(20);
    bar->Fill(20, 20);
    Frames(61);
    EXPECT_FLOAT_EQ(image->position.x, 0);
}

TEST_F(MenuBars, TheStripFollowsEachChangeExactlyOnceAfterBeingHidden) {
    auto currency = Saves().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    auto progression = Saves().GetSavefile<ProgressionDataObject>(SaveGameInfo::c_progressionDataID);
    // The saves are filled before the strip is built, because its first texts must show these
    // values without a change event.
    currency->SetCoins(42);
    currency->SetGems(3);
    progression->PlayerLevel = 4;
    GameObject* menu = Strip();
    auto* bar = menu->GetComponentInChildren<CurrencyBarController>();
    ASSERT_NE(bar, nullptr);
    auto* coins = Named<engine::Text>(*menu, "CoinAmount");
    auto* gems = Named<engine::Text>(*menu, "GemAmount");
    ASSERT_TRUE(coins && gems);
    EXPECT_EQ(coins->text, "42");
    EXPECT_EQ(gems->text, "3");
    EXPECT_EQ(Named<engine::Text>(*menu, "PlayerLevel")->text, "4");

    // Showing the bar again does not repaint the coins: the second round still finds 42 although
    // the save already holds 7. Going round twice would also pile up handlers if hiding left them
    // connected.
    for (int i = 0; i < 2; ++i) {
        bar->gameObject().SetActive(false);
        currency->SetCoins(7);
        EXPECT_EQ(coins->text, "42") << "hidden bars do not follow";
        bar->gameObject().SetActive(true);
    }
    // The events are static, so a handler left behind by hiding would still be counted here. A
    // count of two would mean one change is handled twice.
    EXPECT_EQ(CurrencyDataObject::coinAmountChanged.HandlerCount(), 1u);
    EXPECT_EQ(CurrencyDataObject::gemAmountChanged.HandlerCount(), 1u);
    EXPECT_EQ(ProgressionDataObject::xpAmountChanged.HandlerCount(), 1u);
    EXPECT_EQ(CurrencyDataObject::energyAmountChanged.HandlerCount(), 1u);
    currency->SetCoins(99);
    currency->SetGems(5);
    EXPECT_EQ(coins->text, "99");
    EXPECT_EQ(gems->text, "5");

    progression->SetXp(50);
    auto* xp = Named<FillBar>(*menu, "XpBar");
    ASSERT_NE(xp, nullptr);
    Frames(61);
    EXPECT_FLOAT_EQ(xp->TargetShare(), 0.5f);
    // The expected place is worked out from the bar's own ends, so the check does not depend on
    // the strip's layout.
    EXPECT_FLOAT_EQ(xp->_bar->position.x, xp->_startX + 0.5f * (xp->_endX - xp->_startX));
}

TEST_F(MenuBars, TheStripShowsEnergyAndTheBestStage) {
    Saves().GetSavefile<ProgressionDataObject>(SaveGameInfo::c_progressionDataID)->TopStage = 3;
    SessionData::Instance().raceData.totalMiniraces = 0;  // no race read the stage list yet
    GameObject* menu = Strip();
    EXPECT_EQ(Named<engine::Text>(*menu, "EnergyAmount")->text, "20/20");
    // Read only after the strip has been built and has run a frame, as that must have replaced the
    // 0 set above with the real total.
    const std::string total = std::to_string(SessionData::Instance().raceData.totalMiniraces);
    EXPECT_NE(total, "0");
    EXPECT_EQ(Named<engine::Text>(*menu, "TopStageText")->text, "Top stage: 3/" + total);
    EXPECT_EQ(TopStage::Label(3, 5), "Top stage: 3/5");
}

}  // namespace
