// The passive-skill screen: prices and level gates by the total level owned, exactly the price,
// the texts after a purchase, the button that follows the gate only when the screen is shown
// again, the end of the lists, remote data that arrives late, and what is written to the saves.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "platform/World.h"
#include "platform/math/Random.h"
#include "platform/ui/Widgets.h"
#include "save/CurrencyDataObject.h"
#include "save/ProgressionDataObject.h"
#include "ui/menu/PassiveSkillHighlight.h"
#include "ui/menu/PassiveSkillsController.h"

using namespace OrvaneRumblow;
using engine::GameObject;

namespace {

// The ids are 0, 1 and 4, so the id and the place in the list differ for Top Speed, which is at
// index 2. Levels, rows and the skillRaised event in these tests all go by index.
constexpr const char* kSkills = R"([
  {"name":"Acceleration","affectedCarStats":[0],"increasesPerStat":[0.05],"maxLevel":5,"id":0,"rarity":0},
  {"name":"Grip","affectedCarStats":[2],"increasesPerStat":[0.05],"maxLevel":5,"id":1,"rarity":0},
  {"name":"Top Speed","affectedCarStats":[7],"increasesPerStat":[0.03],"maxLevel":5,"id":4,"rarity":1}])";

class PassiveSkills : public testing_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The skill a purchase raises is drawn at random; a fixed seed makes each run draw the
        // same ones.
        engine::Random::InitState(3);
        remote.json[PassiveSkillsController::c_passiveSkills] = kSkills;
        // Entry n of both lists belongs to the purchase made with n levels owned: 100 and 150
        // coins at player level 0, then 200 coins from player level 2. After the third purchase
        // nothing is left to sell.
        SetLists("[100, 150, 200]", "[0, 0, 2]");
        progression = Saves().GetSavefile<ProgressionDataObject>(SaveGameInfo::c_progressionDataID);
        currency = Saves().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    }
    // Takes bare JSON arrays and wraps each in its record. It changes the remote data alone, so a
    // test calls it before Show for the screen to pick the lists up.
    void SetLists(const std::string& costs, const std::string& gates) {
        remote.json[PassiveSkillsController::c_costsKey] = R"({"costs":)" + costs + "}";
        remote.json[PassiveSkillsController::c_levelGatesKey] = R"({"levelGates":)" + gates + "}";
    }
    /// The screen as its page builds it: button, notice, count and cost texts, one row per skill.
    PassiveSkillsController* Show() {
        // The controller is added before the objects it refers to exist. All its references are
        // set before EndBuild and the first frame, so the screen starts fully wired.
        world->BeginBuild();
        GameObject* screen = GameObject::Create("PassiveSkills");
        auto* c = screen->AddComponent<PassiveSkillsController>();
        button = GameObject::Create("UpgradeButton", &screen->transform());
        notice = GameObject::Create("Notice", &screen->transform());
        c->_upgradeButton = button;
        c->_reachHigherPlayerLevelText = notice;
        countText = GameObject::Create("Count", &screen->transform())->AddComponent<engine::Text>();
        costText = GameObject::Create("Cost", &screen->transform())->AddComponent<engine::Text>();
        c->_upgradedXTimesText = countText;
        c->_upgradeCostText = costText;
        names.clear();
        levels.clear();
        // Four rows for three skills: the spare one shows that a row without a skill keeps its
        // text.
        for (int i = 0; i < 4; ++i) {
            names.push_back(GameObject::Create("Name", &screen->transform())->AddComponent<engine::Text>());
            levels.push_back(GameObject::Create("Level", &screen->transform())->AddComponent<engine::Text>());
            names.back()->text = "template";
            c->_passiveSkillNameTexts.emplace_back(names.back());
            c->_passiveSkillLevelTexts.emplace_back(levels.back());
        }
        world->EndBuild();
        Frames(1);
        return c;
    }
    // Turning the component off and on stands for leaving the screen and coming back. That is when
    // the remote records are read and the level gate is asked again.
    static void ShowAgain(PassiveSkillsController& c) {
        c.SetEnabled(false);
        c.SetEnabled(true);
    }
    int Total() const { return progression->GetTotalPassiveSkillLevel(); }

    std::shared_ptr<ProgressionDataObject> progression;
    std::shared_ptr<CurrencyDataObject> currency;
    GameObject* button = nullptr;
    GameObject* notice = nullptr;
    engine::Text* countText = nullptr;
    engine::Text* costText = nullptr;
    std::vector<engine::Text*> names, levels;
};

