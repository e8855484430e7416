/*
 * Builds the whole menu screen on one canvas: scenery, top strip, swiped pages and bottom bar. The
 * MenuPages table drives both the pages and the bar. A bar click sends a page number through
 * MenuController::moveToMenuEvent, and the paged view's onPageChanged then informs the controller
 * and the bar colours. The widgets made along the way are collected as Refs and given to
 * MenuLayout at the end. The order matters: sprites come first, and the pages must exist before
 * the bar colours, the layout and the PLAY hook refer to them.
 */
#include "content/menu/MenuScene.h"

#include <string>
#include <vector>

#include "content/menu/MenuLook.h"
#include "content/menu/MenuPages.h"
#include "content/menu/RatingPopups.h"
#include "content/scenes/ScreenLook.h"
#include "framework/analytics/FacebookSDK.h"
#include "framework/analytics/PlayerLocation.h"
#include "framework/popups/PopupOpener.h"
#include "framework/popups/PopupSceneLoader.h"
#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"
#include "run/PlayButton.h"
#include "ui/menu/ButtonColors.h"
#include "ui/menu/MenuController.h"
#include "ui/menu/MenuLayout.h"
#include "ui/menu/MoveContentWithButtonPress.h"
#include "ui/menu/MultiScrollRectHandler.h"
#include "ui/menu/PageFrame.h"
#include "ui/menu/RatingPromptChecker.h"
#include "ui/menu/ScrollRectSnap.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::PagedScrollView;
using engine::Ref;
using engine::Text;
using namespace Look;

constexpr int c_screenCanvasOrder = 0;
// Label colours handed to ButtonColors: white for the active button, near black for the other
// enabled ones.
const Color c_activeText = Color::White();
const Color c_enabledText{0.12f, 0.1f, 0.08f, 1};

/// Pages up to the last one with a builder: swiping never lands past what there is to see.
int ReachablePages() {
    // Keeps the number of the last page that has a builder, plus one. With builders on pages 0, 1
    // and 3 alone it gives 4, and page 2 is still reached. It never gives less than 1, so the view
    // has a page even if no builder is set.
    const auto& pages = MenuPages();
    int count = 1;
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        if (pages[static_cast<std::size_t>(i)].build) count = i + 1;
    return count;
}

/// A vertical list on a page hands sideways swipes to the pages, or they would stop at it.
void HandOverSidewaysDrags(GameObject& page, int pageNumber, PagedScrollView& pages) {
    // Walks the page's whole tree with its own stack instead of recursion. It sees only what
    // exists at this moment, so it must run after the page's builder, and a list added later gets
    // no handler.
    std::vector<GameObject*> pending{&page};
    while (!pending.empty()) {
        GameObject* o = pending.back();
        pending.pop_back();
        for (auto* view : o->GetComponents<engine::ScrollView>()) {
            // At most one handler is added per object, and horizontal views are left alone.
            if (!view->vertical || o->GetComponent<MultiScrollRectHandler>()) continue;
            auto* handler = o->AddComponent<MultiScrollRectHandler>();
            handler->_thisScrollRect = view;
            handler->_pagedScrollView = &pages;
            // The two lists run in parallel: the page's number and the view that takes its
            // sideways drags.
            handler->_otherScrollRectIndexes = {pageNumber};
            handler->_otherScrollRects = {Ref<engine::ScrollView>(&pages)};
        }
        for (engine::Transform* child : o->transform().children()) pending.push_back(&child->gameObject());
    }
}

// Stands in for a page without a builder that lies before the last built one.
void AddComingSoon(GameObject& page, const std::string& name) {
    auto* text = AddText(page, "ComingSoon", name + "\n\nCOMING SOON", {0, 0}, {700, 160}, 40, c_dimText);
    (void)text;
}

// Creates the paged view and its pages, and fills `frames` in page order for the layout to use
// later.
PagedScrollView& AddPages(GameObject& root, std::vector<Ref<engine::Widget>>& frames) {
    auto* pages = Add<PagedScrollView>(root, "Pages", {0, c_topStripHeight}, {c_width, c_height});
    const int count = ReachablePages();
    pages->pageCount = count;
    auto* snap = pages->gameObject().AddComponent<ScrollRectSnap>();
    snap->scroll = pages;
    // The snap's screen count and the view's page count must be the same number, so both come from
    // `count`.
    snap->screens = count;
    snap->snapSpeed = 12;
    snap->inertiaCutoffMagnitude = 400;
    for (int i = 0; i < count; ++i) {
        const MenuPage& def = MenuPages()[static_cast<std::size_t>(i)];
        GameObject* page = GameObject::Create(def.name, &pages->transform());
        // The page's widget is added before the builder runs, because builders anchor their own
        // widgets to it.
        frames.emplace_back(page->AddComponent<PageFrame>());
        if (def.build)
            def.build(*page);
        else
            AddComingSoon(*page, def.name);
        HandOverSidewaysDrags(*page, i, *pages);
    }
    return *pages;
}

