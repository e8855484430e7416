#pragma once
// Interface widgets as components that hold their state (tests and game code read text, fill,
// sprite, interactable, page...). Layout is in canvas units: a canvas scales its reference
// resolution to fit the screen (matching height on a wide screen, width on a narrower or portrait
// one, so the reference rectangle is always wholly visible), and each widget sits in its parent widget's
// rectangle (or the canvas) by anchor, pivot, position and size, y pointing down.
//
// Pointer routing (UiEvents.cpp) runs at the start of every frame, before any Update, with every
// finger at once: a press goes to the top-most interactive widget under it, which keeps that
// finger until release. Drawing is done through Dear ImGui by the presentation layer; headless
// runs route pointers the same way and draw nothing.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/input/Input.h"
#include "platform/math/Types.h"

namespace engine {

/// Screen rectangle in points, origin top-left.
struct UiRect {
    Vector2 min{0, 0};
    Vector2 size{0, 0};
    [[nodiscard]] Vector2 max() const { return min + size; }
    [[nodiscard]] Vector2 center() const { return min + size * 0.5f; }
    [[nodiscard]] bool Contains(Vector2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
    [[nodiscard]] UiRect Intersect(const UiRect& o) const;
};

struct PointerEventData {
    int fingerId = kMouseFingerId;
    Vector2 position{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 delta{0, 0};  ///< since the last event of this pointer
};

class Widget;

/// Root of an interface: its descendants' widgets are laid out on it and drawn in hierarchy
/// order (later on top); canvases draw by ascending sortingOrder.
class Canvas : public Component {
public:
    Vector2 referenceResolution{960, 540};
    int sortingOrder = 0;

    /// Screen points per canvas unit. The reference is laid along the screen's long side, so a
    /// phone shows the interface at one size whichever way it is held.
    [[nodiscard]] float scaleFactor() const;
    [[nodiscard]] UiRect screenRect() const;
    /// The active, enabled widgets in draw order, each with the clip rectangle of its scroll views.
    [[nodiscard]] std::vector<std::pair<Widget*, UiRect>> CollectWidgets() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Widget : public Component {
public:
    Vector2 anchor{0.5f, 0.5f};  ///< point of the parent rectangle, 0..1 (0,0 top-left)
    Vector2 pivot{0.5f, 0.5f};   ///< point of this rectangle placed on the anchor
    Vector2 position{0, 0};      ///< offset from the anchor, canvas units
    Vector2 size{160, 60};       ///< canvas units
    /// Uniform scale of this widget and everything under it, about its pivot (fonts included).
    float scale = 1;
    /// Takes presses (interactive widgets are on by default, decorations off).
    bool raycastTarget = false;

    [[nodiscard]] UiRect ScreenRect() const;
    [[nodiscard]] Canvas* canvas() const;
    /// Screen points per canvas unit inside this widget: the canvas's, times this widget's and its
    /// ancestors' `scale`.
    [[nodiscard]] float scaleFactor() const;

    // Pointer hooks, called by the routing.
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerMove(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&, bool inside) { (void)inside; }
    /// A drag that reached the threshold; false passes it to the nearest scrolling ancestor.
    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    /// The pointer was taken away (a drag went to a scroll view): cancel any press state.
    virtual void OnPointerCancel() {}

    /// The rectangle a child widget is laid out in (scroll views move their content).
    [[nodiscard]] virtual UiRect ChildRect(const Widget& child) const { (void)child; return ScreenRect(); }
    /// Whether children are clipped to this widget's rectangle.
    [[nodiscard]] virtual bool ClipsChildren() const { return false; }
};

enum class TextAnchor { Left, Center, Right };

class Text : public Widget {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 28;  ///< canvas units
    TextAnchor alignment = TextAnchor::Center;
    bool outline = true;  ///< a dark edge keeps text readable over the scene
    /// Breaks lines between words to fit the rectangle's width (each line aligned on its own).
    bool wordWrap = false;
};

/// A coloured shape or named sprite, optionally partly filled (bars, cooldowns).
class Image : public Widget {
public:
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    Color color = Color::White();
    std::string sprite;      ///< named look (see Sprites); empty is a plain rounded rectangle
    bool filled = false;     ///< draw only `fillAmount` of the image
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;    ///< 0..1
    float cornerRadius = 8;  ///< canvas units
};

/// Looks for sprite names: game templates name sprites; the look is made in code.
struct SpriteStyle {
    /// Plain shapes, and icon glyphs drawn from a few strokes (a heart, a bolt, a drop, ...),
    /// each filling the largest square in the rectangle.
    enum class Shape {
        RoundedRect,
        Circle,
        Ring,
        ArrowLeft,
        ArrowRight,
        Star,
        Heart,
        Bolt,
        Drop,
        Shield,
        Crosshair,
        Barrels,
        Chevrons,
        Burst,
        Bubbles,
        Fan,
        Plus,
        Gear,
        /// Two colours meeting on a slanted seam: `tint` on the left, `secondTint` on the right.
        Junction,
        /// Three equal stripes, top to bottom: `tint`, `secondTint`, `thirdTint` (flags).
        HorizontalBands,
        /// Three equal stripes, left to right: `tint`, `secondTint`, `thirdTint` (flags).
        VerticalBands,
        /// A `tint` field with a `secondTint` cross set towards the hoist (flags).
        NordicCross,
        /// A `tint` field with a `secondTint` disc in the middle (flags).
        Disc
    };
    Shape shape = Shape::RoundedRect;
    Color tint = Color::White();
    Color secondTint = Color::White();
    Color thirdTint = Color::White();
};
namespace Sprites {
void Register(const std::string& name, SpriteStyle style);
/// The style of a name; unknown names (and "") give a plain rounded rectangle.
SpriteStyle Get(const std::string& name);
}  // namespace Sprites

/// A tappable button. A click is a press and a release on the button by the same finger; a
/// disabled (not interactable) button takes the press but raises nothing.
class Button : public Widget {
public:
    Button() { raycastTarget = true; size = {220, 72}; }

