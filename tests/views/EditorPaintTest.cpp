// The editor pane's mouse with real mouse events: which flag words paint, pick, band, paste or
// preview, the brush square at the sprite's edges, what the screen, the canvases and the sheet
// show after a press, the brush outline and the readouts.

#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Surface.h"
#include "res/resource.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int ZOOM = 8;
constexpr int BASE = 5; // every sprite pixel starts as this index
constexpr int COLOR1 = 11;
constexpr int COLOR2 = 22;
constexpr std::uint32_t MARK = 0xFF0000; // the outline's exclusive-or colour

class EditorPaint : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        doc()->m_nColor1 = COLOR1;
        doc()->m_nColor2 = COLOR2;
    }

    void showSprite(int w, int h, int zoom = ZOOM) {
        doc()->m_nZoom = zoom;
        appendSprite(w, h, [](int, int) { return BASE; });
        doc()->m_nRedraw = REDRAW_REBUILD;
        doc()->UpdateAllViews(nullptr);
        flushPendingPaints();
    }
    void setBrush(int n) { doc()->m_infoPanel.m_comboBrush.SetCurSel(n - 1); }

    // The client point over the middle of sprite cell (x, y), unscrolled.
    static CPoint at(int x, int y, int z = ZOOM) { return {x * z + z / 2, y * z + z / 2}; }

    BYTE spritePixel(int x, int y) const {
        return *doc()->currentImage().GetPixelAddress(x, y);
    }
    BYTE zoomPixel(int x, int y) const { return *doc()->zoomCanvas().GetPixelAddress(x, y); }
    BYTE sheetCanvasPixel(CPoint p) const {
        return *doc()->sheetCanvas().GetPixelAddress(p.x, p.y);
    }
    std::uint32_t colorOf(int index) const {
        const PALETTEENTRY& e = doc()->m_palEntries[std::size_t(index)];
        return surfaceColor(RGB(e.peRed, e.peGreen, e.peBlue));
    }
    std::string readout(UINT id) const { return doc()->m_infoPanel.GetDlgItemText(int(id)); }
};

// The cells of a 40 x 40 sprite nearest the straight line from a to b, one for each step along
// its longer axis. The cases keep every step off the halfway point between two cells.
void addLine(std::set<std::pair<int, int>>& cells, CPoint a, CPoint b) {
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int k = 0; k <= steps; ++k) {
        const auto along = [&](int from, int to) {
            return from + int(std::lround(double(k) * (to - from) / std::max(steps, 1)));
        };
        const int x = along(a.x, b.x);
        const int y = along(a.y, b.y);
        if (x >= 0 && x < 40 && y >= 0 && y < 40)
            cells.insert({x, y});
    }
}

} // namespace

