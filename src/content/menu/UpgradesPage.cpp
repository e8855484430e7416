/*
 * Builds the widget tree of the passive-skill page and wires it to two components on the same
 * object: the controller, which receives the texts, the button and the notice, and the highlight,
 * which receives the row images and the controller itself. Texts that depend on the player's state
 * start empty here. A press on the button goes straight to the controller. The list and the buy
 * panel hang from opposite edges of one content box, and a PortraitStack added last gets both
 * together with that box.
 */
#include "content/menu/UpgradesPage.h"

#include <string>

#include "content/menu/MetaLook.h"
#include "records/PassiveSkill.h"
#include "ui/menu/PassiveSkillHighlight.h"
#include "ui/menu/PassiveSkillsController.h"
#include "ui/menu/PortraitStack.h"

namespace OrvaneRumblow::Content {

namespace {
using engine::GameObject;
using engine::Vector2;
using namespace Look;
using namespace MetaLook;

// Rows for every skill the game knows; a list with fewer leaves the rest blank.
constexpr int c_rows = static_cast<int>(EnumNameTable(PassiveSkillId{}).size());
// Row i starts 40 + i * 36 below the panel's top, so eight rows end at 40 + 7 * 36 + 34 = 326,
// inside the list's 336. A ninth would end at 362 and stick out, so more skills need smaller rows
// or a taller panel.
constexpr float c_rowHeight = 34;
constexpr float c_rowGap = 2;
constexpr float c_firstRowY = 40;
// The page is as wide as every screen (960) and about 350 high on a landscape phone.
constexpr Vector2 c_contentSize{920, 336};
// The two panels take 520 + 380 = 900 of the 920 content width, which leaves a gap of 20 between
// them.
constexpr Vector2 c_listSize{520, 336};
constexpr Vector2 c_buyPanelSize{380, 336};
}  // namespace

void BuildUpgradesPage(GameObject& page) {
    MetaLook::RegisterSprites();
    auto* content = AddBox(page, "Upgrades", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, c_contentSize);
    GameObject& c = content->gameObject();
    auto* controller = c.AddComponent<PassiveSkillsController>();
    auto* highlight = c.AddComponent<PassiveSkillHighlight>();
    highlight->_controller = controller;
    highlight->_rowColor = c_rowColor;
    highlight->_highlightColor = c_rowHighlight;
    c.AddComponent<ShowWithPage>()->_target = controller;

    // The skills, one row each.
    auto* list = AddImage(c, "SkillList", {0, 0}, c_listSize, {0, 0, 0, 0.4f}, 14);
    list->anchor = list->pivot = {0, 0.5f};
    GameObject& l = list->gameObject();
    auto* title = AddText(l, "Title", "PASSIVE SKILLS", {0, 6}, {480, 30}, 24, c_gold);
    title->anchor = title->pivot = {0.5f, 0};
    for (int i = 0; i < c_rows; ++i) {
        const float y = c_firstRowY + static_cast<float>(i) * (c_rowHeight + c_rowGap);
        auto* row = AddImage(l, "SkillRow", {0, y}, {c_listSize.x - 24, c_rowHeight}, c_rowColor, 8);
        row->anchor = row->pivot = {0.5f, 0};
        highlight->_rows.emplace_back(row);
        GameObject& r = row->gameObject();
        auto* name = AddText(r, "SkillName", "", {16, 0}, {340, c_rowHeight}, 22, c_text);
        name->anchor = name->pivot = {0, 0.5f};
        name->alignment = engine::TextAnchor::Left;
        auto* lv = AddText(r, "LevelLabel", "LV", {-64, 0}, {40, c_rowHeight}, 16, c_dimText);
        lv->anchor = lv->pivot = {1, 0.5f};
        auto* level = AddText(r, "SkillLevel", "", {-14, 0}, {48, c_rowHeight}, 26, c_gold);
        level->anchor = level->pivot = {1, 0.5f};
        // Appended in the same pass as the highlight's row image, so index i means the same row in
        // all three lists; keep the appends together.
        controller->_passiveSkillNameTexts.emplace_back(name);
        controller->_passiveSkillLevelTexts.emplace_back(level);
    }

    // The purchase.
    auto* buy = AddImage(c, "BuyPanel", {0, 0}, c_buyPanelSize, {0, 0, 0, 0.4f}, 14);
    buy->anchor = buy->pivot = {1, 0.5f};
    GameObject& b = buy->gameObject();
    controller->_upgradedXTimesText = AddText(b, "UpgradedXTimes", "", {0, -130}, {360, 34}, 26, c_text);
    auto* hint = AddText(b, "Hint", "Each upgrade raises a random skill by one level.", {0, -82}, {340, 56},
                         20, c_dimText);
    hint->wordWrap = true;

    engine::Button* button = AddGoButton(b, "UpgradeButton", {0, 12}, {300, 104});
    controller->_upgradeButton = &button->gameObject();
    AddText(button->gameObject(), "Label", "UPGRADE", {0, -22}, {280, 44}, 38, c_text);
    AddImage(button->gameObject(), "CoinIcon", {-34, 26}, {30, 30}, c_gold, 0, c_coinSprite);
    auto* cost = AddText(button->gameObject(), "UpgradeCost", "", {44, 26}, {100, 36}, 30, c_gold);
    cost->alignment = engine::TextAnchor::Left;
    controller->_upgradeCostText = cost;
    // The handler tests a Ref instead of holding the raw pointer, so a press does nothing once the
    // controller is gone.
    const engine::Ref<PassiveSkillsController> self(controller);
    button->onClick.Add([self] {
        if (self) self->OnClickUpgradePassiveSkill();
    });

    // Shares the button's position {0, 12}, so the two would overlap if both showed; the
    // controller holds both objects.
    auto* notice = AddText(b, "ReachHigherPlayerLevel", "Reach a higher player level to upgrade", {0, 12},
                           {320, 90}, 26, c_danger);
    notice->wordWrap = true;
    controller->_reachHigherPlayerLevelText = &notice->gameObject();

    highlight->_raisedText = AddText(b, "Raised", "", {0, 114}, {360, 40}, 26, c_gold);

    auto* layout = c.AddComponent<PortraitStack>();
    layout->_content = content;
    layout->_first = list;
    layout->_second = buy;
}

}  // namespace OrvaneRumblow::Content
