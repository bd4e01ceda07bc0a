// Windows and views on Qt: the paint order of views, the paint DC, the screen surface, mouse
// events as handlers, scrolling, timers and window creation, driven by real Qt events.

#include "platform/View.h"
#include "platform/Document.h"
#include "platform/File.h"
#include "platform/Frame.h"
#include "platform/Ids.h"

#include "MessageBoxRecorder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Failure messages show rectangles and points as numbers.
static std::ostream& operator<<(std::ostream& out, const CRect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

static std::ostream& operator<<(std::ostream& out, const CPoint& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

namespace {

// Surface pixels are read as 0xRRGGBB without alpha, the order a red pixel shows when it reads
// back as 0xFF0000 in the client DC test. White is the same in either byte order, so it needs no
// conversion from COLORREF.
constexpr std::uint32_t kWhite = 0xFFFFFF;
// The first id is mapped only in PatternView and the second only in TestDocument, so the list that
// records a command tells which object handled it.
constexpr UINT ID_TEST_VIEW_COMMAND = 33001;
constexpr UINT ID_TEST_DOC_COMMAND = 33002;

// The colour the pattern gives a logical point: it differs between neighbours on both axes, so
// any misplaced pixel shows.
COLORREF pattern(int x, int y) {
    // One step right changes the value by 7 and one step down by 13, so a shift along a single
    // axis shows at every pixel. The point (5, 5) gives 35 + 65 = 100.
    return COLORREF(x * 7 + y * 13);
}

// One recorded handler call. The defaulted equality compares handler, flags and point, so
// comparing two vectors of calls also checks their number and order.
struct MouseCall {
    std::string handler;
    UINT flags;
    CPoint point;
    bool operator==(const MouseCall&) const = default;
};

// Lives in the namespace of MouseCall so that gtest finds it by argument-dependent lookup and
// prints calls readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const MouseCall& call) {
    return out << call.handler << " flags " << call.flags << " at (" << call.point.x << ", "
               << call.point.y << ")";
}

// A scrolling view that paints the pattern at its logical points and records what it is asked.
class PatternView : public CScrollView {
public:
    // Records the clip box before anything else, even when no pattern is drawn, so tests can count
    // paints. The pattern covers just the clip box: a box that is too small leaves old pixels
    // behind, which pixelsOffPattern then counts.
    void OnDraw(CDC* dc) override {
        CRect clip;
        dc->GetClipBox(&clip);
        clipBoxes.push_back(clip);
        if (paintLog)
            paintLog->push_back(name);
        // Without the pattern the surface keeps what erasing and client DCs put there, which is
        // what the erase tests read.
        if (!drawsPattern)
            return;
        for (int y = clip.top; y < clip.bottom; ++y)
            for (int x = clip.left; x < clip.right; ++x)
                dc->SetPixel(x, y, pattern(x, y));
    }
    void OnLButtonDown(UINT flags, CPoint point) override { record("LDown", flags, point); }
    void OnLButtonUp(UINT flags, CPoint point) override { record("LUp", flags, point); }
    void OnRButtonDown(UINT flags, CPoint point) override { record("RDown", flags, point); }
    void OnRButtonUp(UINT flags, CPoint point) override { record("RUp", flags, point); }
    void OnMouseMove(UINT flags, CPoint point) override { record("Move", flags, point); }
    void OnTimer(UINT_PTR id) override { timerIds.push_back(id); }
    // Stays false both when the handler never runs and when it runs after the handle is gone; only
    // a call made while the window still exists sets it.
    void OnDestroy() override { destroyedWithWindow = m_hWnd != nullptr; }
    void OnViewCommand() { commands.push_back("view"); }

    std::string name;
    // Not owned, and null means no logging. Views that share a log must not paint after it is
    // destroyed, so the log is declared before the views that use it.
    std::vector<std::string>* paintLog = nullptr;
    bool drawsPattern = true;
    // One entry for each OnDraw call, in logical coordinates, so the size is the number of paints
    // since the last clear.
    std::vector<CRect> clipBoxes;
    std::vector<MouseCall> mouse;
    std::vector<UINT_PTR> timerIds;
    std::vector<std::string> commands;
    bool destroyedWithWindow = false;

    DECLARE_MESSAGE_MAP()

private:
    void record(const char* handler, UINT flags, CPoint point) {
        mouse.push_back({handler, flags, point});
    }
};

BEGIN_MESSAGE_MAP(PatternView, CScrollView){ON_COMMAND, ID_TEST_VIEW_COMMAND,
                                            &PatternView::OnViewCommand},
    END_MESSAGE_MAP()

        class DoubleClickView : public PatternView {
public:
    // Overrides the default treatment of a double click, so the second press is recorded under its
    // own name and not as another LDown.
    void OnLButtonDblClk(UINT flags, CPoint point) override {
        mouse.push_back({"LDblClk", flags, point});
    }
};

// The editor's kind of handler: thumb positions are rounded down to whole cells of 10 pixels.
class CellScrollView : public PatternView {
public:
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override {
        // The code is logged before the position is changed, so tests see which request arrived
        // whatever the handler makes of it.
        codes.push_back(code);
        if (code == SB_THUMBTRACK)
            position -= position % 10;
        // The base class does the actual scrolling. A drag to 37 reaches it as 30, while the other
        // codes pass through unchanged.
        CScrollView::OnVScroll(code, position, bar);
    }
    std::vector<UINT> codes;
};

// Refuses its own creation in one of two ways, chosen by the flag: by returning -1 or by throwing
// an exception that names a file.
class RefusingView : public PatternView {
public:
    int OnCreate(CREATESTRUCT* cs) override {
        // The base handler runs first, so the refusal comes after its part of the creation and the
        // test can check that this is undone.
        if (CScrollView::OnCreate(cs) == -1)
            return -1;
        if (throws)
            throw CFileException(CFileException::fileNotFound, "kelbrix.bmp");
        return -1;
    }
    bool throws = false;
};

class TestDocument : public CDocument {
public:
    void OnDocCommand() { commands.push_back("document"); }
    std::vector<std::string> commands;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDocument, CDocument){ON_COMMAND, ID_TEST_DOC_COMMAND,
                                           &TestDocument::OnDocCommand},
    END_MESSAGE_MAP()

        void sendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint point) {
    // The caller supplies the full button state, because a synthetic event does not go through the
    // window system that would track it. The point is local to the target, and the global position
    // is derived from it.
    QMouseEvent event(type, point, target->mapToGlobal(point), button, buttons, modifiers);
    // Delivery is synchronous: the handlers have run by the time this returns, so callers can
    // check results without processing events.
    QApplication::sendEvent(target, &event);
}

// Qt gives the angle in eighths of a degree, so 120 is one notch of an ordinary wheel. The pixel
// delta is left empty, which leaves the angle as the only measure of the movement.
void sendWheel(QWidget* target, QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
    const QPoint at(5, 5);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Qt delivers mouse, wheel and paint events of a scroll area to its viewport, so tests must aim
// there and not at the view's own widget. The view must have a window, since the handle is used
// unchecked.
QWidget* viewportOf(CView& view) {
    return static_cast<QAbstractScrollArea*>(view.GetSafeHwnd())->viewport();
}

QScrollBar* verticalBarOf(CView& view) {
    return static_cast<QAbstractScrollArea*>(view.GetSafeHwnd())->verticalScrollBar();
}

// The client rectangle starts at (0, 0), so its right and bottom also serve as width and height.
// Tests measure it because visible scroll bars take space from the nominal 200 x 150.
CRect clientOf(const CWnd& wnd) {
    CRect client;
    wnd.GetClientRect(&client);
    return client;
}

// How many screen pixels differ from the pattern seen from the view's scroll position.
int pixelsOffPattern(const PatternView& view) {
    const CSurface& screen = view.GetScreen();
    const CPoint origin = view.GetScrollPosition();
    int wrong = 0;
    // Screen pixel (x, y) must show the logical point moved by the scroll position. At position
    // (30, 20), pixel (10, 12) has to show pattern(40, 32) = 280 + 416 = 696, converted to the
    // surface's colour format by surfaceColor.
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            wrong += screen.Pixel(x, y) != surfaceColor(pattern(x + origin.x, y + origin.y));
    return wrong;
}

// Owns the document that the test's views attach to. Views are locals of the test bodies, so they
// are gone before the document is.
class ViewTest : public testing::Test {
protected:
    // A top-level view of the document, shown with a client of about 200 x 150.
    template <class View = PatternView>
    std::unique_ptr<View> makeView(const std::string& name = "view") {
        auto view = std::make_unique<View>();
        view->name = name;
        CCreateContext context;
        context.m_pCurrentDoc = &document;
        // A null parent makes the view a top-level window, and the context is what ties it to the
        // document.
        EXPECT_TRUE(view->Create(nullptr, AFX_IDW_PANE_FIRST, &context));
        view->GetSafeHwnd()->resize(200, 150);
        view->GetSafeHwnd()->show();
        // The window has to be exposed before its first full paint is flushed. Clearing the clip
        // boxes afterwards leaves a test with only the paints it causes itself.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view->GetSafeHwnd()));
        flushPendingPaints();
        view->clipBoxes.clear();
        return view;
    }

    // A view scrolling over 400 x 300 with pages of 50 x 40 and lines of 10 x 8.
    std::unique_ptr<PatternView> makeScrollingView() {
        auto view = makeView();
        // Clip boxes are not cleared after this flush, so tests that count paints on a scrolling
        // view clear them first.
        view->SetScrollSizes(MM_TEXT, CSize(400, 300), CSize(50, 40), CSize(10, 8));
        flushPendingPaints();
        return view;
    }

    TestDocument document;
};

TEST_F(ViewTest, PendingPaintsRunInCreationOrderWhateverTheInvalidationOrder) {
    std::vector<std::string> log;
    auto first = makeView("first");
    auto second = makeView("second");
    // Both views write to one log, so its order is the order of painting across windows.
    first->paintLog = second->paintLog = &log;

    // Each round invalidates the same two views in the opposite order and expects the same log,
    // which rules out painting in order of invalidation.
    for (bool secondFirst : {false, true}) {
        log.clear();
        (secondFirst ? second : first)->Invalidate();
        (secondFirst ? first : second)->Invalidate();
        flushPendingPaints();
        EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}))
            << "second first: " << secondFirst;
    }

    // Qt presenting the second view paints the first one before it.
    log.clear();
    second->Invalidate();
    first->Invalidate();
    // repaint() paints at once and not through the event queue, and it names only the second view,
    // yet the first must still come out ahead.
    viewportOf(*second)->repaint();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    flushPendingPaints();
    EXPECT_EQ(log.size(), 2u) << "nothing was left pending";
}

