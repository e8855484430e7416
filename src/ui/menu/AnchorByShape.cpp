#include "ui/menu/AnchorByShape.h"

#include "platform/GameObject.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

bool AnchorByShape::ScreenIsTall() { return engine::Screen::height() > engine::Screen::width(); }

void AnchorByShape::Apply() {
    if (auto* w = GetComponent<engine::Widget>()) w->anchor = ScreenIsTall() ? _tallAnchor : _wideAnchor;
}

}  // namespace OrvaneRumblow
