// The editor pane on the screen: magnified cells, the grid, the hit test and cell scrolling.

#include "DialogResponder.h"
#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "document/ZoomSteps.h"
#include "platform/Surface.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QTest>
#include <QWheelEvent>

#include <array>
#include <utility>

namespace {

constexpr std::uint32_t BLACK = 0x000000;
constexpr std::uint32_t WHITE = 0xFFFFFF;

class EditorView : public EditorFixture {
protected:
    // The centres' marks, which go over what is checked here, are checked on their own.
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        doc()->m_bShowCenter = 0;
    }

    void showSprite(int w, int h, int zoom, int (*pixelAt)(int, int)) {
        doc()->m_nZoom = zoom;
        appendSprite(w, h, pixelAt);
        doc()->m_nRedraw = REDRAW_REBUILD;
        doc()->UpdateAllViews(nullptr);
        flushPendingPaints();
    }
    std::uint32_t colorOf(int index) const {
        const PALETTEENTRY& e = doc()->m_palEntries[std::size_t(index)];
        return surfaceColor(RGB(e.peRed, e.peGreen, e.peBlue));
    }
};

void turnWheel(CView* view, int notches, Qt::KeyboardModifiers modifiers = {},
               CPoint client = CPoint(20, 20)) {
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(view->GetSafeHwnd())->viewport();
    const QPointF at(client.x, client.y);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

Qt::CursorShape cursorOver(CView* view) {
    return qobject_cast<QAbstractScrollArea*>(view->GetSafeHwnd())->viewport()->cursor().shape();
}

} // namespace

// Past the last cells, where the grid's closing lines lie, the start-up palette's black index 0
// has the sprite's edge drawn in white over them (TheSpritesEdgeShowsOnADarkBackground).
TEST_F(EditorView, GridLiesOnTheFirstRowAndColumnOfEveryCellAndPastTheLast) {
    showSprite(4, 3, 8, [](int, int) { return 15; });
    for (int y = 0; y <= 24; ++y)
        for (int x = 0; x <= 32; ++x) {
            const bool onGrid = (x % 8 == 0 && y < 24) || (y % 8 == 0 && x < 32);
            const std::uint32_t pixel = screenPixel(editor(), x, y);
            if (x == 32 || y == 24) {
                ASSERT_EQ(pixel, WHITE) << x << "," << y;
            } else if (onGrid) {
                ASSERT_EQ(pixel, BLACK) << x << "," << y;
            } else if (x < 32 && y < 24) {
                ASSERT_EQ(pixel, colorOf(15)) << x << "," << y;
            }
        }
}

// At zoom 1 grid lines would cover every pixel: the sprite shows without them, and the grid
// comes back at the next zoom.
TEST_F(EditorView, NoGridWhenItIsOffNorAtZoomOne) {
    doc()->m_bGrid = 0;
    showSprite(4, 3, 8, [](int, int) { return 15; });
    EXPECT_EQ(screenPixel(editor(), 0, 0), colorOf(15));
    EXPECT_EQ(screenPixel(editor(), 8, 5), colorOf(15));

    doc()->m_bGrid = 1;
    for (int zoom : {1, 2}) {
        doc()->m_nZoom = zoom;
        doc()->m_nRedraw = REDRAW_REBUILD;
        doc()->UpdateAllViews(nullptr);
        for (int y = 0; y < 3 * zoom; ++y)
            for (int x = 0; x < 4 * zoom; ++x) {
                const bool onGrid = zoom > 1 && (x % zoom == 0 || y % zoom == 0);
                EXPECT_EQ(screenPixel(editor(), x, y), onGrid ? BLACK : colorOf(15))
                    << "zoom " << zoom << " at " << x << "," << y;
            }
    }
}

TEST_F(EditorView, NothingIsDrawnWithoutSprites) {
    doc()->m_nRedraw = REDRAW_NORMAL;
    editor()->Invalidate();
    EXPECT_EQ(screenPixel(editor(), 3, 3), WHITE);
}

TEST_F(EditorView, RebuildRepaintEndsTheModeAndClearsTheOutline) {
    editor()->m_nOutlineX = 16;
    editor()->m_nOutlineY = 8;
    showSprite(4, 3, 8, [](int, int) { return 15; });
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_NORMAL);
    EXPECT_EQ(editor()->m_nOutlineX, 0);
    EXPECT_EQ(editor()->m_nOutlineY, 0);
}

