#include "content/ui/RaceHud.h"

#include <algorithm>
#include <string>
#include <utility>

#include "hazards/Collectibles.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "progression/AbilityListener.h"
#include "session/SessionData.h"
#include "ui/CurrentStage.h"
#include "ui/DebugStatsView.h"
#include "ui/HudOnTop.h"
#include "ui/HudTuning.h"
#include "ui/ImageMovementAnimation.h"
#include "ui/LocalPosition.h"
#include "ui/Minimap.h"
#include "ui/PlayerHealthPanel.h"
#include "ui/PowerUpButton.h"
#include "ui/SafeArea.h"
#include "ui/UIController.h"
#include "ui/menu/AnchorByShape.h"
#include "vehicles/HumanController.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::SpriteStyle;
using engine::Text;
using engine::Vector2;

// Layout, in canvas units of the 960 × 540 reference: the canvas is at least that in both
// directions (a wider screen widens it, a portrait one heightens it), and every piece is anchored
// to its corner of the safe area, so none leaves the screen or covers another.
constexpr float c_margin = 16;
constexpr float c_panelHeight = 46;
constexpr float c_topRow = 14;
constexpr float c_stagePanelWidth = 170;
constexpr float c_healthPanelWidth = 270;
constexpr float c_healthBarWidth = 196;
// The top-right corner is kept free for a pause button of c_cornerSlot × c_cornerSlot; the coin
// counter sits to its left and the control switch under both.
constexpr float c_cornerSlot = c_panelHeight;
constexpr float c_coinPanelWidth = 150;
constexpr float c_secondRow = c_topRow + c_panelHeight + 10;
constexpr float c_abilityTextWidth = 520;
constexpr float c_abilityNameY = 130;         // centre, under the top row
constexpr float c_abilityDescriptionY = 212;  // centre, under the name
constexpr float c_steerButtonSize = 136;
constexpr float c_steerButtonEdge = 24;
// Beside the right steering pad, under the same thumb.
constexpr float c_powerUpButtonSize = 112;
constexpr float c_powerUpButtonGap = 22;
constexpr float c_stripWidth = 44;
constexpr float c_stripTop = 74;     // under the stage label
constexpr float c_stripHeight = 276;  // down to above the steering pads, with room for a bottom inset
constexpr float c_leaderIconSize = 34;
constexpr float c_iconSize = 20;
constexpr int c_smallIcons = 11;          // the race rarely has more than a dozen vehicles at once
constexpr int c_stripDashes = 6;
constexpr float c_dashSpacing = 60;
constexpr float c_dashScrollPerFrame = 1.5f;
// An upright phone's canvas is 540 units wide: the coin counter drops under the pause slot and the
// control switch under it, and what stood beside them moves down by the rows they took.
constexpr float c_tallThirdRow = c_secondRow + c_panelHeight + 10;
constexpr float c_tallDrop = 100;
constexpr float c_tallStripTop = c_abilityDescriptionY + c_tallDrop + 40;  // under the ability lines

const Color c_panelColor{0.04f, 0.04f, 0.06f, 0.55f};
const Color c_gold{1.0f, 0.8f, 0.2f, 1};
const Color c_playerColor{0.25f, 0.85f, 1.0f, 1};
const Color c_enemyColor{0.95f, 0.25f, 0.2f, 1};
const Color c_copterColor{1.0f, 0.6f, 0.1f, 1};

// Sprite names, by team (player, enemy cars, helicopters).
const std::vector<std::string> c_carSprites{"hud_car_player", "hud_car_enemy", "hud_car_copter"};
// Kept in the same order as c_carSprites: RegisterHudSprites styles entries 0 to 2 of both lists
// by index, so reordering the names means changing it too.
const std::vector<std::string> c_iconSprites{"hud_icon_player", "hud_icon_enemy", "hud_icon_copter"};
constexpr const char* c_leftUpSprite = "hud_left_up";
constexpr const char* c_leftDownSprite = "hud_left_down";
constexpr const char* c_rightUpSprite = "hud_right_up";
constexpr const char* c_rightDownSprite = "hud_right_down";

