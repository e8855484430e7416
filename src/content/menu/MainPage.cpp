/*
 * Fills the menu's main page with two blocks and, for developers, a tools column. The play block
 * holds the title, PLAY and the cost line; the convoy holds the road, two cars and two name tags.
 * AnchorByShape components carry a wide and a tall placing for each block, and for the cars and
 * tags within the convoy. Clicks reach the game through small handlers that hold a Ref to their
 * component and test it before the call. The stage picker starts from SessionData and passes each
 * new choice to SelectStage.
 */
#include "content/menu/MainPage.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "content/menu/NameTag.h"
#include "content/scenes/FlowScenes.h"
#include "content/scenes/ScreenLook.h"
#include "framework/popups/PopupOpener.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "platform/ui/Widgets.h"
#include "run/PlayButton.h"
#include "run/SelectStage.h"
#include "session/SessionData.h"
#include "ui/menu/AnchorByShape.h"
#include "ui/menu/PlayModeToggle.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::Text;
using engine::Vector2;
using namespace Look;

/// The rival's tag is seeded once per build, so the same menu shows the same rival's country.
constexpr int c_rivalCountrySeed = 7;

// Builds the picker in the top right corner of `panel`: a label, the stage number and a button on
// either side. Building it selects nothing; SelectStage is called from the two buttons alone.
void AddStagePicker(GameObject& panel) {
    auto* pickerPanel = AddImage(panel, "StagePicker", {0, 0}, {250, 104}, {0.08f, 0.07f, 0.07f, 1}, 14);
    pickerPanel->anchor = {1, 0};
    pickerPanel->pivot = {1, 0};
    GameObject& picker = pickerPanel->gameObject();
    auto* select = picker.AddComponent<SelectStage>();
    AddText(picker, "Label", "DEBUG: START STAGE", {0, -30}, {240, 26}, 18, c_dimText);
    // The stage shown: the one picked before, kept over visits to the menu; picked anew only
    // once the developer changes it, so a normal run is untouched.
    auto stage = std::make_shared<int>(std::max(1, SessionData::Instance().raceData.startStage));
    Text* number = AddText(picker, "StageNumber", std::to_string(*stage), {0, 16}, {80, 50}, 38, c_gold);
    const Ref<SelectStage> selector(select);
    const Ref<Text> label(number);
    // Both buttons copy this handler, but the shared_ptr gives them one common stage number. The
    // floor of 1 is applied first, then the cap, and the cap only when the total is above 0, since
    // a total of 0 would pull the stage down to 0. With a total of 10, Plus on stage 10 gives 11,
    // then 10 again. The total is read at each click, not when the page is built.
    auto step = [stage, selector, label](int by) {
        const int total = SessionData::Instance().raceData.totalMiniraces;
        *stage = std::max(1, *stage + by);
        if (total > 0) *stage = std::min(*stage, total);
        if (label) label->text = std::to_string(*stage);
        if (selector) selector->Select(std::to_string(*stage));
    };
    for (const auto& [name, text, x, by] :
         {std::tuple{"Minus", "-", -80.0f, -1}, std::tuple{"Plus", "+", 80.0f, 1}}) {
        auto* b = Add<Button>(picker, name, {x, 16}, {64, 52});
        b->label = text;
        b->fontSize = 34;
        b->normalColor = {0.3f, 0.3f, 0.34f, 1};
        b->pressedColor = {0.2f, 0.2f, 0.24f, 1};
        // A plain copy, because a C++17 lambda cannot capture a structured binding.
        const int delta = by;
        b->onClick.Add([step, delta] { step(delta); });
    }
}

