// The sheet pane's mouse: selecting, drag-copying and copying a sprite over the current one,
// with real mouse events; moving one with a left drag.

#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"

#include <QTest>

namespace {

class SheetMouse : public EditorFixture {
protected:
    void SetUp() override { ASSERT_TRUE(startEditor()); }

    // Appends a sprite filled with index value and puts it on the sheet.
    void addFilled(int w, int h, int value) {
        static int fill;
        fill = value;
        appendSprite(w, h, [](int, int) { return fill; });
        doc()->m_nRedraw = REDRAW_REBUILD;
        doc()->UpdateAllViews(nullptr);
        flushPendingPaints();
    }
    BYTE pixel(int sprite, int x, int y) const {
        return *doc()->m_dibSprite[std::size_t(sprite)].GetPixelAddress(x, y);
    }
    // Where the top-left corner of a copy of `value` pixels lies inside sprite t, or (-1, -1).
    CPoint pastedAt(int t, int value) const {
        const SprRecord& rec = doc()->m_store.records[std::size_t(t)];
        for (int y = 0; y < rec.height; ++y)
            for (int x = 0; x < rec.width; ++x)
                if (pixel(t, x, y) == value)
                    return {x, y};
        return {-1, -1};
    }
    void drag(CPoint from, CPoint to) {
        press(sheet(), sheetClient(from), MK_RBUTTON);
        move(sheet(), sheetClient(to), MK_RBUTTON);
        release(sheet(), sheetClient(to), MK_RBUTTON);
    }
};

} // namespace

TEST_F(SheetMouse, ClickSelectsOnlyStrictlyInsideASprite) {
    addFilled(32, 32, 3); // at (5, 5)
    addFilled(32, 32, 4); // at (42, 5)
    struct Case {
        CPoint sheetPoint;
        int current; // after the click, from sprite 1 current
    };
    const Case cases[] = {
        {{6, 6}, 0},   {{36, 36}, 0}, {{5, 20}, 1}, {{20, 5}, 1},
        {{37, 20}, 1}, {{39, 20}, 1}, {{42, 6}, 1}, {{43, 6}, 1},
    };
    for (const Case& c : cases) {
        doc()->m_nCurSprite = 1;
        press(sheet(), sheetClient(c.sheetPoint), MK_LBUTTON);
        release(sheet(), sheetClient(c.sheetPoint), MK_LBUTTON);
        EXPECT_EQ(doc()->m_nCurSprite, c.current) << c.sheetPoint.x << "," << c.sheetPoint.y;
    }
    doc()->m_nCurSprite = 1;
    press(sheet(), sheetClient({6, 6}), MK_LBUTTON);
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_REBUILD);
    EXPECT_EQ(doc()->m_nCurWidth, 32);
}

TEST_F(SheetMouse, ClickFindsTheSpriteShownUnderThePointerWhenScrolled) {
    for (int i = 0; i < 8; ++i)
        addFilled(100, 100, i + 1);
    sheet()->ScrollToPosition(CPoint(150, 60));
    ASSERT_EQ(sheet()->GetScrollPosition(), CPoint(150, 60));
    // Sprite 7 lies at (110, 110); client (10, 60) shows sheet (160, 120).
    press(sheet(), CPoint(10, 60), MK_LBUTTON);
    EXPECT_EQ(doc()->m_nCurSprite, 7);
}

TEST_F(SheetMouse, DropKeepsThePointerInTheImageWithinTheTarget) {
    addFilled(20, 20, 7); // sprite 0 at (5, 5)
    addFilled(40, 40, 1); // sprite 1 at (30, 5)
    struct Case {
        CPoint grab, release, expected;
    };
    const Case cases[] = {{{5, 5}, {30, 30}, {20, 20}}, {{5, 5}, {10, 8}, {5, 3}}};
    for (const Case& c : cases) {
        doc()->m_dibSprite[1].Create(40, 40, doc()->m_palEntries.data());
        drag(CPoint(5, 5) + c.grab, CPoint(30, 5) + c.release);
        EXPECT_EQ(pastedAt(1, 7), c.expected);
        EXPECT_EQ(pixel(1, c.expected.x + 19, c.expected.y + 19), 7);
        EXPECT_EQ(doc()->m_nRedraw, REDRAW_REBUILD);
    }
}

TEST_F(SheetMouse, ALargerImageReplacesTheWholeTargetWithItsTopLeft) {
    addFilled(40, 40, 7); // sprite 0 at (5, 5)
    addFilled(20, 30, 1); // sprite 1 at (50, 5)
    drag({10, 10}, {65, 20});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(pixel(1, x, y), 7);
    EXPECT_EQ(doc()->m_store.records[1].width, 20); // the target keeps its size
}