void RegisterHudSprites() {
    using Shape = SpriteStyle::Shape;
    engine::Sprites::Register(c_carSprites[0], {Shape::RoundedRect, c_playerColor});
    engine::Sprites::Register(c_carSprites[1], {Shape::RoundedRect, c_enemyColor});
    engine::Sprites::Register(c_carSprites[2], {Shape::Ring, c_copterColor});
    engine::Sprites::Register(c_iconSprites[0], {Shape::Star, c_playerColor});
    engine::Sprites::Register(c_iconSprites[1], {Shape::Circle, c_enemyColor});
    engine::Sprites::Register(c_iconSprites[2], {Shape::Ring, c_copterColor});
    const Color up{1, 1, 1, 0.9f};
    engine::Sprites::Register(c_leftUpSprite, {Shape::ArrowLeft, up});
    engine::Sprites::Register(c_leftDownSprite, {Shape::ArrowLeft, c_gold});
    engine::Sprites::Register(c_rightUpSprite, {Shape::ArrowRight, up});
    engine::Sprites::Register(c_rightDownSprite, {Shape::ArrowRight, c_gold});
    engine::Sprites::Register("hud_coin", {Shape::Circle, c_gold});
    engine::Sprites::Register(PowerUpButton::c_dynamiteSprite, {Shape::Burst, {1.0f, 0.45f, 0.2f, 1}});
    engine::Sprites::Register(PowerUpButton::c_missileSprite, {Shape::Crosshair, {1.0f, 0.9f, 0.35f, 1}});
}

/// `w` stands at its built place on a landscape screen and at `tall` on a portrait one.
void PlaceWhenTall(engine::Widget& w, Vector2 tall) {
    auto* shape = w.gameObject().AddComponent<AnchorByShape>();
    shape->_wideAnchor = shape->_tallAnchor = w.anchor;
    shape->_movesPosition = true;
    shape->_widePosition = w.position;
    shape->_tallPosition = tall;
}

// The anchor is a point on the parent, the pivot a point on the widget, and the position the
// offset between them with y growing downwards. For example, anchor and pivot {1, 0.5} with
// position {-16, 0} put the widget's right edge 16 units inside the parent's.
template <class W>
W* Add(GameObject& parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    auto* w = GameObject::Create(name, &parent.transform())->AddComponent<W>();
    w->anchor = anchor;
    w->pivot = pivot;
    w->position = position;
    w->size = size;
    return w;
}

// Uses the anchor as the pivot too, so the position is simply the inset from that corner: {1, 0}
// with x = -16 keeps the panel 16 units from the right edge at any canvas width. Half the height
// as corner radius, 23 for a 46-unit panel, gives fully rounded ends.
Image* AddPanel(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* panel = Add<Image>(parent, name, anchor, anchor, position, size);
    panel->color = c_panelColor;
    panel->cornerRadius = size.y * 0.5f;
    return panel;
}

void BuildStageLabel(GameObject& hud) {
    Image* panel =
        AddPanel(hud, "StagePanel", {0, 0}, {c_margin, c_topRow}, {c_stagePanelWidth, c_panelHeight});
    auto* text = Add<Text>(panel->gameObject(), "StageText", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                           {c_stagePanelWidth, c_panelHeight});
    text->text = "Stage";
    text->fontSize = 28;
    hud.AddComponent<CurrentStage>()->_stageText = text;
}