    bool interactable = true;
    std::string label;
    Color normalColor{0.18f, 0.45f, 0.85f, 1};
    Color pressedColor{0.12f, 0.32f, 0.65f, 1};
    Color disabledColor{0.45f, 0.47f, 0.5f, 1};
    Color labelColor = Color::White();
    float fontSize = 28;
    std::string sprite;
    /// Drawn while pressed instead of `sprite` (empty: `sprite` throughout).
    std::string pressedSprite;
    /// Keyboard key and gamepad button that press it too (phones have neither).
    KeyCode shortcutKey = KeyCode::None;
    std::optional<GamepadButton> gamepadButton;

    Event<> onClick;
    /// Press and release, for hold-to-steer buttons; not raised while not interactable.
    Event<> onPointerDown;
    Event<> onPointerUp;

    [[nodiscard]] bool pressed() const { return _pressers > 0; }
    /// Acts as a click (for tests and bots standing in for a finger).
    void Click();

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&, bool inside) override;
    void OnPointerCancel() override;

protected:
    void Update() override;

private:
    int _pressers = 0;
};

class Toggle : public Widget {
public:
    Toggle() { raycastTarget = true; size = {80, 44}; }
    bool interactable = true;
    std::string label;
    Event<bool> onValueChanged;

    [[nodiscard]] bool isOn() const { return _isOn; }
    /// Raises onValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { _isOn = value; }

    void OnPointerUp(const PointerEventData&, bool inside) override;

private:
    bool _isOn = false;
};

class Dropdown : public Widget {
public:
    Dropdown() { raycastTarget = true; size = {260, 60}; }
    bool interactable = true;
    std::vector<std::string> options;
    float fontSize = 26;
    Event<int> onValueChanged;

    [[nodiscard]] int value() const { return _value; }
    /// Clamped to the options; raises onValueChanged when it changes.
    void SetValue(int index);
    [[nodiscard]] bool expanded() const { return _expanded; }
    void Show() { _expanded = interactable && !options.empty(); }
    void Hide() { _expanded = false; }
    /// Screen rectangle of option i in the open list (below the box).
    [[nodiscard]] UiRect OptionRect(int i) const;

    void OnPointerUp(const PointerEventData&, bool inside) override;

private:
    int _value = 0;
    bool _expanded = false;
};

/// A viewport over larger content. Children are laid out in the content rectangle, which
/// moves with the scroll position (0..1 per axis; y 0 is the top).
class ScrollView : public Widget {
public:
    ScrollView() { raycastTarget = true; size = {400, 300}; }

    Vector2 contentSize{400, 600};  ///< canvas units
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< velocity kept per second when coasting
    /// False keeps the content still under a drag while the drag notifications still go out: a
    /// nested view hands a drag across its own direction to another view this way.
    bool followsDrag = true;

    [[nodiscard]] Vector2 normalizedPosition() const { return _position; }
    void SetNormalizedPosition(Vector2 p);
    [[nodiscard]] float horizontalNormalizedPosition() const { return _position.x; }
    [[nodiscard]] float verticalNormalizedPosition() const { return _position.y; }
    /// Points per second of the current drag or coast.
    [[nodiscard]] Vector2 velocity() const { return _velocity; }
    void StopMovement() { _velocity = {0, 0}; }
    [[nodiscard]] bool dragging() const { return _dragging; }