TEST_F(SheetMouse, AWiderImageIsPinnedLeftAndFollowsThePointerDown) {
    addFilled(30, 10, 7); // sprite 0 at (5, 5)
    *doc()->m_dibSprite[0].GetPixelAddress(0, 0) = 9;
    addFilled(20, 40, 1); // sprite 1 at (40, 5)
    // Grabbed at (5, 3) in the image, dropped with the pointer at (5, 30) in the target:
    // y = 30 - 3 = 27, within rows 0 to 40 - 10 = 30.
    drag({10, 8}, {45, 35});
    EXPECT_EQ(pastedAt(1, 9), CPoint(0, 27));
    EXPECT_EQ(pixel(1, 19, 27), 7);
}

TEST_F(SheetMouse, ReleaseOverAGapKeepsTheDragArmed) {
    addFilled(20, 20, 7); // at (5, 5)
    addFilled(20, 20, 1); // at (30, 5)
    press(sheet(), sheetClient({10, 10}), MK_RBUTTON);
    release(sheet(), sheetClient({27, 10}), MK_RBUTTON);
    EXPECT_EQ(pastedAt(1, 7), CPoint(-1, -1));
    EXPECT_NE(sheet()->m_nGrabX, 0);
    move(sheet(), sheetClient({35, 10}), MK_RBUTTON);
    release(sheet(), sheetClient({35, 10}), MK_RBUTTON);
    EXPECT_EQ(pastedAt(1, 7), CPoint(0, 0));
    EXPECT_EQ(sheet()->m_nGrabX, 0);
}

// A drag left armed over a sprite that a New then took out of the set: the next move must not put
// that sprite's old picture back on the cleared sheet.
TEST_F(SheetMouse, ADragArmedOverASpriteThatLeftTheSetRestoresNothing) {
    addFilled(20, 20, 7); // at (5, 5)
    addFilled(20, 20, 1); // at (30, 5)
    addFilled(20, 20, 9); // at (55, 5)
    press(sheet(), sheetClient({60, 10}), MK_RBUTTON);
    release(sheet(), sheetClient({52, 10}), MK_RBUTTON); // over the gap: still armed
    doc()->OnFileNew();
    flushPendingPaints();
    addFilled(20, 20, 3); // the new set's only sprite, at (5, 5)
    move(sheet(), sheetClient({27, 10}), MK_RBUTTON);
    EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(60, 10), 0);
    EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(10, 10), 3);
}

TEST_F(SheetMouse, MovesWithOtherButtonsOrKeysDoNotMoveTheImage) {
    addFilled(20, 20, 7); // at (5, 5)
    addFilled(20, 20, 1); // at (30, 5)
    press(sheet(), sheetClient({10, 10}), MK_RBUTTON);
    for (UINT flags : {MK_RBUTTON | MK_SHIFT, MK_RBUTTON | MK_CONTROL, MK_RBUTTON | MK_LBUTTON})
        move(sheet(), sheetClient({35, 10}), flags);
    EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(35, 10), 1);
    move(sheet(), sheetClient({35, 10}), MK_RBUTTON);
    EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(35, 10), 7);
    EXPECT_EQ(pastedAt(1, 7), CPoint(-1, -1)); // only the canvas shows it before the drop
}

TEST_F(SheetMouse, RightDoubleClickCopiesOverTheCurrentSpriteAndMovesLaterOnes) {
    addFilled(20, 20, 3); // 0 at (5, 5)
    addFilled(30, 30, 4); // 1 at (30, 5)
    addFilled(20, 20, 5); // 2 at (65, 5)
    doc()->m_nCurSprite = 0;
    doubleClick(sheet(), sheetClient({40, 20}), MK_RBUTTON);
    EXPECT_EQ(doc()->m_store.records[0].width, 30);
    EXPECT_EQ(doc()->m_nCurWidth, 30);
    EXPECT_EQ(pixel(0, 29, 29), 4);
    EXPECT_EQ(doc()->GetSheetPos(2), CPoint(75, 5));
    EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(75, 5), 5);
    EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(72, 5), 0);

    doubleClick(sheet(), sheetClient({10, 10}), MK_RBUTTON); // on the current sprite itself
    EXPECT_EQ(pixel(0, 29, 29), 4);
}