TEST_F(ViewTest, UpdateAllViewsRepaintsEveryViewButTheSender) {
    auto first = makeView("first");
    auto second = makeView("second");

    document.UpdateAllViews(nullptr);
    flushPendingPaints();
    // Comparing the whole vector checks two things at once: there was exactly one paint, and it
    // covered the entire client.
    EXPECT_EQ(first->clipBoxes, std::vector<CRect>{clientOf(*first)});
    EXPECT_EQ(second->clipBoxes, std::vector<CRect>{clientOf(*second)});

    document.UpdateAllViews(first.get());
    flushPendingPaints();
    // The boxes were not cleared in between, so the sender stays at the one paint from before
    // while the other view rises to two.
    EXPECT_EQ(first->clipBoxes.size(), 1u);
    EXPECT_EQ(second->clipBoxes.size(), 2u);
}

TEST_F(ViewTest, OnDrawGetsTheInvalidatedRectangleAsItsClipBox) {
    auto view = makeScrollingView();
    // A scroll position away from the origin makes client and logical coordinates differ, so a
    // missing translation cannot go unnoticed.
    view->ScrollToPosition(CPoint(30, 20));
    const CRect client = clientOf(*view);
    // In the second case the rectangles (10, 12, 40, 30) and (50, 5, 60, 8) have the bounds (10,
    // 5, 60, 30). Adding the scroll position (30, 20) gives the expected (40, 25, 90, 50).
    struct Case {
        std::vector<CRect> invalidated; // client coordinates
        CRect clipBox;                  // logical coordinates
    } cases[] = {
        {{CRect(10, 12, 40, 30)}, CRect(40, 32, 70, 50)},
        {{CRect(10, 12, 40, 30), CRect(50, 5, 60, 8)}, CRect(40, 25, 90, 50)}, // the bounding rect
        {{CRect(-5, -5, 10, 10)}, CRect(30, 20, 40, 30)},                      // clipped to client
        {{CRect(client.right - 4, 0, client.right + 50, 3)},
         CRect(30 + client.right - 4, 20, 30 + client.right, 23)},
    };
    for (const Case& c : cases) {
        view->clipBoxes.clear();
        for (const CRect& rect : c.invalidated)
            view->InvalidateRect(&rect);
        flushPendingPaints();
        EXPECT_EQ(view->clipBoxes, std::vector<CRect>{c.clipBox}) << c.invalidated[0];
    }
    // The boxes alone do not prove the drawing landed in the right place, so the pixels are
    // checked as well.
    EXPECT_EQ(pixelsOffPattern(*view), 0);

    // Nothing at all inside the client: no paint.
    view->clipBoxes.clear();
    // Right edges are exclusive, so a rectangle starting at client.right shares no pixel with the
    // client.
    const CRect outside(client.right, 0, client.right + 10, 10);
    view->InvalidateRect(&outside);
    flushPendingPaints();
    EXPECT_TRUE(view->clipBoxes.empty());
}