// Every case compares the whole flag word; the effects exclude one another.
TEST_F(EditorPaint, FlagWordsAndPasteModeSelectOneEffect) {
    showSprite(40, 40);
    setBrush(1);
    // A 1 x 1 block of index 40, captured from cell (2, 2).
    *doc()->m_dibSprite[0].GetPixelAddress(2, 2) = 40;
    doc()->m_nRedraw = REDRAW_REBUILD;
    doc()->UpdateAllViews(nullptr);
    press(editor(), at(2, 2), MK_LBUTTON, MK_SHIFT);
    release(editor(), at(2, 2), MK_LBUTTON, MK_SHIFT);
    ASSERT_EQ(doc()->m_bPasteMode, 1);

    enum Event { PRESS_LEFT, PRESS_RIGHT, MOVE };
    enum Effect { NOTHING, PAINT1, PAINT2, PICK1, PICK2, BAND, PASTE, PREVIEW, READOUT };
    struct Case {
        Event event;
        UINT flags; // the whole flag word the handler receives
        int paste;
        Effect effect;
    };
    const UINT L = MK_LBUTTON, R = MK_RBUTTON, S = MK_SHIFT, C = MK_CONTROL, M = MK_MBUTTON;
    const Case cases[] = {
        {PRESS_LEFT, L, 0, PAINT1},
        {PRESS_LEFT, L | C, 0, PICK1},
        {PRESS_LEFT, L | S, 0, BAND},
        {PRESS_LEFT, L, 1, PASTE},
        {PRESS_LEFT, L | S, 1, BAND},
        {PRESS_LEFT, L | C, 1, NOTHING},
        {PRESS_LEFT, L | S | C, 0, NOTHING},
        {PRESS_LEFT, L | M, 0, NOTHING},
        {PRESS_RIGHT, R, 0, PAINT2},
        {PRESS_RIGHT, R | C, 0, PICK2},
        {PRESS_RIGHT, R, 1, NOTHING},
        {PRESS_RIGHT, R | C, 1, NOTHING},
        {PRESS_RIGHT, R | S, 0, NOTHING},
        {MOVE, L, 0, PAINT1},
        {MOVE, R, 0, PAINT2},
        {MOVE, L | S, 0, BAND},
        {MOVE, 0, 1, PREVIEW},
        {MOVE, 0, 0, READOUT},
        {MOVE, L, 1, READOUT},
        {MOVE, L | C, 0, READOUT},
        {MOVE, S, 0, READOUT},
        {MOVE, L | R, 0, READOUT},
        {MOVE, L | S, 1, NOTHING},
    };
    const CRect noBand(1, 1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "event " << c.event << " flags " << c.flags << " paste " << c.paste);
        *doc()->m_dibSprite[0].GetPixelAddress(6, 6) = 17;
        doc()->m_nColor1 = COLOR1;
        doc()->m_nColor2 = COLOR2;
        doc()->m_rcBand = noBand;
        doc()->m_dibPreview.Create(0, 0, doc()->m_palEntries.data());
        doc()->m_infoPanel.SetDlgItemText(IDC_CURSOR_X, "-");
        doc()->m_bPasteMode = c.paste;

        const UINT keys = c.flags & ~UINT(c.event == PRESS_RIGHT ? R : L);
        if (c.event == PRESS_LEFT)
            press(editor(), at(6, 6), MK_LBUTTON, keys);
        else if (c.event == PRESS_RIGHT)
            press(editor(), at(6, 6), MK_RBUTTON, keys);
        else
            move(editor(), at(6, 6), c.flags);

        const int expectedPixel = c.effect == PAINT1   ? COLOR1
                                  : c.effect == PAINT2 ? COLOR2
                                  : c.effect == PASTE  ? 40
                                                       : 17;
        EXPECT_EQ(spritePixel(6, 6), expectedPixel);
        EXPECT_EQ(doc()->m_nColor1, c.effect == PICK1 ? 17 : COLOR1);
        EXPECT_EQ(doc()->m_nColor2, c.effect == PICK2 ? 17 : COLOR2);
        EXPECT_EQ(doc()->m_rcBand != noBand, c.effect == BAND);
        EXPECT_EQ(doc()->m_dibPreview.GetWidth() > 0, c.effect == PREVIEW);
        EXPECT_EQ(readout(IDC_CURSOR_X), c.effect == READOUT ? "6" : "-");
    }
}

TEST_F(EditorPaint, PickSetsTheSwatchAndNothingHappensOutsideTheSprite) {
    showSprite(40, 40);
    *doc()->m_dibSprite[0].GetPixelAddress(3, 4) = 17;
    press(editor(), at(3, 4), MK_RBUTTON, MK_CONTROL);
    EXPECT_EQ(doc()->m_nColor2, 17);
    EXPECT_EQ(doc()->m_infoPanel.m_btnColor2.m_nIndex, 17);
    EXPECT_EQ(doc()->m_nColor1, COLOR1);

    press(editor(), at(45, 4), MK_LBUTTON, MK_CONTROL); // past the right edge
    press(editor(), at(45, 4), MK_LBUTTON);
    EXPECT_EQ(doc()->m_nColor1, COLOR1);
    for (int x = 0; x < 40; ++x)
        ASSERT_EQ(spritePixel(x, 4), x == 3 ? 17 : BASE) << x;
}

