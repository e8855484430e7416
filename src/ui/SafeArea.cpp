/*
 * Shrinks the canvas rectangle, or the whole screen when there is no canvas, by the insets scaled
 * to screen points.
 */
#include "ui/SafeArea.h"

#include <algorithm>

#include "platform/render/Rendering.h"

namespace OrvaneRumblow {

engine::UiRect SafeArea::SafeRect() const {
    const engine::Canvas* c = canvas();
    const engine::UiRect screen = c ? c->screenRect()
                                    : engine::UiRect{{0, 0},
                                                     {static_cast<float>(engine::Screen::width()),
                                                      static_cast<float>(engine::Screen::height())}};
    const float s = scaleFactor();
    // At scale 2 a left inset of 40 moves the left edge in by 80.
    const engine::Vector2 lo = screen.min + engine::Vector2(insets.left, insets.top) * s;
    const engine::Vector2 hi = screen.max() - engine::Vector2(insets.right, insets.bottom) * s;
    // Insets larger than the screen give a zero size, not a negative one.
    return {lo, glm::max(hi - lo, engine::Vector2(0))};
}

}  // namespace OrvaneRumblow
