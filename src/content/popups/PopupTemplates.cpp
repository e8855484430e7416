/*
 * Defines the templates of the notice and ability popups and the scene that hosts the popup
 * manager. Each template wraps a build function that makes its widgets on the root it is given:
 * BuildFrame adds the backdrop, panel and title, then the contents are laid out on the panel. In
 * the ability popup the SlotRoller gets the reels, texts and sprite names, and a press goes to it
 * before the popup is destroyed. RegisterPopupScene has to run before the popup scene is loaded by
 * name, since it ties that name to BuildPopupScene.
 */
#include "content/popups/PopupTemplates.h"

#include <array>
#include <string>

#include "framework/popups/Popup.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PopupSceneLoader.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/ui/FitOnScreen.h"
#include "platform/ui/Widgets.h"
#include "progression/SlotRoller.h"
#include "records/Ability.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::Text;
using engine::Vector2;
using Orvane::Popup;

constexpr int c_popupCanvasOrder = 100;  // above the race HUD and the menus
constexpr int c_imagesPerColumn = 8;
constexpr float c_cellSize = 120;
// Images sit at 0, -120 and so on to -840 in a column, so a start of 840 brings image 7 into the
// window, 720 brings image 6, and 780 stops halfway between them. A change of c_cellSize or
// c_imagesPerColumn has to be carried over here by hand.
constexpr std::array<float, SlotRoller::c_slotCount> c_columnStartY{840, 780, 720};

// A window that shows only what lies inside it: the part of a slot column on display.
class SlotWindow : public engine::Widget {
public:
    // A column's eight icons are 120 apart and the window is 120 high; without clipping, the icons
    // outside it would be drawn across the panel.
    [[nodiscard]] bool ClipsChildren() const override { return true; }
};

// Leaves anchor, pivot and the rest at W's defaults, so callers that need another origin set them
// on the returned widget.
template <class W>
W* Add(GameObject& parent, const char* name, Vector2 position, Vector2 size) {
    auto* w = GameObject::Create(name, &parent.transform())->AddComponent<W>();
    w->position = position;
    w->size = size;
    return w;
}

// The modal backdrop that takes every press outside the panel, and the panel with its title.
// Returns the panel.
GameObject& BuildFrame(GameObject& root, Popup& popup, const std::string& title, Vector2 panelSize) {
    auto* backdrop = root.AddComponent<Image>();
    backdrop->size = {4000, 4000};
    backdrop->color = {0, 0, 0, 0.55f};
    backdrop->raycastTarget = true;
    backdrop->cornerRadius = 0;
    auto* panel = Add<Image>(root, "Panel", {0, 0}, panelSize);
    panel->color = {0.13f, 0.11f, 0.1f, 0.96f};
    panel->cornerRadius = 18;
    panel->gameObject().AddComponent<engine::FitOnScreen>();
    auto* label = Add<Text>(panel->gameObject(), "Title", {0, 28}, {panelSize.x - 40, 60});
    label->anchor = {0.5f, 0};
    label->pivot = {0.5f, 0};
    label->text = title;
    label->fontSize = 40;
    // BuildAbilityPopup copies this label into its roller, so the frame has to be built before
    // that.
    popup.TitleLabel = label;
    return panel->gameObject();
}

Button* AddButton(GameObject& parent, const char* name, const std::string& label, Vector2 position) {
    auto* b = Add<Button>(parent, name, position, {220, 72});
    b->label = label;
    return b;
}

void BuildGeneric(GameObject& root, const std::string& title) {
    auto* popup = root.AddComponent<Popup>();
    GameObject& panel = BuildFrame(root, *popup, title, {640, 380});
    auto* body = Add<Text>(panel, "Body", {0, 0}, {560, 120});
    body->fontSize = 28;
    Button* negative = AddButton(panel, "NegativeButton", "CLOSE", {-130, -60});
    Button* positive = AddButton(panel, "PositiveButton", "OK", {130, -60});
    // Anchored to the bottom edge, so -60 lifts them above it. At 220 wide and centred 130 to
    // either side, they leave a gap of 40.
    negative->anchor = positive->anchor = {0.5f, 1};
    negative->pivot = positive->pivot = {0.5f, 1};
    negative->normalColor = {0.55f, 0.2f, 0.16f, 1};
    popup->NegativeButton = negative;
    popup->PositiveButton = positive;
    const Ref<Popup> self(popup);
    // Closing is the starting action of both buttons; the Ref test makes the action do nothing if
    // the popup is already gone.
    popup->NegativeButtonAction = [self] {
        if (self) self->Destroy();
    };
    popup->PositiveButtonAction = [self] {
        if (self) self->Destroy();
    };
}