// The square's top-left pixel is the pressed one, moved back as a whole to end at the last
// column and row.
TEST_F(EditorPaint, BrushSquareStopsAtTheRightAndBottomEdges) {
    struct Case {
        int brush;
        CPoint pressed;
        CPoint topLeft; // of the painted square
    };
    const Case cases[] = {
        {4, {39, 10}, {36, 10}}, {4, {38, 10}, {36, 10}}, {4, {10, 10}, {10, 10}},
        {4, {10, 39}, {10, 36}}, {8, {39, 39}, {32, 32}}, {1, {3, 4}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "brush " << c.brush << " at " << c.pressed.x << "," << c.pressed.y);
        showSprite(40, 40);
        setBrush(c.brush);
        press(editor(), at(c.pressed.x, c.pressed.y), MK_LBUTTON);
        const CPoint sheetAt = doc()->GetSheetPos(doc()->m_nCurSprite);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool painted = x >= c.topLeft.x && x < c.topLeft.x + c.brush &&
                                     y >= c.topLeft.y && y < c.topLeft.y + c.brush;
                const int expected = painted ? COLOR1 : BASE;
                ASSERT_EQ(spritePixel(x, y), expected) << x << "," << y;
                ASSERT_EQ(sheetCanvasPixel(sheetAt + CPoint(x, y)), expected) << x << "," << y;
                ASSERT_EQ(zoomPixel(x * ZOOM, y * ZOOM), expected) << x << "," << y;
                ASSERT_EQ(zoomPixel(x * ZOOM + ZOOM - 1, y * ZOOM + ZOOM - 1), expected);
            }
    }
}

// The screen shows the new colour inside the cell at once; the cell's first row and column keep
// the old picture until a repaint. The sheet pane shows the pixel at once.
TEST_F(EditorPaint, PressedCellShowsInsideItsGridLinesUntilARepaint) {
    doc()->m_bGrid = 0;
    showSprite(40, 40);
    press(editor(), at(3, 4), MK_LBUTTON);
    const CSurface& screen = editor()->GetScreen(); // as the press left it, nothing repainted
    for (int y = 4 * ZOOM; y < 5 * ZOOM; ++y)
        for (int x = 3 * ZOOM; x < 4 * ZOOM; ++x) {
            const bool firstRowOrColumn = x == 3 * ZOOM || y == 4 * ZOOM;
            ASSERT_EQ(screen.Pixel(x, y), colorOf(firstRowOrColumn ? BASE : COLOR1))
                << x << "," << y;
        }
    const CPoint onSheet = doc()->GetSheetPos(0) + CPoint(3, 4);
    EXPECT_EQ(sheet()->GetScreen().Pixel(sheetClient(onSheet).x, sheetClient(onSheet).y),
              colorOf(COLOR1));

    editor()->Invalidate();
    EXPECT_EQ(screenPixel(editor(), 3 * ZOOM, 4 * ZOOM), colorOf(COLOR1));
}

TEST_F(EditorPaint, AtZoomOneAPressShowsAtTheNextRepaint) {
    doc()->m_bGrid = 0;
    showSprite(40, 40, 1);
    press(editor(), CPoint(3, 4), MK_LBUTTON);
    EXPECT_EQ(spritePixel(3, 4), COLOR1);
    EXPECT_EQ(zoomPixel(3, 4), COLOR1);
    EXPECT_EQ(sheetCanvasPixel(doc()->GetSheetPos(0) + CPoint(3, 4)), COLOR1);
    EXPECT_EQ(editor()->GetScreen().Pixel(3, 4), colorOf(BASE));
    editor()->Invalidate();
    EXPECT_EQ(screenPixel(editor(), 3, 4), colorOf(COLOR1));
}

// Only the press paints a larger brush; the one-pixel brush paints the cell under each move and
// the cells crossed between two moves.
TEST_F(EditorPaint, DragPaintsOnlyWithTheOnePixelBrush) {
    showSprite(40, 40);
    setBrush(3);
    press(editor(), at(2, 2), MK_LBUTTON);
    move(editor(), at(20, 20), MK_LBUTTON);
    EXPECT_EQ(spritePixel(20, 20), BASE);

    setBrush(1);
    move(editor(), at(10, 10), MK_RBUTTON);
    move(editor(), at(12, 10), MK_RBUTTON);
    EXPECT_EQ(spritePixel(10, 10), COLOR2);
    EXPECT_EQ(spritePixel(11, 10), COLOR2);
    EXPECT_EQ(spritePixel(12, 10), COLOR2);
}

