/*
 * Sets the widget's scale on waking and on each update from the screen size in canvas units, so a
 * turned or resized screen is followed without an event; lacking a widget or canvas, it does
 * nothing.
 */
#include "platform/ui/FitOnScreen.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"

namespace engine {

// A 1032 by 500 panel with room for 516 by 540 gets min(1, 0.5, 1.08) = 0.5.
float FitOnScreen::FitScale(Vector2 size, Vector2 canvas, Vector2 margin) {
    const Vector2 room = glm::max(canvas - 2.0f * margin, Vector2(1));
    float s = 1;
    if (size.x > 0) s = std::min(s, room.x / size.x);
    if (size.y > 0) s = std::min(s, room.y / size.y);
    return std::max(s, 0.05f);
}

void FitOnScreen::Apply() {
    auto* w = GetComponent<Widget>();
    const Canvas* c = w ? w->canvas() : nullptr;
    if (!c) return;
    const float units = std::max(c->scaleFactor(), 1e-3f);
    const Vector2 canvas(static_cast<float>(Screen::width()) / units, static_cast<float>(Screen::height()) / units);
    w->scale = FitScale(w->size, canvas, margin);
}

}  // namespace engine