// Gives names such as "ability_Poison" for AbilityId::Poison. Registration and the roller's sprite
// list both go through here, so the two cannot drift apart when the naming changes.
std::string AbilitySprite(AbilityId id) { return std::string("ability_") + std::string(engine::EnumName(id)); }

// One glyph per ability, in its own colour: what the ability does, at a glance.
void RegisterAbilitySprites() {
    using Shape = engine::SpriteStyle::Shape;
    struct Look {
        AbilityId id;
        Shape shape;
        Color tint;
    };
    // Needs a row for each id the roller is given in BuildAbilityPopup, or that ability's sprite
    // name would have no picture registered here.
    static const Look looks[] = {
        {AbilityId::ExtraBarrel, Shape::Barrels, {0.95f, 0.75f, 0.2f, 1}},
        {AbilityId::FastLoader, Shape::Bolt, {0.35f, 0.8f, 1.0f, 1}},
        {AbilityId::AttackBoost, Shape::Chevrons, {1.0f, 0.35f, 0.25f, 1}},
        {AbilityId::Bloodthirst, Shape::Drop, {0.85f, 0.08f, 0.15f, 1}},
        {AbilityId::HPBoost, Shape::Heart, {0.35f, 0.92f, 0.4f, 1}},
        {AbilityId::DodgeMaster, Shape::Shield, {0.7f, 0.75f, 0.9f, 1}},
        {AbilityId::CritMaster, Shape::Crosshair, {1.0f, 0.6f, 0.1f, 1}},
        {AbilityId::EngineShot, Shape::Burst, {1.0f, 0.45f, 0.1f, 1}},
        {AbilityId::Poison, Shape::Bubbles, {0.5f, 0.9f, 0.12f, 1}},
        {AbilityId::DiagonalShot, Shape::Fan, {0.7f, 0.5f, 1.0f, 1}},
    };
    for (const Look& l : looks) engine::Sprites::Register(AbilitySprite(l.id), {l.shape, l.tint});
}

// Laid out from the panel's top edge, so the popup with a heal offer is the same one grown
// downwards.
template <class W>
W* AddFromTop(GameObject& parent, const char* name, Vector2 position, Vector2 size) {
    auto* w = Add<W>(parent, name, position, size);
    w->anchor = {0.5f, 0};
    w->pivot = {0.5f, 0};
    return w;
}

// Three cards 230 wide and 250 apart span 730 of the 820 panel, with 20 between neighbours.
constexpr float c_offerWidth = 230;
constexpr float c_offerSpacing = 250;
constexpr float c_hintTop = 92;
constexpr float c_offerTop = 126;
constexpr float c_slotTop = 134;
// Each position builds on the one above: name 260, description 296, card bottom 376, health 390,
// heal button 426. A larger cell pushes all of these down with it.
constexpr float c_nameTop = c_slotTop + c_cellSize + 6;
constexpr float c_descriptionTop = c_nameTop + 36;
constexpr float c_offerBottom = c_descriptionTop + 80;
constexpr float c_healthTop = c_offerBottom + 14;
constexpr float c_healTop = c_healthTop + 36;

