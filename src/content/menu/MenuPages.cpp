/*
 * Holds the table that ties each menu page to its label, icon, bar button and builder, and names
 * the builder of the top strip.
 */
#include "content/menu/MenuPages.h"

#include "content/menu/CurrencyBar.h"
#include "content/menu/GaragePage.h"
#include "content/menu/MainPage.h"
#include "content/menu/SettingsPage.h"
#include "content/menu/ShopPage.h"
#include "content/menu/UpgradesPage.h"

namespace OrvaneRumblow::Content {

// Row order is the page number, while barButton is the place on the bar: SHOP is page 4 but button
// 0.
const std::vector<MenuPage>& MenuPages() {
    static const std::vector<MenuPage> pages{
        {"HOME", "menu_icon_home", 2, BuildMainPage},
        {"SETTINGS", "menu_icon_settings", 4, BuildSettingsPage},
        {"UPGRADES", "menu_icon_upgrades", 1, BuildUpgradesPage},  // passive skills
        {"GARAGE", "menu_icon_garage", 3, BuildGaragePage},        // tuning parts
        {"SHOP", "menu_icon_shop", 0, BuildShopPage},
    };
    return pages;
}

MenuTopStripBuilder MenuTopStrip() { return AddCurrencyBar; }  // the currency bar

}  // namespace OrvaneRumblow::Content
