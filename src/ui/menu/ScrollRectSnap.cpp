/*
 * Turns the end of a drag into a smooth move to one page of a scroll view. Start() lays out the
 * page positions and Bind() hooks the view's drag events; the first event of a drag records the
 * page it began on, and the release picks a target from position and speed. Update() then moves
 * the view toward that target until less than half a point is left. The handlers and Update()
 * share LerpH and LerpV: a release can set them, while a new drag, arrival or a page turn by the
 * view itself clears them.
 */
#include "ui/menu/ScrollRectSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace OrvaneRumblow {

namespace {
// Close enough to call the snap done: within half a screen point of the page. Exact float
// equality would keep a lerp creeping for a second after the eye sees it stop.
bool Arrived(float from, float to, float rangePoints) {
    // The normalised gap is scaled to points: over a range of 2000, a gap of 0.0002 is 0.4 and
    // counts as arrived.
    return std::abs(from - to) * std::max(rangePoints, 1.0f) < 0.5f;
}
}  // namespace

void ScrollRectSnap::Start() {
    if (!scroll) scroll = GetComponent<engine::ScrollView>();
    engine::ScrollView* view = scroll.Get();
    if (view) {
        view->inertia = true;
        if (auto* paged = dynamic_cast<engine::PagedScrollView*>(view)) paged->snapOnRelease = false;
    }
    const int n = std::max(1, screens);
    // Pages sit evenly from 0 to 1: five screens give a step of 0.25 and points 0, 0.25, 0.5, 0.75
    // and 1. A single screen takes 0, which avoids dividing by zero.
    stepSize = n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
    points.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) points[static_cast<std::size_t>(i)] = static_cast<float>(i) * stepSize;
    Bind();
}

void ScrollRectSnap::Bind() {
    engine::ScrollView* view = scroll.Get();
    // Update() calls this every frame, so a view already bound must return here or its handlers
    // would be added again.
    if (!view || _bound.Get() == view) return;
    Unbind();
    const engine::Ref<ScrollRectSnap> self(this);
    _dragToken = view->onDrag.Add([self](const engine::PointerEventData&) {
        if (self) self->OnDrag();
    });
    _endToken = view->onEndDrag.Add([self](const engine::PointerEventData&) {
        if (self) self->OnEndDrag();
    });
    _bound = view;
}

void ScrollRectSnap::Unbind() {
    // Works on _bound, not `scroll`: the tokens belong to the view that issued them, even after
    // `scroll` is pointed elsewhere.
    if (engine::ScrollView* view = _bound.Get()) {
        view->onDrag.Remove(_dragToken);
        view->onEndDrag.Remove(_endToken);
    }
    _bound.Reset();
}

void ScrollRectSnap::OnDestroy() { Unbind(); }

int ScrollRectSnap::FindNearest(float position) const {
    int nearest = 0;
    float best = INFINITY;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const float d = std::abs(points[static_cast<std::size_t>(i)] - position);
        // Strictly less, so a tie keeps the lower page: 0.125 between points 0 and 0.25 gives page
        // 0.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

int ScrollRectSnap::SnapTarget(float position, float velocityX, float velocityMagnitude) const {
    int target = FindNearest(position);
    // Speed matters only while the nearest page is still the starting one. With points 0.25 apart,
    // a drag from page 1 released at 0.30 with velocity -600 goes to page 2; released at 0.40 it
    // is already nearest page 2 and gets no extra step.
    if (target == dragStartNearest && velocityMagnitude > inertiaCutoffMagnitude) {
        // Content moving left (negative velocity) shows the page on the right.
        if (velocityX < 0) target += 1;
        else if (velocityX > 1) target -= 1;
        target = std::clamp(target, 0, std::max(0, static_cast<int>(points.size()) - 1));
    }
    return target;
}

void ScrollRectSnap::OnDrag() {
    engine::ScrollView* view = scroll.Get();
    // Only the first event of a drag records the start page; later ones would overwrite it with
    // wherever the content has got to.
    if (dragInit && view) {
        dragStartNearest = FindNearest(view->horizontalNormalizedPosition());
        dragInit = false;
    }
    LerpH = false;
    LerpV = false;
}

void ScrollRectSnap::OnEndDrag() {
    engine::ScrollView* view = scroll.Get();
    dragInit = true;
    if (!view || points.empty()) return;
    const engine::Vector2 velocity = view->velocity();
    _target = SnapTarget(view->horizontalNormalizedPosition(), velocity.x, glm::length(velocity));
    const float point = points[static_cast<std::size_t>(_target)];
    const float h = view->horizontalNormalizedPosition();
    const float v = view->verticalNormalizedPosition();
    if (view->horizontal && snapInH && h > 0 && h < 1) {
        targetH = point;
        LerpH = true;
    }
    if (view->vertical && snapInV && v > 0 && v < 1) {
        targetV = point;
        LerpV = true;
    }
    // The view coasts on nothing of its own: the snap is the only motion after a release.
    view->StopMovement();
    if (auto* paged = dynamic_cast<engine::PagedScrollView*>(view)) {
        if (LerpH) paged->SetPageMovingTo(_target);
        else paged->GoToPage(FindNearest(h), true);  // released on an end page: already there
    }
}

void ScrollRectSnap::Settle(float position) {
    if (auto* paged = dynamic_cast<engine::PagedScrollView*>(scroll.Get())) paged->GoToPage(FindNearest(position), true);
}

void ScrollRectSnap::Update() {
    engine::ScrollView* view = scroll.Get();
    if (!view) return;
    Bind();
    auto* paged = dynamic_cast<engine::PagedScrollView*>(view);
    // A page asked for by code while a snap runs wins; two movers would pull against each other.
    if (paged && paged->snapping()) LerpH = LerpV = false;
    // Capped at 1 so a long frame lands on the target instead of passing it: at speed 10, a 0.2 s
    // frame would otherwise give 2.
    const float t = std::min(1.0f, snapSpeed * engine::Time::unscaledDeltaTime());
    const engine::UiRect rect = view->ScreenRect();
    const engine::Vector2 extent = view->contentExtent() * view->scaleFactor();
    const engine::Vector2 range = glm::max(extent - rect.size, engine::Vector2(0));
    if (LerpH) {
        const float h = view->horizontalNormalizedPosition();
        const float next = h + (targetH - h) * t;
        if (Arrived(next, targetH, range.x)) {
            LerpH = false;
            view->SetNormalizedPosition({targetH, view->verticalNormalizedPosition()});
            Settle(targetH);
        } else {
            view->SetNormalizedPosition({next, view->verticalNormalizedPosition()});
        }
    }
    if (LerpV) {
        const float v = view->verticalNormalizedPosition();
        const float next = v + (targetV - v) * t;
        if (Arrived(next, targetV, range.y)) {
            LerpV = false;
            view->SetNormalizedPosition({view->horizontalNormalizedPosition(), targetV});
        } else {
            view->SetNormalizedPosition({view->horizontalNormalizedPosition(), next});
        }
    }
}

}  // namespace OrvaneRumblow
