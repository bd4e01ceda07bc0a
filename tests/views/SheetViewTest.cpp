// The sheet pane on the screen: the canvas, the outlines, the redraw modes and single pixels.

#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Surface.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <vector>

namespace {

constexpr std::uint32_t BLACK = 0x000000;
constexpr std::uint32_t RED = 0xFF0000;

class SheetView : public EditorFixture {
protected:
    // The centres' marks, which go over what is checked here, are checked on their own.
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        doc()->m_bShowCenter = 0;
    }

    std::uint32_t colorOf(int index) const {
        const PALETTEENTRY& e = doc()->m_palEntries[std::size_t(index)];
        return surfaceColor(RGB(e.peRed, e.peGreen, e.peBlue));
    }
    // Gives canvas index 0 a colour that no outline has, so that outlines show against it.
    void tintCanvasBackground() {
        auto entries = doc()->m_palEntries;
        entries[0] = PALETTEENTRY{0, 0, 200, 0};
        doc()->sheetCanvas().SetColors(entries.data());
    }
    void repaintIn(int mode) {
        doc()->m_nRedraw = mode;
        doc()->UpdateAllViews(nullptr);
        flushPendingPaints();
    }
    // Two 32 x 32 sprites at (5, 5) and (42, 5), both on the canvas, the second current.
    void twoSprites() {
        appendSprite(32, 32, [](int, int) { return 15; });
        repaintIn(REDRAW_REBUILD);
        appendSprite(32, 32, [](int x, int) { return x < 16 ? 9 : 10; });
        repaintIn(REDRAW_REBUILD);
    }
};

} // namespace

TEST_F(SheetView, OutlinesAreRedAroundTheCurrentSpriteAndBlackAroundTheOthers) {
    twoSprites();
    tintCanvasBackground();
    repaintIn(REDRAW_NORMAL);
    // Outline of sprite 0: columns 4 and 37, rows 4 and 37.
    for (CPoint p : {CPoint(4, 4), CPoint(37, 4), CPoint(4, 37), CPoint(37, 37), CPoint(20, 4)})
        EXPECT_EQ(screenPixel(sheet(), p.x, p.y), BLACK) << p.x << "," << p.y;
    // Outline of sprite 1: columns 41 and 74.
    for (CPoint p : {CPoint(41, 4), CPoint(74, 4), CPoint(41, 37), CPoint(74, 37), CPoint(60, 37)})
        EXPECT_EQ(screenPixel(sheet(), p.x, p.y), RED) << p.x << "," << p.y;
    // The sprites' own pixels and the gap between the outlines are untouched.
    EXPECT_EQ(screenPixel(sheet(), 5, 5), colorOf(15));
    EXPECT_EQ(screenPixel(sheet(), 36, 36), colorOf(15));
    EXPECT_EQ(screenPixel(sheet(), 42, 5), colorOf(9));
    EXPECT_EQ(screenPixel(sheet(), 73, 36), colorOf(10));
    EXPECT_EQ(screenPixel(sheet(), 39, 20), 0x0000C8u);
}

TEST_F(SheetView, EmptyModeShowsTheCanvasWithoutOutlines) {
    twoSprites();
    tintCanvasBackground();
    repaintIn(REDRAW_EMPTY);
    EXPECT_EQ(screenPixel(sheet(), 41, 4), 0x0000C8u);
    EXPECT_EQ(screenPixel(sheet(), 4, 4), 0x0000C8u);
    EXPECT_EQ(screenPixel(sheet(), 42, 5), colorOf(9));
}

TEST_F(SheetView, RebuildMagnifiesTheCurrentSpriteBeforeTheEditorPaints) {
    doc()->m_nZoom = 3;
    appendSprite(5, 4, [](int x, int y) { return 1 + x + 5 * y; });
    repaintIn(REDRAW_REBUILD);

    const CDib& zoom = doc()->zoomCanvas();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int expected = x < 15 && y < 12 ? 1 + x / 3 + 5 * (y / 3) : 0;
            ASSERT_EQ(*zoom.GetPixelAddress(x, y), expected) << x << "," << y;
        }
    // The editor painted after the rebuild: it shows the new canvas and ended the mode.
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_NORMAL);
    EXPECT_EQ(screenPixel(editor(), 4, 1), colorOf(2));
    EXPECT_EQ(screenPixel(editor(), 14, 11), colorOf(20));
}

