// The autoplay bot in the game's own ability popups: it presses the button a player would for
// the offer it wants, heals when hurt, and the popup closes behind the choice.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "content/popups/PopupTemplates.h"
#include "framework/RemoteSettingsReader.h"
#include "framework/popups/Popup.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PopupOpener.h"
#include "framework/popups/PopupSceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/math/Random.h"
#include "progression/SlotRoller.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"

using namespace OrvaneRumblow;

namespace {

// Reports its data as already fetched, so code that asks DataFetched first has no reason to wait
// for the event, which no test here raises.
class FetchedRemote : public Orvane::IRemoteSettingsReader {
public:
    engine::Event<> loaded;
    bool DataFetched() const override { return true; }
    engine::Event<>& RemoteDataLoaded() override { return loaded; }
    std::string GetRemoteJsonByKey(const std::string&) override { return {}; }
};

// One row of the table: healOffered picks the popup template, the two health figures go to the
// bot, and expectHeal says which branch of the checks applies.
struct PopupCase {
    const char* name;
    bool healOffered;
    float health, maxHealth;
    bool expectHeal;
};
void PrintTo(const PopupCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoplayPopup : public testing_support::WorldFixture, public testing::WithParamInterface<PopupCase> {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The reader is installed as a pointer to a member of this fixture, so TearDown has to
        // clear it before the fixture is destroyed.
        Orvane::SetRemoteSettingsReader(&remote);
        // A fixed seed keeps the rolled offers the same from run to run.
        engine::Random::InitState(5);
        Content::RegisterPopupScene();
        engine::SceneManager::RegisterScene("Race", [](engine::Scene&) {
            engine::GameObject::Create("PopupSceneLoader")->AddComponent<Orvane::PopupSceneLoader>();
        });
        std::vector<Ability> catalogue;
        // Fills the catalogue with one ability for each id from 0 up to and including
        // DiagonalShot, with distinct names so that the reported name identifies the pick.
        for (int i = 0; i <= static_cast<int>(AbilityId::DiagonalShot); ++i) {
            Ability a;
            a.id = static_cast<AbilityId>(i);
            a.name = "Ability " + std::to_string(i);
            a.maxLevel = 3;
            catalogue.push_back(a);
        }
        SessionData::Instance().abilities = catalogue;
        // Records each choice the roller announces, which lets the test see both what was chosen
        // and that it was chosen once.
        SlotRoller::abilityChosen.Add([this](int id) { chosen.push_back(id); });
        engine::SceneManager::LoadScene("Race");
        Frames(3);
    }
    void TearDown() override {
        // The world goes first, while the reader is still installed, so objects being torn down
        // can still reach it.
        WorldFixture::TearDown();
        Orvane::SetRemoteSettingsReader(nullptr);
    }

    FetchedRemote remote;
    std::vector<int> chosen;
};

TEST_P(AutoplayPopup, TakesItsPickThroughThePopupsButtons) {
    const PopupCase& c = GetParam();
    auto* opener = engine::GameObject::Create("Opener")->AddComponent<PopupOpener>();
    opener->popupTemplate =
        c.healOffered ? Content::HealOrNewAbilityPopupTemplate() : Content::ChooseNewAbilityPopupTemplate();
    opener->OpenPopup();
    // Held through an engine reference rather than a raw pointer, because the last check asks
    // whether the popup still exists after it may have been destroyed.
    engine::Ref<Orvane::Popup> popup(Orvane::PopupManager::Instance().GetActivePopup());
    ASSERT_TRUE(popup);
    auto* roller = popup->GetComponent<SlotRoller>();
    ASSERT_NE(roller, nullptr);
    Seconds(1.5f);  // the columns settle
    std::vector<AbilityId> offers;
    for (const Ability& a : roller->AbilityChoices()) offers.push_back(a.id);
    ASSERT_EQ(offers.size(), 3u);

    std::string taken;
    ASSERT_TRUE(App::TakeOffer(*roller, c.health, c.maxHealth, &taken));
    ASSERT_EQ(chosen.size(), 1u);
    if (c.expectHeal) {
        EXPECT_EQ(chosen[0], c_healChoice);
        EXPECT_EQ(taken, "the heal");
    } else {
        // The expected slot comes from ChooseOffer with the same inputs, so this branch checks
        // that the button pressed matches the bot's decision, not which ability is the better one.
        const int slot = App::ChooseOffer(offers, c.healOffered, c.health, c.maxHealth);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(chosen[0], static_cast<int>(offers[static_cast<std::size_t>(slot)]));
        EXPECT_EQ(taken, roller->AbilityChoices()[static_cast<std::size_t>(slot)].name);
    }
    Frames(1);
    EXPECT_FALSE(popup) << "the popup closes behind the choice";
}

// At 30 of 100 health the bot heals if the popup offers it and otherwise takes an ability; at 95
// of 100 it takes an ability although the heal is on offer.
INSTANTIATE_TEST_SUITE_P(Autoplay, AutoplayPopup,
                         testing::Values(PopupCase{"HurtHeals", true, 30, 100, true},
                                         PopupCase{"HealthyTakesAnAbility", true, 95, 100, false},
                                         PopupCase{"NoHealOfferedTakesAnAbility", false, 30, 100, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