// A left drag moves the pressed sprite to where the mark shows it lands, beside the sprite under
// the pointer; Esc gives the drag up, and a drop where the sprite already is shows no mark.
TEST_F(SheetMouse, ALeftDragMovesTheSpriteToTheMarkedPlaceAndEscGivesItUp) {
    for (int value : {3, 4, 5})
        addFilled(20, 20, value); // at (5, 5), (30, 5) and (55, 5)
    const CPoint afterLast(77, 15);     // in the gap right of sprite 2
    const CPoint afterSecond(52, 15);   // in the gap right of sprite 1
    const std::uint32_t red = 0xFF0000; // the mark
    const auto drag = [this](CPoint to) {
        press(sheet(), sheetClient({10, 10}), MK_LBUTTON);
        move(sheet(), sheetClient(to), MK_LBUTTON);
    };

    drag({70, 10}); // the right half of sprite 2
    EXPECT_EQ(screenPixel(sheet(), sheetClient(afterLast).x, sheetClient(afterLast).y), red);
    QTest::keyClick(frame()->GetSafeHwnd(), Qt::Key_Escape);
    EXPECT_NE(screenPixel(sheet(), sheetClient(afterLast).x, sheetClient(afterLast).y), red);
    release(sheet(), sheetClient({70, 10}), MK_LBUTTON);
    EXPECT_EQ(pixel(0, 0, 0), 3);
    EXPECT_FALSE(doc()->m_history.CanUndo());

    drag({32, 10}); // the left half of sprite 1: sprite 0 would stay where it is
    EXPECT_NE(screenPixel(sheet(), sheetClient({27, 15}).x, sheetClient({27, 15}).y), red);
    move(sheet(), sheetClient({45, 10}), MK_LBUTTON); // the right half of sprite 1
    EXPECT_EQ(screenPixel(sheet(), sheetClient(afterSecond).x, sheetClient(afterSecond).y), red);
    release(sheet(), sheetClient({45, 10}), MK_LBUTTON);
    EXPECT_EQ(pixel(0, 0, 0), 4);
    EXPECT_EQ(pixel(1, 0, 0), 3);
    EXPECT_EQ(pixel(2, 0, 0), 5);
    EXPECT_EQ(doc()->m_nCurSprite, 1);
    EXPECT_NE(screenPixel(sheet(), sheetClient(afterSecond).x, sheetClient(afterSecond).y), red);
}

// Ctrl+click adds a sprite to the selection (with the current one) or takes it out, Shift+click
// selects the run from the current sprite; the selected ones have a blue mark outside their
// outline, the current one keeps its red outline. A drag moves the selection together, and a
// plain click selects one again.
TEST_F(SheetMouse, CtrlAndShiftClicksSelectSeveralWhichADragMovesTogether) {
    for (int value : {3, 4, 5, 6})
        addFilled(20, 20, value); // at (5, 5), (30, 5), (55, 5) and (80, 5)
    const std::uint32_t blue = 0x0000FF;
    const std::uint32_t red = 0xFF0000;
    const auto marked = [this](int sprite) {
        const CPoint mark = sheetClient(doc()->GetSheetPos(sprite) + CPoint(-2, 10));
        return screenPixel(sheet(), mark.x, mark.y);
    };
    const auto outline = [this](int sprite) {
        const CPoint at = sheetClient(doc()->GetSheetPos(sprite) + CPoint(-1, 10));
        return screenPixel(sheet(), at.x, at.y);
    };
    click(sheet(), sheetClient({10, 10}));                     // sprite 0 current
    click(sheet(), sheetClient({60, 10}), false, false, true); // Ctrl: 0 and 2
    EXPECT_EQ(marked(0), blue);
    EXPECT_EQ(marked(2), blue);
    EXPECT_NE(marked(1), blue);
    EXPECT_EQ(outline(0), red);
    click(sheet(), sheetClient({60, 10}), false, false, true); // Ctrl again: 2 leaves
    EXPECT_NE(marked(2), blue);
    click(sheet(), sheetClient({35, 10}), false, true); // Shift: the run 0 to 1
    EXPECT_EQ(marked(0), blue);
    EXPECT_EQ(marked(1), blue);
    EXPECT_EQ(doc()->m_nCurSprite, 0);

    press(sheet(), sheetClient({35, 10}), MK_LBUTTON); // on a selected sprite
    move(sheet(), sheetClient({95, 10}), MK_LBUTTON);  // the right half of sprite 3
    release(sheet(), sheetClient({95, 10}), MK_LBUTTON);
    EXPECT_EQ(pixel(0, 0, 0), 5);
    EXPECT_EQ(pixel(1, 0, 0), 6);
    EXPECT_EQ(pixel(2, 0, 0), 3);
    EXPECT_EQ(pixel(3, 0, 0), 4);
    EXPECT_EQ(marked(2), blue); // the selection went with its sprites
    EXPECT_EQ(marked(3), blue);

    click(sheet(), sheetClient({35, 10}));
    for (int sprite : {0, 1, 2, 3})
        EXPECT_NE(marked(sprite), blue) << sprite;
    EXPECT_EQ(doc()->m_nCurSprite, 1);
}