TEST_F(EditorView, IsInSpriteExcludesClientRowAndColumnZeroAndThePastEdges) {
    showSprite(4, 3, 8, [](int, int) { return 15; });
    struct Case {
        int x, y, inside;
    };
    const Case cases[] = {{0, 5, 0}, {5, 0, 0}, {1, 1, 1}, {31, 23, 1}, {32, 5, 0}, {5, 24, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(editor()->IsInSprite(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(EditorView, ScrollPositionsStayWholeCells) {
    showSprite(200, 200, 7, [](int x, int y) { return (x + y) % 200; });
    editor()->OnVScroll(SB_THUMBTRACK, 100, nullptr);
    EXPECT_EQ(editor()->GetScrollPosition().y, 98);
    editor()->OnVScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_EQ(editor()->GetScrollPosition().y, 105);
    editor()->OnHScroll(SB_BOTTOM, 0, nullptr);
    EXPECT_EQ(editor()->GetScrollPosition().x % 7, 0);
    editor()->OnVScroll(SB_BOTTOM, 0, nullptr);
    EXPECT_EQ(editor()->GetScrollPosition().y % 7, 0);
    // The cell under a client point stays where the canvas shows it.
    const CPoint scroll = editor()->GetScrollPosition();
    EXPECT_EQ(screenPixel(editor(), 3, 3),
              colorOf((scroll.x / 7 + scroll.y / 7) % 200));
}

// Over the editor a notch scrolls three cells, sideways with Shift, and with Ctrl changes the
// zoom one step as the zoom box does; over the sheet it scrolls a tenth of the pane.
TEST_F(EditorView, WheelScrollsCellsAndChangesTheZoomWithCtrl) {
    showSprite(200, 200, 7, [](int x, int y) { return (x + y) % 200; });
    turnWheel(editor(), -2);
    EXPECT_EQ(editor()->GetScrollPosition(), CPoint(0, 6 * 7));
    turnWheel(editor(), -1, Qt::ShiftModifier);
    EXPECT_EQ(editor()->GetScrollPosition(), CPoint(3 * 7, 6 * 7));
    turnWheel(editor(), 1, Qt::ControlModifier);
    EXPECT_EQ(doc()->m_nZoom, 8);
    flushPendingPaints();
    EXPECT_EQ(doc()->m_infoPanel.m_comboZoom.GetCurSel(), 7);
    turnWheel(editor(), -1, Qt::ControlModifier);
    EXPECT_EQ(doc()->m_nZoom, 7);

    CRect client;
    sheet()->GetClientRect(&client);
    turnWheel(sheet(), -1);
    EXPECT_EQ(sheet()->GetScrollPosition().y, client.Height() / 10);
}

// Ctrl + wheel keeps the cell under the pointer under it, on whole-cell scroll positions, also
// near the sprite's far end (the range then reaches past it) and across the steps above 10x;
// zoomed out at the top-left corner, the sprite starts at the pane's edge.
TEST_F(EditorView, CtrlWheelZoomsAroundTheCellUnderThePointer) {
    constexpr int SIDE = 60;
    const auto pattern = [](int x, int y) { return 1 + (x + SIDE * y) % 250; };
    struct Case {
        CPoint pointer;
        int zoom;
        CPoint scroll; // in cells
        int notches;
        int zoomed;
        bool stays;
    };
    const Case cases[] = {
        {{100, 80}, 8, {0, 0}, 1, 9, true},     {{157, 122}, 10, {3, 5}, 1, 12, true},
        {{37, 61}, 16, {10, 20}, 2, 32, true},  {{200, 150}, 24, {20, 10}, -1, 16, true},
        {{234, 226}, 4, {0, 0}, 3, 7, true},    {{100, 100}, 8, {0, 0}, -1, 7, false},
        {{5, 153}, 32, {40, 12}, -4, 10, true},
    };
    for (const Case& c : cases) {
        showSprite(SIDE, SIDE, c.zoom, +pattern);
        editor()->ScrollToPosition(CPoint(c.scroll.x * c.zoom, c.scroll.y * c.zoom));
        const CPoint cell = editor()->CellUnder(c.pointer);
        turnWheel(editor(), c.notches, Qt::ControlModifier, c.pointer);
        flushPendingPaints();
        ASSERT_EQ(doc()->zoom(), c.zoomed) << c.pointer.x << "," << c.pointer.y;
        const CPoint scroll = editor()->GetScrollPosition();
        EXPECT_EQ(scroll.x % c.zoomed, 0);
        EXPECT_EQ(scroll.y % c.zoomed, 0);
        if (c.stays) {
            EXPECT_EQ(editor()->CellUnder(c.pointer), cell) << c.pointer.x << "," << c.pointer.y;
            EXPECT_EQ(screenPixel(editor(), c.pointer.x, c.pointer.y),
                      colorOf(pattern(cell.x, cell.y)));
        } else {
            EXPECT_EQ(scroll, CPoint(0, 0));
        }
    }
}

// Ctrl+0 shows the current sprite at the largest step at which it and its closing grid lines fit
// the pane without scroll bars, from its top-left cell, also after a zoom around the pointer
// that let the range reach past the sprite.
TEST_F(EditorView, FitToWindowPicksTheLargestZoomAtWhichTheSpriteFits) {
    const CSize sizes[] = {{1, 1}, {4, 3}, {16, 16}, {60, 20}, {7, 90}, {200, 200}};
    for (const CSize size : sizes) {
        showSprite(size.cx, size.cy, 24, [](int, int) { return 15; });
        turnWheel(editor(), 1, Qt::ControlModifier, CPoint(size.cx * 24 - 3, size.cy * 24 - 3));
        flushPendingPaints();
        frame()->OnCommand(ID_ZOOM_TO_FIT);
        flushPendingPaints();
        const int z = doc()->zoom();
        CRect client;
        editor()->GetClientRect(&client);
        EXPECT_LE(size.cx * z + 1, client.Width()) << size.cx << " x " << size.cy;
        EXPECT_LE(size.cy * z + 1, client.Height()) << size.cx << " x " << size.cy;
        const int next = zoomStepFrom(z, 1);
        EXPECT_TRUE(next == z || size.cx * next + 1 > client.Width() ||
                    size.cy * next + 1 > client.Height())
            << size.cx << " x " << size.cy << " at " << z;
        EXPECT_EQ(editor()->GetScrollPosition(), CPoint(0, 0));
        EXPECT_LE(editor()->GetTotalSize().cx, client.Width()) << size.cx << " x " << size.cy;
        EXPECT_LE(editor()->GetTotalSize().cy, client.Height()) << size.cx << " x " << size.cy;
    }
}

// Space and a left drag pan either pane under a hand, the editor by whole cells, and the tools
// never see the drag: the sprite is unchanged and no step is recorded.
TEST_F(EditorView, SpaceAndALeftDragPanEitherPaneAndDrawNothing) {
    constexpr int ZOOM = 8;
    for (int i = 0; i < 12; ++i)
        showSprite(200, 200, ZOOM, [](int x, int y) { return 1 + (x + y) % 200; });
    struct Case {
        CView* pane;
        CPoint from, to;
        CPoint scrolled; // from (96, 96)
    };
    const Case cases[] = {
        {editor(), {150, 120}, {113, 100}, {96 + 32, 96 + 16}}, // 37, 20 right and down: 4, 2 cells
        {editor(), {100, 100}, {117, 124}, {96 - 24, 96 - 24}}, // 17, 24 left and up: 2, 3 cells
        {sheet(), {60, 70}, {35, 52}, {96 + 25, 96 + 18}},
    };
    QWidget* window = frame()->GetSafeHwnd();
    const std::uint64_t changes = doc()->changeCount();
    for (const Case& c : cases) {
        auto* pane = static_cast<CScrollView*>(c.pane);
        pane->ScrollToPosition(CPoint(96, 96));
        ASSERT_EQ(pane->GetScrollPosition(), CPoint(96, 96));
        QTest::keyPress(window, Qt::Key_Space);
        EXPECT_EQ(cursorOver(c.pane), Qt::OpenHandCursor);
        press(c.pane, c.from, MK_LBUTTON);
        EXPECT_EQ(cursorOver(c.pane), Qt::ClosedHandCursor);
        move(c.pane, c.to, MK_LBUTTON);
        release(c.pane, c.to, MK_LBUTTON);
        QTest::keyRelease(window, Qt::Key_Space);
        EXPECT_EQ(pane->GetScrollPosition(), c.scrolled) << c.from.x << "," << c.from.y;
        EXPECT_EQ(cursorOver(c.pane), Qt::ArrowCursor);
    }
    EXPECT_EQ(doc()->changeCount(), changes);
    EXPECT_EQ(*doc()->currentImage().GetPixelAddress(13, 12), 1 + 25);
}

// Black grid lines past the sprite's last cells would not show on a black background (index 0
// of the start-up palette): the sprite's edge is drawn in white there, on the screen only, and
// the grid's own closing lines come back on a light background.
TEST_F(EditorView, TheSpritesEdgeShowsOnADarkBackground) {
    showSprite(4, 3, 8, [](int, int) { return 15; });
    for (const CPoint edge :
         {CPoint(32, 0), CPoint(32, 20), CPoint(0, 24), CPoint(31, 24), CPoint(32, 24)})
        EXPECT_EQ(screenPixel(editor(), edge.x, edge.y), WHITE) << edge.x << "," << edge.y;
    EXPECT_EQ(screenPixel(editor(), 33, 5), colorOf(0));
    EXPECT_EQ(*doc()->zoomCanvas().GetPixelAddress(32, 5), 0);

    std::array<PALETTEENTRY, PALETTE_SIZE> entries = doc()->m_palEntries;
    entries[0] = {200, 200, 200, 0};
    doc()->m_palEntries = entries;
    doc()->applyPaletteColors(entries.data());
    doc()->m_nRedraw = REDRAW_REBUILD;
    doc()->UpdateAllViews(nullptr);
    EXPECT_EQ(screenPixel(editor(), 32, 5), BLACK);
    EXPECT_EQ(screenPixel(editor(), 5, 24), BLACK);
    EXPECT_EQ(screenPixel(editor(), 33, 5), colorOf(0));
}

// With the contrast colours each piece of a grid line is black between cells that are light on
// the whole and white between dark ones; a piece on the sprite's edge goes by the one cell it
// borders, and pieces follow the cells painted next to them.
TEST_F(EditorView, ContrastGridLinesShowAgainstTheCellsTheyBorder) {
    struct Case {
        COLORREF left, right;
        std::uint32_t between, leftEdge;
    };
    constexpr COLORREF NAVY = RGB(0, 0, 128), YELLOW = RGB(255, 255, 0);
    const Case cases[] = {
        {RGB(255, 255, 255), RGB(255, 255, 255), BLACK, BLACK},
        {RGB(0, 0, 0), RGB(0, 0, 0), WHITE, WHITE},
        {YELLOW, NAVY, WHITE, BLACK},                           // white shows better on both
        {RGB(128, 128, 128), RGB(128, 128, 128), BLACK, BLACK}, // just past the middle
        {RGB(255, 0, 0), RGB(255, 0, 0), WHITE, WHITE},         // red is dark
        {RGB(0, 255, 0), RGB(0, 0, 0), WHITE, BLACK},
        {RGB(200, 200, 200), RGB(60, 60, 60), BLACK, BLACK}, // the light one outweighs
    };
    constexpr int N = int(std::size(cases));
    std::array<PALETTEENTRY, PALETTE_SIZE> entries = doc()->m_palEntries;
    for (int i = 0; i < N; ++i)
        for (const auto& [index, color] :
             {std::pair(2 * i + 1, cases[i].left), std::pair(2 * i + 2, cases[i].right)})
            entries[std::size_t(index)] = {GetRValue(color), GetGValue(color), GetBValue(color), 0};
    doc()->m_palEntries = entries;
    doc()->applyPaletteColors(entries.data());
    frame()->OnCommand(ID_GRID_CONTRAST);
    EXPECT_EQ(frame()->QueryCommandState(ID_GRID_CONTRAST).m_nCheck, 1);
    EXPECT_EQ(frame()->QueryCommandState(ID_GRID_BLACK).m_nCheck, 0);
    showSprite(2, N, 8, [](int x, int y) { return 2 * y + 1 + x; });
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(screenPixel(editor(), 8, 8 * i + 4), cases[i].between) << "case " << i;
        EXPECT_EQ(screenPixel(editor(), 0, 8 * i + 4), cases[i].leftEdge) << "case " << i;
    }

    doc()->m_nColor1 = 3; // black, over the first case's white cells one after the other
    click(editor(), CPoint(4, 4));
    EXPECT_EQ(screenPixel(editor(), 0, 4), WHITE);
    EXPECT_EQ(screenPixel(editor(), 8, 4), BLACK); // black | white: the lumas add up to white's
    click(editor(), CPoint(12, 4));
    EXPECT_EQ(screenPixel(editor(), 8, 4), WHITE);
}

// Over a pane Space is the hand's alone: the information panel's box that has the keyboard does
// not open its list.
TEST_F(EditorView, SpaceOverAPaneGoesToNoOtherWindow) {
    showSprite(200, 200, 8, [](int, int) { return 15; });
    auto* brush = qobject_cast<QComboBox*>(
        DialogDriver(doc()->m_infoPanel.GetSafeHwnd()).control(IDC_BRUSH_SIZE));
    ASSERT_NE(brush, nullptr);
    brush->setFocus();
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(editor()->GetSafeHwnd())->viewport();
    QCursor::setPos(viewport->mapToGlobal(QPoint(40, 40)));
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), viewport);
    QTest::keyPress(brush, Qt::Key_Space);
    EXPECT_EQ(cursorOver(editor()), Qt::OpenHandCursor);
    QTest::keyRelease(brush, Qt::Key_Space);
    EXPECT_FALSE(brush->view()->isVisible());
    EXPECT_EQ(cursorOver(editor()), Qt::ArrowCursor);
}
