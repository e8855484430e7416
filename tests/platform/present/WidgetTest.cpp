/*
 * Checks widget layout, pointer handling and dialogs by feeding input and stepping frames, with
 * the resulting rectangles, states and events compared against worked numbers. Each widget test
 * starts with one canvas, hangs widgets under it, then presses, drags or taps at points taken from
 * their screen rectangles. Events are counted through listeners, so a test can tell a missing
 * event from a repeated one. Screen size is static state that layouts read, which is why tests
 * that depend on it set it first. The paged view and joystick fixtures build on the same canvas
 * with one ready widget each.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PresentFixture.h"
#include "platform/GameObject.h"
#include "platform/render/Rendering.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/FitOnScreen.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace engine;

// Gives each test a fresh canvas. With the default reference of 960 by 540 and a screen of that
// size, canvas units equal screen points, which most of the numbers below rely on.
class WidgetTest : public present_testing::PresentFixture {
protected:
    void SetUp() override {
        PresentFixture::SetUp();
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }
    template <class T>
    T* Add(const char* name, Transform* parent = nullptr) {
        // Without a parent the widget goes directly under the canvas. The order of the calls
        // matters: a later sibling is drawn over, and pressed before, an earlier one.
        return GameObject::Create(name, parent ? parent : &canvas->transform())->template AddComponent<T>();
    }
    Canvas* canvas = nullptr;
};

// The screen is twice the reference, so the scale is 2. The anchor (1, 1) is the bottom right
// corner, and the offset is scaled as well: 1920 - 10 * 2 = 1900 and 1080 - 10 * 2 = 1060.
TEST_F(WidgetTest, CanvasScalesReferenceResolutionToScreenHeight) {
    Screen::SetSize(1920, 1080);
    auto* b = Add<Button>("B");
    b->anchor = {1, 1};
    b->pivot = {1, 1};
    b->position = {-10, -10};
    b->size = {200, 100};
    const UiRect r = b->ScreenRect();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_EQ(r.size, Vector2(400, 200));
    EXPECT_EQ(r.max(), Vector2(1900, 1060));
}

// A panel as large as the reference, centred (turned a quarter on a screen taller than wide): it
// must stay wholly on screen whatever the shape of the screen, and keep its proportions.
struct ScreenShape {
    const char* name;
    int width, height;
    // Expected canvas scale: the smaller of long side / 960 and short side / 540.
    float scale;
};
void PrintTo(const ScreenShape& c, std::ostream* os) {
    *os << c.name;
}
class CanvasFit : public WidgetTest, public ::testing::WithParamInterface<ScreenShape> {};

TEST_P(CanvasFit, TheWholeReferenceRectangleStaysOnScreen) {
    const ScreenShape& c = GetParam();
    Screen::SetSize(c.width, c.height);
    auto* panel = Add<Image>("Panel");
    const Vector2 ref = canvas->referenceResolution;
    // Turned only when the screen is strictly taller than wide, so the square screen keeps the
    // landscape panel.
    panel->size = c.height > c.width ? Vector2(ref.y, ref.x) : ref;
    const UiRect r = panel->ScreenRect();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
    // The hundredth of a point allows for float rounding when the panel fills the screen exactly.
    EXPECT_GE(r.min.x, -0.01f);
    EXPECT_GE(r.min.y, -0.01f);
    EXPECT_LE(r.max().x, static_cast<float>(c.width) + 0.01f);
    EXPECT_LE(r.max().y, static_cast<float>(c.height) + 0.01f);
    EXPECT_NEAR(r.size.x / r.size.y, panel->size.x / panel->size.y, 1e-4f);
    Screen::SetSize(960, 540);
}

// WidePhone shows the short side deciding: 2400 / 960 is 2.5 but 1080 / 540 is 2, so 2 is used.
// For Tablet the long side decides, since 1024 / 960 is less than 768 / 540.
INSTANTIATE_TEST_SUITE_P(Shapes, CanvasFit,
                         ::testing::Values(ScreenShape{"Landscape", 1280, 720, 1280.0f / 960},
                                           ScreenShape{"WidePhone", 2400, 1080, 2.0f},
                                           ScreenShape{"Portrait", 720, 1280, 1280.0f / 960},
                                           ScreenShape{"TallPhone", 720, 1560, 720.0f / 540},
                                           ScreenShape{"Tablet", 1024, 768, 1024.0f / 960},
                                           ScreenShape{"UprightTablet", 768, 1024, 1024.0f / 960},
                                           ScreenShape{"Square", 800, 800, 800.0f / 960}),
                         [](const auto& info) { return std::string(info.param.name); });

// Turning a phone must not change how large its interface is drawn, nor which way a canvas with
// a portrait reference of its own is laid.
TEST_F(WidgetTest, APhoneDrawsItsInterfaceAtOneSizeWhicheverWayItIsHeld) {
    struct Phone {
        int longSide, shortSide;
    };
    // Covers a landscape reference, the same one upright, and one of another size, so the rule
    // can't depend on the reference being wide.
    for (const Vector2 reference : {Vector2(960, 540), Vector2(540, 960), Vector2(1280, 720)}) {
        canvas->referenceResolution = reference;
        for (const Phone p : {Phone{1560, 720}, Phone{2400, 1080}, Phone{1280, 720}, Phone{1024, 768}}) {
            Screen::SetSize(p.longSide, p.shortSide);
            const float sideways = canvas->scaleFactor();
            Screen::SetSize(p.shortSide, p.longSide);
            // On the 960 by 540 canvas, a 1560 by 720 phone gives min(1.625, 1.333) = 1.333 in
            // both positions.
            EXPECT_FLOAT_EQ(canvas->scaleFactor(), sideways)
                << p.longSide << "x" << p.shortSide << " on a " << reference.x << "x" << reference.y << " canvas";
        }
    }
    Screen::SetSize(960, 540);
}

// A widget's scale grows it and everything under it about its pivot; offsets from its anchor stay
// in its parent's units.
TEST_F(WidgetTest, AScaledWidgetScalesItsChildrenAboutItsPivot) {
    Screen::SetSize(960, 540);
    auto* panel = Add<Image>("Panel");
    panel->size = {400, 200};
    panel->position = {100, 0};
    auto* child = Add<Text>("Child", &panel->transform());
    child->anchor = child->pivot = {0, 0};
    child->position = {20, 10};
    child->size = {100, 50};
    // Set after the child is laid out and read without a frame between, so rectangles must be
    // worked out from current values. The centre is 480 + 100 = 580, while the child's offset (20,
    // 10) halves to (10, 5).
    panel->scale = 0.5f;
    const UiRect p = panel->ScreenRect();
    EXPECT_EQ(p.size, Vector2(200, 100));
    EXPECT_EQ(p.center(), Vector2(580, 270)) << "the offset is the parent's, unscaled";
    const UiRect c = child->ScreenRect();
    EXPECT_EQ(c.min, p.min + Vector2(10, 5));
    EXPECT_EQ(c.size, Vector2(50, 25));
    EXPECT_FLOAT_EQ(child->scaleFactor(), 0.5f) << "fonts are drawn at the scaled size too";
}

// The margin is taken off both sides: a canvas 540 wide leaves 520, so a panel of 820 gets 520 /
// 820. For the 1000 by 1040 panel, width gives 0.52 and height 1150 / 1040, and the smaller
// counts. A zero size must give 1 rather than a division by zero.
TEST(FitOnScreenTest, ShrinksToTheRoomLeftButNeverGrows) {
    struct Case {
        const char* name;
        Vector2 size, canvas;
        float scale;
    };
    const Vector2 margin{10, 10};
    for (const Case& c : {Case{"fits", {400, 300}, {960, 540}, 1.0f},
                          Case{"too wide for an upright phone", {820, 300}, {540, 1170}, 520.0f / 820},
                          Case{"too tall", {400, 600}, {960, 540}, 520.0f / 600},
                          Case{"both, the tighter wins", {1000, 1040}, {540, 1170}, 520.0f / 1000},
                          Case{"no size", {0, 0}, {540, 1170}, 1.0f}})
        EXPECT_FLOAT_EQ(FitOnScreen::FitScale(c.size, c.canvas, margin), c.scale) << c.name;
}

// On this screen the canvas is 540 units wide at a scale of 1.333, so the 820-unit panel would run
// off both sides. The button sits in the panel's corner and must shrink along with it.
TEST_F(WidgetTest, AFittedPanelStaysOnAnUprightPhone) {
    Screen::SetSize(720, 1560);
    auto* panel = Add<Image>("Panel");
    panel->size = {820, 400};
    auto* button = Add<Button>("Button", &panel->transform());
    button->anchor = button->pivot = {1, 1};
    button->size = {220, 72};
    panel->gameObject().AddComponent<FitOnScreen>();
    // The fit is applied by the component as frames run, so the rectangles are read after one.
    Frames(1);
    // The casts give both entries one type, which a braced list in a range-for needs.
    for (const Widget* w : {static_cast<Widget*>(panel), static_cast<Widget*>(button)}) {
        const UiRect r = w->ScreenRect();
        EXPECT_GE(r.min.x, 0.0f);
        EXPECT_LE(r.max().x, 720.0f);
    }
    Screen::SetSize(1560, 720);
    Frames(1);
    // Getting back to exactly 1 means the fit starts from the panel's own size, not from the size
    // it was last shrunk to.
    EXPECT_FLOAT_EQ(panel->scale, 1.0f) << "held sideways it has room again";
    Screen::SetSize(960, 540);
}

TEST_F(WidgetTest, ButtonClickRaisesOnce) {
    auto* b = Add<Button>("Play");
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Frames(1);
    const Vector2 c = b->ScreenRect().center();
    Press(c);
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(clicks, 0);  // a click is the release
    Release(c);
    EXPECT_FALSE(b->pressed());
    // Further frames without input show that the click isn't raised again.
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, PressAndReleaseBetweenTwoFramesStillClick) {
    auto* b = Add<Button>("Play");
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Frames(1);
    const Vector2 c = b->ScreenRect().center();
    // Both events reach the feed before a frame runs, so a widget that just looked at the
    // pointer's state once per frame would miss the press altogether.
    for (int fingerId : {kMouseFingerId, 3}) {  // a trackpad tap; a quick touch
        InputFeed::PointerDown(fingerId, c);
        InputFeed::PointerUp(fingerId, c);
        Frames(2);
    }
    // Two taps of one finger inside one frame are two clicks, not one.
    for (int i = 0; i < 2; ++i) {
        InputFeed::PointerDown(kMouseFingerId, c);
        InputFeed::PointerUp(kMouseFingerId, c);
    }
    Frames(4);
    // The count runs over both parts: one click for each of the two finger ids, then two for the
    // double tap.
    EXPECT_EQ(clicks, 4);
    EXPECT_FALSE(b->pressed());
}

// Both buttons keep their default place and so overlap, with the disabled one on top. It must
// swallow the press without raising its own events, and a click made from code is refused too.
TEST_F(WidgetTest, DisabledButtonIgnoresClicksAndDoesNotPassThemBelow) {
    auto* below = Add<Button>("Below");
    auto* b = Add<Button>("Disabled");
    b->interactable = false;
    int clicks = 0, belowClicks = 0, downs = 0;
    b->onClick.Add([&] { ++clicks; });
    b->onPointerDown.Add([&] { ++downs; });
    below->onClick.Add([&] { ++belowClicks; });
    Frames(1);
    Tap(b->ScreenRect().center());
    b->Click();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(belowClicks, 0);
    EXPECT_FALSE(b->pressed());
}

TEST_F(WidgetTest, ReleasingOutsideTheButtonIsNoClick) {
    auto* b = Add<Button>("B");
    int clicks = 0, ups = 0;
    b->onClick.Add([&] { ++clicks; });
    b->onPointerUp.Add([&] { ++ups; });
    Frames(1);
    const UiRect r = b->ScreenRect();
    Press(r.center());
    // A full width from the centre is half a width beyond the edge.
    Move(r.center() + Vector2(r.size.x, 0));  // slid off (no scroll view to hand the drag to)
    Release(r.center() + Vector2(r.size.x, 0));
    EXPECT_EQ(clicks, 0);
    // The button that took the press is still told of the release, though it happened elsewhere,
    // so a listener that started something on pointer down can end it.
    EXPECT_EQ(ups, 1);
}

TEST_F(WidgetTest, TopMostWidgetTakesThePress) {
    auto* under = Add<Button>("Under");
    auto* over = Add<Button>("Over");  // later in the hierarchy: drawn on top
    int u = 0, o = 0;
    under->onClick.Add([&] { ++u; });
    over->onClick.Add([&] { ++o; });
    Frames(1);
    Tap(over->ScreenRect().center());
    EXPECT_EQ(o, 1);
    EXPECT_EQ(u, 0);
}

// Each finger has its own id and its own captured widget, so lifting finger 2 must leave the
// button under finger 1 pressed.
TEST_F(WidgetTest, TwoFingersHoldTwoButtonsAtOnce) {
    auto* left = Add<Button>("Left");
    left->position = {-300, 0};
    auto* fire = Add<Button>("Fire");
    fire->position = {300, 0};
    Frames(1);
    Press(left->ScreenRect().center(), 1);
    Press(fire->ScreenRect().center(), 2);
    EXPECT_TRUE(left->pressed());
    EXPECT_TRUE(fire->pressed());
    Release(fire->ScreenRect().center(), 2);
    EXPECT_TRUE(left->pressed());
    EXPECT_FALSE(fire->pressed());
}

// The key acts like a finger: going down presses the button, and the click comes on release.
TEST_F(WidgetTest, ShortcutKeyPressesTheButton) {
    auto* b = Add<Button>("Fire");
    b->shortcutKey = KeyCode::Space;
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    InputFeed::Key(KeyCode::Space, true);
    Frames(1);
    EXPECT_TRUE(b->pressed());
    InputFeed::Key(KeyCode::Space, false);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, HiddenWidgetTakesNoPress) {
    auto* b = Add<Button>("B");
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Frames(1);
    // The point is read while the button is still active, so the tap lands exactly where it was
    // shown.
    const Vector2 c = b->ScreenRect().center();
    b->gameObject().SetActive(false);
    Tap(c);
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, ToggleFlipsAndNotifies) {
    auto* t = Add<Toggle>("T");
    std::vector<bool> values;
    t->onValueChanged.Add([&](bool v) { values.push_back(v); });
    Frames(1);
    Tap(t->ScreenRect().center());
    Tap(t->ScreenRect().center());
    t->SetIsOn(false);  // unchanged: no event
    // The toggle starts off, so two taps report true and then false. It is off again by the time
    // SetIsOn(false) is called, which therefore has nothing to report.
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

TEST_F(WidgetTest, DropdownOpensPicksAndCloses) {
    auto* d = Add<Dropdown>("Quality");
    d->options = {"Low", "Medium", "High"};
    std::vector<int> picked;
    d->onValueChanged.Add([&](int v) { picked.push_back(v); });
    Frames(1);
    Tap(d->ScreenRect().center());
    ASSERT_TRUE(d->expanded());
    // Options count from 0, so this is "High".
    Tap(d->OptionRect(2).center());
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value(), 2);
    Tap(d->ScreenRect().center());
    Tap({5, 5});  // outside: closes, picks nothing
    EXPECT_FALSE(d->expanded());
    // One entry proves that closing the list by a tap outside doesn't report the old value again.
    EXPECT_EQ(picked, (std::vector<int>{2}));
}

TEST_F(WidgetTest, ScrollViewFollowsTheDragAndClampsAtTheEnds) {
    Screen::SetSize(960, 540);
    auto* s = Add<ScrollView>("List");
    s->size = {400, 300};
    s->contentSize = {400, 900};
    // Without inertia the content stops where the finger leaves it, which makes the exact position
    // checks possible.
    s->inertia = false;
    Frames(1);
    const Vector2 c = s->ScreenRect().center();
    Drag(c, c + Vector2(0, -300), 6);  // finger up: content moves up, showing what is below
    // Content of 900 in a view of 300 can scroll by 600, so a drag of 300 reaches the middle. The
    // second drag would go to 1300 and is held at the end, 1.
    EXPECT_NEAR(s->verticalNormalizedPosition(), 0.5f, 1e-3f);
    Drag(c, c + Vector2(0, -1000), 6);
    EXPECT_FLOAT_EQ(s->verticalNormalizedPosition(), 1.0f);
}

// The button gets the press first, but once the finger moves far enough the scroll view takes
// over. The button then lets go and must not click when the finger is lifted.
TEST_F(WidgetTest, ButtonOnAScrollViewHandsTheDragToIt) {
    auto* s = Add<ScrollView>("List");
    s->contentSize = {400, 900};
    s->inertia = false;
    auto* b = Add<Button>("Item", &s->transform());
    b->anchor = {0.5f, 0};
    b->pivot = {0.5f, 0};
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Frames(1);
    const Vector2 c = b->ScreenRect().center();
    Drag(c, c + Vector2(0, -100), 4);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->pressed());
    EXPECT_GT(s->verticalNormalizedPosition(), 0.0f);
}

// Three pages, each as wide as the 960-point view. Page changes are recorded in order, so a test
// sees repeats as well as wrong targets.
class PagedViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Screen::SetSize(960, 540);
        view = Add<PagedScrollView>("Menu");
        view->size = {960, 540};
        view->pageCount = 3;
        for (int i = 0; i < 3; ++i) Add<Image>("Page", &view->transform());
        view->onPageChanged.Add([this](int p) { changes.push_back(p); });
        // One frame runs so that the pages are laid out before a test drags or jumps.
        Frames(1);
    }
    PagedScrollView* view = nullptr;
    std::vector<int> changes;
};

// The target changes at once, but the current page stays 0 until the movement ends, and the event
// waits for that too. The last of three pages is position 1.
TEST_F(PagedViewTest, GoToPageMovesThenRaisesOnceOnArrival) {
    view->GoToPage(2);
    EXPECT_EQ(view->pageMovingTo(), 2);
    EXPECT_EQ(view->currentPage(), 0);
    Frames(1);
    EXPECT_TRUE(changes.empty());
    Seconds(2);
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_FLOAT_EQ(view->horizontalNormalizedPosition(), 1.0f);
    EXPECT_EQ(changes, (std::vector<int>{2}));
}

TEST_F(PagedViewTest, GoingToTheCurrentPageRaisesNothing) {
    // The second argument jumps without movement. Even so, a jump to the page already shown isn't
    // a change.
    view->GoToPage(0, true);
    Seconds(1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(PagedViewTest, OutOfRangePagesAreClamped) {
    // The page is read right after the call, without a frame, as the jump is immediate. 7 becomes
    // 2, the last page, and -3 becomes 0.
    view->GoToPage(7, true);
    EXPECT_EQ(view->currentPage(), 2);
    view->GoToPage(-3, true);
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

TEST_F(PagedViewTest, SlowDragPastHalfwayTurnsThePage) {
    // 500 / 960 is 0.52 of a page, just over half. Dragging to the left brings in the next page.
    Drag({800, 270}, {300, 270}, 30);  // 500 of 960 points, slowly
    Seconds(2);
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_EQ(changes, (std::vector<int>{1}));
}

TEST_F(PagedViewTest, ShortSlowDragSnapsBack) {
    // 150 / 960 is 0.16 of a page. The next test drags the same distance, so speed alone separates
    // the two results.
    Drag({600, 270}, {450, 270}, 30);
    Seconds(2);
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_FLOAT_EQ(view->horizontalNormalizedPosition(), 0.0f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(PagedViewTest, QuickFlickTurnsThePageEvenIfShort) {
    Drag({600, 270}, {450, 270}, 2);  // 150 points in two frames: 4500 points per second
    Seconds(2);
    EXPECT_EQ(view->currentPage(), 1);
}

TEST_F(PagedViewTest, PagesAreLaidOutSideBySide) {
    view->GoToPage(1, true);
    auto* page1 = view->transform().GetChild(1)->gameObject().GetComponent<Image>();
    page1->anchor = {0, 0};
    page1->pivot = {0, 0};
    page1->size = {960, 540};
    // Page 1 starts one width to the right, and the jump shifts the content by the same 960
    // points, leaving its corner at the view's own.
    EXPECT_EQ(page1->ScreenRect().min, Vector2(0, 0));
}

// ---- joystick

class JoystickTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Screen::SetSize(960, 540);
        stick = Add<FloatingJoystick>("Stick");
        // The screen matches the reference, so drag offsets in points compare directly with this
        // radius: 40 points are half of full travel.
        stick->baseRadius = 80;
        stick->deadZone = 0.05f;
        Frames(1);
        start = stick->ScreenRect().center();
    }
    FloatingJoystick* stick = nullptr;
    Vector2 start;
};

struct DragCase {
    const char* name;
    // The y part grows downwards like the screen, while the expected vertical value grows upwards.
    Vector2 offset;  // from the press, screen points
    float horizontal;
    float vertical;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class JoystickDragTest : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDragTest, AxisFollowsTheDragAndReturnsToZeroOnRelease) {
    const DragCase& c = GetParam();
    Press(start);
    // A press alone steers nowhere, since the stick's base moves to the finger.
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f);
    Move(start + c.offset * 0.5f);
    // The axis depends on the distance from the press, not from the previous move; adding up steps
    // would be wrong here.
    Move(start + c.offset);
    EXPECT_TRUE(stick->held());
    EXPECT_NEAR(stick->Horizontal(), c.horizontal, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), c.vertical, 1e-4f);
    Release(start + c.offset);
    EXPECT_FALSE(stick->held());
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
}

// Offsets are divided by the radius of 80. The diagonal is far beyond the rim and is cut back
// along its own direction, giving 0.7071 on both axes instead of 1 and 1. In the last case 3 / 80
// is 0.0375, below the dead zone of 0.05, so it reads 0. HalfRight gives exactly 0.5, so values
// outside the dead zone aren't stretched to make up for it.
INSTANTIATE_TEST_SUITE_P(Drags, JoystickDragTest,
                         ::testing::Values(DragCase{"HalfRight", {40, 0}, 0.5f, 0},
                                           DragCase{"FullLeft", {-80, 0}, -1, 0},
                                           DragCase{"PastTheRimIsClamped", {400, 0}, 1, 0},
                                           DragCase{"UpIsPositive", {0, -40}, 0, 0.5f},
                                           DragCase{"DiagonalKeepsUnitLength", {300, -300}, 0.70710678f, 0.70710678f},
                                           DragCase{"InsideDeadZone", {3, 0}, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoystickTest, FloatsToWhereThePressLands) {
    // A point near the corner, well away from the centre, so a base that stayed in place would be
    // noticed.
    const Vector2 p = stick->ScreenRect().min + Vector2(30, 30);
    Press(p);
    EXPECT_EQ(stick->baseCenter(), p);
    Move(p + Vector2(40, 0));
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
}

// The first finger holds 40 / 80 = 0.5. Neither the press, the move nor the release of the second
// may change that; a release that ignored the id would reset the axis to 0.
TEST_F(JoystickTest, SecondFingerDoesNotStealTheStick) {
    Press(start, 1);
    Move(start + Vector2(40, 0), 1);
    Press(start + Vector2(-60, 0), 2);
    Move(start + Vector2(-100, 0), 2);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    Release(start + Vector2(-100, 0), 2);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
}

TEST_F(JoystickTest, GamepadDrivesItWhenNoFingerIsOn) {
    InputFeed::GamepadConnected(true);
    InputFeed::GamepadAxisMoved(GamepadAxis::LeftX, -1);
    // The pad's axis reaches the stick as a frame runs.
    Frames(1);
    EXPECT_FLOAT_EQ(stick->Horizontal(), -1.0f);
}

// Hiding the stick has to drop both the captured finger and the axis value, because no release
// will reach it to do so.
TEST_F(JoystickTest, DisablingWhileHeldLetsGoOfTheFinger) {
    Press(start);
    Move(start + Vector2(40, 0));
    stick->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(UiEvents::Captured(0), nullptr);
    // Shown again while the finger is still down, it must not steer with the old drag.
    stick->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f);
}

// ---- alert dialog

class AlertDialogTest : public WidgetTest {};

TEST_F(AlertDialogTest, HeadlessDialogWaitsUntilAnswered) {
    int answer = -1;
    AlertDialog::Show("Hello", "Accept the terms?", {"Terms", "Accept"}, [&](int i) { answer = i; });
    Frames(5);
    ASSERT_EQ(AlertDialog::pending().size(), 1u);
    EXPECT_EQ(answer, -1);
    // Buttons count from 0, so two buttons allow 0 and 1. The refused answer leaves the dialog
    // pending, and the next call can still answer it.
    EXPECT_FALSE(AlertDialog::Answer(2));  // not a button
    EXPECT_TRUE(AlertDialog::Answer(1));
    // The callback ran inside Answer, with no frame between.
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(AlertDialog::pending().empty());
}

TEST_F(AlertDialogTest, ScriptedAnswerRunsOnTheNextFrame) {
    // Picks the last button: index 1 for the first dialog and 0 for the second.
    AlertDialog::SetScriptedAnswer([](const AlertRequest& r) { return static_cast<int>(r.buttons.size()) - 1; });
    std::vector<int> answers;
    AlertDialog::Show("A", "", {"No", "Yes"}, [&](int i) { answers.push_back(i); });
    AlertDialog::Show("B", "", {"OK"}, [&](int i) { answers.push_back(i); });
    Frames(1);
    // Dialogs are answered in the order shown, one per frame, so the second is still waiting here.
    EXPECT_EQ(answers, (std::vector<int>{1}));
    Frames(1);
    EXPECT_EQ(answers, (std::vector<int>{1, 0}));
}

// A presenter that draws the dialog in the game answers "not yet" until the player presses.
TEST_F(AlertDialogTest, PresenterWaitingForThePlayerKeepsTheDialogQuietly) {
    std::optional<int> pressed;
    // Returns -1 while nothing is pressed. The lambda refers to a local variable, so changing it
    // later changes the next answer.
    AlertDialog::SetPresenter([&](const AlertRequest&) { return pressed.value_or(-1); });
    int answer = -1;
    AlertDialog::Show("Hello", "Accept the terms?", {"Terms", "OK"}, [&](int i) { answer = i; });
    Frames(10);
    EXPECT_EQ(AlertDialog::pending().size(), 1u);
    EXPECT_EQ(answer, -1);
    // -1 means "not yet" and passes without a warning, unlike the invalid index in the next test.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    pressed = 1;
    Frames(1);
    // Must be removed before the test returns, as the lambda's reference to the local variable
    // would then dangle.
    AlertDialog::SetPresenter(nullptr);  // the presenter outlives the static reset
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(AlertDialog::pending().empty());
}

TEST_F(AlertDialogTest, ScriptAnsweringANonButtonWarnsOnceAndKeepsWaiting) {
    AlertDialog::SetScriptedAnswer([](const AlertRequest&) { return 9; });
    AlertDialog::Show("A", "", {"OK"}, nullptr);
    Frames(10);
    EXPECT_EQ(AlertDialog::pending().size(), 1u);
    // The script is asked again in later frames, but its bad index is logged once and not ten
    // times.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

struct LineCase {
    const char* name;
    const char* text;
    // One entry per line of text, the blank line of a paragraph break included.
    std::vector<float> tops;  ///< for 20-point letters in a box 100 points tall
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class TextLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLines, ABlockIsCentredAndAParagraphBreakTakesHalfALine) {
    // Compared exactly, which works because these tops are whole numbers that a float holds
    // without rounding.
    EXPECT_EQ(UiDraw::LineTops(GetParam().text, 20, 100), GetParam().tops);
}

// One line starts at (100 - 20) / 2 = 40, two at (100 - 40) / 2 = 30. With a paragraph break the
// block is 20 + 10 + 20 = 50 tall and starts at 25; the blank line sits at 45 and takes 10, which
// puts the last line at 55.
INSTANTIATE_TEST_SUITE_P(
    Table, TextLines,
    ::testing::Values(LineCase{"OneLine", "GO", {40}}, LineCase{"TwoLines", "GO\nNOW", {30, 50}},
                      LineCase{"ParagraphBreak", "Stage Clear!\n\nLoading stage 2", {25, 45, 55}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