TEST_F(ViewTest, EraseFillsTheRegionWithTheWindowColourOnlyWhenAsked) {
    auto view = makeView();
    view->drawsPattern = false;
    {
        // A client DC blackens the surface without a paint, giving a background on which white can
        // only come from erasing.
        CClientDC dc(view.get());
        CBrush black(RGB(0, 0, 0));
        dc.FillRect(clientOf(*view), &black);
    }
    const CRect erased(10, 10, 20, 15);
    const CRect kept(30, 30, 40, 40);
    // Each rectangle is flushed on its own, so the request to erase the first cannot mix with the
    // request to keep the second.
    view->InvalidateRect(&erased, true);
    flushPendingPaints();
    view->InvalidateRect(&kept, false);
    flushPendingPaints();

    const CSurface& screen = view->GetScreen();
    // The first and last pixels of the erased rectangle: with exclusive right and bottom edges,
    // (10, 10, 20, 15) ends at (19, 14).
    for (CPoint p : {CPoint(10, 10), CPoint(19, 14)})
        EXPECT_EQ(screen.Pixel(p.x, p.y), kWhite) << p;
    // The first three points lie just outside the erased rectangle, and the last two are corners
    // of the one invalidated without erasing. All must still be black.
    for (CPoint p : {CPoint(9, 10), CPoint(20, 14), CPoint(10, 15), CPoint(30, 30), CPoint(39, 39)})
        EXPECT_EQ(screen.Pixel(p.x, p.y), 0u) << p;
}

