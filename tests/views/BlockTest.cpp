// Block selection and paste in the editor pane with real mouse events: the band, the capture,
// where the preview and the stamp land, leaving paste mode, blocks that meet another sprite or
// another zoom, and a block that comes back from the clipboard.

#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "shell/MainFrm.h"
#include "platform/Surface.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QTest>
#include <QWidget>

namespace {

constexpr int ZOOM = 8;
constexpr std::uint32_t MARK = 0xFF0000; // the band's exclusive-or colour

// Distinct enough that a block shows where it came from.
int pattern(int x, int y) {
    return 1 + (x * 7 + y * 13) % 251;
}

bool onOutline(CRect rect, int x, int y) {
    rect.NormalizeRect();
    const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    return inside &&
           (x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1);
}

class Block : public EditorFixture {
protected:
    void SetUp() override { ASSERT_TRUE(startEditor()); }

    void showSprite(int w, int h, int zoom = ZOOM) {
        doc()->m_nZoom = zoom;
        appendSprite(w, h, pattern);
        doc()->m_nRedraw = REDRAW_REBUILD;
        doc()->UpdateAllViews(nullptr);
        flushPendingPaints();
    }
    int zoom() const { return doc()->zoom(); }
    // The client point over the middle of sprite cell (x, y), as the pane is scrolled now.
    CPoint at(int x, int y) const {
        const int z = zoom();
        return CPoint(x * z + z / 2, y * z + z / 2) - editor()->GetScrollPosition();
    }
    // A Shift drag from cell to cell, released with Shift still held; the repaint it asks for is
    // done.
    void capture(CPoint from, CPoint to) {
        press(editor(), at(from.x, from.y), MK_LBUTTON, MK_SHIFT);
        move(editor(), at(to.x, to.y), MK_LBUTTON | MK_SHIFT);
        release(editor(), at(to.x, to.y), MK_LBUTTON, MK_SHIFT);
        flushPendingPaints();
    }
    void leavePasteMode() {
        release(editor(), at(1, 1), MK_RBUTTON);
        flushPendingPaints();
    }
    CDib& sprite(int i) const { return doc()->m_dibSprite[std::size_t(i)]; }
    BYTE pixel(const CDib& dib, int x, int y) const { return *dib.GetPixelAddress(x, y); }
    std::uint32_t colorOf(int index) const {
        const PALETTEENTRY& e = doc()->m_palEntries[std::size_t(index)];
        return surfaceColor(RGB(e.peRed, e.peGreen, e.peBlue));
    }
    // What a repaint would show now, drawn off the screen so that the band stays where it is.
    CSurface repainted() const {
        const CSurface& screen = editor()->GetScreen();
        CSurface picture(screen.Width(), screen.Height(), 0xFFFFFF);
        CDC dc(picture);
        editor()->OnPrepareDC(&dc);
        editor()->OnDraw(&dc);
        return picture;
    }
    // The screen, once every pending repaint has run, is the repainted picture with exactly the
    // band's outline mixed in.
    void expectCleanScreenWithBand() {
        flushPendingPaints();
        const CSurface& shown = editor()->GetScreen();
        const CSurface clean = repainted();
        const CPoint scroll = editor()->GetScrollPosition();
        CRect band = doc()->m_rcBand;
        band.OffsetRect(-scroll.x, -scroll.y);
        for (int y = 0; y < clean.Height(); ++y)
            for (int x = 0; x < clean.Width(); ++x)
                ASSERT_EQ(shown.Pixel(x, y), clean.Pixel(x, y) ^ (onOutline(band, x, y) ? MARK : 0))
                    << x << "," << y;
    }
};

} // namespace

