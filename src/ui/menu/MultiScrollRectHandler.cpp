/*
 * Lets a scroll view nested in a paged one hand a drag over to another view when the finger moves
 * across its own direction. The choice is made once, as the drag begins, and holds until it ends.
 * Meanwhile events are forwarded and the own view stops following.
 */
#include "ui/menu/MultiScrollRectHandler.h"

#include <cmath>

#include "platform/GameObject.h"

namespace OrvaneRumblow {

void MultiScrollRectHandler::Start() {
    if (!_thisScrollRect) _thisScrollRect = GetComponent<engine::ScrollView>();
    engine::ScrollView* own = _thisScrollRect.Get();
    if (!own) return;
    // A vertical list gives away sideways drags, and a view that is not vertical gives away
    // up-and-down ones.
    _scrollOtherHorizontally = own->vertical;
    // The callbacks hold a checked reference rather than a bare pointer, so they do nothing once
    // this component is gone.
    const engine::Ref<MultiScrollRectHandler> self(this);
    _begin = own->onBeginDrag.Add([self](const engine::PointerEventData& e) {
        if (self) self->OnBeginDrag(e);
    });
    _drag = own->onDrag.Add([self](const engine::PointerEventData& e) {
        if (self) self->OnDrag(e);
    });
    _end = own->onEndDrag.Add([self](const engine::PointerEventData& e) {
        if (self) self->OnEndDrag(e);
    });
}

void MultiScrollRectHandler::OnDestroy() {
    if (engine::ScrollView* own = _thisScrollRect.Get()) {
        own->onBeginDrag.Remove(_begin);
        own->onDrag.Remove(_drag);
        own->onEndDrag.Remove(_end);
    }
}

void MultiScrollRectHandler::OnBeginDrag(const engine::PointerEventData& e) {
    _scrollOther = false;
    const engine::PagedScrollView* paged = _pagedScrollView.Get();
    if (!paged) return;
    int match = -1;
    for (int i = 0; i < static_cast<int>(_otherScrollRectIndexes.size()); ++i)
        if (_otherScrollRectIndexes[static_cast<std::size_t>(i)] == paged->currentPage()) match = i;  // last wins
    // The index list and the view list are parallel: the entry matching the current page selects
    // the view at the same position.
    if (match < 0 || match >= static_cast<int>(_otherScrollRects.size())) return;
    _otherScrollRect = _otherScrollRects[static_cast<std::size_t>(match)];
    engine::ScrollView* other = _otherScrollRect.Get();
    engine::ScrollView* own = _thisScrollRect.Get();
    if (!other || !own) return;
    const engine::Vector2 moved = e.position - e.pressPosition;
    // In a vertical list, a move of 30 across and 10 down is handed over; an exact diagonal stays
    // with the list.
    const bool across = _scrollOtherHorizontally ? std::abs(moved.x) > std::abs(moved.y)
                                                 : std::abs(moved.x) < std::abs(moved.y);
    if (!across) return;
    _scrollOther = true;
    own->followsDrag = false;
    other->OnBeginDrag(e);
}

void MultiScrollRectHandler::OnDrag(const engine::PointerEventData& e) {
    if (!_scrollOther) return;
    if (engine::ScrollView* other = _otherScrollRect.Get()) other->OnDrag(e);
}

void MultiScrollRectHandler::OnEndDrag(const engine::PointerEventData& e) {
    // Only a drag that was handed over is ended here, and the own view then follows drags again.
    if (!_scrollOther) return;
    _scrollOther = false;
    if (engine::ScrollView* other = _otherScrollRect.Get()) other->OnEndDrag(e);
    if (engine::ScrollView* own = _thisScrollRect.Get()) own->followsDrag = true;
}

}  // namespace OrvaneRumblow
