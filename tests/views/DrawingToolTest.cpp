// The editor pane's drawing tools with real mouse events: a shape's preview follows the drag on
// the screen while the sprite and the canvases stay as they were until the release, which draws
// it as one step; Esc gives the drag up and leaves no step; the active tool takes Shift before
// the block select does; in symmetry the preview shows the mirror image; [ and ] turn the block
// of paste mode where it is shown; a moved selection shows on the screen only until Enter or a
// click outside places it, and Esc puts it back.

#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Surface.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "views/View2.h"

#include <QMainWindow>
#include <QTest>

namespace {

constexpr int ZOOM = 8;
constexpr int BASE = 5;
constexpr int COLOR1 = 11;
constexpr int COLOR2 = 3;
// The cells (12, 12) to (13, 13) hold PATTERN but for index 0 at (13, 12).
constexpr int PATTERN = 7;

class DrawingTool : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        doc()->m_nColor1 = COLOR1;
        doc()->m_nColor2 = COLOR2;
        doc()->m_nZoom = ZOOM;
        appendSprite(20, 20, [](int x, int y) {
            const bool inPattern = x >= 12 && x < 14 && y >= 12 && y < 14;
            return x == 13 && y == 12 ? 0 : inPattern ? PATTERN : BASE;
        });
        doc()->m_nRedraw = REDRAW_REBUILD;
        doc()->UpdateAllViews(nullptr);
        frame()->SetActiveView(editor());
    }

    QMainWindow* window() const { return qobject_cast<QMainWindow*>(frame()->GetSafeHwnd()); }
    static CPoint at(int x, int y) { return {x * ZOOM + ZOOM / 2, y * ZOOM + ZOOM / 2}; }
    BYTE spritePixel(int x, int y) const { return *doc()->currentImage().GetPixelAddress(x, y); }
    // What the pane shows in the middle of cell (x, y), and what the zoom canvas holds there.
    std::uint32_t shownAt(int x, int y) const {
        return screenPixel(editor(), at(x, y).x, at(x, y).y);
    }
    BYTE canvasAt(int x, int y) const {
        return *doc()->zoomCanvas().GetPixelAddress(at(x, y).x, at(x, y).y);
    }
    std::uint32_t colorOf(int index) const {
        const PALETTEENTRY& e = doc()->m_palEntries[std::size_t(index)];
        return surfaceColor(RGB(e.peRed, e.peGreen, e.peBlue));
    }

    // Chooses the pattern with the move tool and carries it by (3, 2).
    void carryPattern() {
        frame()->OnCommand(ID_TOOL_MOVE);
        press(editor(), at(12, 12), MK_LBUTTON);
        move(editor(), at(13, 13), MK_LBUTTON);
        release(editor(), at(13, 13), MK_LBUTTON);
        press(editor(), at(13, 13), MK_LBUTTON);
        move(editor(), at(16, 15), MK_LBUTTON);
        release(editor(), at(16, 15), MK_LBUTTON);
    }
};

} // namespace

TEST_F(DrawingTool, TheBoxFollowsTheDragOnTheScreenOnlyAndTheReleaseDrawsItAsOneStep) {
    frame()->OnCommand(ID_TOOL_BOX);
    press(editor(), at(2, 2), MK_LBUTTON);
    move(editor(), at(6, 5), MK_LBUTTON);
    EXPECT_EQ(shownAt(6, 5), colorOf(COLOR1));
    EXPECT_EQ(shownAt(4, 2), colorOf(COLOR1));
    EXPECT_EQ(shownAt(4, 3), colorOf(BASE)); // inside the box
    move(editor(), at(4, 4), MK_LBUTTON);
    EXPECT_EQ(shownAt(6, 5), colorOf(BASE)); // the earlier preview is gone
    EXPECT_EQ(shownAt(4, 4), colorOf(COLOR1));
    EXPECT_EQ(spritePixel(4, 4), BASE);
    EXPECT_EQ(canvasAt(4, 4), BASE);
    EXPECT_FALSE(doc()->m_history.CanUndo());

    release(editor(), at(4, 4), MK_LBUTTON);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool edge = x >= 2 && x <= 4 && y >= 2 && y <= 4 && (x != 3 || y != 3);
            ASSERT_EQ(spritePixel(x, y), edge ? COLOR1 : BASE) << x << "," << y;
        }
    EXPECT_EQ(canvasAt(4, 4), COLOR1);
    EXPECT_EQ(shownAt(4, 4), colorOf(COLOR1));
    frame()->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(spritePixel(4, 4), BASE);
    EXPECT_EQ(shownAt(4, 4), colorOf(BASE));
    EXPECT_FALSE(doc()->m_history.CanUndo());
}