void BuildAbilityPopup(GameObject& root, bool offersHeal) {
    RegisterAbilitySprites();
    auto* popup = root.AddComponent<Popup>();
    // This gives 376 + 24 = 400 without the heal offer and 426 + 72 + 24 = 522 with it.
    const float panelHeight = offersHeal ? c_healTop + 72 + 24 : c_offerBottom + 24;
    GameObject& panel = BuildFrame(root, *popup, "", {820, panelHeight});
    auto* roller = root.AddComponent<SlotRoller>();
    roller->_titleText = popup->TitleLabel;
    // Relies on the ids running without gaps from 0 and on DiagonalShot being the last; one added
    // after it would be left out. Ids and sprites are appended together, so they share an index.
    for (int i = 0; i <= static_cast<int>(AbilityId::DiagonalShot); ++i) {
        roller->_abilityIds.push_back(static_cast<AbilityId>(i));
        roller->_abilitySprites.push_back(AbilitySprite(static_cast<AbilityId>(i)));
    }
    auto* hint = AddFromTop<Text>(panel, "Hint", {0, c_hintTop}, {760, 28});
    hint->text = offersHeal ? "TAP ONE TO TAKE IT, OR HEAL" : "TAP ONE TO TAKE IT";
    hint->fontSize = 22;
    hint->color = {1, 0.85f, 0.45f, 1};

    // Pointers to the roller's own lists, so the loop can fill three separately named members by
    // index.
    const std::array<std::vector<Ref<Image>>*, SlotRoller::c_slotCount> columns{
        &roller->_slot1Images, &roller->_slot2Images, &roller->_slot3Images};
    const Ref<Popup> self(popup);
    const Ref<SlotRoller> slots(roller);
    for (int c = 0; c < SlotRoller::c_slotCount; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const float x = static_cast<float>(c - 1) * c_offerSpacing;
        // The whole card takes its offer: icon, name and description; a card without an offer
        // does nothing. Under the rest, so it is their backdrop.
        Button* take = AddFromTop<Button>(panel, "SlotButton", {x, c_offerTop},
                                          {c_offerWidth, c_offerBottom - c_offerTop});
        take->normalColor = {1, 1, 1, 0.07f};
        take->pressedColor = {1, 1, 1, 0.2f};
        take->onClick.Add([self, slots, c] {
            // The order matters: the choice is made first, and the popup closes only if
            // ChooseAbility returns true, so a refused press leaves it open.
            if (slots && slots->ChooseAbility(c) && self) self->Destroy();
        });
        auto* window = AddFromTop<SlotWindow>(panel, "SlotWindow", {x, c_slotTop}, {c_cellSize, c_cellSize});
        auto* column = Add<engine::Widget>(window->gameObject(), "Column", {0, c_columnStartY[k]}, {c_cellSize, c_cellSize});
        roller->_slotImageContainers[k] = column;
        for (int i = 0; i < c_imagesPerColumn; ++i) {
            // Each image goes one cell above the last, since y grows downwards, and is 24 smaller
            // than its cell to keep a margin of 12 around it.
            auto* image =
                Add<Image>(column->gameObject(), "SlotImage", {0, -static_cast<float>(i) * c_cellSize},
                           {c_cellSize - 24, c_cellSize - 24});
            columns[k]->emplace_back(image);
        }
        auto* name = AddFromTop<Text>(panel, "AbilityName", {x, c_nameTop}, {c_offerWidth - 10, 34});
        name->fontSize = 26;
        roller->_abilityNames[k] = name;
        auto* description =
            AddFromTop<Text>(panel, "AbilityDescription", {x, c_descriptionTop}, {c_offerWidth - 20, 76});
        description->fontSize = 19;
        description->wordWrap = true;
        description->color = {0.85f, 0.85f, 0.8f, 1};
        roller->_abilityDescriptions[k] = description;
    }
    if (offersHeal) {
        auto* health = AddFromTop<Text>(panel, "Health", {0, c_healthTop}, {400, 30});
        health->fontSize = 24;
        health->color = {0.75f, 1, 0.75f, 1};
        roller->_healthText = health;
        Button* heal = AddFromTop<Button>(panel, "HealButton", {0, c_healTop}, {260, 72});
        heal->label = "HEAL";
        heal->normalColor = {0.2f, 0.62f, 0.3f, 1};
        roller->_healButton = heal;
        heal->onClick.Add([self, slots] {
            // Without a roller nothing can take the choice, so the popup stays open; otherwise it
            // closes whatever ChooseHeal did.
            if (!slots) return;
            slots->ChooseHeal();
            if (self) self->Destroy();
        });
    }
}

void BuildPopupScene(engine::Scene&) {
    GameObject* obj = GameObject::Create("PopupManager");
    auto* canvas = obj->AddComponent<engine::Canvas>();
    canvas->sortingOrder = c_popupCanvasOrder;
    auto* manager = obj->AddComponent<Orvane::PopupManager>();
    manager->Canvas = canvas;
    manager->PopupTemplate = GenericPopupTemplate();
    manager->PopupStackableTemplate = GenericStackablePopupTemplate();
}

}  // namespace

const engine::Template& GenericPopupTemplate() {
    static const engine::Template t("GenericPopup", [](GameObject& root) { BuildGeneric(root, "NOTICE"); });
    return t;
}

// Built just like GenericPopup but kept as a separate template, because the manager has one field
// for plain and one for stackable popups.
const engine::Template& GenericStackablePopupTemplate() {
    static const engine::Template t("GenericStackablePopup", [](GameObject& root) { BuildGeneric(root, "NOTICE"); });
    return t;
}

const engine::Template& ChooseNewAbilityPopupTemplate() {
    static const engine::Template t("ChooseNewAbilityPopup", [](GameObject& root) { BuildAbilityPopup(root, false); });
    return t;
}

// Uses the same builder as ChooseNewAbilityPopup with the flag on, so a change to the cards shows
// in both.
const engine::Template& HealOrNewAbilityPopupTemplate() {
    static const engine::Template t("HealOrNewAbilityPopup", [](GameObject& root) { BuildAbilityPopup(root, true); });
    return t;
}

void RegisterPopupScene() { engine::SceneManager::RegisterScene(Orvane::PopupSceneLoader::POPUP_SCENE, BuildPopupScene); }

}  // namespace OrvaneRumblow::Content
