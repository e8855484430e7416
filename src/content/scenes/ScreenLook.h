#pragma once
// The look shared by the screens around a run: one palette, and small builders for the widgets
// they are made of, so the splash, tutorial, menu, loader and result screens read as one game.

#include <string>

#include "platform/GameObject.h"
#include "platform/math/Types.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow::Content::Look {

// Dusk over a scorched desert, with hazard yellow for what the player should look at.
inline const engine::Color c_skyTop{0.09f, 0.06f, 0.12f, 1};
inline const engine::Color c_ground{0.22f, 0.14f, 0.09f, 1};
inline const engine::Color c_road{0.17f, 0.17f, 0.19f, 1};
inline const engine::Color c_laneMark{0.95f, 0.85f, 0.4f, 1};
inline const engine::Color c_gold{1.0f, 0.78f, 0.18f, 1};
inline const engine::Color c_danger{0.92f, 0.26f, 0.18f, 1};
inline const engine::Color c_panel{0.13f, 0.11f, 0.1f, 1};
inline const engine::Color c_text{0.97f, 0.95f, 0.9f, 1};
inline const engine::Color c_dimText{0.78f, 0.74f, 0.68f, 1};
inline const engine::Color c_player{0.2f, 0.6f, 0.95f, 1};
inline const engine::Color c_go{0.22f, 0.66f, 0.3f, 1};
inline const engine::Color c_goPressed{0.15f, 0.5f, 0.22f, 1};

/// Canvas units of every screen (a landscape phone; the canvas matches the screen's height).
inline constexpr float c_width = 960;
inline constexpr float c_height = 540;

/// The shapes the screens draw with; tinted by each image's colour.
inline void RegisterSprites() {
    using Shape = engine::SpriteStyle::Shape;
    engine::Sprites::Register("flow_round", {Shape::Circle, engine::Color::White()});
    engine::Sprites::Register("flow_ring", {Shape::Ring, engine::Color::White()});
    engine::Sprites::Register("flow_star", {Shape::Star, engine::Color::White()});
    engine::Sprites::Register("flow_arrow_left", {Shape::ArrowLeft, engine::Color::White()});
    engine::Sprites::Register("flow_arrow_right", {Shape::ArrowRight, engine::Color::White()});
}

template <class W>
W* Add(engine::GameObject& parent, const std::string& name, engine::Vector2 position, engine::Vector2 size) {
    auto* w = engine::GameObject::Create(name, &parent.transform())->AddComponent<W>();
    w->position = position;
    w->size = size;
    return w;
}

inline engine::Image* AddImage(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                               engine::Vector2 size, engine::Color color, float cornerRadius = 8,
                               const std::string& sprite = {}) {
    auto* image = Add<engine::Image>(parent, name, position, size);
    image->color = color;
    image->cornerRadius = cornerRadius;
    image->sprite = sprite;
    return image;
}

