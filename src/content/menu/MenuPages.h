#pragma once
// The menu's pages: which page is which, which bottom-bar button shows it, and which builder
// fills it. A page without a builder keeps its bar button gray (it cannot be picked) and, when
// it is the last, is not reachable by swiping either.
//
// A builder gets the page object, a direct child of the paged view whose widget is the page
// itself (clipped to it): its widgets are laid out in the view's rectangle (the screen less the top strip and
// the bottom bar), which is about 960 x 350 canvas units on a 16:9 landscape screen and 960 x 1890 on a
// 19.5:9 portrait phone. Anchor to the page (anchor and pivot) rather than placing by the middle.
// A vertical ScrollView on a page needs nothing more: the scene has it hand sideways swipes
// to the pages, so they still turn when a swipe starts on the list.

#include <vector>

#include "content/menu/CurrencyBar.h"
#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

using MenuPageBuilder = void (*)(engine::GameObject& page);

struct MenuPage {
    const char* name;       ///< the page object's name, and the bar button's label
    const char* icon;       ///< sprite of the bar button's icon
    int barButton;          ///< 0..4, left to right
    MenuPageBuilder build;  ///< nullptr: nothing to show yet
};

/// Indexed by page number. Page 0 is the main page and page 1 the settings page: the bar's
/// colour rules and the screens analytics reports name those two.
const std::vector<MenuPage>& MenuPages();

/// Lays out the strip along the top of the menu (the currency bar), over the whole width of
/// `strip`, c_topStripHeight tall; nullptr leaves the strip empty.
using MenuTopStripBuilder = void (*)(engine::GameObject& strip);
MenuTopStripBuilder MenuTopStrip();

/// Canvas units kept free along the top for the strip, whether or not anything fills it.
inline constexpr float c_topStripHeight = 84;
/// The strip on a portrait screen, where the currency bar stands in two rows.
inline constexpr float c_tallTopStripHeight = c_tallCurrencyBarHeight;
/// Canvas units of the bottom bar: its buttons stay a thumb wide on every screen.
inline constexpr float c_bottomBarHeight = 104;

}  // namespace OrvaneRumblow::Content