/// Single player or co-op. Co-op has no second player in this game yet, so it stays with the
/// developers' tools.
void AddPlayModeToggle(GameObject& panel) {
    // The four sprite names registered here must match the strings given to the button and the
    // toggle below.
    engine::Sprites::Register("mode_single_up", {engine::SpriteStyle::Shape::RoundedRect, Color::White()});
    engine::Sprites::Register("mode_single_down",
                              {engine::SpriteStyle::Shape::RoundedRect, {0.8f, 0.8f, 0.8f, 1}});
    engine::Sprites::Register("mode_coop_up",
                              {engine::SpriteStyle::Shape::RoundedRect, {1.0f, 0.6f, 0.3f, 1}});
    engine::Sprites::Register("mode_coop_down",
                              {engine::SpriteStyle::Shape::RoundedRect, {0.8f, 0.45f, 0.2f, 1}});
    // Starts 10 units under the 104-unit picker and ends at 170, the full height of the
    // DeveloperTools box.
    auto* button = Add<Button>(panel, "PlayModeToggle", {0, 114}, {250, 56});
    button->anchor = {1, 0};
    button->pivot = {1, 0};
    button->normalColor = {0.3f, 0.3f, 0.34f, 1};
    button->pressedColor = {0.3f, 0.3f, 0.34f, 1};
    // The button starts with the single-player pair, in step with the label's first text.
    button->sprite = "mode_single_up";
    button->pressedSprite = "mode_single_down";
    Text* label = AddText(button->gameObject(), "Label", "Single player", {0, 0}, {240, 40}, 22);
    auto* toggle = button->gameObject().AddComponent<PlayModeToggle>();
    toggle->_button = button;
    toggle->_buttonText = label;
    toggle->_singlePlayerButtonUp = "mode_single_up";
    toggle->_singlePlayerButtonDown = "mode_single_down";
    toggle->_coopButtonUp = "mode_coop_up";
    toggle->_coopButtonDown = "mode_coop_down";
    const Ref<PlayModeToggle> self(toggle);
    button->onClick.Add([self] {
        if (self) self->TogglePlayMode();
    });
}

// Builds PLAY with its cost line. The PlayButton component sits on the button's own object and is
// given the button, the popup opener and the cost widgets.
void AddPlayButton(GameObject& block) {
    Button* playButton = AddBigButton(block, "PlayButton", "PLAY", {0, 43}, {320, 110}, 56);
    playButton->shortcutKey = engine::KeyCode::Return;
    playButton->gamepadButton = engine::GamepadButton::South;
    GameObject& playObject = playButton->gameObject();
    auto* play = playObject.AddComponent<PlayButton>();
    play->_button = playButton;
    play->_useEnergy = true;
    auto* opener = playObject.AddComponent<PopupOpener>();
    // The popup for a press without enough energy; the opener must be handed to PlayButton, which
    // is what the next line does.
    opener->popupTemplate = NotEnoughEnergyPopupTemplate();
    play->_notEnoughEnergyPopupOpener = opener;
    Image* icon = AddImage(block, "EnergyIcon", {-30, 118}, {28, 28}, c_gold, 0, "flow_star");
    // A cost of zero reads FREE instead of 0.
    Text* cost =
        AddText(block, "EnergyCost",
                PlayButton::c_playCost == 0 ? std::string("FREE") : std::to_string(PlayButton::c_playCost),
                {24, 118}, {90, 32}, 26, c_gold);
    play->_energyIcon = icon;
    play->_energyCostText = cost;
    // The click goes through PlayButton::Play, so a change to what a press does belongs there and
    // not in this handler.
    const Ref<PlayButton> button(play);
    playButton->onClick.Add([button] {
        if (button) button->Play();
    });
}

