/*
 * Copies the landscape or portrait placement into the widget on the same object. Apply runs again
 * at each Update, so turning the screen takes effect without any notification.
 */
#include "ui/menu/AnchorByShape.h"

#include "platform/GameObject.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

bool AnchorByShape::ScreenIsTall() {
    // A square screen counts as wide.
    return engine::Screen::height() > engine::Screen::width();
}

void AnchorByShape::Apply() {
    auto* w = GetComponent<engine::Widget>();
    if (!w) return;
    const bool tall = ScreenIsTall();
    w->anchor = tall ? _tallAnchor : _wideAnchor;
    if (_movesPosition) w->position = tall ? _tallPosition : _widePosition;
    if (_resizes) w->size = tall ? _tallSize : _wideSize;
}

}  // namespace OrvaneRumblow
