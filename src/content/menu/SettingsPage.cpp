/*
 * Builds the settings page: a vertically scrolling list of five rows, a title and a version line.
 * Two rows switch music and sound, and three are buttons that pass their press to a link
 * component. BuildSettingsPage hands the widgets to a ColumnFlow together with the sizes and gaps
 * for placing them. The row builders add to the flow's fill list as they go, so the flow has to
 * exist before the rows.
 */
#include "content/menu/SettingsPage.h"

#include <string>
#include <vector>

#include "content/scenes/ScreenLook.h"
#include "platform/ui/Widgets.h"
#include "ui/menu/ColumnFlow.h"
#include "ui/menu/SoundToggleButton.h"
#include "ui/menu/VersionNumber.h"
#include "ui/menu/WebPageButtons.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using namespace Look;

const Color c_row{0.1f, 0.09f, 0.09f, 0.82f};
const Color c_off{0.5f, 0.2f, 0.18f, 1};
const Color c_link{0.25f, 0.27f, 0.33f, 1};
// Rows a thumb tall; three of them and the version line fill a landscape page.
constexpr Vector2 c_rowSize{420, 88};
// In two columns the five rows stand three deep: 3 * 88 + 2 * 10 = 284 high.
constexpr float c_rowGap = 10;
constexpr float c_pageMargin = 10;
constexpr float c_footerHeight = 34;
constexpr float c_singleColumnWidth = 640;

engine::Widget* AddRow(GameObject& list, const std::string& name) {
    auto* row = Add<engine::Widget>(list, name, {0, 0}, c_rowSize);
    return row;
}

// Pinned to the right end of the row at its full height. ON and OFF both get this same place, so
// they would cover each other if shown together.
Button* AddSwitchButton(GameObject& row, const std::string& name, const std::string& label, Color color) {
    auto* b = Add<Button>(row, name, {0, 0}, {190, c_rowSize.y});
    b->anchor = {1, 0.5f};
    b->pivot = {1, 0.5f};
    b->label = label;
    b->fontSize = 28;
    b->normalColor = color;
    b->pressedColor = Color::Lerp(color, {0, 0, 0, 1}, 0.25f);
    return b;
}

/// A row with its label on the left and an ON and an OFF button on the right, one shown at a time.
/// `fills` collects what spans the row, to be widened with it where the rows stand in one column.
template <class ToggleButton>
engine::Widget* AddSoundRow(GameObject& list, const std::string& name, const std::string& label,
                            std::vector<Ref<engine::Widget>>& fills) {
    engine::Widget* row = AddRow(list, name);
    GameObject& r = row->gameObject();
    fills.emplace_back(AddImage(r, "Back", {0, 0}, c_rowSize, c_row, 14));
    auto* text = AddText(r, "Label", label, {24, 0}, {220, 40}, 30);
    text->anchor = {0, 0.5f};
    text->pivot = {0, 0.5f};
    text->alignment = engine::TextAnchor::Left;
    Button* on = AddSwitchButton(r, "On", "ON", c_go);
    Button* off = AddSwitchButton(r, "Off", "OFF", c_off);
    auto* toggle = r.AddComponent<ToggleButton>();
    toggle->_on = &on->gameObject();
    toggle->_off = &off->gameObject();
    // Players expect the game's own music and sound to work.
    toggle->_disabled = false;
    // Held as the base type, so a toggle class used here must derive from SoundToggleButton. Both
    // buttons call the same OnClick, which is not told which of them was pressed.
    const Ref<SoundToggleButton> self(toggle);
    for (Button* b : {on, off})
        b->onClick.Add([self] {
            if (self) self->OnClick();
        });
    return row;
}

// A row that is one button over its whole size. Link can be a component with an OnClick that needs
// no arguments. The button itself goes into `fills`, as there is no separate back image.
template <class Link>
engine::Widget* AddLinkRow(GameObject& list, const std::string& name, const std::string& label,
                           std::vector<Ref<engine::Widget>>& fills) {
    engine::Widget* row = AddRow(list, name);
    auto* b = Add<Button>(row->gameObject(), name + "Button", {0, 0}, c_rowSize);
    fills.emplace_back(b);
    b->label = label;
    b->fontSize = 28;
    b->normalColor = c_link;
    b->pressedColor = Color::Lerp(c_link, {0, 0, 0, 1}, 0.3f);
    auto* link = b->gameObject().AddComponent<Link>();
    const Ref<Link> self(link);
    b->onClick.Add([self] {
        if (self) self->OnClick();
    });
    return row;
}

}  // namespace

void BuildSettingsPage(GameObject& page) {
    page.AddComponent<SettingsMenu>();
    // Centred a little high, so the version line under it stays on the page.
    auto* list = Add<engine::ScrollView>(page, "SettingsList", {0, -c_footerHeight * 0.5f - 6}, c_rowSize);
    list->horizontal = false;
    list->vertical = true;
    GameObject& l = list->gameObject();
    auto* flow = l.AddComponent<ColumnFlow>();
    flow->_rowSize = c_rowSize;
    flow->_singleColumnWidth = c_singleColumnWidth;
    flow->_gap = {40, c_rowGap};
    // The area is the widget on the page's parent, not on the page, so the page must be attached
    // before this runs. Without a parent `_area` is not set here.
    if (engine::Transform* view = page.transform().parent())
        flow->_area = view->gameObject().GetComponent<engine::Widget>();
    // Two margins and the version line: 10 * 2 + 34 = 54.
    flow->_reservedHeight = c_pageMargin * 2 + c_footerHeight;
    // A reference, not a copy: the row builders write straight into the flow's own list.
    std::vector<Ref<engine::Widget>>& fills = flow->_rowFills;
    // A braced list is evaluated left to right, so the rows are created, and their fills added, in
    // the order written here.
    flow->_rows = {AddSoundRow<MusicButton>(l, "MusicRow", "MUSIC", fills),
                   AddSoundRow<SFXButton>(l, "SoundRow", "SOUND", fills),
                   AddLinkRow<SupportButton>(l, "Support", "SUPPORT", fills),
                   AddLinkRow<TOSButton>(l, "Terms", "TERMS OF SERVICE", fills),
                   AddLinkRow<PrivacyPolicyButton>(l, "Privacy", "PRIVACY POLICY", fills)};

    auto* version = AddText(page, "VersionNumber", "", {0, 0}, {500, c_footerHeight - 4}, 20, c_dimText);
    version->gameObject().AddComponent<VersionNumber>();
    flow->_footer = version;
    flow->_header = AddText(page, "SettingsTitle", "SETTINGS", {0, 0}, {500, 60}, 48, c_gold);
}

}  // namespace OrvaneRumblow::Content
