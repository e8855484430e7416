/*
 * Opens the menu in a headless presentation and checks how its pages, bottom bar, rating prompt
 * and layout behave. OpenMenu sets the screen size, loads the bootstrap scene and then the menu on
 * top, and leaves pointers to the pager and the bar's colours for the tests. Input comes either
 * from pressing a button object directly or from feeding pointer events that the presentation
 * routes. The layout tests read the widgets' screen rectangles at several screen sizes and compare
 * them in pixels or in layout units.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/menu/MenuPages.h"
#include "content/scenes/FlowScenes.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/FacebookSDK.h"
#include "framework/analytics/PlayerLocation.h"
#include "framework/analytics/PlayerStateManager.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/present/Presentation.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "save/PlayerDataObject.h"
#include "save/SaveTestSupport.h"
#include "ui/menu/ButtonColors.h"
#include "ui/menu/FeedbackScript.h"
#include "ui/menu/MultiScrollRectHandler.h"
#include "ui/menu/SoundToggleButton.h"

namespace {

using namespace OrvaneRumblow;
using engine::SceneManager;
using engine::Vector2;

class MenuSceneTest : public testing_support::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        engine::PresentationConfig cfg;
        cfg.headless = true;
        presentation = engine::Presentation::Create(cfg);
        world->AddSystem(*presentation);
        Content::RegisterScenes();
    }
    void TearDown() override {
        // The world was given the presentation by reference, so it lets go of it before reset()
        // destroys it. Screen size and settings are static and must be put back for the next test.
        world->RemoveSystem(*presentation);
        engine::Screen::SetSize(960, 540);
        engine::Settings::Clear();
        SaveFixture::TearDown();
        presentation.reset();
    }
    // The size is set before the menu is built, so the first layout is already for that screen. A
    // failed check in here leaves this helper but not the test that called it.
    void OpenMenu(int width = 960, int height = 540) {
        engine::Screen::SetSize(width, height);
        SceneManager::LoadScene(Content::c_bootstrapScene);
        Frames(2);
        SceneManager::SetActiveScene(
            *SceneManager::LoadScene(Content::c_menuScene, engine::LoadSceneMode::Additive));
        Frames(3);
        pages = engine::FindObjectOfType<engine::PagedScrollView>();
        colours = engine::FindObjectOfType<ButtonColors>();
        ASSERT_NE(pages, nullptr);
        ASSERT_NE(colours, nullptr);
    }
    template <class T = engine::GameObject>
    static T* Named(const std::string& name) {
        for (int i = -1; i < SceneManager::sceneCount(); ++i) {
            engine::Scene* s = i < 0 ? &SceneManager::PersistentScene() : SceneManager::GetSceneAt(i);
            for (const auto& o : s->objects())
                if (o->name() == name) {
                    if constexpr (std::is_same_v<T, engine::GameObject>)
                        return o.get();
                    else
                        return o->GetComponent<T>();
                }
        }
        return nullptr;
    }
    // Moves in even steps with a frame for each, so the scroll views see a movement and not a
    // jump: from x 300 to 800 in 20 steps is 25 pixels a frame. The last step lands on the end
    // point. The 1.5 s afterwards let the page come to rest.
    void Drag(Vector2 from, Vector2 to, int steps = 20) {
        engine::InputFeed::PointerDown(0, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            engine::InputFeed::PointerMove(
                0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
        engine::InputFeed::PointerUp(0, to);
        Frames(1);
        Seconds(1.5f);
    }
    // Taken from analytics, so the tests see which screen would be reported and not just which
    // page is in view.
    static std::string Screen() { return Orvane::AnalyticsManager::Instance().CurrentScreen; }
    static std::string ScreenClass() { return Orvane::AnalyticsManager::Instance().ScreenClass; }

    std::unique_ptr<engine::Presentation> presentation;
    // Both point into the loaded menu and are set by OpenMenu, so they are of no use once that
    // menu is unloaded.
    engine::PagedScrollView* pages = nullptr;
    ButtonColors* colours = nullptr;
};

TEST_F(MenuSceneTest, TheBarAndASwipeBothTurnPagesAndTheBarAndScreenFollow) {
    OpenMenu();
    EXPECT_EQ(Screen(), "MainMenu");
    EXPECT_EQ(ScreenClass(), "Menu");
    EXPECT_EQ(colours->StatusOf(2), MenuItemStatus::Active);

    Named<engine::Button>("BarButton4")->Click();
    Seconds(1.5f);
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(Screen(), "Settings");
    EXPECT_EQ(ScreenClass(), "Menu");
    EXPECT_EQ(colours->StatusOf(4), MenuItemStatus::Active);
    EXPECT_EQ(colours->StatusOf(2), MenuItemStatus::Enabled);
    // A bar button is yellow when its page has a builder, gray while it has none.
    const auto side = [](int barButton) {
        for (const Content::MenuPage& p : Content::MenuPages())
            if (p.barButton == barButton) return std::string(p.build ? "yellow" : "gray");
        // A bar button that no page in the table claims counts as gray too.
        return std::string("gray");
    };
    // Junction3 lies between buttons 3 and 4, and its sprite names the colour on the left and then
    // the one on the right. With button 4 active that gives bar_yellow_blue or bar_gray_blue,
    // depending on whether the page of button 3 has a builder.
    EXPECT_EQ(Named<engine::Image>("Junction3")->sprite, "bar_" + side(3) + "_blue") << "the garage's button";
    EXPECT_EQ(Named<engine::Image>("Junction4")->sprite, "bar_blue_gray");

    // A finger dragged right from the middle of the settings list: the list hands it to the pages.
    ASSERT_NE(Named<MultiScrollRectHandler>("SettingsList"), nullptr);
    Drag({300, 250}, {800, 270});
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_EQ(Screen(), "MainMenu");
    EXPECT_EQ(colours->StatusOf(2), MenuItemStatus::Active);
    EXPECT_EQ(Named<engine::Image>("Junction1")->sprite, "bar_" + side(1) + "_blue");

    Drag({800, 150}, {200, 150});
    EXPECT_EQ(pages->currentPage(), 1);
    // The last drag reached page 1, so the walk starts at 2; with just two pages it does not run
    // at all. The drag after it starts on the last page and must stay there.
    for (int page = 2; page < pages->pageCount; ++page) {
        Drag({800, 150}, {200, 150});
        EXPECT_EQ(pages->currentPage(), page);
    }
    Drag({800, 150}, {100, 150});
    EXPECT_EQ(pages->currentPage(), pages->pageCount - 1) << "no swiping on past the last page there is";
}

TEST_F(MenuSceneTest, PagesWithoutABuilderKeepTheirBarButtonGrayAndOutOfReach) {
    OpenMenu();
    const auto& table = Content::MenuPages();
    int reachable = 0;
    for (int p = 0; p < static_cast<int>(table.size()); ++p) {
        const Content::MenuPage& page = table[static_cast<std::size_t>(p)];
        auto* button = Named<engine::Button>("BarButton" + std::to_string(page.barButton));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->interactable, page.build != nullptr) << page.name;
        // Ends as the index after the last page with a builder: builders on pages 0 and 1 alone
        // give 2. That is the count the pager must stop at.
        if (page.build) reachable = p + 1;
    }
    EXPECT_EQ(pages->pageCount, reachable);
}

TEST_F(MenuSceneTest, TheMenuLooksUpTheCountryAndStartsTheFacebookSdkOnce) {
    OpenMenu();
    EXPECT_NE(engine::FindObjectOfType<PlayerLocation>(), nullptr);
    EXPECT_TRUE(FacebookSDK::HasInstance());
    // The menu is really taken down and built again, which runs its start a second time. Another
    // SDK object made by the new menu would raise the count below to 2.
    SceneManager::UnloadSceneAsync(Content::c_menuScene);
    Frames(3);
    SceneManager::SetActiveScene(
        *SceneManager::LoadScene(Content::c_menuScene, engine::LoadSceneMode::Additive));
    Frames(3);
    EXPECT_EQ(engine::FindObjectsOfType<FacebookSDK>().size(), 1u)
        << "a second visit does not start a second one";
}

TEST_F(MenuSceneTest, TheSettingsPageSwitchesTheRealMixer) {
    OpenMenu();
    auto* music = Named<MusicButton>("MusicRow");
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->_disabled);
    // The label tells the present state and not what a press does: pressing ON mutes the music and
    // brings up the other button.
    auto* on = music->_on->GetComponent<engine::Button>();
    EXPECT_EQ(on->label, "ON");
    EXPECT_TRUE(on->interactable);
    on->Click();
    EXPECT_TRUE(engine::AudioMixer::Music().muted);
    EXPECT_TRUE(music->_off->activeSelf());
}

TEST_F(MenuSceneTest, NoRatingPromptOpensOnceThePlayerHasPressedPlay) {
    Orvane::PlayerStateManager::InstallSaveGameInitializer();
    OpenMenu();
    auto player = Saves().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    ASSERT_NE(player, nullptr);
    player->TotalPlayTime = 5000;  // long past due for a prompt
    // Shows that a prompt really is due, so that its absence below comes from pressing Play.
    ASSERT_TRUE(Orvane::PlayerStateManager::Instance().ShouldShowRatingPopup());
    Seconds(0.8f);  // just before the prompt's second is up; the menu fades out after it
    Named<engine::Button>("PlayButton")->Click();
    // 0.8 s and 1.5 s together go well past the one second after which the prompt would open.
    Seconds(1.5f);
    EXPECT_EQ(engine::FindObjectOfType<FeedbackScript>(), nullptr) << "it would sit over the race";
}

TEST_F(MenuSceneTest, ARatingPromptDueOpensOverTheMenu) {
    Orvane::PlayerStateManager::InstallSaveGameInitializer();
    OpenMenu();
    auto player = Saves().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    player->TotalPlayTime = 5000;
    // The same save without Play pressed does open the prompt, which shows that the test above
    // does not pass merely because none ever opens.
    Seconds(1.5f);
    EXPECT_NE(engine::FindObjectOfType<FeedbackScript>(), nullptr);
}

// ---- layout on the screens players have

struct ScreenCase {
    const char* name;
    int width, height;
};

class MenuLayoutTest : public MenuSceneTest, public testing::WithParamInterface<ScreenCase> {
protected:
    // Pixels per layout unit. Dividing a pixel size by it gives units that can be compared between
    // screens: at 0.75, a button 66 pixels high is 88 units.
    [[nodiscard]] float Units() const { return pages->scaleFactor(); }
    void ExpectApart(const std::vector<std::string>& names, const engine::UiRect& area) {
        std::vector<std::pair<std::string, engine::UiRect>> rects;
        for (const std::string& n : names) {
            auto* w = Named<engine::Widget>(n);
            ASSERT_NE(w, nullptr) << n;
            rects.emplace_back(n, w->ScreenRect());
        }
        // Half a pixel of slack, so that rounding in the layout does not count as leaving the
        // page.
        const float e = 0.5f;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const engine::UiRect& a = rects[i].second;
            EXPECT_TRUE(a.min.x >= area.min.x - e && a.min.y >= area.min.y - e &&
                        a.max().x <= area.max().x + e && a.max().y <= area.max().y + e)
                << rects[i].first << " leaves its page: " << a.min.x << "," << a.min.y << " to " << a.max().x
                << "," << a.max().y;
            // Starting at i + 1 takes each pair once, 21 pairs for seven names. Rectangles that
            // merely touch have an intersection of zero width or height and pass.
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const engine::UiRect both = a.Intersect(rects[j].second);
                EXPECT_FALSE(both.size.x > 0 && both.size.y > 0)
                    << rects[i].first << " and " << rects[j].first << " overlap by " << both.size.x << " x "
                    << both.size.y;
            }
        }
    }
};

TEST_P(MenuLayoutTest, EveryPageFitsBetweenTheTopStripAndTheBarWithThumbSizedButtons) {
    engine::Settings::Set(Content::c_stagePickerSetting, "true");  // the developers' tools must fit too
    OpenMenu(GetParam().width, GetParam().height);
    const float u = Units();
    const float screenW = static_cast<float>(GetParam().width),
                screenH = static_cast<float>(GetParam().height);

    const engine::UiRect view = pages->ScreenRect();
    // A screen higher than wide gets the tall strip: 720x1560 does, 1024x768 does not.
    const float strip = screenH > screenW ? Content::c_tallTopStripHeight : Content::c_topStripHeight;
    EXPECT_NEAR(view.min.y, strip * u, 0.5f) << "the currency bar's strip stays free";
    for (const char* group : {"Level", "Coins", "Gems", "Energy", "TopStage"}) {
        const engine::UiRect r = Named<engine::Widget>(group)->ScreenRect();
        EXPECT_TRUE(r.min.x >= -0.5f && r.max().x <= screenW + 0.5f && r.min.y >= -0.5f &&
                    r.max().y <= view.min.y + 0.5f)
            << group << " leaves the strip: " << r.min.x << "," << r.min.y << " to " << r.max().x << ","
            << r.max().y;
    }
    EXPECT_NEAR(view.max().y, screenH - Content::c_bottomBarHeight * u, 0.5f);
    EXPECT_NEAR(view.size.x, screenW, 0.5f);
    for (int k = 0; k < ButtonColors::c_buttonCount; ++k) {
        const engine::UiRect r = Named<engine::Widget>("BarButton" + std::to_string(k))->ScreenRect();
        EXPECT_GE(r.size.y / u, 88.0f);
        EXPECT_GE(r.size.x / u, 88.0f);
        EXPECT_GE(r.min.x, -0.5f);
        EXPECT_LE(r.max().x, screenW + 0.5f);
        EXPECT_NEAR(r.max().y, screenH, 0.5f);
    }

    ExpectApart(
        {"Title", "Tagline", "PlayButton", "EnergyCost", "PlayerNameTag", "RivalNameTag", "DeveloperTools"},
        view);
    EXPECT_GE(Named<engine::Widget>("PlayButton")->ScreenRect().size.y / u, 88.0f);

    pages->GoToPage(1, true);
    Frames(2);
    ExpectApart({"MusicRow", "SoundRow", "Support", "Terms", "Privacy", "VersionNumber"},
                pages->ScreenRect());
    for (const char* button : {"On", "SupportButton", "TermsButton", "PrivacyButton"})
        EXPECT_GE(Named<engine::Widget>(button)->ScreenRect().size.y / u, 88.0f) << button;
    auto* list = Named<engine::ScrollView>("SettingsList");
    // Taken together, the two checks pin the list to the height of its content within half a
    // pixel, so it neither cuts rows off nor leaves a gap.
    EXPECT_LE(list->ScreenRect().size.y, list->ContentRect().size.y + 0.5f);
    EXPECT_GE(list->ScreenRect().size.y + 0.5f, list->ContentRect().size.y)
        << "every row shows without scrolling";
}

// Turning the phone upright must not shrink what the player reads and presses: every label and
// button is drawn at least as large as held sideways, and still on screen.
TEST_F(MenuSceneTest, UprightThePhoneShowsTextAndButtonsAtLeastAsLargeAsSideways) {
    struct Sized {
        float height = 0, font = 0;
    };
    auto measure = [](const std::string& name) {
        Sized m;
        auto* w = Named<engine::Widget>(name);
        // A missing widget is measured as zero, which the check for a height above 0 turns into a
        // failure.
        if (!w) return m;
        m.height = w->ScreenRect().size.y;
        // Font sizes are compared as drawn, in pixels: 40 units at a scale of 0.5 are 20. A widget
        // that is neither text nor button keeps 0 both ways up, and its font check passes.
        if (const auto* t = dynamic_cast<const engine::Text*>(w)) m.font = t->fontSize * t->scaleFactor();
        if (const auto* b = dynamic_cast<const engine::Button*>(w)) m.font = b->fontSize * b->scaleFactor();
        return m;
    };
    const std::vector<std::pair<int, std::vector<std::string>>> pageWidgets{
        {0, {"Title", "Tagline", "PlayButton", "EnergyCost", "BarButton0", "PlayerNameTag"}},
        {1, {"MusicRow", "On", "SupportButton", "TermsButton", "VersionNumber"}}};
    for (const auto& [longSide, shortSide] : {std::pair{1560, 720}, std::pair{2400, 1080}}) {
        OpenMenu(longSide, shortSide);
        std::vector<Sized> sideways;
        for (const auto& [page, names] : pageWidgets) {
            pages->GoToPage(page, true);
            Frames(2);
            for (const std::string& n : names) sideways.push_back(measure(n));
        }
        // The open menu is turned, not opened again, so it has to lay itself out anew for the
        // swapped sides.
        engine::Screen::SetSize(shortSide, longSide);
        Frames(3);
        std::size_t k = 0;
        for (const auto& [page, names] : pageWidgets) {
            pages->GoToPage(page, true);
            Frames(2);
            for (const std::string& n : names) {
                // k walks the sideways sizes in the order they were stored, which is why both
                // passes must go through pages and names alike.
                const Sized upright = measure(n), before = sideways[k++];
                ASSERT_GT(before.height, 0.0f) << n;
                EXPECT_GE(upright.height + 0.5f, before.height) << n << " at " << shortSide << "x" << longSide;
                EXPECT_GE(upright.font + 0.01f, before.font) << n << " at " << shortSide << "x" << longSide;
                const engine::UiRect r = Named<engine::Widget>(n)->ScreenRect();
                EXPECT_GE(r.min.x, -0.5f) << n;
                EXPECT_LE(r.max().x, static_cast<float>(shortSide) + 0.5f) << n;
            }
        }
        // Taken down before the next size, so that OpenMenu finds the new menu's pager and not the
        // old one's.
        SceneManager::UnloadSceneAsync(Content::c_menuScene);
        Frames(3);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayoutTest,
                         testing::Values(ScreenCase{"Landscape1280x720", 1280, 720},
                                         ScreenCase{"Portrait720x1560", 720, 1560},
                                         ScreenCase{"WidePhone2400x1080", 2400, 1080},
                                         ScreenCase{"Tablet1024x768", 1024, 768}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