void BuildPlayerHealth(GameObject& hud) {
    const HudTuning& tuning = HudTuning::Shipped();
    Image* panel = AddPanel(hud, "HealthPanel", {0, 0}, {c_margin + c_stagePanelWidth + 10, c_topRow},
                            {c_healthPanelWidth, c_panelHeight});
    GameObject& p = panel->gameObject();
    auto* label = Add<Text>(p, "HealthLabel", {0, 0.5f}, {0, 0.5f}, {16, 0}, {50, c_panelHeight});
    label->text = "HP";
    label->fontSize = 24;
    label->alignment = engine::TextAnchor::Left;
    label->color = {0.8f, 1, 0.8f, 1};
    auto* back = Add<Image>(p, "HealthBarBack", {1, 0.5f}, {1, 0.5f}, {-12, 0}, {c_healthBarWidth, 28});
    back->color = {0, 0, 0, 0.6f};
    back->cornerRadius = 6;
    auto* fill = Add<Image>(back->gameObject(), "HealthFill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                            {c_healthBarWidth - 6, 22});
    fill->filled = true;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->cornerRadius = 5;
    auto* number = Add<Text>(back->gameObject(), "HealthText", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                             {c_healthBarWidth - 6, 24});
    number->fontSize = 22;
    auto* health = p.AddComponent<PlayerHealthPanel>();
    health->_fill = fill;
    health->_healthText = number;
    health->_lowHealthShare = tuning.lowHealthShare;
    health->_pulsesPerSecond = tuning.lowHealthPulsesPerSecond;
    health->_flashSeconds = tuning.hitFlashSeconds;
    fill->color = health->_fillColor;
}

void BuildCoinCounter(GameObject& hud) {
    Image* panel = AddPanel(hud, "CoinPanel", {1, 0}, {-(c_margin + c_cornerSlot + 10), c_topRow},
                            {c_coinPanelWidth, c_panelHeight});
    PlaceWhenTall(*panel, {-c_margin, c_secondRow});
    auto* icon = Add<Image>(panel->gameObject(), "CoinIcon", {0, 0.5f}, {0, 0.5f}, {10, 0}, {30, 30});
    icon->sprite = "hud_coin";
    auto* text = Add<Text>(panel->gameObject(), "CoinText", {1, 0.5f}, {1, 0.5f}, {-16, 0}, {100, c_panelHeight});
    text->alignment = engine::TextAnchor::Right;
    text->fontSize = 30;
    text->color = {1, 0.93f, 0.7f, 1};
    // The counter only writes on a pickup; until then it shows the run's tally so far, which is
    // more than 0 from the second stage on.
    text->text = std::to_string(SessionData::Instance().pickedUpGold);
    auto* counter = panel->gameObject().AddComponent<CoinCounter>();
    counter->_coinIcon = icon;
    counter->_coinText = text;
}

void BuildMinimap(GameObject& hud) {
    auto* strip = Add<MaskImage>(hud, "Minimap", {0, 0}, {0, 0}, {c_margin + 2, c_stripTop}, {c_stripWidth, c_stripHeight});
    strip->color = c_panelColor;
    strip->cornerRadius = c_stripWidth * 0.5f;
    PlaceWhenTall(*strip, {strip->position.x, c_tallStripTop});
    GameObject& s = strip->gameObject();

    // Road markings that run down the strip once the race is under way.
    auto* markings = s.AddComponent<ImageMovementAnimation>();
    markings->_speed = c_dashScrollPerFrame;
    markings->_minPositionY = -c_dashSpacing * 0.5f;
    markings->_maxPositionY = markings->_minPositionY + c_dashSpacing * c_stripDashes;
    for (int i = 0; i < c_stripDashes; ++i) {
        auto* dash = Add<Image>(s, "StripDash", {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {5, 22});
        dash->color = {1, 1, 1, 0.22f};
        dash->cornerRadius = 2;
        SetLocalPosition(*dash, 0, static_cast<float>(i) * c_dashSpacing);
        markings->_images.emplace_back(dash);
    }

    auto* minimap = s.AddComponent<Minimap>();
    minimap->_teamCarSprites = c_carSprites;
    minimap->_teamColorIconSprites = c_iconSprites;
    minimap->_imageMovementAnimation = markings;
    minimap->_maxPosY = c_stripHeight - 6 - c_leaderIconSize * 0.5f;
    // At 30 units a metre the strip shows about eight metres of the field; anyone further back
    // (the player too, while an enemy leads far ahead) waits at its bottom end.
    minimap->_minPosY = c_iconSize * 0.5f + 4;
    for (int i = 0; i < c_smallIcons; ++i) {
        auto* icon = Add<Image>(s, "PlayerIcon", {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {c_iconSize, c_iconSize});
        icon->sprite = c_iconSprites[1];
        icon->gameObject().SetActive(false);
        minimap->_playerIcons.emplace_back(icon);
    }
    // Last, so the leader is drawn over anyone level with it.
    auto* leader = Add<Image>(s, "FirstPlayerIcon", {0.5f, 1}, {0.5f, 0.5f}, {0, 0},
                              {c_leaderIconSize - 8, c_leaderIconSize});
    SetLocalPosition(*leader, 0, minimap->_maxPosY);
    leader->sprite = c_carSprites[0];
    minimap->_firstPlayerIcon = leader;
}

void BuildAbilityText(GameObject& hud) {
    auto* name =
        Add<Text>(hud, "AbilityName", {0.5f, 0}, {0.5f, 0.5f}, {0, c_abilityNameY}, {c_abilityTextWidth, 0});
    name->fontSize = 46;
    PlaceWhenTall(*name, {0, c_abilityNameY + c_tallDrop});
    name->color = c_gold;
    auto* description = Add<Text>(hud, "AbilityDescription", {0.5f, 0}, {0.5f, 0.5f},
                                  {0, c_abilityDescriptionY}, {c_abilityTextWidth, 0});
    description->fontSize = 26;
    PlaceWhenTall(*description, {0, c_abilityDescriptionY + c_tallDrop});
    auto* listener = hud.AddComponent<AbilityListener>();
    listener->_abilityName = name;
    listener->_abilityDescription = description;
    for (auto [text, height] : {std::pair{name, AbilityListener::c_nameHeight},
                                std::pair{description, AbilityListener::c_descriptionHeight}}) {
        auto* follow = text->gameObject().AddComponent<TextSizeFollowsHeight>();
        follow->_text = text;
        follow->_fullHeight = height;
        follow->_fullFontSize = text->fontSize;
        text->fontSize = 0;
    }
}

// Puts the button and its OnScreenButton component on one object, with the arrow as a child image
// that swaps between the up and down sprites. As in AddPanel, the anchor doubles as the pivot.
OnScreenButton* AddSteerButton(GameObject& group, const char* name, bool left, Vector2 anchor, Vector2 position,
                               float size) {
    auto* button = Add<engine::Button>(group, name, anchor, anchor, position, {size, size});
    button->normalColor = {0.05f, 0.05f, 0.08f, 0.42f};
    button->pressedColor = {0.95f, 0.65f, 0.1f, 0.45f};
    // The arrow is nudged 6 units the way it points and scales with the button: 54.4 by 65.28 on a
    // 136-unit pad, 48 by 57.6 on a 120-unit one.
    auto* arrow = Add<Image>(button->gameObject(), "Arrow", {0.5f, 0.5f}, {0.5f, 0.5f}, {left ? -6.0f : 6.0f, 0},
                             {size * 0.4f, size * 0.48f});
    arrow->sprite = left ? c_leftUpSprite : c_rightUpSprite;
    auto* steer = button->gameObject().AddComponent<OnScreenButton>();
    steer->_button = button;
    steer->_visualButtonImage = arrow;
    steer->_buttonUpSprite = arrow->sprite;
    steer->_buttonDownSprite = left ? c_leftDownSprite : c_rightDownSprite;
    return steer;
}

void BuildControls(GameObject& hud) {
    auto* controller = hud.AddComponent<UIController>();
    auto* binding = hud.AddComponent<HudSteeringBinding>();

    GameObject* single = GameObject::Create("SinglePlayerControls", &hud.transform());
    const float edge = c_steerButtonEdge;
    binding->_leftButton = AddSteerButton(*single, "LeftButton", true, {0, 1}, {edge, -edge}, c_steerButtonSize);
    binding->_rightButton = AddSteerButton(*single, "RightButton", false, {1, 1}, {-edge, -edge}, c_steerButtonSize);
    auto* joystick = Add<engine::FloatingJoystick>(*single, "FloatingJoystick", {0, 1}, {0, 1}, {0, 0}, {460, 320});
    binding->_joystick = joystick;
    // The layout switch flips the joystick once when the race screen starts: author the
    // opposite of what the player last chose.
    joystick->gameObject().SetActive(!ControlSchemeSwitch::playerPrefersJoystick());

    // Split screen: player one's pair sits together on the left half.
    GameObject* two = GameObject::Create("TwoPlayerControls", &hud.transform());
    const float small = 120;
    binding->_leftButtonTwoPlayer = AddSteerButton(*two, "LeftButtonTwoPlayer", true, {0, 1}, {edge, -edge}, small);
    binding->_rightButtonTwoPlayer =
        AddSteerButton(*two, "RightButtonTwoPlayer", false, {0, 1}, {edge + small + 24, -edge}, small);
    two->SetActive(false);

    controller->_singlePlayerControls = single;
    controller->_twoPlayerControls = two;
    controller->_joystick = &joystick->gameObject();
    for (const auto& b : {binding->_leftButton, binding->_rightButton, binding->_leftButtonTwoPlayer,
                          binding->_rightButtonTwoPlayer})
        controller->_onScreenButtons.emplace_back(&b->gameObject());

    auto* button =
        Add<engine::Button>(hud, "ControlSchemeSwitch", {1, 0}, {1, 0}, {-c_margin, c_secondRow}, {150, 40});
    button->fontSize = 20;
    PlaceWhenTall(*button, {-c_margin, c_tallThirdRow});
    button->normalColor = {0.1f, 0.1f, 0.14f, 0.6f};
    button->pressedColor = {0.3f, 0.3f, 0.36f, 0.7f};
    auto* scheme = hud.AddComponent<ControlSchemeSwitch>();
    scheme->_uiController = controller;
    scheme->_button = button;
}

void BuildPowerUpButton(GameObject& hud) {
    const float size = c_powerUpButtonSize;
    auto* button = Add<engine::Button>(hud, "PowerUpButton", {1, 1}, {1, 1},
                                       {-(c_steerButtonEdge + c_steerButtonSize + c_powerUpButtonGap), -c_steerButtonEdge},
                                       {size, size});
    button->normalColor = {0.35f, 0.12f, 0.55f, 0.72f};
    button->pressedColor = {0.95f, 0.65f, 0.1f, 0.8f};
    button->shortcutKey = engine::KeyCode::E;
    button->gamepadButton = engine::GamepadButton::West;
    GameObject& b = button->gameObject();
    auto* icon = Add<Image>(b, "PowerUpIcon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -12}, {size * 0.46f, size * 0.46f});
    auto* label = Add<Text>(b, "PowerUpLabel", {0.5f, 1}, {0.5f, 1}, {0, -14}, {size, 24});
    label->fontSize = 17;
    auto* key = Add<Text>(b, "PowerUpKey", {1, 0}, {1, 0}, {-10, 6}, {28, 24});
    key->text = "E";
    key->fontSize = 16;
    key->color = {1, 1, 1, 0.6f};
    auto* fire = hud.AddComponent<PowerUpButton>();
    fire->_button = button;
    fire->_icon = icon;
    fire->_label = label;
}

void BuildDebugOverlay(GameObject& hud) {
    // Right-hand side, under the ability text and above the right steering pad.
    auto* text =
        Add<Text>(hud, "DebugStats", {1, 0}, {1, 0}, {-c_margin, c_abilityDescriptionY + 40}, {320, 96});
    text->fontSize = 17;
    PlaceWhenTall(*text, {-c_margin, c_abilityDescriptionY + 40 + c_tallDrop});
    text->alignment = engine::TextAnchor::Right;
    text->color = {0.75f, 1, 0.75f, 0.95f};
    auto* view = hud.AddComponent<DebugStatsView>();
    view->_textMesh = text;
    hud.AddComponent<DebugStatsFeeder>()->_view = view;
}

}  // namespace

engine::GameObject& BuildRaceHud(engine::GameObject& canvas) {
    RegisterHudSprites();
    if (!canvas.GetComponent<engine::Canvas>()) canvas.AddComponent<engine::Canvas>();
    GameObject* hud = GameObject::Create("RaceHud", &canvas.transform());
    hud->AddComponent<SafeArea>()->insets = HudTuning::Shipped().safeAreaInsets;
    hud->AddComponent<HudOnTop>();
    BuildMinimap(*hud);
    BuildStageLabel(*hud);
    BuildPlayerHealth(*hud);
    BuildCoinCounter(*hud);
    BuildAbilityText(*hud);
    BuildDebugOverlay(*hud);
    BuildPowerUpButton(*hud);
    BuildControls(*hud);  // last: the steering pads sit on top of everything else
    return *hud;
}

void PlaceInCornerSlot(engine::Widget& w) {
    w.anchor = {1, 0};
    w.pivot = {1, 0};
    w.position = {-c_margin, c_topRow};
    w.size = {c_cornerSlot, c_cornerSlot};
}

// ---- steering binding

HumanController* HudSteeringBinding::boundController() const {
    // Entries stay in the order they were bound, and one whose controller is gone remains until
    // the next LateUpdate, so this returns the first that is still alive, or nullptr when there is
    // none.
    for (const Binding& b : _bindings)
        if (HumanController* c = b.controller.Get()) return c;
    return nullptr;
}

// Fills only the slots the controller has left empty, so buttons or a joystick it already has are
// kept. Nothing is subscribed here: the entry added at the end makes LateUpdate do that once the
// controller has had time to start.
void HudSteeringBinding::Bind(HumanController& controller) {
    auto fill = [](engine::Ref<OnScreenButton>& slot, const engine::Ref<OnScreenButton>& ours) {
        if (!slot) slot = ours;
    };
    fill(controller._leftButton, _leftButton);
    fill(controller._rightButton, _rightButton);
    fill(controller._leftButtonTwoPlayer, _leftButtonTwoPlayer);
    fill(controller._rightButtonTwoPlayer, _rightButtonTwoPlayer);
    if (!controller._floatingJoystick) controller._floatingJoystick = _joystick;
    _bindings.push_back(Binding{&controller});
}

void HudSteeringBinding::Subscribe(HumanController& controller) {
    // The controller may or may not have subscribed to these when it started: take any such
    // subscription away and add one, so each press reaches it exactly once.
    auto once = [&controller](const engine::Ref<OnScreenButton>& theirs, const engine::Ref<OnScreenButton>& ours,
                              void (InputController::*fn)(bool)) {
        OnScreenButton* b = ours.Get();
        // Skips a slot that holds a button other than this HUD's, which Bind left alone, and a
        // slot for which the HUD has no button.
        if (!b || theirs.Get() != b) return;
        // Cast to the base class whose member function is passed, so that Remove and Add name the
        // same object and function pair.
        auto* input = static_cast<InputController*>(&controller);
        b->buttonDownEvent.Remove(input, fn);
        b->buttonDownEvent.Add(input, fn);
    };
    once(controller._leftButton, _leftButton, &InputController::Left);
    once(controller._rightButton, _rightButton, &InputController::Right);
    // The two-player pair drives the same Left and Right handlers as the single-player pair, so a
    // controller that took both pairs from this HUD answers to whichever is on screen.
    once(controller._leftButtonTwoPlayer, _leftButtonTwoPlayer, &InputController::Left);
    once(controller._rightButtonTwoPlayer, _rightButtonTwoPlayer, &InputController::Right);
}

// Drops bindings whose controller is gone, searches the scene only while none is left, then
// subscribes those that are ready. A single live binding stops the search, so a controller that
// appears later gets in only through Bind.
void HudSteeringBinding::LateUpdate() {
    std::erase_if(_bindings, [](const Binding& b) { return !b.controller; });
    // Looking through the scene is not free: a few times a second is soon enough, since a
    // controller found after it started is subscribed all the same.
    if (_bindings.empty() && engine::Time::unscaledTime() >= _nextSearch) {
        // Set before the search, so an empty result also waits out the interval. Unscaled time
        // keeps the search running while game time stands still.
        _nextSearch = engine::Time::unscaledTime() + c_searchInterval;
        for (HumanController* c : engine::FindObjectsOfType<HumanController>()) Bind(*c);
    }
    // With framesWaited at 0, a fresh binding is skipped in its first pass and the count becomes
    // 1; the next pass goes on to the active check. An inactive controller is tried again every
    // frame. Subscribing sooner could let the controller add its own subscription afterwards, and
    // each press would then count twice.
    for (Binding& b : _bindings) {
        HumanController* c = b.controller.Get();
        if (b.subscribed || !c) continue;
        // A controller found active has started by the next frame's LateUpdate.
        if (b.framesWaited++ < 1 || !c->isActiveAndEnabled()) continue;
        Subscribe(*c);
        b.subscribed = true;
    }
}

// ---- ability text

void TextSizeFollowsHeight::LateUpdate() {
    engine::Text* text = _text.Get();
    // The height test also guards the division below against zero.
    if (!text || _fullHeight <= 0) return;
    const float height = text->size.y;
    // A name authored at 46 is drawn at 23 when its box has half of _fullHeight, and stays at 46
    // when the box grows beyond it. Below c_hiddenBelow the size drops straight to 0 instead of
    // shrinking to a speck.
    text->fontSize = height < c_hiddenBelow ? 0 : _fullFontSize * std::min(1.0f, height / _fullHeight);
}

// ---- control scheme switch

void ControlSchemeSwitch::Start() {
    // The handler captures this, so its handle is kept for OnDestroy to remove it; a button that
    // outlives this component would otherwise call into a destroyed object.
    if (engine::Button* b = _button.Get()) _click = b->onClick.Add([this] { Switch(); });
}

void ControlSchemeSwitch::OnDestroy() {
    if (engine::Button* b = _button.Get()) b->onClick.Remove(_click);
}

// Without a controller neither the layout nor the stored preference changes.
void ControlSchemeSwitch::Switch() {
    UIController* controller = _uiController.Get();
    if (!controller) return;
    controller->ToggleControls();
    // Read back from the controller after the toggle rather than flipped here, so the preference
    // matches the layout actually shown.
    s_prefersJoystick = controller->JoystickActive();
}

// The label names the scheme a press would switch to, not the current one. Setting it every frame
// also picks up changes made elsewhere, such as the flip when the race screen starts.
void ControlSchemeSwitch::Update() {
    const UIController* controller = _uiController.Get();
    if (engine::Button* b = _button.Get(); b && controller)
        b->label = controller->JoystickActive() ? c_toButtonsLabel : c_toJoystickLabel;
}

}  // namespace OrvaneRumblow::Content
