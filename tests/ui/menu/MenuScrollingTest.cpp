/*
 * Drives a three-page horizontal menu with simulated drags and checks where it comes to rest. The
 * fixture puts a PagedScrollView and a ScrollRectSnap on the same object, and the listener on
 * onPageChanged collects arrivals in changes, which the tests compare with the exact sequence they
 * expect. One group of checks calls SnapTarget directly with chosen positions and speeds; the
 * others drag, let frames pass and read the page reached. The last test adds vertical lists inside
 * a page and checks which of the two scrollers a drag moves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/GameObject.h"
#include "platform/present/PresentFixture.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "ui/menu/MultiScrollRectHandler.h"
#include "ui/menu/ScrollRectSnap.h"

namespace {

using namespace OrvaneRumblow;
using engine::GameObject;
using engine::PagedScrollView;
using engine::ScrollView;
using engine::Vector2;

class MenuScrollingTest : public present_testing::PresentFixture {
protected:
    void SetUp() override {
        PresentFixture::SetUp();
        engine::Screen::SetSize(960, 540);
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        pages = GameObject::Create("Pages", &canvas->transform())->AddComponent<PagedScrollView>();
        pages->size = {960, 540};
        pages->pageCount = 3;
        for (int i = 0; i < 3; ++i) pageObjects.push_back(GameObject::Create("Page", &pages->transform()));
        // The view and the snapper each hold a page count, pageCount and screens, and the two have
        // to agree. Three pages give snap points at 0, 0.5 and 1, which the first test reads after
        // the frame that ends SetUp.
        snap = pages->gameObject().AddComponent<ScrollRectSnap>();
        snap->scroll = pages;
        snap->screens = 3;
        snap->snapSpeed = 12;
        pages->onPageChanged.Add([this](int p) { changes.push_back(p); });
        Frames(1);
    }
    /// A vertical list on `page`, handing sideways drags to the pages while `listedPage` shows.
    ScrollView* AddList(int page, int listedPage) {
        auto* list = GameObject::Create("List", &pageObjects[static_cast<std::size_t>(page)]->transform())->AddComponent<ScrollView>();
        list->size = {600, 400};
        // 1600 points of content in a 400-point window leave 1200 to scroll, so a drag down the
        // list has room to move it.
        list->contentSize = {600, 1600};
        list->horizontal = false;
        auto* handler = list->gameObject().AddComponent<MultiScrollRectHandler>();
        handler->_thisScrollRect = list;
        handler->_pagedScrollView = pages;
        // The two lists are filled in parallel: the entry in _otherScrollRectIndexes names the
        // page on which the scroller at the same place in _otherScrollRects takes the sideways
        // drags.
        handler->_otherScrollRectIndexes = {listedPage};
        handler->_otherScrollRects = {engine::Ref<ScrollView>(pages)};
        Frames(1);
        return list;
    }
    PagedScrollView* pages = nullptr;
    ScrollRectSnap* snap = nullptr;
    std::vector<GameObject*> pageObjects;
    std::vector<int> changes;
};

TEST_F(MenuScrollingTest, ReleasesSnapToTheNearestPageOrTheNextOneOnAFlick) {
    ASSERT_EQ(snap->points, (std::vector<float>{0, 0.5f, 1})) << "one point per page, evenly spread";
    snap->inertiaCutoffMagnitude = 400;
    struct Case {
        const char* what;
        float position;
        int dragStart;
        float vx, speed;
        int target;
    };
    // Positions are normalized, so the border between pages 0 and 1 is at 0.25 and the one between
    // 1 and 2 at 0.75. Below the cut-off of 400 the nearest point decides: 0.3 goes to page 1.
    // Above it the target is one page from where the drag began, against the sign of vx: a flick
    // from page 0 at 0.3 gives 1, not 2, though page 1 is already the nearest.
    const Case cases[] = {
        {"slow, short of halfway: back", 0.2f, 0, -50, 50, 0},
        {"slow, past halfway: on", 0.3f, 0, -50, 50, 1},
        {"halfway exactly: the first of the two", 0.25f, 0, 0, 0, 0},
        {"a flick left short of halfway turns the page on", 0.1f, 0, -900, 900, 1},
        {"a flick right turns it back", 0.9f, 2, 900, 900, 1},
        {"a flick that already crossed halfway turns one page, not two", 0.3f, 0, -900, 900, 1},
        {"no page before the first", 0.02f, 0, 900, 900, 0},
        {"no page after the last", 0.98f, 2, -900, 900, 2},
        {"at the cut-off exactly it is not a flick", 0.1f, 0, -400, 400, 0},
        {"a fast vertical swipe with no sideways speed turns nothing", 0.55f, 1, 0.5f, 900, 1},
    };
    for (const Case& c : cases) {
        // The flick rule counts from the page the drag began on, so this has to be set before each
        // SnapTarget call; otherwise the page of the previous case would be used.
        snap->dragStartNearest = c.dragStart;
        EXPECT_EQ(snap->SnapTarget(c.position, c.vx, c.speed), c.target) << c.what;
    }
}

TEST_F(MenuScrollingTest, ADragPastHalfwayIsSnappedByOneMoverAndReportedOnceOnArrival) {
    EXPECT_FALSE(pages->snapOnRelease) << "the view leaves releases to the game's snapper";
    // 550 points of a 960-point page is past halfway, so distance alone is enough to turn the
    // page.
    Drag({800, 270}, {250, 270}, 20);
    EXPECT_TRUE(snap->LerpH);
    EXPECT_FALSE(pages->snapping()) << "the view's own snap would pull against the game's";
    EXPECT_EQ(pages->pageMovingTo(), 1);
    EXPECT_TRUE(changes.empty()) << "not yet arrived";
    float last = pages->horizontalNormalizedPosition();
    // The limit of 60 frames makes a snap that does not finish fail at the LerpH check below
    // instead of hanging the test.
    for (int i = 0; i < 60 && snap->LerpH; ++i) {
        Frames(1);
        const float now = pages->horizontalNormalizedPosition();
        EXPECT_GE(now, last - 1e-6f) << "the snap only ever moves towards the page";
        last = now;
    }
    EXPECT_FALSE(snap->LerpH);
    EXPECT_FLOAT_EQ(pages->horizontalNormalizedPosition(), 0.5f);
    EXPECT_EQ(pages->currentPage(), 1);
    // The extra second gives a late second report time to show up, so the comparison below proves
    // a single one.
    Seconds(1);
    EXPECT_EQ(changes, (std::vector<int>{1}));
}

TEST_F(MenuScrollingTest, AQuickShortFlickTurnsThePageAndASlowShortDragDoesNot) {
    Drag({600, 270}, {450, 270}, 3);  // 150 points in 3 frames: a flick
    // 150 points is about 0.16 of a page, far short of halfway, so the turn here has to come from
    // the speed of the release.
    Seconds(1.5f);
    EXPECT_EQ(pages->currentPage(), 1);
    Drag({400, 270}, {350, 270}, 25);  // 50 points over 25 frames
    Seconds(1.5f);
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(changes, (std::vector<int>{1}));
}

TEST_F(MenuScrollingTest, APageAskedForDuringASnapWins) {
    Drag({800, 270}, {250, 270}, 20);
    ASSERT_TRUE(snap->LerpH);
    // The request comes while the snap to page 1 is still running. The list of changes must hold 2
    // alone: page 1 is passed on the way and must not be reported.
    pages->GoToPage(2);
    Seconds(2);
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_FLOAT_EQ(pages->horizontalNormalizedPosition(), 1.0f);
    EXPECT_EQ(changes, (std::vector<int>{2}));
}

TEST_F(MenuScrollingTest, AListHandsSidewaysDragsToThePagesOnlyOnItsListedPage) {
    struct Case {
        const char* what;
        int listedPage;
        Vector2 to;
        bool pageTurns;
        bool listScrolls;
    };
    // From {700, 300}, the sideways drags cover 400 points across and 30 up or down, and the
    // vertical one 20 across and 260 along the list. The third case repeats the first drag with
    // page 2 listed while page 0 shows; the list has horizontal scrolling off, so nothing moves at
    // all.
    const Case cases[] = {
        {"mostly sideways on a listed page: the pages turn", 0, {300, 330}, true, false},
        {"mostly down: the list scrolls", 0, {680, 40}, false, true},
        {"sideways on a page it is not listed for: the list keeps it", 2, {300, 330}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages->GoToPage(0, true);
        changes.clear();
        ScrollView* list = AddList(0, c.listedPage);
        Drag({700, 300}, c.to, 20);
        Seconds(1.5f);
        EXPECT_EQ(pages->currentPage(), c.pageTurns ? 1 : 0);
        EXPECT_EQ(list->verticalNormalizedPosition() > 0, c.listScrolls);
        EXPECT_TRUE(list->followsDrag) << "the list takes its own drags again afterwards";
        // Each case adds its own list to page 0, so the old one is removed before the next drag
        // could land on it.
        engine::Destroy(&list->gameObject());
        Frames(1);
    }
}

}  // namespace
