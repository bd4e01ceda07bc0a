// The editor pane on the screen: magnified cells, the grid, the hit test and cell scrolling.

#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Surface.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWheelEvent>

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

void turnWheel(CView* view, int notches, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(view->GetSafeHwnd())->viewport();
    const QPointF at(20, 20);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

} // namespace

TEST_F(EditorView, GridLiesOnTheFirstRowAndColumnOfEveryCellAndPastTheLast) {
    showSprite(4, 3, 8, [](int, int) { return 15; });
    for (int y = 0; y <= 24; ++y)
        for (int x = 0; x <= 32; ++x) {
            const bool onGrid = (x % 8 == 0 && y < 24) || (y % 8 == 0 && x < 32);
            if (x == 32 && y == 24)
                continue; // end point of both last lines: not drawn by either
            const std::uint32_t pixel = screenPixel(editor(), x, y);
            if (onGrid) {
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
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_REBUILD);
    flushPendingPaints();
    EXPECT_EQ(doc()->m_infoPanel.m_comboZoom.GetCurSel(), 7);
    turnWheel(editor(), -1, Qt::ControlModifier);
    EXPECT_EQ(doc()->m_nZoom, 7);

    CRect client;
    sheet()->GetClientRect(&client);
    turnWheel(sheet(), -1);
    EXPECT_EQ(sheet()->GetScrollPosition().y, client.Height() / 10);
}
