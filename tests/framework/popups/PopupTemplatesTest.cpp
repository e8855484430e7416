/*
 * Opens popups from the content templates in a running world and checks their texts, layout,
 * button effects and closing. The fixture registers a popup scene and a "Race" scene whose object
 * brings the popup scene in, then loads "Race" and runs a few frames so the manager exists. A test
 * opens a template through a PopupOpener, finds a button by its object name, clicks it and lets a
 * frame pass to see whether the popup is gone. Choices leave the popup through the static
 * SlotRoller::abilityChosen event, which the fixture records in `chosen`. Catalogue, health and
 * screen size are shared static state and are set before the popup opens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/popups/PopupTemplates.h"
#include "framework/RemoteSettingsReader.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PopupOpener.h"
#include "framework/popups/PopupSceneLoader.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/math/Random.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "progression/SlotRoller.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace OrvaneRumblow;
using Orvane::Popup;
using Orvane::PopupManager;

namespace {

// Claims its data is already fetched and hands out an empty string for every key, so no popup
// setting can come from remote JSON; nothing here raises `loaded`.
class FetchedRemote : public Orvane::IRemoteSettingsReader {
public:
    Event<> loaded;
    bool DataFetched() const override { return true; }
    Event<>& RemoteDataLoaded() override { return loaded; }
    std::string GetRemoteJsonByKey(const std::string&) override { return {}; }
};

// Ids run from 0 to count - 1, so Catalogue(2) holds "Ability 0" and "Ability 1"; a count of 0
// gives an empty list.
std::vector<Ability> Catalogue(int count) {
    std::vector<Ability> out;
    for (int i = 0; i < count; ++i) {
        Ability a;
        a.id = static_cast<AbilityId>(i);
        a.name = "Ability " + std::to_string(i);
        a.maxLevel = 3;
        out.push_back(a);
    }
    return out;
}

class PopupTemplatesTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Orvane::SetRemoteSettingsReader(&remote);
        // A fixed seed makes the rolls repeat from run to run.
        Random::InitState(11);
        Content::RegisterPopupScene();
        // Both scenes have to be registered before the LoadScene below, which finds them by name.
        SceneManager::RegisterScene("Race", [](Scene&) {
            GameObject::Create("PopupSceneLoader")->AddComponent<Orvane::PopupSceneLoader>();
        });
        SessionData::Instance().abilities = Catalogue(10);
        SlotRoller::abilityChosen.Add([this](int id) { chosen.push_back(id); });
        SceneManager::LoadScene("Race");
        Frames(3);
    }
    void TearDown() override {
        WorldFixture::TearDown();
        // The reader is a member of this fixture, so the global pointer is cleared before the
        // member dies; it goes after the base tear-down, while `remote` can still answer.
        Orvane::SetRemoteSettingsReader(nullptr);
    }
    // Reads the active popup back without running a frame, so the opener has to create it at once.
    // Each call leaves its own opener object in the scene.
    Popup* Open(const Template& t) {
        auto* opener = GameObject::Create("Opener")->AddComponent<PopupOpener>();
        opener->popupTemplate = t;
        opener->OpenPopup();
        return PopupManager::Instance().GetActivePopup();
    }
    static Button* ButtonNamed(Popup& popup, const std::string& name, int nth = 0) {
        // The name test comes first, so nth counts down on matches alone: with nth = 2 the first
        // two "SlotButton"s take it to 0 and the third is returned. Too few matches give nullptr.
        for (Button* b : popup.gameObject().GetComponentsInChildren<Button>(true))
            if (b->gameObject().name() == name && nth-- == 0) return b;
        return nullptr;
    }
    bool Closed(Popup* popup) {
        // The Ref is taken while the popup still lives and turns false once it is destroyed, so
        // the raw pointer is never read after the frame that may destroy it.
        Ref<Popup> ref(popup);
        Frames(1);
        return !ref;
    }

    FetchedRemote remote;
    // Ids in the order they were raised, with -1 for a heal; empty means no offer was taken.
    std::vector<int> chosen;
};

TEST_F(PopupTemplatesTest, ThePopupSceneHoldsTheManagerOnItsOwnCanvas) {
    ASSERT_NE(SceneManager::GetSceneByName("Popup"), nullptr);
    PopupManager& manager = PopupManager::Instance();
    ASSERT_TRUE(manager.Canvas);
    EXPECT_EQ(&manager.Canvas->gameObject(), &manager.gameObject());
    // An order above 0 draws popups over canvases left at order 0.
    EXPECT_GT(manager.Canvas->sortingOrder, 0);
    EXPECT_EQ(manager.PopupTemplate.name(), "GenericPopup");
    EXPECT_EQ(manager.PopupStackableTemplate.name(), "GenericStackablePopup");
}

TEST_F(PopupTemplatesTest, ThePopupManagerOutlivesTheRaceScene) {
    // SetUp has already loaded "Race", so this second load runs the loader again; a duplicate
    // manager would make the count 2.
    SceneManager::LoadScene("Race");
    Frames(3);
    EXPECT_EQ(FindObjectsOfType<PopupManager>().size(), 1u);
    EXPECT_TRUE(PopupManager::Instance().Canvas);
}

struct GenericCase {
    const char* name;
    const char* button;
};
// GoogleTest finds this overload by argument type and prints the case name instead of raw bytes.
void PrintTo(const GenericCase& c, std::ostream* os) { *os << c.name; }
class GenericPopupButtons : public PopupTemplatesTest, public ::testing::WithParamInterface<GenericCase> {};

TEST_P(GenericPopupButtons, EitherButtonClosesThePopup) {
    // Set before opening, so the last check shows that closing gives the screen name back after
    // the popup has used its own.
    Orvane::AnalyticsManager::Instance().CurrentScreen = "Race";
    Popup* popup = Open(Content::GenericPopupTemplate());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->PopupScreenName(), "GenericPopup");
    ASSERT_TRUE(popup->TitleLabel);
    EXPECT_FALSE(popup->TitleLabel->text.empty());
    ButtonNamed(*popup, GetParam().button)->Click();
    EXPECT_TRUE(Closed(popup));
    EXPECT_EQ(Orvane::AnalyticsManager::Instance().CurrentScreen, "Race");
}

INSTANTIATE_TEST_SUITE_P(Table, GenericPopupButtons,
                         ::testing::Values(GenericCase{"Negative", "NegativeButton"},
                                           GenericCase{"Positive", "PositiveButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AbilityPopupCase {
    const char* name;
    bool heal;
    int abilities;      ///< in the catalogue
    const char* button;
    // Doubles as the slot index: it picks the button and, when a choice is expected, the offer
    // whose id must be raised.
    int nth;
    bool closes;
    bool raisesChoice;
    bool raisesHeal;
};
void PrintTo(const AbilityPopupCase& c, std::ostream* os) { *os << c.name; }
class AbilityPopup : public PopupTemplatesTest, public ::testing::WithParamInterface<AbilityPopupCase> {};

TEST_P(AbilityPopup, ButtonsTakeTheOfferAndClose) {
    const AbilityPopupCase& c = GetParam();
    // Replaces the ten abilities from SetUp before the roller wakes; with two abilities the third
    // slot has nothing to offer, which is the EmptySlotDoesNothing case.
    SessionData::Instance().abilities = Catalogue(c.abilities);
    SessionData::Instance().playerMaxHealth = 100;
    Popup* popup = Open(c.heal ? Content::HealOrNewAbilityPopupTemplate() : Content::ChooseNewAbilityPopupTemplate());
    ASSERT_NE(popup, nullptr);
    auto* roller = popup->GetComponent<SlotRoller>();
    ASSERT_NE(roller, nullptr);
    Frames(90);  // the roll settles
    EXPECT_EQ(popup->TitleLabel->text, "PREPARE FOR STAGE 1!");
    Button* button = ButtonNamed(*popup, c.button, c.nth);
    ASSERT_NE(button, nullptr);
    // Copied before the click, because the roller goes away with the popup and the expected id is
    // needed afterwards.
    const auto choices = roller->AbilityChoices();
    button->Click();
    EXPECT_EQ(Closed(popup), c.closes);
    std::vector<int> expected;
    // ThirdSlot expects { choices[2].id }, Heal expects { -1 }, and the empty slot expects an
    // empty list.
    if (c.raisesChoice) expected.push_back(static_cast<int>(choices[static_cast<std::size_t>(c.nth)].id));
    if (c.raisesHeal) expected.push_back(-1);
    EXPECT_EQ(chosen, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AbilityPopup,
    ::testing::Values(AbilityPopupCase{"FirstSlot", false, 10, "SlotButton", 0, true, true, false},
                      AbilityPopupCase{"ThirdSlot", false, 10, "SlotButton", 2, true, true, false},
                      AbilityPopupCase{"EmptySlotDoesNothing", false, 2, "SlotButton", 2, false, false, false},
                      AbilityPopupCase{"Heal", true, 10, "HealButton", 0, true, false, true},
                      AbilityPopupCase{"SlotBesideHeal", true, 10, "SlotButton", 1, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTemplatesTest, TheSettledColumnsShowTheOffersSprites) {
    Popup* popup = Open(Content::ChooseNewAbilityPopupTemplate());
    auto* roller = popup->GetComponent<SlotRoller>();
    Frames(90);
    // Pointers to the roller's own lists, so column k can be compared with offer k in one loop.
    const std::array<const std::vector<Ref<Image>>*, 3> columns{&roller->_slot1Images, &roller->_slot2Images,
                                                               &roller->_slot3Images};
    for (std::size_t k = 0; k < 3; ++k) {
        // After settling, the first image of a column carries the offer and its container rests at
        // y = 0; an offset there would show the column between two images.
        EXPECT_EQ((*columns[k])[0]->sprite, "ability_" + EnumName(roller->AbilityChoices()[k].id));
        EXPECT_FLOAT_EQ(roller->_slotImageContainers[k]->position.y, 0.0f);
        EXPECT_EQ(roller->_abilityNames[k]->text, roller->AbilityChoices()[k].name);
    }
}

// The ability offers are built for a landscape canvas; an upright phone's is 540 units wide. Every
// card and button must stay on screen there, and held sideways nothing shrinks.
TEST_F(PopupTemplatesTest, EveryPopupButtonStaysOnScreenWhicheverWayThePhoneIsHeld) {
    struct Shape {
        int width, height;
    };
    const std::vector<std::pair<const char*, const Template*>> popups{
        {"generic", &Content::GenericPopupTemplate()},
        {"ability", &Content::ChooseNewAbilityPopupTemplate()},
        {"heal", &Content::HealOrNewAbilityPopupTemplate()}};
    for (const auto& [name, t] : popups)
        for (const Shape screen : {Shape{720, 1560}, Shape{1560, 720}, Shape{1280, 720}}) {
            // Set before opening, so the popup is laid out for this shape from its first frame.
            engine::Screen::SetSize(screen.width, screen.height);
            Popup* popup = Open(*t);
            ASSERT_NE(popup, nullptr) << name;
            Frames(2);
            const bool tall = screen.height > screen.width;
            for (Button* b : popup->gameObject().GetComponentsInChildren<Button>()) {
                const UiRect r = b->ScreenRect();
                EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max().x <= static_cast<float>(screen.width) &&
                            r.max().y <= static_cast<float>(screen.height))
                    << name << " " << b->gameObject().name() << " at " << screen.width << "x" << screen.height;
                if (!tall) {
                    // Equal factors mean the popup adds no shrinking of its own on top of the
                    // canvas scale; the upright 720x1560 shape is exempt.
                    EXPECT_FLOAT_EQ(b->scaleFactor(), b->canvas()->scaleFactor()) << name;
                }
            }
            // Destroyed directly and given two frames, so the next Open cannot pick up this popup
            // as the active one.
            popup->Destroy();
            Frames(2);
        }
    // The size is static state, so the loop's last 1280x720 is not left behind.
    engine::Screen::SetSize(960, 540);
}

}  // namespace