// A view that says what its drawing covers has only the rest erased.
class CoveringView : public PatternView {
public:
    bool OnEraseBkgnd(CDC* dc) override {
        // Only the area around this rectangle is filled. Returning true then reports the
        // background as handled.
        EraseOutside(dc, CRect(20, 20, 60, 50));
        return true;
    }
};

TEST_F(ViewTest, EraseLeavesWhatTheViewSaysItsDrawingCovers) {
    auto view = makeView<CoveringView>();
    view->drawsPattern = false;
    {
        CClientDC dc(view.get());
        CBrush black(RGB(0, 0, 0));
        dc.FillRect(clientOf(*view), &black);
    }
    // Encloses the covered rectangle on all sides, so the erased part must come out as a frame.
    const CRect asked(10, 10, 70, 60);
    view->InvalidateRect(&asked, true);
    flushPendingPaints();
    const CSurface& screen = view->GetScreen();
    // The scan reaches beyond the asked rectangle to catch erasing outside it. For example (15,
    // 15) turns white, while (30, 30) is covered and (75, 75) was never asked for, so both stay
    // black.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            auto holds = [x, y](const CRect& r) {
                return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            };
            const bool erased = holds(asked) && !holds(CRect(20, 20, 60, 50));
            ASSERT_EQ(screen.Pixel(x, y), erased ? kWhite : 0u) << x << "," << y;
        }
}

TEST_F(ViewTest, ClientDcDrawsOnTheScreenWithoutOnDraw) {
    auto view = makeView();
    {
        CClientDC dc(view.get());
        dc.SetPixel(3, 4, RGB(255, 0, 0));
        dc.SetPixel(150, 100, RGB(0, 0, 255));
    }
    // Gives Qt the chance to deliver paint events, so that an OnDraw wrongly caused by the client
    // DC would show up in the clip boxes.
    QApplication::processEvents();
    flushPendingPaints();
    EXPECT_TRUE(view->clipBoxes.empty());
    EXPECT_EQ(view->GetScreen().Pixel(3, 4), 0xFF0000u);

    // What Qt shows is the screen surface.
    const QImage shown = viewportOf(*view)->grab().toImage();
    // QImage::pixel returns ARGB, hence the opaque alpha byte in front of the surface's colour.
    // Pixel (5, 5) was not touched by the DC and must still show the pattern.
    EXPECT_EQ(shown.pixel(3, 4), 0xFFFF0000u);
    EXPECT_EQ(shown.pixel(150, 100), 0xFF0000FFu);
    EXPECT_EQ(shown.pixel(5, 5), 0xFF000000u | surfaceColor(pattern(5, 5)));
}

TEST_F(ViewTest, MouseEventsBecomeHandlersWithKeyStateFlags) {
    auto view = makeView();
    QWidget* viewport = viewportOf(*view);
    const int width = clientOf(*view).right;
    const auto L = Qt::LeftButton, R = Qt::RightButton, none = Qt::NoButton;
    const auto shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    // One list of events is sent in order to a single view, so the calls it records form one
    // sequence to compare.
    struct Step {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons buttons; // as Qt reports them after the event
        Qt::KeyboardModifiers modifiers;
        QPoint point;
    } steps[] = {
        {QEvent::MouseButtonPress, L, L, shift, {10, 20}},
        {QEvent::MouseMove, none, L, ctrl, {11, 21}},
        {QEvent::MouseMove, none, L, {}, {width + 3, 21}}, // dragged out: dropped
        {QEvent::MouseButtonPress, R, L | R, shift | ctrl, {12, 22}},
        {QEvent::MouseButtonRelease, L, R, {}, {13, 23}},
        {QEvent::MouseButtonRelease, R, none, {}, {-1, 23}}, // released outside: dropped
        {QEvent::MouseMove, none, none, shift, {0, 0}},
        {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, {}, {5, 5}}, // no handler
        {QEvent::MouseMove, none, Qt::MiddleButton, {}, {6, 6}},
    };
    for (const Step& s : steps)
        sendMouse(viewport, s.type, s.button, s.buttons, s.modifiers, s.point);

    // Nine events give six calls: the two outside the client and the middle press leave no trace.
    // The flags describe the state after the event, so LUp carries only MK_RBUTTON while the right
    // button is still held.
    const std::vector<MouseCall> expected = {
        {"LDown", MK_LBUTTON | MK_SHIFT, {10, 20}},
        {"Move", MK_LBUTTON | MK_CONTROL, {11, 21}},
        {"RDown", MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL, {12, 22}},
        {"LUp", MK_RBUTTON, {13, 23}},
        {"Move", MK_SHIFT, {0, 0}},
        {"Move", MK_MBUTTON, {6, 6}},
    };
    EXPECT_EQ(view->mouse, expected);
}