    Event<Vector2> onValueChanged;
    /// Drag notifications (nested scrolling passes drags between views with these).
    Event<const PointerEventData&> onBeginDrag;
    Event<const PointerEventData&> onDrag;
    Event<const PointerEventData&> onEndDrag;

    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    [[nodiscard]] UiRect ChildRect(const Widget& child) const override;
    [[nodiscard]] bool ClipsChildren() const override { return true; }
    [[nodiscard]] UiRect ContentRect() const;
    /// Size of the content in canvas units.
    [[nodiscard]] virtual Vector2 contentExtent() const { return contentSize; }

protected:
    void Update() override;
    [[nodiscard]] Vector2 ScrollableRange() const;  // screen points per axis
    Vector2 _position{0, 0};
    Vector2 _velocity{0, 0};
    bool _dragging = false;
};

/// A horizontal row of pages that snaps to whole pages. Each direct child object is one page,
/// laid out in the view's size. `onPageChanged` fires once the view settles on a page other
/// than the one it settled on before.
class PagedScrollView : public ScrollView {
public:
    PagedScrollView() { horizontal = true; vertical = false; }

    int pageCount = 1;
    float snapSpeed = 10;               ///< per second; higher snaps faster
    float swipeVelocityThreshold = 400;  ///< points per second that turn a short swipe into a page turn
    /// False: a released drag leaves the view where it is, for a snapper of the game's own to
    /// move it and then settle it with GoToPage(page, true). GoToPage still animates.
    bool snapOnRelease = true;

    void GoToPage(int page, bool immediate = false);
    /// Names the page an outside snapper is moving the view to (pageMovingTo), without moving it.
    void SetPageMovingTo(int page);
    [[nodiscard]] int currentPage() const { return _currentPage; }
    /// The page the view is moving to (the current page when at rest).
    [[nodiscard]] int pageMovingTo() const { return _targetPage; }
    [[nodiscard]] bool snapping() const { return _snapping; }

    Event<int> onPageChanged;

    void OnBeginDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    [[nodiscard]] UiRect ChildRect(const Widget& child) const override;
    [[nodiscard]] Vector2 contentExtent() const override { return {size.x * static_cast<float>(std::max(1, pageCount)), size.y}; }

protected:
    void Update() override;

private:
    [[nodiscard]] float PagePosition(int page) const;
    [[nodiscard]] int NearestPage() const;
    void Settle();
    int _currentPage = 0;
    int _targetPage = 0;
    int _dragStartPage = 0;
    bool _snapping = false;
};

/// The floating on-screen stick: a press anywhere in its rectangle puts the stick's centre
/// there, and dragging away tilts it. With no finger on it, the first gamepad's left stick
/// drives it.
class FloatingJoystick : public Widget {
public:
    FloatingJoystick() { raycastTarget = true; anchor = {0, 1}; pivot = {0, 1}; size = {420, 300}; }

    float handleRange = 1;  ///< fraction of the base radius the handle may travel
    float deadZone = 0.05f;  ///< input magnitudes below this read as 0
    float baseRadius = 80;   ///< canvas units

    /// −1 (left) .. 1 (right).
    [[nodiscard]] float Horizontal() const;
    /// −1 (down) .. 1 (up).
    [[nodiscard]] float Vertical() const;
    [[nodiscard]] Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    [[nodiscard]] bool held() const { return _finger.has_value(); }
    /// Where the stick's centre and handle are drawn (screen points), while held.
    [[nodiscard]] Vector2 baseCenter() const { return _base; }
    [[nodiscard]] Vector2 handlePosition() const { return _base + _handle; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerMove(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e, bool inside) override;
    void OnPointerCancel() override { Release(); }
    bool WantsDrag() const override { return true; }
    void OnDrag(const PointerEventData& e) override { OnPointerMove(e); }

protected:
    // A stick hidden mid-drag (the player switched to buttons) must stop steering at once, not
    // when the finger that held it finally lifts.
    void OnDisable() override { Release(); }

private:
    void Track(Vector2 p);
    void Release() {
        _finger.reset();
        _handle = _input = {0, 0};
    }
    std::optional<int> _finger;
    Vector2 _base{0, 0};
    Vector2 _handle{0, 0};   // screen points from the base, clamped to the range
    Vector2 _input{0, 0};    // −1..1, y down
};

/// Text floating in the world (damage numbers, name tags): drawn at its transform's position as
/// the main camera sees it, at `characterSize` metres per line.
class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 0.5f;
    /// Where it is on screen this frame (x, y points; z distance ahead, ≤ 0 behind the camera).
    [[nodiscard]] Vector3 ScreenPosition() const;
    /// Line height in screen points this frame.
    [[nodiscard]] float ScreenHeight() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
