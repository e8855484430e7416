/*
 * Lays out widgets and holds their behaviour: presses, values, scrolling, paging and the thumb
 * stick. A widget's screen rectangle is worked out on demand by climbing its parents to the
 * canvas, and nothing is cached, so a moved or rescaled parent counts at once. Scroll views steer
 * their children by returning a shifted rectangle from ChildRect. Pointer handlers change state
 * and raise events, while Update carries on what lasts beyond a touch, such as gliding or snapping
 * to a page. Canvases and world texts enter a registry while enabled, which is how the drawing
 * finds them.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/GameObject.h"
#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/render/Registry.h"
#include "platform/render/Rendering.h"

namespace engine {

UiRect UiRect::Intersect(const UiRect& o) const {
    // Rectangles that do not meet give a size of zero, not a negative one: 0 to 10 and 20 to 30
    // yield start 20 and length 0.
    const Vector2 lo = glm::max(min, o.min), hi = glm::min(max(), o.max());
    return {lo, glm::max(hi - lo, Vector2(0))};
}

// ---- sprites

namespace {
std::map<std::string, SpriteStyle>& SpriteTable() {
    // Created on first use, so sprites can be registered from other static initialisers whatever
    // their order.
    static std::map<std::string, SpriteStyle> table;
    return table;
}
}  // namespace

// Registering a name again replaces its style.
void Sprites::Register(const std::string& name, SpriteStyle style) { SpriteTable()[name] = style; }
SpriteStyle Sprites::Get(const std::string& name) {
    auto it = SpriteTable().find(name);
    // Looked up with find so that asking for an unknown name does not add an entry.
    return it == SpriteTable().end() ? SpriteStyle{} : it->second;
}

// ---- canvas

float Canvas::scaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A phone held upright gets the reference turned a quarter, its short side across the screen.
    // Fitting the landscape rectangle's long side into the narrow width instead would draw the
    // same phone's interface at about half the size it has held sideways.
    Vector2 reference = referenceResolution;
    // A 960 by 540 reference on a 1080 by 1920 screen turns into 540 by 960 and gives scale 2;
    // unturned it would give 1.125.
    if ((h > w) != (reference.y > reference.x)) std::swap(reference.x, reference.y);
    // The whole (turned) reference rectangle stays on screen: a wide screen matches its height,
    // a narrower one its width (matching height there would cut the sides off).
    return std::min(w / reference.x, h / reference.y);
}

UiRect Canvas::screenRect() const {
    return {{0, 0}, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}};
}

namespace {
// Walks depth first, parent before children and siblings in order, so later entries belong on top.
// An inactive object hides its whole subtree; a disabled widget is left out alone and its children
// are still visited.
void Collect(Transform& t, const UiRect& clip, std::vector<std::pair<Widget*, UiRect>>& out) {
    if (!t.gameObject().activeInHierarchy()) return;
    UiRect childClip = clip;
    for (const auto& c : t.gameObject().components())
        if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->isActiveAndEnabled()) {
            // The widget gets the clip from above it; its own rectangle limits only its children.
            out.emplace_back(w, clip);
            if (w->ClipsChildren()) childClip = childClip.Intersect(w->ScreenRect());
        }
    for (Transform* child : t.children()) Collect(*child, childClip, out);
}
}  // namespace

std::vector<std::pair<Widget*, UiRect>> Canvas::CollectWidgets() const {
    std::vector<std::pair<Widget*, UiRect>> out;
    Collect(transform(), screenRect(), out);
    return out;
}

void Canvas::OnEnable() { Registry<Canvas>::Add(this); }
void Canvas::OnDisable() { Registry<Canvas>::Remove(this); }

// ---- widget layout

Canvas* Widget::canvas() const { return GetComponentInParent<Canvas>(); }
namespace {
/// The nearest widget above `w` (a sibling widget on the same object does not count), stopping
/// at a canvas.
const Widget* ParentWidget(const Widget& w) {
    // The widget is looked for before the canvas, so one on the canvas object itself still counts
    // as a parent.
    for (const Transform* t = w.transform().parent(); t; t = t->parent()) {
        if (const auto* p = t->gameObject().GetComponent<Widget>()) return p;
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}
}  // namespace

float Widget::scaleFactor() const {
    // Own scale, those of the widgets above and the canvas factor multiply: 0.5 in a parent of 0.8
    // on a canvas of 2 gives 0.8.
    float s = scale;
    for (const Widget* p = ParentWidget(*this); p; p = ParentWidget(*p)) s *= p->scale;
    const Canvas* c = canvas();
    return (c ? c->scaleFactor() : 1.0f) * s;
}

UiRect Widget::ScreenRect() const {
    UiRect parentRect;
    const Widget* parentWidget = ParentWidget(*this);
    const float s = scaleFactor();
    // The offset is in the parent's units; this widget's own scale grows it about its pivot.
    const Canvas* c = canvas();
    // Leaves out this widget's own scale, so shrinking it does not move its pivot point.
    const float parentScale = parentWidget ? parentWidget->scaleFactor() : c ? c->scaleFactor() : 1.0f;
    if (parentWidget) parentRect = parentWidget->ChildRect(*this);
    else if (c) parentRect = c->screenRect();
    else parentRect = {{0, 0}, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}};
    const Vector2 sz = size * s;
    // In an 800 by 600 parent at scale 2, anchor and pivot 0.5, position (10, 0) and size 100 by
    // 50 put the pivot at (420, 300) and the corner at (320, 250).
    const Vector2 at = parentRect.min + anchor * parentRect.size + position * parentScale;
    return {at - pivot * sz, sz};
}

// ---- button

void Button::Click() {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!interactable) return;
    // Counts the presses held, by fingers and by keys, so the down event comes with the first and
    // the up event with the last.
    if (_pressers++ == 0) onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData&, bool inside) {
    if (_pressers == 0) return;  // pressed while disabled, or cancelled
    // The count drops even if the button was disabled meanwhile, so listeners still get their up
    // event; only the click is withheld. The up event comes before the click.
    if (--_pressers == 0) onPointerUp.Invoke();
    if (inside && interactable) onClick.Invoke();
}

void Button::OnPointerCancel() {
    // Ends a press like a release, but without a click.
    if (_pressers > 0 && --_pressers == 0) onPointerUp.Invoke();
}

void Button::Update() {
    const bool down = (shortcutKey != KeyCode::None && Input::GetKeyDown(shortcutKey)) ||
                      (gamepadButton && Input::GetButtonDown(*gamepadButton));
    const bool up = (shortcutKey != KeyCode::None && Input::GetKeyUp(shortcutKey)) ||
                    (gamepadButton && Input::GetButtonUp(*gamepadButton));
    // Down goes first, so a key pressed and released within one frame still makes a full click.
    // Keys have no position, so their release counts as inside.
    if (down) OnPointerDown({});
    if (up) OnPointerUp({}, true);
}

// ---- toggle

void Toggle::SetIsOn(bool value) {
    if (_isOn == value) return;
    // Stored before the event, so a listener that reads the toggle sees the new state.
    _isOn = value;
    onValueChanged.Invoke(value);
}

void Toggle::OnPointerUp(const PointerEventData&, bool inside) {
    if (inside && interactable) SetIsOn(!_isOn);
}

// ---- dropdown

void Dropdown::SetValue(int index) {
    if (options.empty()) return;
    // With three options, index 7 becomes 2.
    index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == _value) return;
    _value = index;
    onValueChanged.Invoke(index);
}

UiRect Dropdown::OptionRect(int i) const {
    const UiRect r = ScreenRect();
    // Options are stacked below the closed box, each of its size; option 0 starts at its bottom
    // edge.
    return {{r.min.x, r.max().y + r.size.y * static_cast<float>(i)}, r.size};
}

void Dropdown::OnPointerUp(const PointerEventData& e, bool inside) {
    if (!interactable) return;
    // An open list reads the release position itself, because its options lie outside the widget's
    // own rectangle. Releasing anywhere else just closes it.
    if (_expanded) {
        for (int i = 0; i < static_cast<int>(options.size()); ++i)
            if (OptionRect(i).Contains(e.position)) {
                // Closed before the value changes, so a listener finds the list already shut.
                _expanded = false;
                SetValue(i);
                return;
            }
        _expanded = false;
        return;
    }
    if (inside) Show();
}

// ---- scroll view

Vector2 ScrollView::ScrollableRange() const {
    const float s = scaleFactor();
    // How far the content can move, in screen units: content 1000 in a view of 400 at scale 2
    // gives 1200. Content that fits gives 0.
    return glm::max((contentExtent() - size) * s, Vector2(0));
}

void ScrollView::SetNormalizedPosition(Vector2 p) {
    p = glm::clamp(p, Vector2(0), Vector2(1));
    // An axis that does not scroll keeps its old position, whatever was asked for.
    if (!horizontal) p.x = _position.x;
    if (!vertical) p.y = _position.y;
    if (p == _position) return;
    _position = p;
    onValueChanged.Invoke(p);
}

UiRect ScrollView::ContentRect() const {
    const UiRect view = ScreenRect();
    const Vector2 range = ScrollableRange();
    // Position 0 shows the start and 1 the end; at 0.5 with a range of 1200 the content lies 600
    // before the view's corner.
    return {view.min - range * _position, glm::max(contentExtent() * scaleFactor(), view.size)};
}

UiRect ScrollView::ChildRect(const Widget&) const { return ContentRect(); }

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    _dragging = true;
    // Taking hold of a gliding view stops the glide.
    _velocity = {0, 0};
    onBeginDrag.Invoke(e);
}

void ScrollView::OnDrag(const PointerEventData& e) {
    const Vector2 range = ScrollableRange();
    Vector2 p = _position;
    // Content follows the finger: dragging left shows what is to the right.
    if (followsDrag) {
        // Divides by the range to turn screen units into a fraction: 60 to the left with a range
        // of 1200 adds 0.05. The test for a positive range avoids dividing by zero.
        if (horizontal && range.x > 0) p.x -= e.delta.x / range.x;
        if (vertical && range.y > 0) p.y -= e.delta.y / range.y;
        const float dt = std::max(Time::unscaledDeltaTime(), 1e-3f);
        // Averages the old speed with this frame's, so one uneven frame does not decide the glide.
        // The floor on dt keeps a near-zero frame time from giving a huge speed.
        _velocity = glm::mix(_velocity, e.delta / dt, 0.5f);
        SetNormalizedPosition(p);
    }
    onDrag.Invoke(e);
}

void ScrollView::OnEndDrag(const PointerEventData& e) {
    _dragging = false;
    if (!inertia) _velocity = {0, 0};
    onEndDrag.Invoke(e);
}

void ScrollView::Update() {
    // Speeds under one unit per second count as standing still.
    if (_dragging || !inertia || glm::length(_velocity) < 1) return;
    const float dt = Time::unscaledDeltaTime();
    const Vector2 range = ScrollableRange();
    Vector2 p = _position;
    if (horizontal && range.x > 0) p.x -= _velocity.x * dt / range.x;
    if (vertical && range.y > 0) p.y -= _velocity.y * dt / range.y;
    // The power makes the slowing independent of the frame rate: decelerationRate is the share of
    // speed left after one second.
    _velocity *= std::pow(decelerationRate, dt);
    // At either end the speed is dropped, so no glide is left over against the edge.
    if (p.x <= 0 || p.x >= 1) _velocity.x = 0;
    if (p.y <= 0 || p.y >= 1) _velocity.y = 0;
    SetNormalizedPosition(p);
}

// ---- paged view

float PagedScrollView::PagePosition(int page) const {
    // Page 1 of 3 lies at 0.5. A single page gets 0, which avoids dividing by zero.
    return pageCount > 1 ? static_cast<float>(page) / static_cast<float>(pageCount - 1) : 0.0f;
}

int PagedScrollView::NearestPage() const {
    if (pageCount <= 1) return 0;
    return std::clamp(static_cast<int>(std::lround(_position.x * static_cast<float>(pageCount - 1))), 0, pageCount - 1);
}

void PagedScrollView::GoToPage(int page, bool immediate) {
    // The inner max keeps the upper bound from falling below the lower one when there are no
    // pages.
    _targetPage = std::clamp(page, 0, std::max(0, pageCount - 1));
    _snapping = true;
    if (immediate) {
        SetNormalizedPosition({PagePosition(_targetPage), _position.y});
        Settle();
    }
}

void PagedScrollView::Settle() {
    // Puts the view exactly on its target, then reports the page only if it differs from the last
    // one settled on, so snapping back raises no page event.
    _snapping = false;
    SetNormalizedPosition({PagePosition(_targetPage), _position.y});
    if (_targetPage != _currentPage) {
        _currentPage = _targetPage;
        onPageChanged.Invoke(_currentPage);
    }
}

void PagedScrollView::OnBeginDrag(const PointerEventData& e) {
    // The finger takes over from a running snap, and the starting page is kept for telling a flick
    // from a slow drag.
    _snapping = false;
    _dragStartPage = NearestPage();
    ScrollView::OnBeginDrag(e);
}

void PagedScrollView::SetPageMovingTo(int page) {
    // Changes only the target; it does not start a snap by itself.
    _targetPage = std::clamp(page, 0, std::max(0, pageCount - 1));
}

void PagedScrollView::OnEndDrag(const PointerEventData& e) {
    ScrollView::OnEndDrag(e);
    if (!snapOnRelease) return;
    // May step to -1 or past the last page after a flick; GoToPage clamps it.
    int target = NearestPage();
    // A quick flick that did not pass halfway still turns the page.
    if (target == _dragStartPage && std::abs(_velocity.x) > swipeVelocityThreshold)
        target += _velocity.x < 0 ? 1 : -1;
    _velocity = {0, 0};
    GoToPage(target);
}

UiRect PagedScrollView::ChildRect(const Widget& child) const {
    const UiRect content = ContentRect();
    const UiRect view = ScreenRect();
    // Which page: the index of the direct child of this view that holds the widget.
    const Transform* t = &child.transform();
    while (t->parent() && t->parent() != &transform()) t = t->parent();
    // A widget not found below this view counts as being on page 0.
    const int page = t->parent() ? t->GetSiblingIndex() : 0;
    return {{content.min.x + view.size.x * static_cast<float>(page), content.min.y}, view.size};
}

void PagedScrollView::Update() {
    // Replaces the scroll view's Update without calling it, so pages snap and do not glide.
    if (_dragging || !_snapping) return;
    const float target = PagePosition(_targetPage);
    // Covers a share of the remaining way each frame, fast at first and then slower; the cap at 1
    // prevents overshooting on a long frame.
    const float t = std::min(1.0f, Time::unscaledDeltaTime() * snapSpeed);
    const float x = _position.x + (target - _position.x) * t;
    if (std::abs(x - target) * ScrollableRange().x < 0.5f) Settle();  // within half a point
    else SetNormalizedPosition({x, _position.y});
}

// ---- joystick

float FloatingJoystick::Horizontal() const {
    if (_finger) return _input.x;
    return Input::GetAxis(GamepadAxis::LeftX);
}

float FloatingJoystick::Vertical() const {
    // Screen y grows downwards, so the sign is turned to make up positive. A finger on the stick
    // outranks the gamepad.
    if (_finger) return -_input.y;
    return -Input::GetAxis(GamepadAxis::LeftY);
}

void FloatingJoystick::OnPointerDown(const PointerEventData& e) {
    if (_finger) return;  // one finger steers at a time
    _finger = e.fingerId;
    // The stick's centre is wherever the finger lands, so the input starts at zero.
    _base = e.position;
    Track(e.position);
}

void FloatingJoystick::OnPointerMove(const PointerEventData& e) {
    if (_finger && *_finger == e.fingerId) Track(e.position);
}

void FloatingJoystick::OnPointerUp(const PointerEventData& e, bool) {
    if (!_finger || *_finger != e.fingerId) return;
    Release();
}

void FloatingJoystick::Track(Vector2 p) {
    const float radius = std::max(1.0f, baseRadius * scaleFactor());
    // With radius 100 and handleRange 0.5, full input is reached 50 from the base, and 30 gives
    // 0.6. Longer pulls keep their direction at length 1.
    Vector2 in = (p - _base) / (radius * std::max(handleRange, 1e-3f));
    const float m = glm::length(in);
    if (m > 1) in /= m;
    // The dead zone silences only the input; the handle still follows the finger.
    _input = m < deadZone ? Vector2(0) : in;
    _handle = in * radius * handleRange;
}

// ---- world text

Vector3 TextMesh::ScreenPosition() const {
    const Camera* cam = Camera::main();
    // Without a camera z is -1, which callers treat as behind the viewer.
    return cam ? cam->WorldToScreenPoint(transform().position()) : Vector3(0, 0, -1);
}

float TextMesh::ScreenHeight() const {
    const Camera* cam = Camera::main();
    const Vector3 p = ScreenPosition();
    if (!cam || p.z <= 0) return 0;
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    // The height visible at the text's distance: 60 degrees at distance 10 shows about 11.55, so
    // size 1 on a screen 1080 high is about 94.
    const float viewHeight = 2 * p.z * std::tan(glm::radians(cam->VerticalFieldOfView(aspect)) * 0.5f);
    return characterSize / viewHeight * static_cast<float>(Screen::height());
}

void TextMesh::OnEnable() { Registry<TextMesh>::Add(this); }
void TextMesh::OnDisable() { Registry<TextMesh>::Remove(this); }

}  // namespace engine
