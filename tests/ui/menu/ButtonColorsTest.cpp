/*
 * Checks how a five-button menu bar paints itself: which button is blue, which sprite each
 * junction shows and which buttons take taps. The fixture builds a bar from a list of statuses and
 * runs one frame, so a test starts from a bar that is already painted. Page changes then go in
 * through OnPanelChanged, and Junctions and BlueText read the result back from the bar built last.
 * The final table needs no bar and checks the screen names given to page numbers.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"
#include "support/WorldFixture.h"
#include "ui/menu/ButtonColors.h"
#include "ui/menu/MenuController.h"

namespace {

using namespace OrvaneRumblow;
using S = MenuItemStatus;
using Sprites = std::array<std::string, 5>;

// Sprite names spell their colours, so an expectation reads as the bar looks.
const engine::Color c_active{1, 1, 1, 1};
// Has to differ from the active colour, because BlueText tells the selected button from the rest
// by text colour alone. Gray buttons are expected to have this text colour too.
const engine::Color c_enabled{0.1f, 0.1f, 0.1f, 1};

class ButtonColorsTest : public testing_support::WorldFixture {
protected:
    // Builds a new bar on every call and points colours at it, so a table test can call it once
    // per row. Statuses, widgets, sprites and the page table are in place before the frame runs,
    // since tests read the painted result straight after the call.
    ButtonColors& Make(std::vector<S> statuses) {
        auto* root = engine::GameObject::Create("Bar");
        root->AddComponent<engine::Canvas>();
        colours = root->AddComponent<ButtonColors>();
        colours->_menuItemStatuses = std::move(statuses);
        for (int k = 0; k < 5; ++k) {
            auto* button = engine::GameObject::Create("Button", &root->transform())->AddComponent<engine::Button>();
            colours->_buttons.emplace_back(button);
            colours->_buttonTexts.emplace_back(
                engine::GameObject::Create("Label", &button->transform())->AddComponent<engine::Text>());
            // Junctions hang on the bar, not on a button. Junction k sits to the right of button
            // k, so junction 1 lies between buttons 1 and 2, and junction 4 has only the end of
            // the bar on its right.
            colours->_buttonImages.emplace_back(
                engine::GameObject::Create("Junction", &root->transform())->AddComponent<engine::Image>());
        }
        // The name gives the left colour, then the right one. Blue stands for active, yellow for
        // enabled and gray for disabled. The end of the bar counts as gray, so junction 4 is
        // yellow|gray while button 4 is enabled.
        colours->_blueYellow = "blue|yellow";
        colours->_blueGray = "blue|gray";
        colours->_yellowBlue = "yellow|blue";
        colours->_yellowGray = "yellow|gray";
        colours->_grayBlue = "gray|blue";
        colours->_grayYellow = "gray|yellow";
        colours->_yellowYellow = "yellow|yellow";
        colours->_grayGray = "gray|gray";
        colours->_activeTextColor = c_active;
        colours->_enabledTextColor = c_enabled;
        // Pages 0..4 on the buttons the menu gives them: main, settings, upgrades, garage, shop.
        colours->_pageButtons = {2, 4, 1, 3, 0};
        Frames(1);
        return *colours;
    }
    [[nodiscard]] Sprites Junctions() const {
        Sprites s;
        for (int k = 0; k < 5; ++k) s[static_cast<std::size_t>(k)] = colours->_buttonImages[static_cast<std::size_t>(k)]->sprite;
        return s;
    }
    // Returns the index of the button whose text is in the active colour, or -1 when there is
    // none. A second match is recorded as a failure and the later index is returned; a text in
    // neither colour fails as well.
    [[nodiscard]] int BlueText() const {
        int selected = -1;
        for (int k = 0; k < 5; ++k) {
            const engine::Color c = colours->_buttonTexts[static_cast<std::size_t>(k)]->color;
            if (c == c_active) {
                EXPECT_EQ(selected, -1) << "two buttons' texts in the active colour";
                selected = k;
            } else {
                EXPECT_EQ(c, c_enabled) << "button " << k;
            }
        }
        return selected;
    }
    ButtonColors* colours = nullptr;
};

// Button 2 is passed in as Enabled and must come out Active without any page change. In the second
// row the bar then reads gray, gray, blue, gray, yellow, which gives the five junctions listed.
TEST_F(ButtonColorsTest, AtStartTheMiddleButtonIsBlueAndEveryJunctionMatchesItsNeighbours) {
    struct Case {
        std::vector<S> statuses;
        Sprites junctions;
    };
    const Case cases[] = {
        {{S::Enabled, S::Enabled, S::Enabled, S::Enabled, S::Enabled},
         {"yellow|yellow", "yellow|blue", "blue|yellow", "yellow|yellow", "yellow|gray"}},
        // The shell as it ships before the other pages have builders.
        {{S::Disabled, S::Disabled, S::Enabled, S::Disabled, S::Enabled},
         {"gray|gray", "gray|blue", "blue|gray", "gray|yellow", "yellow|gray"}},
    };
    for (const Case& c : cases) {
        Make(c.statuses);
        EXPECT_EQ(Junctions(), c.junctions);
        EXPECT_EQ(colours->StatusOf(2), S::Active);
        EXPECT_EQ(BlueText(), 2);
        EXPECT_TRUE(colours->_buttons[2]->interactable);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(colours->_buttons[static_cast<std::size_t>(k)]->interactable, c.statuses[static_cast<std::size_t>(k)] != S::Disabled)
                << "a gray button takes no taps: " << k;
    }
}

TEST_F(ButtonColorsTest, EachPageChangePaintsTheBarForThePageOnShow) {
    struct Case {
        const char* what;
        std::vector<S> statuses;
        std::vector<int> pages;  // changed to, in turn
        Sprites junctions;
        int blue;
    };
    const std::vector<S> all(5, S::Enabled);
    const std::vector<S> shell{S::Disabled, S::Disabled, S::Enabled, S::Disabled, S::Enabled};
    // Pages reach buttons through _pageButtons: page 1 is button 4, page 3 is button 3 and page 4
    // is button 0. Page 9 lies past the five entries, so the bar must stay on button 2.
    const Case cases[] = {
        {"settings: button 4 blue, button 2 yellow", all, {1},
         {"yellow|yellow", "yellow|yellow", "yellow|yellow", "yellow|blue", "blue|gray"}, 4},
        {"settings with gray neighbours", shell, {1}, {"gray|gray", "gray|yellow", "yellow|gray", "gray|blue", "blue|gray"}, 4},
        {"settings and back to the main page", all, {1, 0},
         {"yellow|yellow", "yellow|blue", "blue|yellow", "yellow|yellow", "yellow|gray"}, 2},
        {"a neighbour of the blue button (garage on 3)", all, {3},
         {"yellow|yellow", "yellow|yellow", "yellow|blue", "blue|yellow", "yellow|gray"}, 3},
        {"from the garage to settings leaves no second blue", all, {3, 1},
         {"yellow|yellow", "yellow|yellow", "yellow|yellow", "yellow|blue", "blue|gray"}, 4},
        {"the first button (shop)", all, {4}, {"blue|yellow", "yellow|yellow", "yellow|yellow", "yellow|yellow", "yellow|gray"}, 0},
        {"a page with no bar button changes nothing", all, {9},
         {"yellow|yellow", "yellow|blue", "blue|yellow", "yellow|yellow", "yellow|gray"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.statuses);
        // Only the state after the last change is checked. With page 3 and then page 1, button 3
        // must turn yellow again, which takes junction 2 from yellow|blue to yellow|yellow and
        // junction 3 from blue|yellow to yellow|blue.
        for (int page : c.pages) colours->OnPanelChanged(page);
        EXPECT_EQ(Junctions(), c.junctions);
        EXPECT_EQ(BlueText(), c.blue);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(colours->StatusOf(k) == S::Active, k == c.blue) << "button " << k;
        EXPECT_EQ(colours->_buttons[static_cast<std::size_t>(c.blue)]->normalColor, colours->_activeColor);
    }
}

TEST_F(ButtonColorsTest, AnActiveNeighbourKeepsItsJunction) {
    // Two blue buttons side by side cannot come from a page change, only from a template; the
    // junction between them is left as the template painted it.
    Make({S::Enabled, S::Enabled, S::Enabled, S::Active, S::Enabled});
    const std::string between = colours->_buttonImages[2]->sprite;
    // Button 1 is enabled, so the junction to the left of button 2 becomes yellow|yellow. The one
    // to its right borders button 3, which is active, and must keep its sprite.
    colours->SetEnabledSprite(2);
    EXPECT_EQ(colours->_buttonImages[2]->sprite, between);
    EXPECT_EQ(colours->_buttonImages[1]->sprite, "yellow|yellow");
}

TEST(MenuControllerScreens, PagesAreReportedAsTheScreensAnalyticsKnows) {
    // Page numbers without a screen name, a negative one included, must give "Unknown".
    const std::pair<int, const char*> cases[] = {{0, "MainMenu"}, {1, "Settings"}, {2, "Unknown"}, {4, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [page, name] : cases) EXPECT_EQ(MenuController::ScreenNameOf(page), name) << page;
}

}  // namespace