// Refs to the parts of the bar, each list indexed by button place from left to right and not by
// page number.
struct Bar {
    std::vector<Ref<engine::Widget>> buttons, junctions;
    std::vector<Ref<Text>> labels;
};

// Builds the bar in two passes. The first turns the page table round, from page to button into
// button to page; the second creates the buttons from that. `colours` is filled along the way with
// the same buttons, labels and junctions as the returned Bar.
Bar AddBottomBar(GameObject& root, ButtonColors& colours) {
    auto* bar = Add<engine::Widget>(root, "BottomBar", {0, 0}, {c_width, c_bottomBarHeight});
    GameObject& b = bar->gameObject();
    AddImage(b, "Back", {0, 0}, {4000, c_bottomBarHeight}, {0.06f, 0.06f, 0.07f, 1}, 0);
    Bar made;
    // -1 marks a button that no page claims. With the present table the pages from left to right
    // are 4, 2, 0, 3, 1.
    std::vector<int> pageOfButton(ButtonColors::c_buttonCount, -1);
    const auto& pages = MenuPages();
    colours._pageButtons.assign(pages.size(), -1);
    // Every button starts as Disabled, and only a page with a builder raises its own to Enabled.
    colours._menuItemStatuses.assign(ButtonColors::c_buttonCount, MenuItemStatus::Disabled);
    for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
        const int k = pages[static_cast<std::size_t>(p)].barButton;
        colours._pageButtons[static_cast<std::size_t>(p)] = k;
        // Guards the two vectors below, which have just c_buttonCount entries.
        if (k < 0 || k >= ButtonColors::c_buttonCount) continue;
        // If two pages named the same button, the later one would take it, so barButton values
        // must be unique.
        pageOfButton[static_cast<std::size_t>(k)] = p;
        if (pages[static_cast<std::size_t>(p)].build)
            colours._menuItemStatuses[static_cast<std::size_t>(k)] = MenuItemStatus::Enabled;
    }
    // Buttons first, junctions over their seams.
    for (int k = 0; k < ButtonColors::c_buttonCount; ++k) {
        const int page = pageOfButton[static_cast<std::size_t>(k)];
        // A button without a page is still created, with an empty icon name and label, so the
        // lists keep their full length.
        const MenuPage* def = page >= 0 ? &pages[static_cast<std::size_t>(page)] : nullptr;
        auto* button =
            Add<Button>(b, std::string("BarButton") + std::to_string(k), {0, 0}, {192, c_bottomBarHeight});
        GameObject& cell = button->gameObject();
        Image* icon = AddImage(cell, "Icon", {0, -16}, {34, 34}, Color::White(), 0, def ? def->icon : "");
        Text* label = AddText(cell, "Label", def ? def->name : "", {0, 26}, {186, 30}, 22);
        label->outline = false;
        icon->color = {1, 1, 1, 0.9f};
        colours._buttons.emplace_back(button);
        colours._buttonTexts.emplace_back(label);
        made.buttons.emplace_back(button);
        made.labels.emplace_back(label);
        // Icon and label are separate widgets on top of the button, so they need this component to
        // move with a press.
        auto* press = cell.AddComponent<MoveContentWithButtonPress>();
        press->contents = {Ref<engine::Widget>(icon), Ref<engine::Widget>(label)};
        const Ref<MoveContentWithButtonPress> sink(press);
        button->onPointerDown.Add([sink] {
            if (sink) sink->MoveDown();
        });
        button->onPointerUp.Add([sink] {
            if (sink) sink->MoveUp();
        });
        // The page number is captured, not the button's: button 0 sends 4, the shop. A button
        // without a page gets no click handler.
        if (page >= 0) button->onClick.Add([page] { MenuController::moveToMenuEvent.Invoke(page); });
    }
    for (int k = 0; k < ButtonColors::c_buttonCount; ++k) {
        // One junction per button, all created at {0, 0}; their places are left to MenuLayout,
        // which receives them below.
        auto* junction =
            AddImage(b, "Junction" + std::to_string(k), {0, 0}, {44, c_bottomBarHeight}, Color::White(), 0);
        colours._buttonImages.emplace_back(junction);
        made.junctions.emplace_back(junction);
    }
    colours._blueYellow = c_barBlueYellow;
    colours._blueGray = c_barBlueGray;
    colours._yellowBlue = c_barYellowBlue;
    colours._yellowGray = c_barYellowGray;
    colours._grayBlue = c_barGrayBlue;
    colours._grayYellow = c_barGrayYellow;
    colours._yellowYellow = c_barYellowYellow;
    colours._grayGray = c_barGrayGray;
    colours._activeTextColor = c_activeText;
    colours._enabledTextColor = c_enabledText;
    return made;
}

}  // namespace

