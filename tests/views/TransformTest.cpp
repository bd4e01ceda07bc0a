// The whole-sprite transforms of the current sprite, from either pane.

#include "DialogResponder.h"
#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <string>

namespace {

// Runs the move, mirror, flip and resize commands through the frame and checks the resulting
// pixels. Each test appends sprites whose pixel values come from a small formula, sends command
// ids to the frame's OnCommand, then compares the current sprite, as letters or single pixels,
// with the expected picture. Checks on the sheet and zoom canvases come after the pending paints
// are flushed, or after a resize. SetUp has to start the editor first, as the tests use its
// document, frame and panes.
class Transform : public EditorFixture {
protected:
    void SetUp() override { ASSERT_TRUE(startEditor()); }

    // The current sprite as rows of letters, top row first: index 1 is 'a'.
    std::string picture() const {
        const CDib& image = doc()->currentImage();
        std::string rows;
        for (int y = 0; y < image.GetHeight(); ++y) {
            if (y)
                rows += ' ';
            // Index 3 gives 'a' - 1 + 3 = 'c', so two rows holding 1 2 3 and 4 5 6 read "abc def".
            for (int x = 0; x < image.GetWidth(); ++x)
                rows += char('a' - 1 + *image.GetPixelAddress(x, y));
        }
        return rows;
    }
};

} // namespace

TEST_F(Transform, EachCommandOnTheThreeByTwoExampleFromEitherPane) {
    struct Case {
        UINT command;
        const char* after; // from "abc def"
        UINT inverse;
    };
    // With only two rows, up, down and flip all give "def abc"; the three columns are what tell
    // left, right and mirror apart.
    const Case cases[] = {
        {ID_MOVE_UP, "def abc", ID_MOVE_DOWN},   {ID_MOVE_DOWN, "def abc", ID_MOVE_UP},
        {ID_MOVE_RIGHT, "cab fde", ID_MOVE_LEFT}, {ID_MOVE_LEFT, "bca efd", ID_MOVE_RIGHT},
        {ID_MIRROR, "cba fed", ID_MIRROR},       {ID_FLIP, "def abc", ID_FLIP},
    };
    appendSprite(3, 2, [](int x, int y) { return 1 + x + 3 * y; });
    for (CView* pane : {static_cast<CView*>(sheet()), static_cast<CView*>(editor())}) {
        frame()->SetActiveView(pane);
        for (const Case& c : cases) {
            // Holds only if the previous case's inverse restored the sprite, so a broken inverse
            // stops the test here.
            ASSERT_EQ(picture(), "abc def");
            frame()->OnCommand(c.command);
            EXPECT_EQ(picture(), c.after) << c.command;
            EXPECT_EQ(doc()->m_nRedraw, REDRAW_REBUILD);
            frame()->OnCommand(c.inverse);
            flushPendingPaints();
        }
    }
    // The sheet and the zoom canvas follow once the panes have painted.
    frame()->OnCommand(ID_MIRROR);
    flushPendingPaints();
    // Mirrored, the top row is "cba", so the sprite's first pixel is 3; the sheet draws the first
    // sprite from (5, 5).
    EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(5, 5), 3);
    EXPECT_EQ(*doc()->zoomCanvas().GetPixelAddress(0, 0), 3);
}

TEST_F(Transform, ShiftsWrapAroundAndThinSpritesStayAsTheyAre) {
    appendSprite(1, 3, [](int, int y) { return 1 + y; });
    for (UINT command : {ID_MOVE_LEFT, ID_MOVE_RIGHT, ID_MIRROR}) {
        frame()->OnCommand(command);
        EXPECT_EQ(picture(), "a b c");
    }
    // Three moves on three rows go full circle: "b c a", "c a b", "a b c".
    for (int i = 0; i < 3; ++i)
        frame()->OnCommand(ID_MOVE_UP);
    EXPECT_EQ(picture(), "a b c");
}

TEST_F(Transform, ResizeKeepsTheTopLeftAndMovesTheNeighbours) {
    // The last column and row hold 3, so the old edge can be found again after the resize.
    appendSprite(40, 40, [](int x, int y) { return x < 39 && y < 39 ? 2 : 3; });
    appendSprite(10, 10, [](int, int) { return 4; });
    doc()->m_nCurSprite = 0;
    doc()->m_nCurWidth = doc()->m_nCurHeight = 40;
    // 5 margin + 40 width + 5 gap = 50.
    ASSERT_EQ(doc()->GetSheetPos(1), CPoint(50, 5));

    // The answer is set up before the command that opens the dialog.
    answerNextDialog([](DialogDriver& dialog) {
        EXPECT_EQ(dialog.text(IDC_WIDTH), "40");
        EXPECT_EQ(dialog.text(IDC_HEIGHT), "40");
        dialog.type(IDC_WIDTH, "50");
        dialog.type(IDC_HEIGHT, "32");
        dialog.press(IDOK);
    });
    frame()->OnCommand(ID_RESIZE);
    EXPECT_TRUE(m_messages.texts.empty());
    const CDib& image = doc()->m_dibSprite[0];
    ASSERT_EQ(image.GetWidth(), 50);
    ASSERT_EQ(image.GetHeight(), 32);
    EXPECT_EQ(*image.GetPixelAddress(38, 31), 2);
    // The old right edge is still at column 39, so pixels are kept in place, not stretched; new
    // columns from 40 on are 0.
    EXPECT_EQ(*image.GetPixelAddress(39, 0), 3);
    EXPECT_EQ(*image.GetPixelAddress(40, 0), 0);
    EXPECT_EQ(*image.GetPixelAddress(49, 31), 0);
    EXPECT_EQ(doc()->m_nCurWidth, 50);
    EXPECT_EQ(doc()->GetSheetPos(1), CPoint(60, 5));
    EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(60, 5), 4);
    // Sheet x 52 was inside the neighbour, and is now column 47 of the widened sprite, which is
    // new and empty.
    EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(52, 5), 0);
}

TEST_F(Transform, ResizeCancelledOrWithAnEmptyFirstSpriteChangesNothing) {
    // The flag is set with no sprite appended, to get as far as the empty sprite 0, and cleared
    // again before a real one is added.
    doc()->m_bHasSprites = 1;
    frame()->OnCommand(ID_RESIZE); // sprite 0 is empty: no dialog at all
    doc()->m_bHasSprites = 0;
    appendSprite(40, 40, [](int, int) { return 2; });
    answerNextDialog([](DialogDriver& dialog) { dialog.press(IDCANCEL); });
    frame()->OnCommand(ID_RESIZE);
    EXPECT_EQ(doc()->m_dibSprite[0].GetWidth(), 40);
    EXPECT_EQ(*doc()->m_dibSprite[0].GetPixelAddress(39, 39), 2);
}
