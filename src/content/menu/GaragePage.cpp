/*
 * Builds the garage page: a centred box holding two slot panels, each with a heading, a drop-down
 * and a summary text. AddSlot makes a panel and hands its parts back, and BuildGaragePage wires
 * them into three components on the box. The layout takes the panels, while the saver and the
 * summary share the same two drop-downs.
 */
#include "content/menu/GaragePage.h"

#include "content/menu/MetaLook.h"
#include "progression/TuningPartController.h"
#include "ui/menu/PortraitStack.h"
#include "ui/menu/TuningPartSummary.h"

namespace OrvaneRumblow::Content {

namespace {
using engine::GameObject;
using engine::Vector2;
using namespace Look;
using namespace MetaLook;

// Two slots take 896 of the 920 units of width, which leaves 24 between them.
constexpr Vector2 c_contentSize{920, 330};
constexpr Vector2 c_slotSize{448, 330};

// One slot's column: its name, the drop-down and the text saying what the choice does.
engine::Dropdown* AddSlot(GameObject& parent, const std::string& name, const std::string& title,
                          std::vector<std::string> options, engine::Text** summary,
                          engine::Widget** panelOut) {
    // Both panels start at {0, 0}; nothing here sets them apart, so they have to reach the
    // PortraitStack.
    auto* panel = AddImage(parent, name, {0, 0}, c_slotSize, {0, 0, 0, 0.4f}, 14);
    *panelOut = panel;
    GameObject& p = panel->gameObject();
    auto* heading = AddText(p, "Title", title, {0, 12}, {420, 34}, 26, c_gold);
    // Top-centre anchor and pivot make each y an offset down from the panel's top edge: title 12
    // to 46, drop-down 58 to 118, summary 132 to 312 of 330.
    heading->anchor = heading->pivot = {0.5f, 0};
    auto* dropdown = Add<engine::Dropdown>(p, "DropDown", {0, 58}, {360, 60});
    dropdown->anchor = dropdown->pivot = {0.5f, 0};
    dropdown->options = std::move(options);
    auto* text = AddText(p, "Summary", "", {0, 132}, {410, 180}, 22, c_text);
    text->anchor = text->pivot = {0.5f, 0};
    text->wordWrap = true;
    *summary = text;
    return dropdown;
}
}  // namespace

void BuildGaragePage(GameObject& page) {
    MetaLook::RegisterSprites();
    auto* content = AddBox(page, "Garage", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, c_contentSize);
    GameObject& c = content->gameObject();
    engine::Text* backText = nullptr;
    engine::Text* frontText = nullptr;
    engine::Widget* backPanel = nullptr;
    engine::Widget* frontPanel = nullptr;
    // Entry order is what the saver's choices mean.
    auto* back =
        AddSlot(c, "BackSlot", "BACK", {"None", "Fuel booster", "Coin booster"}, &backText, &backPanel);
    auto* front = AddSlot(c, "FrontSlot", "FRONT", {"None", "Magnet"}, &frontText, &frontPanel);
    auto* layout = c.AddComponent<PortraitStack>();
    layout->_content = content;
    layout->_first = backPanel;
    layout->_second = frontPanel;

    // Saver and summary must get the same drop-downs, each in its own slot.
    auto* saver = c.AddComponent<TuningPartSaver>();
    saver->_backSlotDropDown = back;
    saver->_frontSlotDropDown = front;
    auto* summary = c.AddComponent<TuningPartSummary>();
    summary->_backSlotDropDown = back;
    summary->_frontSlotDropDown = front;
    summary->_backText = backText;
    summary->_frontText = frontText;
}

}  // namespace OrvaneRumblow::Content