// Called to fill the scene; everything except the FacebookSDK object hangs under the one
// MenuScreen root.
void BuildMenuScene(engine::Scene&) {
    RegisterMenuSprites();
    GameObject* rootObject = GameObject::Create("MenuScreen");
    rootObject->AddComponent<engine::Canvas>()->sortingOrder = c_screenCanvasOrder;
    GameObject& root = *rootObject;
    root.AddComponent<Orvane::PopupSceneLoader>();
    // The first scene after the terms are accepted with the save records loaded: the country
    // code can be looked up, and the Facebook SDK (which records its calls) may start.
    root.AddComponent<PlayerLocation>();
    GameObject::Create("FacebookSDK")->AddComponent<FacebookSDK>();
    AddDesertScenery(root);

    auto* strip = Add<engine::Widget>(root, "TopStrip", {0, 0}, {c_width, c_topStripHeight});
    // With no builder the strip stays as an empty widget, and the layout still receives it.
    if (MenuTopStripBuilder build = MenuTopStrip()) build(strip->gameObject());

    std::vector<Ref<engine::Widget>> frames;
    PagedScrollView& pages = AddPages(root, frames);
    auto* colours = root.AddComponent<ButtonColors>();
    // The colours need the paged view, so the pages are made before the bar.
    colours->_pagedScrollView = &pages;
    const Bar bar = AddBottomBar(root, *colours);

    auto* menu = root.AddComponent<MenuController>();
    menu->_pagedScrollView = &pages;
    const Ref<MenuController> controller(menu);
    const Ref<ButtonColors> barColours(colours);
    // A single handler keeps both in step with the page shown; the controller is told first, then
    // the bar's colours.
    pages.onPageChanged.Add([controller, barColours](int page) {
        if (controller) controller->OnPanelChanged(page);
        if (barColours) barColours->OnPanelChanged(page);
    });

    auto* layout = root.AddComponent<MenuLayout>();
    layout->_topStrip = strip;
    layout->_pages = &pages;
    // Bar does not carry the bar's own widget, so it is found as the parent of the first button.
    // This holds only while the buttons are direct children of the bar.
    layout->_bottomBar =
        bar.buttons.empty()
            ? Ref<engine::Widget>()
            : Ref<engine::Widget>(
                  bar.buttons.front()->transform().parent()->gameObject().GetComponent<engine::Widget>());
    // Frames go by page number, while the bar's lists go by button place.
    layout->_pageFrames = frames;
    layout->_barButtons = bar.buttons;
    layout->_barJunctions = bar.junctions;
    layout->_barLabels = bar.labels;
    // Both strip heights are passed, 84 for a wide screen and 140 for a tall one, since the
    // currency bar changes from one row to two.
    layout->_topStripHeight = c_topStripHeight;
    layout->_tallTopStripHeight = c_tallTopStripHeight;
    layout->_barHeight = c_bottomBarHeight;

    auto* checker = root.AddComponent<RatingPromptChecker>();
    auto* rating = root.AddComponent<PopupOpener>();
    rating->popupTemplate = RatingPopupTemplate();
    checker->_ratingPopupOpener = rating;
    // PLAY pressed before the prompt's second is up: a prompt opened now would sit over the
    // race, since popups outlive the menu.
    if (auto* play = root.GetComponentInChildren<PlayButton>(); play && play->_button) {
        const Ref<RatingPromptChecker> prompt(checker);
        play->_button->onClick.Add([prompt] {
            if (prompt) prompt->SetEnabled(false);
        });
    }
}

}  // namespace OrvaneRumblow::Content