TEST_F(ViewTest, DoubleClickWithoutAHandlerArrivesAsASecondPress) {
    auto plain = makeView<PatternView>();
    auto handling = makeView<DoubleClickView>();
    // The cast gives both list elements the same type, which the braced list needs for its element
    // type to be deduced.
    for (PatternView* view : {plain.get(), static_cast<PatternView*>(handling.get())}) {
        QTest::mouseClick(viewportOf(*view), Qt::LeftButton, {}, QPoint(7, 8));
        // Counts as a single call in the expected lists, so the release that ends the double click
        // is sent separately below.
        QTest::mouseDClick(viewportOf(*view), Qt::LeftButton, {}, QPoint(7, 8));
        QTest::mouseRelease(viewportOf(*view), Qt::LeftButton, {}, QPoint(7, 8));
    }
    const MouseCall down{"LDown", MK_LBUTTON, {7, 8}}, up{"LUp", 0, {7, 8}};
    EXPECT_EQ(plain->mouse, (std::vector<MouseCall>{down, up, down, up}));
    EXPECT_EQ(handling->mouse,
              (std::vector<MouseCall>{down, up, {"LDblClk", MK_LBUTTON, {7, 8}}, up}));
}

TEST_F(ViewTest, ScrollCodesStepClampAndRepaintOnlyTheUncoveredStrip) {
    auto view = makeScrollingView();
    const CRect client = clientOf(*view);
    // The furthest scroll position on each axis: the total size less the visible client.
    const CPoint last(400 - client.Width(), 300 - client.Height());
    // The table uses fixed positions up to 57 and offsets back from the end. With more than 60
    // pixels of range, only the cases meant to reach the end are clamped.
    ASSERT_GT(last.x, 60);
    ASSERT_GT(last.y, 60);
    // Lines are 10 x 8 and pages 50 x 40. A page down from last.y - 5 would overshoot by 35 and
    // stops at last.y, and a line up from 4 stops at 0.
    struct Case {
        bool vertical;
        CPoint from;
        UINT code;
        UINT thumb;
        CPoint to;
    } cases[] = {
        {true, {0, 0}, SB_LINEDOWN, 0, {0, 8}},
        {true, {5, 20}, SB_LINEUP, 0, {5, 12}},
        {true, {0, 4}, SB_LINEUP, 0, {0, 0}},
        {true, {0, 0}, SB_PAGEDOWN, 0, {0, 40}},
        {true, {0, last.y - 5}, SB_PAGEDOWN, 0, {0, last.y}},
        {true, {0, 50}, SB_PAGEUP, 0, {0, 10}},
        {true, {3, 0}, SB_THUMBTRACK, 57, {3, 57}},
        {true, {0, 0}, SB_THUMBPOSITION, 10000, {0, last.y}},
        {true, {0, 10}, SB_BOTTOM, 0, {0, last.y}},
        {true, {0, 30}, SB_TOP, 0, {0, 0}},
        {true, {0, 30}, SB_ENDSCROLL, 0, {0, 30}},
        {false, {0, 9}, SB_LINERIGHT, 0, {10, 9}},
        {false, {last.x - 20, 0}, SB_PAGERIGHT, 0, {last.x, 0}},
        {false, {30, 0}, SB_PAGELEFT, 0, {0, 0}},
        {false, {0, 0}, SB_THUMBTRACK, 33, {33, 0}},
    };
    for (const Case& c : cases) {
        view->ScrollToPosition(c.from);
        ASSERT_EQ(view->GetScrollPosition(), c.from);
        if (c.vertical)
            view->OnVScroll(c.code, c.thumb, nullptr);
        else
            view->OnHScroll(c.code, c.thumb, nullptr);
        EXPECT_EQ(view->GetScrollPosition(), c.to) << "code " << c.code << " from " << c.from;
        // There is no flush before this check, so the handler itself must have brought the
        // uncovered pixels up to date.
        EXPECT_EQ(pixelsOffPattern(*view), 0) << "code " << c.code << " from " << c.from;
    }

    // A line down repaints just the line that came into view, at once.
    view->ScrollToPosition(CPoint(0, 0));
    view->clipBoxes.clear();
    // At position 8 the client shows logical rows 8 to bottom + 8. All but the last 8 were already
    // on screen and are moved, leaving just those to draw.
    view->OnVScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_EQ(view->clipBoxes,
              std::vector<CRect>{CRect(0, client.bottom, client.right, client.bottom + 8)});
    // A jump further than the client repaints everything.
    view->clipBoxes.clear();
    // The view stands at 8, so this moves it by exactly one client height and no old pixel can be
    // reused.
    view->ScrollToPosition(CPoint(0, 8 + client.Height()));
    EXPECT_EQ(view->clipBoxes,
              std::vector<CRect>{CRect(CPoint(0, 8 + client.Height()), client.Size())});
    EXPECT_EQ(pixelsOffPattern(*view), 0);
}