TEST_F(DrawingTool, EscGivesTheDragUpAndLeavesNoStep) {
    frame()->OnCommand(ID_TOOL_FILLED_ELLIPSE);
    press(editor(), at(2, 2), MK_LBUTTON);
    move(editor(), at(8, 8), MK_LBUTTON);
    EXPECT_EQ(shownAt(5, 5), colorOf(COLOR1));
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_EQ(shownAt(5, 5), colorOf(BASE));
    move(editor(), at(9, 9), MK_LBUTTON);
    release(editor(), at(9, 9), MK_LBUTTON);
    EXPECT_EQ(spritePixel(5, 5), BASE);
    EXPECT_EQ(shownAt(5, 5), colorOf(BASE));
    EXPECT_FALSE(doc()->m_history.CanUndo());
    EXPECT_FALSE(doc()->IsModified());
}

// With the line tool, Shift keeps the line in a row and starts no band; the block select waits
// for the brush.
TEST_F(DrawingTool, TheActiveToolTakesShiftBeforeTheBlockSelect) {
    QTest::keyClick(window(), Qt::Key_L);
    ASSERT_EQ(doc()->m_nTool, ID_TOOL_LINE);
    const CRect band = doc()->m_rcBand;
    press(editor(), at(2, 2), MK_LBUTTON, MK_SHIFT);
    move(editor(), at(9, 4), MK_LBUTTON | MK_SHIFT);
    release(editor(), at(9, 4), MK_LBUTTON, MK_SHIFT);
    EXPECT_EQ(doc()->m_rcBand, band);
    EXPECT_EQ(doc()->m_bPasteMode, 0);
    for (int x = 0; x < 12; ++x) {
        ASSERT_EQ(spritePixel(x, 2), x >= 2 && x <= 9 ? COLOR1 : BASE) << x;
        ASSERT_EQ(spritePixel(x, 4), BASE) << x;
    }
}

// A click of the fill or of the colour replace with Shift starts no band either, so its release
// leaves no block to stamp.
TEST_F(DrawingTool, AShiftClickOfAToolWithoutADragLeavesNoBlockToStamp) {
    for (const Qt::Key key : {Qt::Key_G, Qt::Key_R}) {
        QTest::keyClick(window(), key);
        press(editor(), at(3, 3), MK_LBUTTON, MK_SHIFT);
        release(editor(), at(3, 3), MK_LBUTTON, MK_SHIFT);
        EXPECT_EQ(doc()->m_bPasteMode, 0) << key;
        EXPECT_EQ(spritePixel(3, 3), COLOR1) << key;
    }
}

// The mirror image across the column of the centre shows with the line and is drawn with it.
TEST_F(DrawingTool, InSymmetryThePreviewShowsTheMirrorImageTheReleaseDraws) {
    doc()->currentRecord().centerX = 10;
    frame()->OnCommand(ID_MIRROR_LEFT_RIGHT);
    frame()->OnCommand(ID_TOOL_LINE);
    press(editor(), at(2, 3), MK_LBUTTON);
    move(editor(), at(4, 3), MK_LBUTTON);
    EXPECT_EQ(shownAt(17, 3), colorOf(COLOR1));
    EXPECT_EQ(spritePixel(17, 3), BASE);
    release(editor(), at(4, 3), MK_LBUTTON);
    for (int x = 0; x < 20; ++x)
        ASSERT_EQ(spritePixel(x, 3), (x >= 2 && x <= 4) || (x >= 16 && x <= 18) ? COLOR1 : BASE)
            << x;
    frame()->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(spritePixel(17, 3), BASE);
    EXPECT_EQ(shownAt(17, 3), colorOf(BASE));
}