TEST_F(Block, CaptureTakesTheCellsBetweenPressAndReleaseInEitherOrder) {
    showSprite(40, 40);
    struct Case {
        CPoint from, to;
        CRect cells; // the block, in sprite cells
    };
    const Case cases[] = {
        {{2, 3}, {5, 6}, {2, 3, 6, 7}},
        {{5, 6}, {2, 3}, {2, 3, 6, 7}},
        {{4, 4}, {4, 4}, {4, 4, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
        capture(c.from, c.to);
        ASSERT_EQ(doc()->m_bPasteMode, 1);
        const CRect& r = c.cells;
        EXPECT_EQ(doc()->m_rcBlock,
                  CRect(r.left * ZOOM, r.top * ZOOM, r.right * ZOOM, r.bottom * ZOOM));
        ASSERT_EQ(doc()->m_dibBlock.GetWidth(), r.Width());
        ASSERT_EQ(doc()->m_dibBlock.GetHeight(), r.Height());
        ASSERT_EQ(doc()->m_dibBlockZoom.GetWidth(), r.Width() * ZOOM);
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) {
                EXPECT_EQ(pixel(doc()->m_dibBlock, x, y), pattern(r.left + x, r.top + y));
                EXPECT_EQ(pixel(doc()->m_dibBlockZoom, x * ZOOM + 1, y * ZOOM + 1),
                          pattern(r.left + x, r.top + y));
            }
        leavePasteMode();
    }
}

TEST_F(Block, BandTowardTheOriginReachesPastTheAnchorCell) {
    showSprite(40, 40);
    press(editor(), at(2, 3), MK_LBUTTON, MK_SHIFT);
    move(editor(), at(0, 0), MK_LBUTTON | MK_SHIFT);
    CRect drawn = doc()->m_rcBand;
    drawn.NormalizeRect();
    EXPECT_EQ(drawn, CRect(0, 0, 3 * ZOOM, 4 * ZOOM));
    expectCleanScreenWithBand();
}

// The block is centred on the pointer's cell, moved in at the left and top edges and cut at the
// right and bottom ones; the preview and the stamp land alike.
TEST_F(Block, PreviewAndStampLandCentredAndCutAtTheEdge) {
    struct Case {
        int blockSize;
        CPoint pointer;
        CPoint topLeft; // where the block lands, in cells
        CSize shown;    // how much of it
    };
    const Case cases[] = {
        {5, {10, 10}, {8, 8}, {5, 5}},
        {4, {10, 10}, {8, 8}, {4, 4}},
        {5, {1, 1}, {0, 0}, {5, 5}},
        {5, {39, 10}, {37, 8}, {3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.blockSize << " at " << c.pointer.x << "," << c.pointer.y);
        showSprite(40, 40);
        const int s = doc()->m_nCurSprite;
        const CPoint source(20, 20);
        capture(source, source + CPoint(c.blockSize - 1, c.blockSize - 1));

        move(editor(), at(c.pointer.x, c.pointer.y), 0);
        EXPECT_EQ(doc()->m_nPreviewX, c.topLeft.x * ZOOM);
        EXPECT_EQ(doc()->m_nPreviewY, c.topLeft.y * ZOOM);
        EXPECT_EQ(doc()->m_dibPreview.GetWidth(), c.shown.cx * ZOOM);
        EXPECT_EQ(doc()->m_dibPreview.GetHeight(), c.shown.cy * ZOOM);
        const CPoint last = c.topLeft + CPoint(c.shown.cx - 1, c.shown.cy - 1);
        EXPECT_EQ(editor()->GetScreen().Pixel(at(last.x, last.y).x, at(last.x, last.y).y),
                  colorOf(pattern(source.x + c.shown.cx - 1, source.y + c.shown.cy - 1)));

        press(editor(), at(c.pointer.x, c.pointer.y), MK_LBUTTON);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const CPoint d(x - c.topLeft.x, y - c.topLeft.y);
                const bool stamped = d.x >= 0 && d.x < c.shown.cx && d.y >= 0 && d.y < c.shown.cy;
                ASSERT_EQ(pixel(sprite(s), x, y),
                          stamped ? pattern(source.x + d.x, source.y + d.y) : pattern(x, y))
                    << x << "," << y;
            }
        leavePasteMode();
    }
}

// The stamp replaces what the preview saved: moving on puts back the stamped cells, and so does
// a move after the stamp was undone.
TEST_F(Block, AStampStaysOnTheScreenWhenThePreviewMovesOn) {
    showSprite(40, 40);
    capture({20, 20}, {22, 22});
    for (bool undo : {false, true}) {
        SCOPED_TRACE(undo ? "undone" : "stamped");
        move(editor(), at(10, 10), 0);
        press(editor(), at(10, 10), MK_LBUTTON);
        release(editor(), at(10, 10), MK_LBUTTON);
        if (undo)
            frame()->OnCommand(ID_EDIT_UNDO);
        flushPendingPaints();
        move(editor(), at(14, 14), 0); // the preview now covers cells 13 to 15
        for (const CPoint cell : {CPoint(9, 9), CPoint(10, 10), CPoint(11, 11)}) {
            const int shown = undo ? pattern(cell.x, cell.y) : pattern(cell.x + 11, cell.y + 11);
            EXPECT_EQ(screenPixel(editor(), at(cell.x, cell.y).x, at(cell.x, cell.y).y),
                      colorOf(shown))
                << cell.x << "," << cell.y;
        }
        move(editor(), at(30, 30), 0);
    }
}

TEST_F(Block, NoPreviewOrStampOnTheFirstColumnOrRow) {
    showSprite(40, 40);
    capture({20, 20}, {22, 22});
    for (const CPoint cell : {CPoint(0, 5), CPoint(5, 0)}) {
        move(editor(), at(cell.x, cell.y), 0);
        EXPECT_EQ(doc()->m_dibPreview.GetWidth(), 0);
        press(editor(), at(cell.x, cell.y), MK_LBUTTON);
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(pixel(sprite(0), x, y), pattern(x, y)) << x << "," << y;
}

TEST_F(Block, TwoPressesStampTwoCopiesIntoSpriteCanvasesAndSheet) {
    showSprite(40, 40);
    capture({20, 20}, {21, 21});
    press(editor(), at(5, 5), MK_LBUTTON);
    press(editor(), at(30, 9), MK_LBUTTON);
    flushPendingPaints();
    const CPoint sheetAt = doc()->GetSheetPos(0);
    for (const CPoint copy : {CPoint(4, 4), CPoint(29, 8)})
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                const int expected = pattern(20 + x, 20 + y);
                const CPoint p = copy + CPoint(x, y);
                EXPECT_EQ(pixel(sprite(0), p.x, p.y), expected);
                EXPECT_EQ(pixel(doc()->zoomCanvas(), p.x * ZOOM + 3, p.y * ZOOM + 3), expected);
                EXPECT_EQ(pixel(doc()->sheetCanvas(), sheetAt.x + p.x, sheetAt.y + p.y), expected);
                EXPECT_EQ(screenPixel(editor(), at(p.x, p.y).x, at(p.x, p.y).y), colorOf(expected));
            }
}

TEST_F(Block, PasteModeStartsWithShiftHeldAndEndsOnTheRightRelease) {
    showSprite(40, 40);
    press(editor(), at(2, 2), MK_LBUTTON, MK_SHIFT);
    move(editor(), at(4, 4), MK_LBUTTON | MK_SHIFT);
    release(editor(), at(4, 4), MK_LBUTTON); // Shift let go first
    EXPECT_EQ(doc()->m_bPasteMode, 0);
    leavePasteMode(); // outside paste mode: nothing changes
    EXPECT_EQ(doc()->m_bPasteMode, 0);

    const CSurface clean = repainted(); // the band left by the first drag goes with a repaint
    capture({2, 2}, {4, 4});
    move(editor(), at(20, 20), 0);
    leavePasteMode();
    EXPECT_EQ(doc()->m_bPasteMode, 0);
    for (int y = 0; y < clean.Height(); ++y)
        for (int x = 0; x < clean.Width(); ++x)
            ASSERT_EQ(editor()->GetScreen().Pixel(x, y), clean.Pixel(x, y)) << x << "," << y;

    doc()->m_nColor1 = 99;
    press(editor(), at(20, 20), MK_LBUTTON);
    EXPECT_EQ(pixel(sprite(0), 20, 20), 99);
}

// Another set leaves paste mode: its preview no longer follows the pointer, a click paints, and
// Copy takes the current sprite; an opened set starts at the editor's top-left cell.
TEST_F(Block, NewAndOpenLeavePasteMode) {
    showSprite(120, 120); // larger than the pane, which scrolls
    const std::string path = m_dir.file("other.spr");
    const SpritePixels pixels = doc()->PrepareStore();
    doc()->m_store.Write(path, pixels);
    for (const char* command : {"New", "Open"}) {
        SCOPED_TRACE(command);
        capture({2, 2}, {4, 4});
        ASSERT_EQ(doc()->m_bPasteMode, 1);
        editor()->ScrollToPosition(CPoint(40, 40));
        ASSERT_EQ(editor()->GetScrollPosition(), CPoint(40, 40));
        if (std::string(command) == "New") {
            frame()->OnCommand(ID_FILE_NEW);
            showSprite(120, 120);
        } else {
            ASSERT_TRUE(doc()->OnOpenDocument(path.c_str()));
            flushPendingPaints();
        }
        EXPECT_EQ(doc()->m_bPasteMode, 0);
        EXPECT_EQ(editor()->GetScrollPosition(), CPoint(0, 0));
        const CSurface clean = repainted();
        move(editor(), at(20, 20), 0);
        doc()->m_nColor1 = 99;
        press(editor(), at(20, 20), MK_LBUTTON);
        release(editor(), at(20, 20), 0);
        EXPECT_EQ(pixel(sprite(doc()->m_nCurSprite), 20, 20), 99);
        doc()->OnEditUndo();
        flushPendingPaints();
        for (int y = 0; y < clean.Height(); ++y)
            for (int x = 0; x < clean.Width(); ++x)
                ASSERT_EQ(editor()->GetScreen().Pixel(x, y), clean.Pixel(x, y)) << x << "," << y;
    }
}

// Undoing a stamp in paste mode leaves the screen as the pointer's next move would: the
// sprite's pixels with the preview at the pointer, and nothing of the stamp's preview elsewhere.
TEST_F(Block, UndoInPasteModeLeavesNoPreviewBehind) {
    showSprite(40, 40);
    capture({2, 2}, {9, 9});
    move(editor(), at(20, 20), 0);
    press(editor(), at(20, 20), MK_LBUTTON);
    release(editor(), at(20, 20), 0);
    move(editor(), at(23, 22), 0);
    flushPendingPaints();
    QTest::keyClick(frame()->GetSafeHwnd(), Qt::Key_Z, Qt::ControlModifier);
    flushPendingPaints();
    const CSurface afterUndo = editor()->GetScreen();
    move(editor(), at(30, 30), 0);
    move(editor(), at(23, 22), 0);
    flushPendingPaints();
    const CSurface& settled = editor()->GetScreen();
    for (int y = 0; y < settled.Height(); ++y)
        for (int x = 0; x < settled.Width(); ++x)
            ASSERT_EQ(afterUndo.Pixel(x, y), settled.Pixel(x, y)) << x << "," << y;
}

// A block taken from a larger sprite is stamped into a smaller one cut to it, wherever it lands.
TEST_F(Block, BlockLargerThanTheSpriteIsCutToIt) {
    showSprite(60, 60);
    showSprite(10, 10);
    const CPoint large = doc()->GetSheetPos(0);
    const CPoint small = doc()->GetSheetPos(1);
    click(sheet(), sheetClient(large + CPoint(3, 3)));
    flushPendingPaints();
    capture({10, 10}, {39, 39});
    click(sheet(), sheetClient(small + CPoint(3, 3)));
    flushPendingPaints();
    ASSERT_EQ(doc()->m_nCurSprite, 1);
    ASSERT_EQ(doc()->m_bPasteMode, 1);

    for (const CPoint cell : {CPoint(1, 1), CPoint(5, 5), CPoint(9, 9)}) {
        move(editor(), at(cell.x, cell.y), 0);
        EXPECT_EQ(doc()->m_nPreviewX, 0);
        EXPECT_EQ(doc()->m_dibPreview.GetWidth(), 10 * ZOOM);
        press(editor(), at(cell.x, cell.y), MK_LBUTTON);
        flushPendingPaints();
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(pixel(sprite(1), x, y), pattern(10 + x, 10 + y)) << x << "," << y;
}

// After a zoom change the block is measured again from its sprite pixels: it keeps its size in
// cells and lands where the new zoom puts it.
TEST_F(Block, ZoomChangeInPasteModeMeasuresTheBlockAgain) {
    showSprite(40, 40);
    capture({20, 20}, {23, 23});
    struct Case {
        int zoom;
        CPoint pointer;
    };
    for (const Case c : {Case{4, {10, 10}}, Case{10, {30, 12}}}) {
        SCOPED_TRACE(c.zoom);
        doc()->m_infoPanel.m_comboZoom.SetCurSel(c.zoom - 1);
        doc()->m_infoPanel.OnSelChangeZoom();
        flushPendingPaints();
        ASSERT_EQ(zoom(), c.zoom);

        move(editor(), at(c.pointer.x, c.pointer.y), 0);
        const CPoint topLeft = c.pointer - CPoint(2, 2);
        EXPECT_EQ(doc()->m_nPreviewX, topLeft.x * c.zoom);
        EXPECT_EQ(doc()->m_dibPreview.GetWidth(), 4 * c.zoom);
        EXPECT_EQ(doc()->m_rcBlock.Width(), 4 * c.zoom);
        EXPECT_EQ(editor()->GetScreen().Pixel(at(topLeft.x + 3, topLeft.y).x,
                                              at(topLeft.x + 3, topLeft.y).y),
                  colorOf(pattern(23, 20)));

        press(editor(), at(c.pointer.x, c.pointer.y), MK_LBUTTON);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(pixel(sprite(0), topLeft.x + x, topLeft.y + y), pattern(20 + x, 20 + y));
        flushPendingPaints();
    }
}

// Stretching the band into the pane's last cell column scrolls one cell; the uncovered strip is
// repainted before the band is drawn, so the screen shows the band and nothing else of it.
TEST_F(Block, BandAfterAnAutoScrollLeavesNothingBehind) {
    CRect client;
    editor()->GetClientRect(&client);
    const int z = client.Width() % 8 != 0 ? 8 : 7; // a partial cell at the right edge
    showSprite(200, 200, z);
    editor()->GetClientRect(&client);
    ASSERT_NE(client.Width() % z, 0);

    press(editor(), at(2, 2), MK_LBUTTON, MK_SHIFT);
    move(editor(), at(5, 5), MK_LBUTTON | MK_SHIFT);
    move(editor(), CPoint(client.Width() - 1, 5 * z + 2), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(editor()->GetScrollPosition().x, z);
    expectCleanScreenWithBand();

    move(editor(), CPoint(1, 6 * z + 2), MK_LBUTTON | MK_SHIFT); // back into the first column
    EXPECT_EQ(editor()->GetScrollPosition().x, 0);
    expectCleanScreenWithBand();

    // The same downwards and back up: the band's bottom edge stays whole.
    move(editor(), CPoint(6 * z + 2, client.Height() - 1), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(editor()->GetScrollPosition().y, z);
    expectCleanScreenWithBand();
    move(editor(), CPoint(6 * z + 2, client.Height() - 1), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(editor()->GetScrollPosition().y, 2 * z);
    expectCleanScreenWithBand();
    move(editor(), CPoint(6 * z + 2, 1), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(editor()->GetScrollPosition().y, z);
    expectCleanScreenWithBand();
}

// A repaint that is still to come when the band is drawn runs first, so it cannot paint over
// any part of the band.
TEST_F(Block, ARepaintPendingWhenTheBandIsDrawnLeavesItWhole) {
    showSprite(60, 60);
    press(editor(), at(2, 3), MK_LBUTTON, MK_SHIFT);
    for (CPoint cell : {CPoint(10, 11), CPoint(12, 9), CPoint(1, 1)}) {
        editor()->Invalidate(false);
        move(editor(), at(cell.x, cell.y), MK_LBUTTON | MK_SHIFT);
        expectCleanScreenWithBand();
    }
}

// Ctrl+C and Ctrl+V: the copied block comes back as the block of paste mode, at the zoom of the
// moment and with either pane active, and is previewed and stamped as a captured one.
TEST_F(Block, ACopiedBlockPastedWithTheKeysLandsAsACapturedOne) {
    QWidget* window = frame()->GetSafeHwnd();
    showSprite(40, 40);
    capture({20, 20}, {23, 22});
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    leavePasteMode();
    doc()->m_infoPanel.m_comboZoom.SetCurSel(4);
    doc()->m_infoPanel.OnSelChangeZoom();
    frame()->SetActiveView(sheet());
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    flushPendingPaints();
    ASSERT_EQ(doc()->m_bPasteMode, 1);
    ASSERT_EQ(zoom(), 5);

    move(editor(), at(10, 10), 0);
    const CPoint topLeft(8, 9); // the 4 x 3 block's column 2 and row 1 under the pointer
    EXPECT_EQ(screenPixel(editor(), at(11, 11).x, at(11, 11).y), colorOf(pattern(23, 22)));
    press(editor(), at(10, 10), MK_LBUTTON);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const CPoint d(x - topLeft.x, y - topLeft.y);
            const bool stamped = d.x >= 0 && d.x < 4 && d.y >= 0 && d.y < 3;
            ASSERT_EQ(pixel(sprite(0), x, y), stamped ? pattern(20 + d.x, 20 + d.y) : pattern(x, y))
                << x << "," << y;
        }
}