TEST_F(ViewTest, ScrollCarriesPendingRepaintsWithThePixels) {
    auto view = makeScrollingView();
    const CRect stale(20, 30, 40, 50);
    {
        CClientDC dc(view.get());
        CBrush black(RGB(0, 0, 0));
        dc.FillRect(stale, &black);
    }
    // The paint is left pending on purpose. The black rows 30 to 50 move to 20 to 40, and if the
    // pending region stayed where it was, rows 20 to 30 would remain black.
    view->InvalidateRect(&stale);
    view->ScrollToPosition(CPoint(0, 10)); // the stale pixels move up by 10 before they repaint
    EXPECT_EQ(pixelsOffPattern(*view), 0);
}

TEST_F(ViewTest, ScrollBarActionsReachTheHandlerWhichAloneDecides) {
    auto view = makeView<CellScrollView>();
    view->SetScrollSizes(MM_TEXT, CSize(400, 300), CSize(50, 40), CSize(10, 8));
    QScrollBar* bar = verticalBarOf(*view);
    const int last = 300 - clientOf(*view).Height();
    ASSERT_TRUE(bar->isVisibleTo(view->GetSafeHwnd()));
    EXPECT_EQ(bar->maximum(), last);

    // The cases build on each other, each starting where the last one ended: 0, 8, 48, 40, 30, 30,
    // last, last - 40, 0.
    struct Case {
        QAbstractSlider::SliderAction action; // or a thumb drag to dragTo
        int dragTo;
        UINT code;
        int position;
    } cases[] = {
        {QAbstractSlider::SliderSingleStepAdd, 0, SB_LINEDOWN, 8},
        {QAbstractSlider::SliderPageStepAdd, 0, SB_PAGEDOWN, 48},
        {QAbstractSlider::SliderSingleStepSub, 0, SB_LINEUP, 40},
        {QAbstractSlider::SliderMove, 37, SB_THUMBTRACK, 30}, // rounded down by the handler
        {QAbstractSlider::SliderMove, 34, SB_THUMBTRACK, 30}, // the handler stays: so does the bar
        {QAbstractSlider::SliderToMaximum, 0, SB_BOTTOM, last},
        {QAbstractSlider::SliderPageStepSub, 0, SB_PAGEUP, last - 40},
        {QAbstractSlider::SliderToMinimum, 0, SB_TOP, 0},
    };
    for (const Case& c : cases) {
        view->codes.clear();
        // Setting the slider position makes Qt raise the move action, as a drag does; the other
        // actions are triggered directly.
        if (c.action == QAbstractSlider::SliderMove)
            bar->setSliderPosition(c.dragTo);
        else
            bar->triggerAction(c.action);
        EXPECT_EQ(view->codes, std::vector<UINT>{c.code});
        EXPECT_EQ(view->GetScrollPosition().y, c.position) << "code " << c.code;
        // Dragging to 34 rounds to 30, where the view already is. The bar must still go back from
        // 34, or the thumb and the content would disagree.
        EXPECT_EQ(bar->value(), c.position) << "code " << c.code;
        EXPECT_EQ(pixelsOffPattern(*view), 0) << "code " << c.code;
    }
}

