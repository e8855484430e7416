/*
 * Builds the window shown when a run ends, as a template whose builder puts every widget under one
 * root object. The builder creates the fixed captions itself and leaves the changing texts empty,
 * handing pointers to them to the ResultScreen component on the same root. Control comes back
 * through the menu button, whose click handler calls that component's GoToMenu.
 */
#include "content/popups/ResultScreenPopup.h"

#include "content/scenes/ScreenLook.h"
#include "framework/popups/Popup.h"
#include "platform/GameObject.h"
#include "platform/ui/FitOnScreen.h"
#include "platform/ui/Widgets.h"
#include "run/ResultScreen.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

void BuildResultScreen(GameObject& root) {
    Look::RegisterSprites();
    auto* popup = root.AddComponent<Orvane::Popup>();
    auto* result = root.AddComponent<ResultScreen>();
    result->_lootActive = true;

    // Takes every press outside the panel: the run is over, the menu button is the way on.
    auto* backdrop = root.AddComponent<engine::Image>();
    // The backdrop is on the root and not inside the panel, so its size is independent of the 600
    // by 528 panel.
    backdrop->size = {4000, 4000};
    backdrop->color = {0, 0, 0, 0.6f};
    backdrop->cornerRadius = 0;
    backdrop->raycastTarget = true;

    engine::Image* panel = Look::AddImage(root, "Panel", {0, 0}, {600, 528}, Look::c_panel, 20);
    GameObject& p = panel->gameObject();
    p.AddComponent<engine::FitOnScreen>();
    Look::AddImage(p, "TitleBand", {0, -218}, {600, 84}, {0.32f, 0.1f, 0.07f, 1}, 20);
    engine::Text* title = Look::AddText(p, "Title", "", {0, -218}, {560, 70}, 50, Look::c_gold);
    // The popup and the result screen share this one label, so a write through either pointer
    // changes the same title.
    popup->TitleLabel = title;
    result->_titleText = title;

    Look::AddText(p, "StageLabel", "STAGE", {0, -148}, {300, 34}, 24, Look::c_dimText);
    result->_stageNumberText = Look::AddText(p, "StageNumber", "", {0, -106}, {300, 60}, 60);

    Look::AddText(p, "BetterThanLabel", "BETTER THAN", {0, -52}, {400, 30}, 22, Look::c_dimText);
    result->_betterThanXPercentText =
        Look::AddText(p, "BetterThanPercent", "", {0, -16}, {300, 50}, 46, Look::c_gold);
    Look::AddText(p, "BetterThanOf", "OF ALL DRIVERS", {0, 18}, {400, 28}, 20, Look::c_dimText);

    // The run in three figures: how long it raced, what it destroyed, what it picked up.
    constexpr float c_rowY = 94;
    // Three cells of 176 with gaps of 12 take 552 of the panel's 600, which leaves 24 free at each
    // side; the outer cells are therefore centred at x -188 and 188.
    constexpr float c_cellWidth = 176;
    // Returns the cell object so that the caller can add its own value text below the caption.
    auto cell = [&p](const char* name, const char* caption, float x) {
        GameObject* c = GameObject::Create(name, &p.transform());
        auto* area = c->AddComponent<engine::Widget>();
        area->position = {x, c_rowY};
        area->size = {c_cellWidth, 84};
        Look::AddImage(*c, "CellBack", {0, 0}, {c_cellWidth, 84}, {0, 0, 0, 0.35f}, 16);
        Look::AddText(*c, "Caption", caption, {0, -24}, {c_cellWidth, 26}, 18, Look::c_dimText);
        return c;
    };
    GameObject* time = cell("RunTime", "TIME", -(c_cellWidth + 12));
    result->_runTimeText = Look::AddText(*time, "RunTimeValue", "", {0, 12}, {c_cellWidth - 12, 46}, 36);
    GameObject* kills = cell("Kills", "KILLS", 0);
    result->_killsText = Look::AddText(*kills, "KillsValue", "", {0, 12}, {c_cellWidth - 12, 46}, 36);
    GameObject* loot = cell("LootContainer", "COINS", c_cellWidth + 12);
    Look::AddImage(*loot, "CoinIcon", {-52, 12}, {32, 32}, Look::c_gold, 0, "flow_round");
    Look::AddImage(*loot, "CoinMark", {-52, 12}, {18, 18}, {0.8f, 0.55f, 0.1f, 1}, 0, "flow_star");
    // Moved right and narrowed to 110, against 164 in the other cells, to make room for the coin
    // at x -52.
    result->_coinAmountText = Look::AddText(*loot, "CoinAmount", "", {18, 12}, {110, 46}, 36, Look::c_gold);
    result->_lootContainer = loot;

    auto* menu = Look::Add<engine::Button>(p, "MenuButton", {0, -26}, {260, 78});
    // Anchor and pivot are both the bottom centre and y grows downwards, so -26 leaves 26 free
    // below the button. Its top is then at y 160, clear of the cells, which end at 136.
    menu->anchor = {0.5f, 1};
    menu->pivot = {0.5f, 1};
    menu->label = "MENU";
    menu->fontSize = 34;
    menu->normalColor = Look::c_go;
    menu->pressedColor = Look::c_goPressed;
    menu->shortcutKey = engine::KeyCode::Return;
    // The handler keeps Refs and tests each one before use, because it runs long after this
    // builder has returned.
    const Ref<ResultScreen> screen(result);
    menu->onClick.Add([screen, menuRef = Ref<engine::Button>(menu)] {
        // One press ends the run; a second in the same moment must not load the menu twice.
        if (menuRef) menuRef->interactable = false;
        if (screen) screen->GoToMenu();
    });
}

}  // namespace

const engine::Template& ResultScreenPopupTemplate() {
    static const engine::Template t("ResultScreen", BuildResultScreen);
    return t;
}

}  // namespace OrvaneRumblow::Content