// However few events arrive, a stroke is the straight line of cells between each two of them
// (press, moves, release), cut where it leaves the sprite, and one step of the history.
TEST_F(EditorPaint, StrokeJoinsItsEventsWithStraightLines) {
    struct Case {
        const char* name;
        std::vector<CPoint> cells; // under the press, the moves and the release
    };
    const Case cases[] = {
        {"east, shallow", {{20, 20}, {27, 23}, {27, 23}}},
        {"east, up", {{20, 20}, {27, 17}, {27, 17}}},
        {"west, shallow", {{20, 20}, {13, 23}, {13, 23}}},
        {"west, up", {{20, 20}, {13, 17}, {13, 17}}},
        {"south, steep", {{20, 20}, {23, 27}, {23, 27}}},
        {"south, west", {{20, 20}, {17, 27}, {17, 27}}},
        {"north, steep", {{20, 20}, {23, 13}, {23, 13}}},
        {"north, west", {{20, 20}, {17, 13}, {17, 13}}},
        {"one jump across the sprite", {{0, 0}, {39, 39}, {39, 39}}},
        {"one long shallow jump", {{0, 5}, {39, 18}, {39, 18}}},
        {"off the sprite and back", {{30, 10}, {44, 16}, {30, 22}, {30, 22}}},
        {"from off the sprite onto it", {{44, 16}, {30, 22}, {30, 22}}},
        {"no move before the release", {{5, 30}, {12, 33}}},
        {"moves merged into the release", {{5, 5}, {12, 8}, {15, 15}}},
    };
    setBrush(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showSprite(40, 40);
        doc()->m_history.Clear();
        std::set<std::pair<int, int>> expected;
        for (std::size_t i = 1; i < c.cells.size(); ++i)
            addLine(expected, c.cells[i - 1], c.cells[i]);

        press(editor(), at(c.cells.front().x, c.cells.front().y), MK_LBUTTON);
        for (std::size_t i = 1; i + 1 < c.cells.size(); ++i)
            move(editor(), at(c.cells[i].x, c.cells[i].y), MK_LBUTTON);
        release(editor(), at(c.cells.back().x, c.cells.back().y), MK_LBUTTON);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(spritePixel(x, y), expected.count({x, y}) ? COLOR1 : BASE)
                    << x << "," << y;

        doc()->undo();
        EXPECT_FALSE(doc()->m_history.CanUndo());
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(spritePixel(x, y), BASE) << "undone " << x << "," << y;
    }
}

// A sprite read from a file may be smaller than the brush: the square is cut to it.
TEST_F(EditorPaint, BrushLargerThanTheSpritePaintsOnlyTheSprite) {
    showSprite(5, 3);
    setBrush(8);
    press(editor(), at(2, 1), MK_LBUTTON);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(spritePixel(x, y), COLOR1) << x << "," << y;
    // Past the sprite the canvases keep what they had.
    EXPECT_EQ(zoomPixel(5 * ZOOM, 0), 0);
    EXPECT_EQ(zoomPixel(0, 3 * ZOOM), 0);
    const CPoint sheetAt = doc()->GetSheetPos(0);
    for (const CPoint outside : {CPoint(5, 0), CPoint(0, 3), CPoint(-1, 0), CPoint(0, -1)})
        EXPECT_EQ(sheetCanvasPixel(sheetAt + outside), 0) << outside.x << "," << outside.y;

    // The outline stays on the sprite's grid lines as well.
    const CSurface before = editor()->GetScreen();
    move(editor(), at(3, 1), 0);
    const CSurface& after = editor()->GetScreen();
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x) {
            if (x <= 5 * ZOOM && y <= 3 * ZOOM)
                continue; // the sprite's cells and their grid lines
            ASSERT_EQ(after.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
        }
}

