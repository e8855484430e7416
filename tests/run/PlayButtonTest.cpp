/*
 * Follows a press on the play button from the menu to its result: either the race loader replaces
 * the menu and the run is counted, or a popup refuses the run and the menu stays. The fixture
 * registers a menu scene whose builder makes the button, its labels and its popup opener, and
 * keeps references to them for the tests. The builder reads the energy switch from the fixture, so
 * a test sets it before entering the menu. Frames run after a click let the scene change finish
 * before the loaded scenes are checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlowTestSupport.h"
#include "framework/popups/Popup.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PopupOpener.h"
#include "platform/ui/Widgets.h"
#include "run/PlayButton.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "session/SessionData.h"

namespace {

using OrvaneRumblow::CurrencyDataObject;
using OrvaneRumblow::GameStatisticsDataObject;
using OrvaneRumblow::PlayButton;
using OrvaneRumblow::PopupOpener;
using OrvaneRumblow::SaveGameInfo;

const engine::Template& NoEnergyPopup() {
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // every test.
    static const engine::Template t("NotEnoughEnergyPopup", [](engine::GameObject& root) {
        root.AddComponent<Orvane::Popup>();
    });
    return t;
}

class PlayButtonTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // An arbitrary session number that the run statistics are later expected to carry.
        Player()->TotalSessions = 7;
        engine::SceneManager::RegisterScene("Menu", [this](engine::Scene&) {
            engine::GameObject* obj = engine::GameObject::Create("PlayButton");
            button = obj->AddComponent<engine::Button>();
            play = obj->AddComponent<PlayButton>();
            play->_useEnergy = useEnergy;
            auto* opener = obj->AddComponent<PopupOpener>();
            opener->popupTemplate = NoEnergyPopup();
            play->_notEnoughEnergyPopupOpener = opener;
            cost = engine::GameObject::Create("EnergyCost", &obj->transform())->AddComponent<engine::Text>();
            icon = engine::GameObject::Create("EnergyIcon", &obj->transform())->AddComponent<engine::Image>();
            play->_energyCostText = cost;
            play->_energyIcon = icon;
            // The listener holds the fixture, not the component, so it looks up the current button
            // script at each click and does nothing if that is gone.
            button->onClick.Add([this] {
                if (play) play->Play();
            });
        });
    }
    // The switch and the energy are set before the scene is entered, because building it copies
    // the switch into the button. The single frame afterwards lets the button's Start run.
    void OpenMenu(bool withEnergy, int energy) {
        useEnergy = withEnergy;
        Currency()->SetEnergy(energy);
        Enter("Menu");
        Frames(1);
    }
    std::shared_ptr<CurrencyDataObject> Currency() {
        return Saves().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    }
    std::shared_ptr<GameStatisticsDataObject> Stats() {
        return Saves().GetSavefile<GameStatisticsDataObject>(SaveGameInfo::c_gameStatisticsDataID);
    }

    bool useEnergy = false;
    engine::Ref<engine::Button> button;
    engine::Ref<PlayButton> play;
    engine::Ref<engine::Text> cost;
    engine::Ref<engine::Image> icon;
};

struct EnergyCase {
    bool useEnergy;
    int energy;
    bool starts;
};
// GoogleTest finds this by its name and argument type, and a failing case then reads like "energy
// on, energy -1 refuses".
void PrintTo(const EnergyCase& c, std::ostream* os) {
    *os << (c.useEnergy ? "energy on" : "energy off") << ", energy " << c.energy << (c.starts ? " starts" : " refuses");
}

class PlayButtonEnergyTest : public PlayButtonTest, public ::testing::WithParamInterface<EnergyCase> {};

TEST_P(PlayButtonEnergyTest, StartsARunUnlessThePlayerIsInEnergyDebt) {
    const EnergyCase c = GetParam();
    OpenMenu(c.useEnergy, c.energy);
    button->Click();
    // The press only begins the change of scene, so a few frames pass before the outcome is read.
    Frames(5);

    EXPECT_EQ(Currency()->Energy(), c.energy) << "a run costs nothing";
    if (c.starts) {
        EXPECT_TRUE(Loaded("RaceLoader"));
        EXPECT_FALSE(Loaded("Menu"));
        EXPECT_EQ(Stats()->RunsStarted(), 1);
        ASSERT_EQ(Stats()->RunsInSessions().size(), 1u);
        // The pair is the session number and the runs started in it: session 7 from SetUp, one
        // run.
        EXPECT_EQ(Stats()->RunsInSessions()[0], std::make_pair(7, 1)) << "the run is filed under the current session";
        // Looks into the save file itself, so a count kept only in memory would fail here.
        EXPECT_NE(dir.Read("GameStatisticsData").find("\"RunsStarted\":1"), std::string::npos);
        // The manager need not exist when nothing has opened a popup, and that counts as no popup
        // shown.
        EXPECT_EQ(Orvane::PopupManager::HasInstance() ? Orvane::PopupManager::Instance().ActiveQueuedPopup() : nullptr,
                  nullptr);
    } else {
        EXPECT_TRUE(Loaded("Menu"));
        EXPECT_FALSE(Loaded("RaceLoader"));
        EXPECT_EQ(Stats()->RunsStarted(), 0);
        ASSERT_TRUE(Orvane::PopupManager::HasInstance());
        Orvane::Popup* shown = Orvane::PopupManager::Instance().ActiveQueuedPopup();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->PopupScreenName(), "NotEnoughEnergyPopup");
        EXPECT_TRUE(button->interactable) << "the player may try again after topping up";
    }
}

// Zero is the edge: with energy on, 0 still starts and -1 refuses. The last case shows that the
// same -1 is ignored when runs do not use energy.
INSTANTIATE_TEST_SUITE_P(Energy, PlayButtonEnergyTest,
                         ::testing::Values(EnergyCase{true, 20, true}, EnergyCase{true, 0, true},
                                           EnergyCase{true, -1, false}, EnergyCase{false, -1, true}));

TEST_F(PlayButtonTest, APressedButtonTakesNoSecondPress) {
    OpenMenu(true, 5);
    button->Click();
    // Checked before any frame runs, so the button must lock within the click itself. The second
    // click then arrives before the menu has been unloaded.
    EXPECT_FALSE(button->interactable);
    button->Click();
    Frames(5);
    EXPECT_EQ(Stats()->RunsStarted(), 1);
    EXPECT_TRUE(Loaded("RaceLoader"));
}

// Enters the menu directly, because OpenMenu would run the frame this test has to do without.
TEST_F(PlayButtonTest, APressInTheMenusFirstFrameStillStartsARun) {
    useEnergy = true;
    Enter("Menu");
    button->Click();  // before the button's Start has run
    Frames(5);
    EXPECT_EQ(Stats()->RunsStarted(), 1);
    EXPECT_TRUE(Loaded("RaceLoader"));
}

TEST_F(PlayButtonTest, ARunStartsWithoutThePreviousRunsCoinsOrKills) {
    // What the first run of this launch picked up and destroyed; the HUD and the result screen
    // show the tallies.
    OrvaneRumblow::SessionData::Instance().pickedUpGold = 431;
    OrvaneRumblow::SessionData::Instance().enemiesKilled = 17;
    OpenMenu(false, 5);
    button->Click();
    // No frame has run since the click, so the tallies must be cleared by the press and not by a
    // later scene.
    EXPECT_EQ(OrvaneRumblow::SessionData::Instance().pickedUpGold, 0);
    EXPECT_EQ(OrvaneRumblow::SessionData::Instance().enemiesKilled, 0);
}

TEST_F(PlayButtonTest, EnergyLabelsShowOnlyWhenRunsUseEnergy) {
    OpenMenu(false, 5);
    // activeSelf is the label's own flag, so the label must be switched off itself, not merely
    // hidden through its parent.
    EXPECT_FALSE(cost->gameObject().activeSelf());
    EXPECT_FALSE(icon->gameObject().activeSelf());
}

TEST_F(PlayButtonTest, EnergyLabelsStayWhenRunsUseEnergy) {
    OpenMenu(true, 5);
    EXPECT_TRUE(cost->gameObject().activeSelf());
    EXPECT_TRUE(icon->gameObject().activeSelf());
}

}  // namespace