// One run of the purchase test: the coins and player level it starts with, how often the button is
// pressed, and what is left afterwards. An empty costTextAfter means the lists are used up.
struct PurchaseCase {
    const char* name;
    int coins;
    int playerLevel;
    int presses;
    int coinsAfter;
    int totalAfter;
    const char* costTextAfter;
    const char* logged;  ///< a line the last press logs
    bool buttonAfterShowingAgain;
};
// GoogleTest finds this through the argument's namespace and prints the name in failure messages
// instead of the raw bytes of the struct, so it has to stay beside PurchaseCase.
void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.name;
}

class PassiveSkillPurchase : public PassiveSkills, public testing::WithParamInterface<PurchaseCase> {};

TEST_P(PassiveSkillPurchase, PaysTheListedPriceBehindTheGate) {
    const PurchaseCase& p = GetParam();
    // Coins and level are set before Show because the screen decides about the button as it opens.
    currency->SetCoins(p.coins);
    progression->PlayerLevel = p.playerLevel;
    PassiveSkillsController* c = Show();
    EXPECT_TRUE(button->activeSelf()) << "the first two purchases need level 0";
    EXPECT_EQ(costText->text, "100");
    for (int i = 0; i < p.presses; ++i) c->OnClickUpgradePassiveSkill();

    EXPECT_EQ(currency->Coins(), p.coinsAfter);
    EXPECT_EQ(Total(), p.totalAfter);
    EXPECT_EQ(costText->text, p.costTextAfter);
    EXPECT_EQ(countText->text, "Upgraded " + std::to_string(p.totalAfter) + " times");
    EXPECT_TRUE(log.Contains(p.logged)) << p.logged;
    // The purchase leaves the button as it was; showing the screen again asks the gate.
    EXPECT_TRUE(button->activeSelf());
    ShowAgain(*c);
    EXPECT_EQ(button->activeSelf(), p.buttonAfterShowingAgain);
    // The notice tells the player that a higher level would help. With fewer than three levels
    // bought a hidden button means the gate; at three the lists are at their end and no level
    // would help, so both stay hidden.
    EXPECT_EQ(notice->activeSelf(), !p.buttonAfterShowingAgain && p.totalAfter < 3);
}