// A notch scrolls a tenth of the client (sideways with Shift or a sideways wheel) as one step.
TEST_F(ViewTest, WheelNotchScrollsATenthOfTheClientInOneStep) {
    auto view = makeScrollingView();
    QWidget* viewport = viewportOf(*view);
    const CRect client = clientOf(*view);
    const int down = client.Height() / 10;
    const int across = client.Width() / 10;
    // Positions are cumulative. Two notches after the first give 3 * down, and the two half
    // notches of 60 add up to one step on the second event.
    struct Case {
        QPoint angleDelta;
        Qt::KeyboardModifiers modifiers;
        CPoint position;
    } cases[] = {
        {{0, -120}, {}, {0, down}},
        {{0, -240}, {}, {0, 3 * down}},
        {{0, 120}, {}, {0, 2 * down}},
        {{0, -120}, Qt::ShiftModifier, {across, 2 * down}},
        {{-120, 0}, {}, {2 * across, 2 * down}},
        {{0, -60}, {}, {2 * across, 2 * down}}, // half a notch: nothing yet
        {{0, -60}, {}, {2 * across, 3 * down}},
        {{0, 1200}, {}, {2 * across, 0}}, // stops at the origin
    };
    for (const Case& c : cases) {
        // Leftover paints are finished before the clear, so the count below belongs to this wheel
        // event alone. It may be zero, as with the first half notch.
        flushPendingPaints();
        view->clipBoxes.clear();
        sendWheel(viewport, c.angleDelta, c.modifiers);
        EXPECT_EQ(view->GetScrollPosition(), c.position)
            << c.angleDelta.x() << ", " << c.angleDelta.y();
        EXPECT_LE(view->clipBoxes.size(), 1u); // one shift, one strip repainted
    }
    EXPECT_EQ(pixelsOffPattern(*view), 0);
}

// What the screen shows of a bar, from the window's backing store.
QImage shownBar(QScrollBar* bar) {
    QWidget* window = bar->window();
    // The bar's place is expressed in window coordinates because grabWindow takes its offsets
    // relative to the window it grabs.
    const QRect rect(bar->mapTo(window, QPoint()), bar->size());
    return window->screen()
        ->grabWindow(window->winId(), rect.x(), rect.y(), rect.width(), rect.height())
        .toImage();
}

// A notch repaints the bar only where its handle was and is; the screen shows what painting the
// whole bar would, with no trace of the handle's old place.
TEST_F(ViewTest, ScrolledBarsShowWhatARepaintOfTheWholeBarShows) {
    auto view = makeScrollingView();
    auto* area = static_cast<QAbstractScrollArea*>(view->GetSafeHwnd());
    QApplication::processEvents();
    // The vertical handle moves both ways, so traces could be left on either side of it. It ends
    // two notches down, and the horizontal one a notch across.
    for (const QPoint delta : {QPoint(0, -120), QPoint(0, -240), QPoint(-120, 0), QPoint(0, 120)}) {
        sendWheel(viewportOf(*view), delta, {});
        QApplication::processEvents();
    }
    ASSERT_NE(view->GetScrollPosition(), CPoint());
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        // The grab must come before repaint(), which draws the whole bar afresh and would wipe out
        // any trace left by a partial update.
        const QImage shown = shownBar(bar);
        bar->repaint();
        EXPECT_EQ(shown, shownBar(bar)) << bar->orientation();
    }
}

TEST_F(ViewTest, SetScrollSizesMovesAPositionBeyondTheNewRangeToItsEnd) {
    auto view = makeScrollingView();
    view->ScrollToPosition(CPoint(150, 120));
    ASSERT_EQ(view->GetScrollPosition(), CPoint(150, 120));

    view->SetScrollSizes(MM_TEXT, CSize(260, 100));
    // Measured after the change, because hiding the vertical bar widens the client. With the new
    // height of 100 fitting entirely, y falls to 0, while x falls from 150 to the end of the
    // shorter range.
    const CRect client = clientOf(*view);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(260 - client.Width(), 0));
    EXPECT_EQ(verticalBarOf(*view)->isVisibleTo(view->GetSafeHwnd()), false);
    EXPECT_EQ(view->GetTotalSize(), CSize(260, 100));
    flushPendingPaints();
    EXPECT_EQ(pixelsOffPattern(*view), 0);
}

TEST_F(ViewTest, TimersReachOnTimerUntilKilled) {
    auto view = makeView();
    EXPECT_EQ(view->SetTimer(7, 5), 7u);
    EXPECT_EQ(view->SetTimer(7, 5), 7u); // replaces the first
    // Waits for two ticks, with up to two seconds for a slow machine, so that a timer firing only
    // once would fail.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->timerIds.size() >= 2; }, 2000));
    EXPECT_FALSE(view->KillTimer(8));
    EXPECT_TRUE(view->KillTimer(7));
    EXPECT_FALSE(view->KillTimer(7));
    for (UINT_PTR id : view->timerIds)
        EXPECT_EQ(id, 7u);
    const std::size_t ticks = view->timerIds.size();
    // Six times the 5 ms interval, long enough for a timer that was not really stopped to tick
    // again.
    QTest::qWait(30);
    EXPECT_EQ(view->timerIds.size(), ticks);
}

