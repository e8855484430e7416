#pragma once
// What the currency bar, the upgrades page and the garage page share: their icons, and a panel
// builder. The palette and widget builders are the screens' own (ScreenLook.h).

#include <string>

#include "content/scenes/ScreenLook.h"

namespace OrvaneRumblow::Content::MetaLook {

inline constexpr const char* c_coinSprite = "menu_coin";
inline constexpr const char* c_gemSprite = "menu_gem";
inline constexpr const char* c_energySprite = "menu_energy";
inline constexpr const char* c_levelSprite = "menu_level";
inline constexpr const char* c_stageSprite = "menu_stage";
inline const engine::Color c_gemColor{0.35f, 0.85f, 0.95f, 1};
inline const engine::Color c_energyColor{0.55f, 0.95f, 0.35f, 1};
inline const engine::Color c_barBack{0, 0, 0, 0.55f};
inline const engine::Color c_rowColor{0.2f, 0.17f, 0.15f, 0.92f};
inline const engine::Color c_rowHighlight{0.55f, 0.42f, 0.1f, 1};

inline void RegisterSprites() {
    using Shape = engine::SpriteStyle::Shape;
    Look::RegisterSprites();
    engine::Sprites::Register(c_coinSprite, {Shape::Circle, Look::c_gold});
    engine::Sprites::Register(c_gemSprite, {Shape::Drop, c_gemColor});
    engine::Sprites::Register(c_energySprite, {Shape::Bolt, c_energyColor});
    engine::Sprites::Register(c_levelSprite, {Shape::Star, Look::c_gold});
    engine::Sprites::Register(c_stageSprite, {Shape::Chevrons, Look::c_text});
}

/// A widget to hold others, placed by anchor and pivot in its parent.
inline engine::Widget* AddBox(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                              engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size) {
    auto* box = Look::Add<engine::Widget>(parent, name, position, size);
    box->anchor = anchor;
    box->pivot = pivot;
    return box;
}

/// A green button for the page's main action; its label is made of child texts.
inline engine::Button* AddGoButton(engine::GameObject& parent, const std::string& name,
                                   engine::Vector2 position, engine::Vector2 size) {
    auto* button = Look::Add<engine::Button>(parent, name, position, size);
    button->normalColor = Look::c_go;
    button->pressedColor = Look::c_goPressed;
    return button;
}

}  // namespace OrvaneRumblow::Content::MetaLook