inline engine::Text* AddText(engine::GameObject& parent, const std::string& name, const std::string& text,
                             engine::Vector2 position, engine::Vector2 size, float fontSize,
                             engine::Color color = c_text) {
    auto* label = Add<engine::Text>(parent, name, position, size);
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

/// A wide layer that covers the whole screen whatever its shape (wider phones show more of it).
inline engine::Image* AddBackdrop(engine::GameObject& parent, const std::string& name, engine::Color color) {
    return AddImage(parent, name, {0, 0}, {4000, 4000}, color, 0);
}

/// Canvas y of the horizon (0 is the middle of the screen, y grows downwards).
inline constexpr float c_horizonY = 60;

/// A horizontal strip from canvas y `top` to `bottom`, as wide as any screen.
inline engine::Image* AddStrip(engine::GameObject& parent, const std::string& name, float top, float bottom,
                               engine::Color color) {
    return AddImage(parent, name, {0, (top + bottom) * 0.5f}, {4000, bottom - top}, color, 0);
}

/// A dusk sky in bands over a desert horizon with mesas and a setting sun: the scenery behind
/// every screen of the run. `sunX` places the sun clear of the screen's own content.
inline void AddDesertScenery(engine::GameObject& parent, float sunX = -330) {
    AddStrip(parent, "Sky", -2000, -90, c_skyTop);
    AddStrip(parent, "SkyBand", -90, -20, {0.16f, 0.07f, 0.15f, 1});
    AddStrip(parent, "SkyBand", -20, 25, {0.3f, 0.1f, 0.15f, 1});
    AddStrip(parent, "SkyBand", 25, c_horizonY, {0.52f, 0.19f, 0.12f, 1});
    AddImage(parent, "Sun", {sunX, c_horizonY - 10}, {170, 170}, {1.0f, 0.62f, 0.22f, 1}, 0, "flow_round");
    const engine::Color mesa{0.13f, 0.06f, 0.1f, 1};
    AddImage(parent, "Mesa", {-560, c_horizonY - 20}, {260, 80}, mesa, 10);
    AddImage(parent, "Mesa", {-120, c_horizonY - 12}, {140, 50}, mesa, 10);
    AddImage(parent, "Mesa", {420, c_horizonY - 28}, {300, 96}, mesa, 12);
    AddImage(parent, "Mesa", {620, c_horizonY - 14}, {160, 56}, mesa, 10);
    AddStrip(parent, "Ground", c_horizonY, 2000, c_ground);
    AddStrip(parent, "Dune", c_horizonY + 30, c_horizonY + 36, {0.3f, 0.19f, 0.11f, 1});
    AddStrip(parent, "Dune", c_horizonY + 80, c_horizonY + 88, {0.3f, 0.19f, 0.11f, 1});
}

/// The big green action button of the screens (PLAY, OK...).
inline engine::Button* AddBigButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                                    engine::Vector2 at, engine::Vector2 size, float fontSize) {
    auto* b = Add<engine::Button>(parent, name, at, size);
    b->label = label;
    b->fontSize = fontSize;
    b->normalColor = c_go;
    b->pressedColor = c_goPressed;
    return b;
}

/// A car from the side, driving to the right, its gun turned back at the chase.
inline engine::Widget* AddSideCar(engine::GameObject& parent, engine::Vector2 at, engine::Color body = c_player,
                                  const std::string& name = "PlayerCarSide") {
    auto* car = Add<engine::Widget>(parent, name, at, {180, 90});
    engine::GameObject& c = car->gameObject();
    AddImage(c, "Barrel", {-52, -38}, {60, 10}, {0.15f, 0.16f, 0.18f, 1}, 3);
    AddImage(c, "Turret", {-14, -36}, {40, 24}, {0.2f, 0.22f, 0.25f, 1}, 8);
    AddImage(c, "Cabin", {10, -18}, {84, 36}, body, 12);
    AddImage(c, "Window", {22, -18}, {46, 22}, {0.75f, 0.9f, 1.0f, 0.9f}, 6);
    AddImage(c, "Body", {0, 6}, {176, 40}, body, 14);
    AddImage(c, "Stripe", {0, 8}, {150, 6}, c_gold, 3);
    for (float x : {-52.0f, 56.0f}) {
        AddImage(c, "Wheel", {x, 28}, {44, 44}, {0.06f, 0.06f, 0.07f, 1}, 0, "flow_round");
        AddImage(c, "Hub", {x, 28}, {16, 16}, {0.6f, 0.6f, 0.65f, 1}, 0, "flow_round");
    }
    AddImage(c, "Dust", {-112, 40}, {46, 26}, {0.55f, 0.42f, 0.3f, 0.7f}, 13);
    AddImage(c, "Dust", {-150, 34}, {30, 18}, {0.55f, 0.42f, 0.3f, 0.45f}, 9);
    return car;
}

}  // namespace OrvaneRumblow::Content::Look
