/*
 * Turns a frame's touches into pointer calls on widgets, keeping one record per finger in a shared
 * map between frames. A new press finds its target in a front-to-back widget list; later events go
 * to the recorded widget without another hit test, so a finger may leave its rectangle and still
 * drive it. Movement past the threshold can become a drag and may move the record to an ancestor.
 * Release, an inactive widget or a touch missing from the input ends the record.
 */
#include "platform/ui/UiEvents.h"

#include <algorithm>
#include <map>

#include "platform/GameObject.h"
#include "platform/StaticState.h"
#include "platform/input/Input.h"
#include "platform/render/Registry.h"
#include "platform/ui/Widgets.h"

namespace engine {

namespace {

// pressPosition stays fixed so the drag threshold measures total travel, while lastPosition
// advances with each movement. Once set, dragging lasts until the record is erased.
struct Capture {
    Ref<Widget> target;
    Vector2 pressPosition;
    Vector2 lastPosition;
    bool dragging = false;
};

std::map<int, Capture>& Captures() {
    static std::map<int, Capture> captures;
    return captures;
}
StaticReset g_reset{[] { Captures().clear(); }};

// Widgets in hit-test order: the top-most first. Open drop-down lists sit above everything.
std::vector<std::pair<Widget*, UiRect>> HitOrder() {
    std::vector<Canvas*> canvases = Registry<Canvas>::All();
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<std::pair<Widget*, UiRect>> all;
    for (Canvas* c : canvases) {
        auto ws = c->CollectWidgets();
        all.insert(all.end(), ws.begin(), ws.end());
    }
    // Widgets were gathered in draw order, so reversing puts the last drawn first. The partition
    // below is stable, which keeps that order within both groups.
    std::reverse(all.begin(), all.end());
    std::stable_partition(all.begin(), all.end(), [](const auto& w) {
        auto* d = dynamic_cast<Dropdown*>(w.first);
        return d && d->expanded();
    });
    return all;
}

Widget* HitTest(const std::vector<std::pair<Widget*, UiRect>>& order, Vector2 p) {
    for (const auto& [w, clip] : order) {
        if (!w->raycastTarget) continue;
        if (auto* d = dynamic_cast<Dropdown*>(w); d && d->expanded()) {
            // Options hang below the box, so they are tested without the clip rectangle: a list
            // opened inside a scroll view can be pressed beyond the view's edge.
            for (int i = 0; i < static_cast<int>(d->options.size()); ++i)
                if (d->OptionRect(i).Contains(p)) return d;
        }
        if (clip.Contains(p) && w->ScreenRect().Contains(p)) return w;
    }
    return nullptr;
}

Widget* ScrollingAncestor(Widget& w) {
    for (Transform* t = w.transform().parent(); t; t = t->parent())
        for (auto* candidate : t->gameObject().GetComponents<Widget>())
            if (candidate->isActiveAndEnabled() && candidate->WantsDrag()) return candidate;
    return nullptr;
}

}  // namespace

Widget* UiEvents::Captured(int fingerId) {
    auto it = Captures().find(fingerId);
    return it == Captures().end() ? nullptr : it->second.target.Get();
}

void UiEvents::Reset() { Captures().clear(); }

void UiEvents::Process() {
    auto& captures = Captures();
    // Captures without touches must still get through, because the loop at the end releases them.
    if (Input::touchCount() == 0 && captures.empty()) return;
    std::vector<std::pair<Widget*, UiRect>> order;
    bool orderBuilt = false;
    for (const Touch& t : Input::touches()) {
        PointerEventData e{t.fingerId, t.position, t.position, t.deltaPosition};
        if (t.phase == TouchPhase::Began && !captures.count(t.fingerId)) {
            if (!orderBuilt) {
                order = HitOrder();
                orderBuilt = true;
            }
            // A press outside an open list closes it.
            for (const auto& [w, clip] : order)
                if (auto* d = dynamic_cast<Dropdown*>(w); d && d->expanded() && !d->ScreenRect().Contains(t.position)) {
                    bool onOption = false;
                    for (int i = 0; i < static_cast<int>(d->options.size()); ++i) onOption = onOption || d->OptionRect(i).Contains(t.position);
                    // A press on the dropdown's own box is excluded above: hiding the list here
                    // would make the release in OnPointerUp open it again.
                    if (!onOption) d->Hide();
                }
            Widget* hit = HitTest(order, t.position);
            if (!hit) continue;
            captures[t.fingerId] = Capture{hit, t.position, t.position, false};
            hit->OnPointerDown(e);
        }
        auto it = captures.find(t.fingerId);
        if (it == captures.end()) continue;
        Capture& c = it->second;
        e.pressPosition = c.pressPosition;
        Widget* w = c.target.Get();
        if (!w || !w->isActiveAndEnabled()) {
            if (w) w->OnPointerCancel();
            captures.erase(it);
            continue;
        }
        if (t.position != c.lastPosition) {
            // Measured from the last position this capture handled, replacing the touch's own
            // delta.
            e.delta = t.position - c.lastPosition;
            c.lastPosition = t.position;
            // Travel counts from the press, not per frame: from (100,100) to (106,108) is exactly
            // 10 points and qualifies.
            if (!c.dragging && glm::length(t.position - c.pressPosition) >= kDragThreshold) {
                if (!w->WantsDrag()) {
                    if (Widget* scroller = ScrollingAncestor(*w)) {
                        // The first widget loses the finger for good, so a button ends its press
                        // without a click. The scroller gets OnBeginDrag and OnDrag in this same
                        // pass, but no OnPointerDown.
                        w->OnPointerCancel();
                        c.target = scroller;
                        w = scroller;
                    }
                }
                // With no taker for the drag, the finger stays an ordinary press, and a button can
                // still be clicked after a long slide within its rectangle.
                if (w->WantsDrag()) {
                    c.dragging = true;
                    w->OnBeginDrag(e);
                }
            }
            if (c.dragging) w->OnDrag(e);
            else w->OnPointerMove(e);
        }
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (c.dragging) w->OnEndDrag(e);
            // False after a drag, so scrolling that ends over the starting widget does not count
            // as a tap.
            const bool inside = t.phase == TouchPhase::Ended && !c.dragging && w->ScreenRect().Contains(t.position);
            w->OnPointerUp(e, inside || (dynamic_cast<Dropdown*>(w) && !c.dragging));
            captures.erase(t.fingerId);
        }
    }
    // Fingers that vanished without an end event (focus lost) release their widgets.
    for (auto it = captures.begin(); it != captures.end();) {
        const bool present = std::any_of(Input::touches().begin(), Input::touches().end(),
                                         [&](const Touch& t) { return t.fingerId == it->first; });
        if (!present) {
            if (Widget* w = it->second.target.Get()) w->OnPointerCancel();
            it = captures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