TEST_F(ViewTest, FailedCreationDestroysTheWindowAndLeavesTheDocument) {
    for (bool throws : {false, true}) {
        // A fresh recorder for each round keeps the message count separate: refusing by return
        // value is silent, while the exception must show one message.
        MessageBoxRecorder boxes;
        RefusingView view;
        view.throws = throws;
        CCreateContext context;
        context.m_pCurrentDoc = &document;
        EXPECT_FALSE(view.Create(nullptr, AFX_IDW_PANE_FIRST, &context));
        EXPECT_EQ(view.GetSafeHwnd(), nullptr);
        EXPECT_TRUE(view.destroyedWithWindow);
        // Both ends of the link are checked: the view no longer knows the document, and the
        // document lists no view.
        EXPECT_EQ(view.GetDocument(), nullptr);
        EXPECT_EQ(document.GetFirstViewPosition(), 0u);
        // An ASSERT, because texts[0] is read next and must exist.
        ASSERT_EQ(boxes.texts.size(), throws ? 1u : 0u);
        if (throws) {
            EXPECT_NE(boxes.texts[0].find("kelbrix.bmp"), std::string::npos);
        }
    }
}

TEST_F(ViewTest, WindowHandlesFollowTheWidget) {
    // Deleted by hand below, and with it the view's widget, which becomes its child.
    auto* parent = new QWidget;
    PatternView view;
    CCreateContext context;
    context.m_pCurrentDoc = &document;
    ASSERT_TRUE(view.Create(nullptr, AFX_IDW_PANE_FIRST, &context));
    QWidget* widget = view.GetSafeHwnd();
    EXPECT_EQ(CWnd::FromHandle(widget), &view);
    EXPECT_EQ(view.GetDocument(), &document);

    widget->setParent(parent);
    view.MoveWindow(4, 6, 120, 90);
    EXPECT_EQ(widget->geometry(), QRect(4, 6, 120, 90));
    widget->show();
    parent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent));
    EXPECT_EQ(clientOf(view), CRect(0, 0, 120, 90));
    EXPECT_EQ(view.GetScreen().Bounds(), CRect(0, 0, 120, 90));

    // Qt destroying the widget with its parent leaves the object without a window.
    delete parent;
    // The widget pointer is dangling from here on and serves only as a key for the lookup, never
    // to reach the object.
    EXPECT_EQ(view.GetSafeHwnd(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(widget), nullptr);
    EXPECT_FALSE(view.DestroyWindow());
    // OnDestroy belongs to destruction through DestroyWindow; when Qt removes the widget, it must
    // not have run with a live handle.
    EXPECT_FALSE(view.destroyedWithWindow);
}

TEST_F(ViewTest, DestroyWindowRunsOnDestroyWhileTheWindowExists) {
    auto view = makeView();
    // Kept from before the call, because afterwards the view no longer returns it and the lookup
    // needs the old value.
    QWidget* widget = view->GetSafeHwnd();
    EXPECT_TRUE(view->DestroyWindow());
    EXPECT_TRUE(view->destroyedWithWindow);
    EXPECT_EQ(view->GetSafeHwnd(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(widget), nullptr);
    EXPECT_FALSE(view->DestroyWindow());
}

TEST_F(ViewTest, TopLevelWindowRectangleAndTitle) {
    auto view = std::make_unique<PatternView>();
    ASSERT_TRUE(view->Create(nullptr, AFX_IDW_PANE_FIRST, nullptr));
    // Takes position and size, whereas the rectangle read back holds edges: 30 + 320 = 350 and 40
    // + 240 = 280.
    view->MoveWindow(30, 40, 320, 240);
    CRect rect;
    view->GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(30, 40, 350, 280));
    // Text outside ASCII checks that the title survives the way to Qt's string type and back.
    view->SetWindowText("스프라이트 SPR.SPR");
    EXPECT_EQ(view->GetWindowText(), "스프라이트 SPR.SPR");
    EXPECT_FALSE(view->IsWindowVisible());
    // ShowWindow returns whether the window was visible before the call, not whether it worked, so
    // the first show gives false and the hide gives true.
    EXPECT_FALSE(view->ShowWindow(SW_SHOW));
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_TRUE(view->ShowWindow(SW_HIDE));
    // EnableWindow returns whether the window was disabled before: false here, as it was enabled,
    // and true when it is enabled again.
    EXPECT_FALSE(view->EnableWindow(false));
    EXPECT_FALSE(view->IsWindowEnabled());
    EXPECT_TRUE(view->EnableWindow(true));
}

TEST_F(ViewTest, CommandsRouteFromTheViewToItsDocument) {
    auto view = makeView();
    view->SendMessage(WM_COMMAND, ID_TEST_VIEW_COMMAND);
    // The view's map has no entry for this id, so the command has to travel on to the document.
    view->SendMessage(WM_COMMAND, ID_TEST_DOC_COMMAND);
    view->SendMessage(0x0200, ID_TEST_VIEW_COMMAND); // not a command: ignored
    EXPECT_EQ(view->commands, std::vector<std::string>{"view"});
    EXPECT_EQ(document.commands, std::vector<std::string>{"document"});
    // No map in this test has an entry for this id, and false reports that nobody handled it.
    EXPECT_FALSE(view->OnCommand(33999));
}

} // namespace