// The outline covers the grid lines around the square a press would paint; it moves with the
// pointer and goes when the pointer leaves the sprite.
TEST_F(EditorPaint, OutlineFollowsThePointerAndLeavesWithIt) {
    showSprite(40, 40);
    setBrush(3);
    const CSurface clean = editor()->GetScreen();
    const auto marked = [&](int x, int y) {
        return editor()->GetScreen().Pixel(x, y) == (clean.Pixel(x, y) ^ MARK);
    };
    const auto unmarked = [&](int x, int y) {
        return editor()->GetScreen().Pixel(x, y) == clean.Pixel(x, y);
    };

    move(editor(), at(10, 12), 0);
    EXPECT_EQ(editor()->m_nOutlineX, 10 * ZOOM);
    EXPECT_EQ(editor()->m_nOutlineY, 12 * ZOOM);
    for (const CPoint corner : {CPoint(80, 96), CPoint(104, 96), CPoint(80, 120), CPoint(104, 120)})
        EXPECT_TRUE(marked(corner.x, corner.y)) << corner.x << "," << corner.y;
    EXPECT_TRUE(unmarked(90, 100)); // inside the square
    EXPECT_TRUE(unmarked(105, 96)); // just past its right edge

    move(editor(), at(39, 39), 0); // moved back to end at the last cell
    EXPECT_EQ(editor()->m_nOutlineX, 37 * ZOOM);
    EXPECT_EQ(editor()->m_nOutlineY, 37 * ZOOM);
    EXPECT_TRUE(unmarked(80, 96));
    EXPECT_TRUE(marked(37 * ZOOM, 37 * ZOOM));
    EXPECT_TRUE(marked(40 * ZOOM, 40 * ZOOM));

    move(editor(), at(45, 10), 0); // off the sprite
    EXPECT_EQ(editor()->m_nOutlineX, 0);
    for (int y = 0; y < clean.Height(); ++y)
        for (int x = 0; x < clean.Width(); ++x)
            ASSERT_TRUE(unmarked(x, y)) << x << "," << y;
}

// Whatever comes between two moves, the outline goes without a trace when the pointer leaves.
TEST_F(EditorPaint, OutlineLeavesNoTraceAfterARepaintUnderItOrASmallerBrush) {
    struct Case {
        const char* name;
        std::function<void()> between;
    };
    const CRect part(10 * ZOOM, 12 * ZOOM, 11 * ZOOM + 1, 15 * ZOOM);
    const Case cases[] = {
        {"the pane repainted", [this] { editor()->Invalidate(); }},
        {"part of it repainted", [&] { editor()->InvalidateRect(&part, false); }},
        {"the brush made the smallest", [this] { setBrush(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showSprite(40, 40);
        setBrush(3);
        const CSurface clean = editor()->GetScreen();
        move(editor(), at(10, 12), 0);
        c.between();
        flushPendingPaints();
        move(editor(), at(20, 20), 0);
        move(editor(), at(45, 10), 0); // off the sprite
        flushPendingPaints();
        const CSurface& after = editor()->GetScreen();
        for (int y = 0; y < clean.Height(); ++y)
            for (int x = 0; x < clean.Width(); ++x)
                ASSERT_EQ(after.Pixel(x, y), clean.Pixel(x, y)) << x << "," << y;
    }
}

TEST_F(EditorPaint, ReadoutsShowThePixelUnderThePointer) {
    showSprite(40, 40);
    *doc()->m_dibSprite[0].GetPixelAddress(7, 9) = 200;
    move(editor(), at(7, 9), 0);
    const PALETTEENTRY& e = doc()->m_palEntries[200];
    const std::pair<UINT, int> expected[] = {
        {IDC_CURSOR_X, 7},  {IDC_CURSOR_Y, 9},      {IDC_COLOR_INDEX, 200},
        {IDC_RED, e.peRed}, {IDC_GREEN, e.peGreen}, {IDC_BLUE, e.peBlue},
    };
    for (const auto& [id, value] : expected)
        EXPECT_EQ(readout(id), std::to_string(value)) << id;
}