// With 500 coins the first two presses cost 100 and 150 and leave 250. The third needs 200, which
// is there, but also player level 2: at level 0 nothing changes, at level 2 the coins drop to 50.
// With 1000 coins three purchases leave 550 and a fourth press takes nothing. The names become
// part of the test names, so they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    CostsAndGates, PassiveSkillPurchase,
    testing::Values(
        PurchaseCase{"TwoPressesCost100Then150", 500, 0, 2, 250, 2, "200", "The level is now", false},
        PurchaseCase{"ThirdPressBelowTheGateChangesNothing", 500, 0, 3, 250, 2, "200",
                     "Error: player can't upgrade passive skills, because player level is too low!", false},
        PurchaseCase{"ExactlyThePriceLeavesNothing", 100, 0, 1, 0, 1, "150", "The level is now", true},
        PurchaseCase{"OneCoinShortBuysNothing", 99, 0, 1, 99, 0, "100",
                     "Error: Not implemented popup called NotEnoughCoins!", true},
        PurchaseCase{"PriceOfTheSecondNotMet", 249, 0, 2, 149, 1, "150",
                     "Error: Not implemented popup called NotEnoughCoins!", true},
        PurchaseCase{"LevelTwoPassesTheGate", 500, 2, 3, 50, 3, "", "The level is now", false},
        PurchaseCase{"PastTheEndOfTheListsNothingIsSold", 1000, 2, 4, 550, 3, "",
                     "every level on offer is bought", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PassiveSkills, ShowsNamesAndLevelsByIndexAndLogsTheRaisedSkill) {
    currency->SetCoins(450);
    progression->PassiveSkillLevels = {2, 0, 1};
    // 2 + 0 + 1 levels are already owned, so the three purchases use entries 3, 4 and 5. The
    // seventh entry keeps the lists from running out at a total of 6, and 450 coins cover the 300
    // spent.
    SetLists("[100, 100, 100, 100, 100, 100, 100]", "[0, 0, 0, 0, 0, 0, 0]");
    PassiveSkillsController* c = Show();
    const std::vector<std::string> shownNames{names[0]->text, names[1]->text, names[2]->text};
    EXPECT_EQ(shownNames, (std::vector<std::string>{"Acceleration", "Grip", "Top Speed"}));
    EXPECT_EQ(names[3]->text, "template") << "a row without a skill is left as it was";
    EXPECT_EQ(levels[0]->text, "2");
    EXPECT_EQ(levels[2]->text, "1");
    EXPECT_EQ(countText->text, "Upgraded 3 times");

    std::vector<int> raised;
    // Collects the index of each raised skill. The draw decides which one it is, so the checks
    // below follow the event instead of expecting a fixed skill.
    c->skillRaised.Add([&](int i) { raised.push_back(i); });
    for (int i = 0; i < 3; ++i) c->OnClickUpgradePassiveSkill();
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_EQ(Total(), 6);
    EXPECT_EQ(countText->text, "Upgraded 6 times");
    // Every level went to the skill the event named, and its row shows it.
    const int last = raised.back();
    EXPECT_EQ(levels[static_cast<std::size_t>(last)]->text, std::to_string(c->LevelOf(last)));
    EXPECT_TRUE(log.Contains("New level for passive skill " +
                             c->passiveSkills()[static_cast<std::size_t>(last)].name + ". The level is now " +
                             std::to_string(c->LevelOf(last))));
}

TEST_F(PassiveSkills, EverySkillCanBeDrawnWhateverItsMaxLevel) {
    currency->SetCoins(100000);
    // Builds two JSON arrays of 300 entries, each price 1 and each gate 0, so neither coins nor
    // player level stops a purchase. The comma goes before every entry but the first, as JSON
    // allows none at the end.
    SetLists(
        std::string("[") +
            [] {
                std::string s;
                for (int i = 0; i < 300; ++i) s += (i ? ",1" : "1");
                return s;
            }() +
            "]",
        [] {
            std::string s = "[";
            for (int i = 0; i < 300; ++i) s += (i ? ",0" : "0");
            return s + "]";
        }());
    PassiveSkillsController* c = Show();
    for (int i = 0; i < 300; ++i) c->OnClickUpgradePassiveSkill();
    ASSERT_EQ(Total(), 300);
    // maxLevel is 5 for all three: the draw ignores it, and each skill gets about a third.
    for (int i = 0; i < 3; ++i) {
        // 300 draws over three skills average 100 each with a standard deviation of about 8, so
        // the limits of 70 and 130 lie more than three deviations out. They allow for chance but
        // catch a skill that is favoured or stops at its maxLevel.
        EXPECT_GT(c->LevelOf(i), 70) << i;
        EXPECT_LT(c->LevelOf(i), 130) << i;
    }
}

TEST_F(PassiveSkills, APurchaseIsWrittenToBothSaves) {
    currency->SetCoins(120);
    PassiveSkillsController* c = Show();
    c->OnClickUpgradePassiveSkill();
    // Both files are read back straight after the press with no frame in between, so the purchase
    // itself has to write them. Reading the shared objects instead would not show that anything
    // reached the disk.
    const auto coins = nlohmann::json::parse(dir.Read("CurrencyData"));
    const auto progress = nlohmann::json::parse(dir.Read("ProgressData"));
    EXPECT_EQ(coins["Coins"], 20);
    const auto stored = progress["PassiveSkillLevels"].get<std::vector<int>>();
    // The sum is compared because the draw decides which entry holds the new level.
    EXPECT_EQ(std::accumulate(stored.begin(), stored.end(), 0), 1);
}

TEST_F(PassiveSkills, AnOldSaveWithFewerLevelsThanSkillsGrowsToTheDrawnSkill) {
    currency->SetCoins(1000);
    // One stored level for three skills: a draw of index 1 or 2 has to lengthen the list before it
    // can raise that entry.
    progression->PassiveSkillLevels = {0};
    SetLists("[1, 1, 1, 1, 1, 1, 1, 1, 1, 1]", "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0]");
    PassiveSkillsController* c = Show();
    for (int i = 0; i < 10; ++i) c->OnClickUpgradePassiveSkill();
    // A total of ten after ten purchases shows that no level was lost when the list grew, and the
    // size check that it did not grow past the three skills.
    EXPECT_EQ(Total(), 10);
    EXPECT_LE(progression->PassiveSkillLevels.size(), 3u);
}

TEST_F(PassiveSkills, ListsOfDifferentLengthsEndAtTheShorterWithAWarning) {
    currency->SetCoins(1000);
    // Three prices but one gate leave a single purchase that has both. The second press is refused
    // although 900 coins remain.
    SetLists("[100, 100, 100]", "[0]");
    PassiveSkillsController* c = Show();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "3 prices but 1 level gates"));
    c->OnClickUpgradePassiveSkill();
    c->OnClickUpgradePassiveSkill();
    EXPECT_EQ(Total(), 1);
    EXPECT_EQ(currency->Coins(), 900);
    // A purchase does not touch the button, so the screen is shown again before its state is
    // checked.
    ShowAgain(*c);
    EXPECT_FALSE(button->activeSelf()) << "nothing left to buy";
    EXPECT_FALSE(notice->activeSelf()) << "no level would unlock more";
    EXPECT_EQ(costText->text, "");
}