// A click on a smaller sprite after a larger one: the zoom canvas holds the new sprite and index 0
// where the larger one lay, and both panes show what a repaint of everything shows.
TEST_F(SheetView, ClickOnASmallerSpriteShowsItAloneAndMovesTheRedOutline) {
    doc()->m_nZoom = 3;
    twoSprites();
    appendSprite(8, 8, [](int, int) { return 12; });
    repaintIn(REDRAW_REBUILD);
    click(sheet(), CPoint(20, 20)); // sprite 0, 32 x 32
    flushPendingPaints();
    ASSERT_EQ(doc()->m_nCurSprite, 0);
    click(sheet(), CPoint(85, 10)); // sprite 2, 8 x 8 at (79, 5)
    flushPendingPaints();
    ASSERT_EQ(doc()->m_nCurSprite, 2);

    const CDib& zoom = doc()->zoomCanvas();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(*zoom.GetPixelAddress(x, y), x < 24 && y < 24 ? 12 : 0) << x << "," << y;
    EXPECT_EQ(screenPixel(sheet(), 4, 4), BLACK);
    EXPECT_EQ(screenPixel(sheet(), 78, 4), RED);
    std::vector<std::uint32_t> shown[2];
    for (int pass = 0; pass < 2; ++pass) {
        for (CView* view : {static_cast<CView*>(sheet()), static_cast<CView*>(editor())})
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 120; ++x)
                    shown[pass].push_back(screenPixel(view, x, y));
        repaintIn(REDRAW_REBUILD);
    }
    EXPECT_EQ(shown[0], shown[1]);
}

TEST_F(SheetView, PaletteModeRepaintsAndReturnsToNormal) {
    twoSprites();
    repaintIn(REDRAW_PALETTE);
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_NORMAL);
    EXPECT_EQ(screenPixel(sheet(), 41, 4), RED);
}

TEST_F(SheetView, SheetPixelLandsWhereTheNextRepaintShowsIt) {
    twoSprites();
    repaintIn(REDRAW_NORMAL);
    sheet()->ScrollToPosition(CPoint(20, 3));
    ASSERT_EQ(sheet()->GetScrollPosition(), CPoint(20, 3));

    sheet()->SetSheetPixel(50, 10, 12);
    EXPECT_EQ(screenPixel(sheet(), 30, 7), colorOf(12));
    *doc()->sheetCanvas().GetPixelAddress(50, 10) = 12;
    sheet()->Invalidate();
    EXPECT_EQ(screenPixel(sheet(), 30, 7), colorOf(12));
    EXPECT_EQ(screenPixel(sheet(), 31, 7), colorOf(9));
}

// A sprite added below or right of what the pane shows is scrolled into view, outline and all.
TEST_F(SheetView, AnAddedSpriteIsScrolledIntoView) {
    for (int i = 0; i < 60; ++i)
        appendSprite(60, 60, [](int, int) { return 3; });
    repaintIn(REDRAW_REBUILD);
    ASSERT_EQ(sheet()->GetScrollPosition(), CPoint(0, 0));
    doc()->addSprite(60, 60);
    const CPoint at = doc()->GetSheetPos(doc()->m_nCurSprite);
    CRect client;
    sheet()->GetClientRect(&client);
    const CRect shown(sheet()->GetScrollPosition(), client.Size());
    const CRect outlined(at - CPoint(1, 1), CSize(62, 62));
    CRect visible;
    visible.IntersectRect(shown, outlined);
    EXPECT_GT(sheet()->GetScrollPosition().y, 0);
    EXPECT_EQ(visible, outlined);
}

// A layout far larger than the sheet canvas may be is still shown, scrolled and picked from:
// the canvas keeps to its budget and the sprites beyond it are drawn from their images.
TEST_F(SheetView, AHugeLayoutIsShownAndPickedWithinTheCanvasBudget) {
    appendSprite(20000, 1, [](int x, int) { return 1 + x % 200; });
    appendSprite(1, 20000, [](int, int y) { return 1 + y % 200; });
    sheet()->RebuildSheet();
    repaintIn(REDRAW_REBUILD);
    const CDib& canvas = doc()->sheetCanvas();
    EXPECT_LE(std::int64_t(canvas.GetWidth()) * canvas.GetHeight(), SHEET_CANVAS_BUDGET);

    const CPoint tall = doc()->GetSheetPos(1); // (20010, 5)
    sheet()->ScrollToPosition(tall + CPoint(-50, 15000));
    for (const CPoint p : {tall + CPoint(0, 15100), CPoint(19990, 5)}) {
        if (p.y == 5)
            sheet()->ScrollToPosition(CPoint(19900, 0));
        const CPoint client = sheetClient(p);
        const int expected = p.y == 5 ? 1 + (p.x - 5) % 200 : 1 + (p.y - 5) % 200;
        EXPECT_EQ(screenPixel(sheet(), client.x, client.y), colorOf(expected))
            << p.x << "," << p.y;
    }
    sheet()->ScrollToPosition(tall + CPoint(-50, 15000));
    click(sheet(), sheetClient(tall + CPoint(0, 15100)));
    EXPECT_EQ(doc()->m_nCurSprite, 1);
}
