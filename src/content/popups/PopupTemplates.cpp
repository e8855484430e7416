#include "content/popups/PopupTemplates.h"

#include <array>
#include <string>

#include "framework/popups/Popup.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PopupSceneLoader.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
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
constexpr std::array<float, SlotRoller::c_slotCount> c_columnStartY{840, 780, 720};

// A window that shows only what lies inside it: the part of a slot column on display.
class SlotWindow : public engine::Widget {
public:
    [[nodiscard]] bool ClipsChildren() const override { return true; }
};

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
    auto* label = Add<Text>(panel->gameObject(), "Title", {0, 28}, {panelSize.x - 40, 60});
    label->anchor = {0.5f, 0};
    label->pivot = {0.5f, 0};
    label->text = title;
    label->fontSize = 40;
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
    negative->anchor = positive->anchor = {0.5f, 1};
    negative->pivot = positive->pivot = {0.5f, 1};
    negative->normalColor = {0.55f, 0.2f, 0.16f, 1};
    popup->NegativeButton = negative;
    popup->PositiveButton = positive;
    const Ref<Popup> self(popup);
    popup->NegativeButtonAction = [self] {
        if (self) self->Destroy();
    };
    popup->PositiveButtonAction = [self] {
        if (self) self->Destroy();
    };
}

std::string AbilitySprite(AbilityId id) { return std::string("ability_") + std::string(engine::EnumName(id)); }

void RegisterAbilitySprites() {
    using Shape = engine::SpriteStyle::Shape;
    struct Look {
        AbilityId id;
        Shape shape;
        Color tint;
    };
    static const Look looks[] = {
        {AbilityId::ExtraBarrel, Shape::ArrowRight, {0.95f, 0.75f, 0.2f, 1}},
        {AbilityId::FastLoader, Shape::ArrowLeft, {0.3f, 0.8f, 0.95f, 1}},
        {AbilityId::AttackBoost, Shape::Star, {0.95f, 0.3f, 0.25f, 1}},
        {AbilityId::Bloodthirst, Shape::Circle, {0.7f, 0.05f, 0.1f, 1}},
        {AbilityId::HPBoost, Shape::RoundedRect, {0.3f, 0.9f, 0.35f, 1}},
        {AbilityId::DodgeMaster, Shape::Ring, {0.75f, 0.75f, 0.8f, 1}},
        {AbilityId::CritMaster, Shape::Star, {1.0f, 0.55f, 0.1f, 1}},
        {AbilityId::EngineShot, Shape::Ring, {0.95f, 0.45f, 0.1f, 1}},
        {AbilityId::Poison, Shape::Circle, {0.45f, 0.85f, 0.1f, 1}},
        {AbilityId::DiagonalShot, Shape::ArrowRight, {0.6f, 0.4f, 0.95f, 1}},
    };
    for (const Look& l : looks) engine::Sprites::Register(AbilitySprite(l.id), {l.shape, l.tint});
}

void BuildAbilityPopup(GameObject& root, bool offersHeal) {
    RegisterAbilitySprites();
    auto* popup = root.AddComponent<Popup>();
    GameObject& panel = BuildFrame(root, *popup, "", {820, 500});
    auto* roller = root.AddComponent<SlotRoller>();
    roller->_titleText = popup->TitleLabel;
    for (int i = 0; i <= static_cast<int>(AbilityId::DiagonalShot); ++i) {
        roller->_abilityIds.push_back(static_cast<AbilityId>(i));
        roller->_abilitySprites.push_back(AbilitySprite(static_cast<AbilityId>(i)));
    }
    const std::array<std::vector<Ref<Image>>*, SlotRoller::c_slotCount> columns{
        &roller->_slot1Images, &roller->_slot2Images, &roller->_slot3Images};
    const Ref<Popup> self(popup);
    const Ref<SlotRoller> slots(roller);
    for (int c = 0; c < SlotRoller::c_slotCount; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const float x = static_cast<float>(c - 1) * 240;
        auto* window = Add<SlotWindow>(panel, "SlotWindow", {x, -30}, {c_cellSize, c_cellSize});
        auto* column = Add<engine::Widget>(window->gameObject(), "Column", {0, c_columnStartY[k]}, {c_cellSize, c_cellSize});
        roller->_slotImageContainers[k] = column;
        for (int i = 0; i < c_imagesPerColumn; ++i) {
            auto* image = Add<Image>(column->gameObject(), "SlotImage", {0, -static_cast<float>(i) * c_cellSize},
                                     {c_cellSize - 16, c_cellSize - 16});
            columns[k]->emplace_back(image);
        }
        auto* name = Add<Text>(panel, "AbilityName", {x, 62}, {220, 40});
        name->fontSize = 26;
        roller->_abilityNames[k] = name;
        // Pressing the column takes its offer; a column without one does nothing.
        Button* take = Add<Button>(panel, "SlotButton", {x, -30}, {c_cellSize + 40, c_cellSize + 40});
        take->normalColor = {1, 1, 1, 0.06f};
        take->pressedColor = {1, 1, 1, 0.18f};
        take->onClick.Add([self, slots, c] {
            if (slots && slots->ChooseAbility(c) && self) self->Destroy();
        });
    }
    if (offersHeal) {
        Button* heal = AddButton(panel, "HealButton", "HEAL", {0, -36});
        heal->anchor = {0.5f, 1};
        heal->pivot = {0.5f, 1};
        heal->normalColor = {0.2f, 0.62f, 0.3f, 1};
        heal->onClick.Add([self, slots] {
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

const engine::Template& GenericStackablePopupTemplate() {
    static const engine::Template t("GenericStackablePopup", [](GameObject& root) { BuildGeneric(root, "NOTICE"); });
    return t;
}

const engine::Template& ChooseNewAbilityPopupTemplate() {
    static const engine::Template t("ChooseNewAbilityPopup", [](GameObject& root) { BuildAbilityPopup(root, false); });
    return t;
}

const engine::Template& HealOrNewAbilityPopupTemplate() {
    static const engine::Template t("HealOrNewAbilityPopup", [](GameObject& root) { BuildAbilityPopup(root, true); });
    return t;
}

void RegisterPopupScene() { engine::SceneManager::RegisterScene(Orvane::PopupSceneLoader::POPUP_SCENE, BuildPopupScene); }

}  // namespace OrvaneRumblow::Content