TEST_F(PassiveSkills, AnEmptySkillListTakesNoCoins) {
    currency->SetCoins(500);
    // With no skill to draw, the press has to stop before the price is paid, or the coins would be
    // gone for nothing.
    remote.json[PassiveSkillsController::c_passiveSkills] = "[]";
    PassiveSkillsController* c = Show();
    c->OnClickUpgradePassiveSkill();
    EXPECT_EQ(currency->Coins(), 500);
    EXPECT_EQ(Total(), 0);
}

TEST_F(PassiveSkills, WaitsForRemoteDataAndStopsWaitingWhenHidden) {
    // Set before Show, so the screen opens with no data and has to register for RemoteDataLoaded
    // instead of reading the records.
    remote.fetched = false;
    currency->SetCoins(500);
    PassiveSkillsController* c = Show();
    EXPECT_TRUE(c->RemoteListenerAdded());
    EXPECT_FALSE(button->activeSelf()) << "hidden until the prices are known";
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_EQ(countText->text, "Upgraded 0 times");
    // Apply marks the data as fetched and raises the event. The screen must fill itself from that
    // alone, without being shown again.
    remote.Apply();
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(costText->text, "100");
    EXPECT_EQ(names[1]->text, "Grip");

    // The second half puts the screen back to waiting and hides it before any data comes.
    remote.fetched = false;
    c->SetEnabled(false);
    c->SetEnabled(true);
    ASSERT_TRUE(c->RemoteListenerAdded());
    c->SetEnabled(false);
    EXPECT_FALSE(c->RemoteListenerAdded());
    // Counting the handlers on the event itself also catches one left behind while the
    // controller's own flag says it is gone. Such a handler would run for a hidden screen.
    EXPECT_EQ(remote.loaded.HandlerCount(), 0u);
}

TEST_F(PassiveSkills, ARecordThatDoesNotReadKeepsThePricesInForce) {
    currency->SetCoins(500);
    PassiveSkillsController* c = Show();
    // The first Show has read valid prices. Breaking the record afterwards makes the next read
    // fail, and the three old prices must survive it.
    remote.json[PassiveSkillsController::c_costsKey] = "{not json";
    ShowAgain(*c);
    EXPECT_EQ(c->passiveSkillCosts().costs, (std::vector<int>{100, 150, 200}));
    EXPECT_EQ(costText->text, "100");
}

TEST_F(PassiveSkills, TheRaisedSkillsRowLightsUpAndFades) {
    currency->SetCoins(500);
    PassiveSkillsController* c = Show();
    world->BeginBuild();
    auto* highlight = GameObject::Create("Highlight")->AddComponent<PassiveSkillHighlight>();
    // The highlight hears of purchases through the controller, so this reference is set before
    // EndBuild, like the rows and the text line.
    highlight->_controller = c;
    std::vector<engine::Image*> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(GameObject::Create("Row")->AddComponent<engine::Image>());
        // Rows start in the resting colour, so that the change to the highlight colour and back
        // can be seen.
        rows.back()->color = highlight->_rowColor;
        highlight->_rows.emplace_back(rows.back());
    }
    auto* line = GameObject::Create("Raised")->AddComponent<engine::Text>();
    highlight->_raisedText = line;
    world->EndBuild();
    Frames(1);

    int raised = -1;
    c->skillRaised.Add([&](int i) { raised = i; });
    c->OnClickUpgradePassiveSkill();
    // Without an event raised stays at -1, which would turn into a huge index in the cast below,
    // so the test stops here.
    ASSERT_GE(raised, 0);
    const auto r = static_cast<std::size_t>(raised);
    EXPECT_EQ(highlight->LitRow(), raised);
    EXPECT_EQ(rows[r]->color, highlight->_highlightColor);
    // The save starts with no levels, so the first purchase brings the drawn skill to 1. No frame
    // has run since the press: the highlight answers within the event.
    EXPECT_EQ(line->text, PassiveSkillHighlight::RaisedLine(c->passiveSkills()[r].name, 1));
    // The extra tenth of a second makes sure the last frame falls after the fade has ended and not
    // just before it.
    Seconds(highlight->_seconds + 0.1f);
    EXPECT_EQ(highlight->LitRow(), -1);
    EXPECT_EQ(rows[r]->color, highlight->_rowColor);
}

}  // namespace