// A block of three in a row, shown around the pointer, stands in a column after ].
TEST_F(DrawingTool, TheBracketsTurnTheBlockWhereItIsShown) {
    constexpr int BLOCK = 9;
    doc()->m_dibBlock.Create(3, 1, doc()->m_palEntries.data());
    for (int x = 0; x < 3; ++x)
        *doc()->m_dibBlock.GetPixelAddress(x, 0) = BLOCK;
    doc()->magnifyBlock({0, 0});
    doc()->m_bPasteMode = 1;
    move(editor(), at(5, 5), 0);
    EXPECT_EQ(shownAt(4, 5), colorOf(BLOCK));
    QTest::keyClick(window(), Qt::Key_BracketRight);
    ASSERT_EQ(doc()->m_dibBlock.GetHeight(), 3);
    EXPECT_EQ(shownAt(5, 4), colorOf(BLOCK));
    EXPECT_EQ(shownAt(5, 6), colorOf(BLOCK));
    EXPECT_EQ(shownAt(4, 5), colorOf(BASE));
    press(editor(), at(5, 5), MK_LBUTTON);
    EXPECT_EQ(spritePixel(5, 6), BLOCK);
    EXPECT_EQ(spritePixel(4, 5), BASE);
}

TEST_F(DrawingTool, TheMovedSelectionShowsOnTheScreenOnlyUntilEnterPlacesItAsOneStep) {
    frame()->OnCommand(ID_MOVE_ZERO_TRANSPARENT);
    carryPattern();
    EXPECT_EQ(shownAt(15, 14), colorOf(PATTERN));
    EXPECT_EQ(shownAt(16, 14), colorOf(BASE)); // index 0 leaves what lies under it
    EXPECT_EQ(shownAt(12, 12), colorOf(COLOR2));
    EXPECT_EQ(spritePixel(12, 12), PATTERN);
    EXPECT_EQ(canvasAt(15, 14), BASE);
    EXPECT_FALSE(doc()->m_history.CanUndo());

    QTest::keyClick(window(), Qt::Key_Return);
    const std::pair<CPoint, int> placed[] = {
        {{12, 12}, COLOR2}, {{13, 12}, COLOR2},  {{15, 14}, PATTERN},
        {{16, 14}, BASE},   {{16, 15}, PATTERN}, {{14, 14}, BASE},
    };
    for (const auto& [cell, index] : placed) {
        EXPECT_EQ(spritePixel(cell.x, cell.y), index) << cell.x << "," << cell.y;
        EXPECT_EQ(shownAt(cell.x, cell.y), colorOf(index)) << cell.x << "," << cell.y;
    }
    frame()->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(spritePixel(12, 12), PATTERN);
    EXPECT_EQ(spritePixel(15, 14), BASE);
    EXPECT_EQ(shownAt(15, 14), colorOf(BASE));
    EXPECT_FALSE(doc()->m_history.CanUndo());
}

TEST_F(DrawingTool, EscPutsTheMovedSelectionBackAndAClickOutsidePlacesIt) {
    carryPattern();
    EXPECT_EQ(shownAt(16, 14), colorOf(0));
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_EQ(shownAt(15, 14), colorOf(BASE));
    EXPECT_EQ(shownAt(12, 12), colorOf(PATTERN));
    EXPECT_FALSE(doc()->m_history.CanUndo());
    EXPECT_FALSE(doc()->IsModified());

    carryPattern();
    press(editor(), at(2, 2), MK_LBUTTON);
    release(editor(), at(2, 2), MK_LBUTTON);
    EXPECT_EQ(spritePixel(16, 14), 0);
    EXPECT_EQ(spritePixel(12, 12), COLOR2);
    EXPECT_EQ(spritePixel(2, 2), BASE);
    EXPECT_EQ(shownAt(16, 14), colorOf(0));
    EXPECT_TRUE(doc()->m_history.CanUndo());
}
