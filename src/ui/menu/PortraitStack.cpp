/*
 * Each frame the page's shape is compared with the layout in force, and the panels are moved only
 * when it changes. The side-by-side size is remembered at the start, because stacking overwrites
 * it.
 */
#include "ui/menu/PortraitStack.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace OrvaneRumblow {

void PortraitStack::Start() {
    if (auto* content = _content.Get()) _wideSize = content->size;
}

void PortraitStack::LateUpdate() {
    engine::Widget* content = _content.Get();
    if (!content) return;
    engine::Transform* parent = content->transform().parent();
    engine::Widget* page = parent ? parent->gameObject().GetComponent<engine::Widget>() : nullptr;
    // Falls back from the page to the canvas, then to an empty rectangle, which counts as wide, as
    // a square does.
    const engine::UiRect rect = page                ? page->ScreenRect()
                                : content->canvas() ? content->canvas()->screenRect()
                                                    : engine::UiRect{};
    const bool tall = rect.size.y > rect.size.x;
    if (!_applied || tall != _stacked) Apply(tall);
}

void PortraitStack::Apply(bool tall) {
    engine::Widget* content = _content.Get();
    engine::Widget* first = _first.Get();
    engine::Widget* second = _second.Get();
    // Leaves _applied unset, so the first layout is tried again next frame.
    if (!content || !first || !second) return;
    _applied = true;
    _stacked = tall;
    if (tall) {
        content->anchor = content->pivot = {0.5f, 0};
        content->position = {0, _topMargin};
        // Panels of 300 by 200 and 400 by 250 with a gap of 20 need 400 by 470.
        content->size = {std::max(first->size.x, second->size.x), first->size.y + _gap + second->size.y};
        first->anchor = first->pivot = {0.5f, 0};
        second->anchor = second->pivot = {0.5f, 1};
    } else {
        content->anchor = content->pivot = {0.5f, 0.5f};
        content->position = {0, 0};
        content->size = _wideSize;
        first->anchor = first->pivot = {0, 0.5f};
        second->anchor = second->pivot = {1, 0.5f};
    }
    first->position = second->position = {0, 0};
}

}  // namespace OrvaneRumblow