/// The player's car and a rival on the road out of town, each with its name tag.
void AddConvoy(GameObject& page) {
    auto* convoy = Add<engine::Widget>(page, "Convoy", {0, 0}, {960, 150});
    auto* place = convoy->gameObject().AddComponent<AnchorByShape>();
    place->_wideAnchor = {0.5f, 0.8f};
    place->_tallAnchor = {0.5f, 0.72f};
    GameObject& c = convoy->gameObject();
    // The road and its edge are 4000 units wide, far more than the 960-unit convoy, so they run on
    // past both sides of the screen.
    AddImage(c, "RoadEdge", {0, 8}, {4000, 6}, {0.55f, 0.4f, 0.25f, 1}, 0);
    AddImage(c, "Road", {0, 50}, {4000, 80}, c_road, 0);
    // Fifteen marks, 90 units apart from -630 to 630. Each is 44 long, so the gaps are 46.
    for (int i = -7; i <= 7; ++i)
        AddImage(c, "LaneMark", {static_cast<float>(i) * 90, 50}, {44, 6},
                 {c_laneMark.r, c_laneMark.g, c_laneMark.b, 0.8f}, 2);
    // An upright phone's page is narrower than two tags side by side: the cars close up and the
    // tags stagger, the rival's a step lower.
    auto byShape = [](engine::Widget& w, Vector2 wide, Vector2 tall) {
        auto* shape = w.gameObject().AddComponent<AnchorByShape>();
        // Both anchors take the widget's present one, so a change of shape moves the position
        // alone. An anchor set on the widget after this call would not be picked up.
        shape->_wideAnchor = shape->_tallAnchor = w.anchor;
        shape->_movesPosition = true;
        shape->_widePosition = wide;
        shape->_tallPosition = tall;
    };
    // The cars stand 640 units apart on a wide screen and 240 on a tall one.
    byShape(*AddSideCar(c, {-320, 30}, c_player, "PlayerCarSide"), {-320, 30}, {-120, 30});
    byShape(*AddSideCar(c, {320, 30}, c_danger, "RivalCarSide"), {320, 30}, {120, 30});
    PlayerNameAndCountry& you = AddNameTag(c, {-320, -50});
    you.SetPlayerNameAndFlag(true, false, 0);
    you.gameObject().SetName("PlayerNameTag");
    PlayerNameAndCountry& rival = AddNameTag(c, {320, -50});
    // The fixed seed is passed here, where the player's own tag passes 0.
    rival.SetPlayerNameAndFlag(false, false, c_rivalCountrySeed);
    rival.gameObject().SetName("RivalNameTag");
    // On a tall screen the tags are 200 units apart sideways and 58 in height, from -108 to -50.
    byShape(*you.GetComponent<engine::Widget>(), {-320, -50}, {-100, -108});
    byShape(*rival.GetComponent<engine::Widget>(), {320, -50}, {100, -50});
}

}  // namespace

void BuildMainPage(GameObject& page) {
    // Title and PLAY as one block: it fills a landscape page and sits mid-screen on a portrait one.
    auto* block = Add<engine::Widget>(page, "PlayBlock", {0, 0}, {960, 340});
    auto* place = block->gameObject().AddComponent<AnchorByShape>();
    // Heights are fractions of the page measured from its top, so the block at 0.42 stays above
    // the convoy at 0.8, and on a tall page 0.37 above 0.72.
    place->_wideAnchor = {0.5f, 0.42f};
    place->_tallAnchor = {0.5f, 0.37f};
    GameObject& b = block->gameObject();
    AddText(b, "Title", "RUMBLOW", {0, -102}, {420, 84}, 80, c_gold);
    AddText(b, "Tagline", "OUTRUN THE SHREDDER", {0, -38}, {420, 36}, 28, c_text);
    AddPlayButton(b);
    AddConvoy(page);

    // Either condition is enough: a release build shows the tools too once the setting is on.
    if (engine::Application::isDevelopmentBuild() || engine::Settings::GetBool(c_stagePickerSetting)) {
        // With anchor and pivot at the top right corner, {-12, 12} is an inset of 12 units from
        // both edges.
        auto* tools = Add<engine::Widget>(page, "DeveloperTools", {-12, 12}, {250, 170});
        tools->anchor = {1, 0};
        tools->pivot = {1, 0};
        AddStagePicker(tools->gameObject());
        AddPlayModeToggle(tools->gameObject());
    }
}

}  // namespace OrvaneRumblow::Content
