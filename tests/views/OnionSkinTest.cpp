// The onion skin in the editor pane: the sprites before and after the current one, faint where it
// shows background, placed so that the centres meet, following the set as it changes and the
// sequence of the preview. That it never reaches the set or its file is checked with the
// centres' marks (HotSpotTest.cpp).

#include "DialogResponder.h"
#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Surface.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/PlayDlg.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QApplication>
#include <QTest>

#include <cstdint>

namespace {

constexpr int ZOOM = 8;
constexpr int SIDE = 20;
// Palette indices of the pixels the sprites hold, all far from the black background.
constexpr int A = 40;
constexpr int B = 80;
constexpr int C = 120;
constexpr int D = 200;

struct Placed {
    CPoint at;
    int index;
};

class OnionSkin : public EditorFixture {
protected:
    // Four blank 20 x 20 sprites with a few pixels, the second current. With the centres met,
    // sprite 0's pixels land on the current sprite's cells (6, 4) and (21, 2), past its right
    // edge, where the onion skin shows nothing; sprite 2's on (8, 12) and (9, 5), under the current sprite's own pixel; sprite 3's,
    // no neighbour in the set, on (3, 15).
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        flushPendingPaints();
        doc()->m_bShowCenter = 0; // the crosshair is checked on its own
        doc()->m_nZoom = ZOOM;
        addSprite({10, 10}, {{{4, 4}, A}, {{19, 2}, A}});
        addSprite({12, 10}, {{{9, 5}, B}});
        addSprite({10, 10}, {{{6, 12}, C}, {{7, 5}, D}});
        addSprite({12, 10}, {{{3, 15}, C}});
        doc()->selectSprite(1);
        doc()->m_nRedraw = REDRAW_REBUILD;
        doc()->UpdateAllViews(nullptr);
        flushPendingPaints();
    }

    void addSprite(CPoint center, std::initializer_list<Placed> placed) {
        appendSprite(SIDE, SIDE, [](int, int) { return 0; });
        doc()->currentRecord().centerX = center.x;
        doc()->currentRecord().centerY = center.y;
        for (const Placed& p : placed)
            *doc()->currentImage().GetPixelAddress(p.at.x, p.at.y) = BYTE(p.index);
    }

    // The middle of cell (x, y) of the editor, after the pending repaints.
    std::uint32_t cell(int x, int y) const {
        return screenPixel(editor(), x * ZOOM + ZOOM / 2, y * ZOOM + ZOOM / 2);
    }
    std::uint32_t colorOf(int index) const {
        const PALETTEENTRY& e = doc()->m_palEntries[std::size_t(index)];
        return surfaceColor(RGB(e.peRed, e.peGreen, e.peBlue));
    }
    // Over the black background: every channel part of the way towards index's colour, at most
    // half of it, and not black.
    void expectFaint(std::uint32_t shown, int index) const {
        const std::uint32_t full = colorOf(index);
        EXPECT_NE(shown, 0u) << index;
        for (int shift : {0, 8, 16}) {
            const std::uint32_t part = (shown >> shift) & 0xFF;
            EXPECT_LE(2 * part, (full >> shift) & 0xFF) << "index " << index << " shift " << shift;
        }
    }
    // The whole picture the onion skin may change, cell by cell.
    void expectOnion(std::initializer_list<CPoint> faintA, std::initializer_list<CPoint> faintC,
                     std::initializer_list<CPoint> background) const {
        for (CPoint p : faintA)
            expectFaint(cell(p.x, p.y), A);
        for (CPoint p : faintC)
            expectFaint(cell(p.x, p.y), C);
        for (CPoint p : background)
            EXPECT_EQ(cell(p.x, p.y), colorOf(0)) << p.x << "," << p.y;
        EXPECT_EQ(cell(9, 5), colorOf(B)); // the current sprite's own pixel hides what is under it
    }
};

} // namespace

TEST_F(OnionSkin, NeighboursShowFaintlyUnderTheBackgroundWithTheirCentresMet) {
    expectOnion({}, {}, {{6, 4}, {21, 2}, {8, 12}, {3, 15}});
    QTest::keyClick(frame()->GetSafeHwnd(), Qt::Key_O);
    ASSERT_EQ(doc()->m_bOnionSkin, 1);
    expectOnion({{6, 4}}, {{8, 12}}, {{3, 15}, {4, 4}, {21, 2}, {30, 25}});
    EXPECT_EQ(screenPixel(editor(), 6 * ZOOM + ZOOM / 2, 4 * ZOOM), 0u); // the grid stays on top
}

TEST_F(OnionSkin, FollowsPaintingTheCentresAndThePreviewSequence) {
    frame()->OnCommand(ID_ONION_SKIN);

    // Painted over, a cell shows its colour; painted back to background, the onion skin again,
    // at once, with nothing repainted.
    doc()->m_nColor1 = B;
    click(editor(), CPoint(6 * ZOOM + 4, 4 * ZOOM + 4));
    EXPECT_EQ(cell(6, 4), colorOf(B));
    doc()->m_nColor1 = 0;
    click(editor(), CPoint(6 * ZOOM + 4, 4 * ZOOM + 4));
    expectFaint(editor()->GetScreen().Pixel(6 * ZOOM + 4, 4 * ZOOM + 4), A);

    // The paste preview, moving on, puts back the onion skin it covered.
    press(editor(), CPoint(9 * ZOOM + 4, 5 * ZOOM + 4), MK_LBUTTON, MK_SHIFT);
    release(editor(), CPoint(9 * ZOOM + 4, 5 * ZOOM + 4), MK_LBUTTON, MK_SHIFT);
    flushPendingPaints();
    move(editor(), CPoint(6 * ZOOM + 4, 4 * ZOOM + 4), 0);
    EXPECT_EQ(editor()->GetScreen().Pixel(6 * ZOOM + 4, 4 * ZOOM + 4), colorOf(B));
    move(editor(), CPoint(12 * ZOOM + 4, 12 * ZOOM + 4), 0);
    expectFaint(editor()->GetScreen().Pixel(6 * ZOOM + 4, 4 * ZOOM + 4), A);
    release(editor(), CPoint(12 * ZOOM + 4, 12 * ZOOM + 4), MK_RBUTTON);

    frame()->OnCommand(ID_COPY_CENTER_TO_ALL); // sprite 0's centre moves by (2, 0)
    expectOnion({{4, 4}, {19, 2}}, {{6, 12}}, {{6, 4}, {21, 2}, {8, 12}});
    frame()->OnCommand(ID_EDIT_UNDO);

    // A preview playing 3 and 1 shows 3 under 1, before it and after it.
    frame()->OnCommand(ID_PLAY_SEQUENCE);
    CPlayDlg* preview = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<CPlayDlg*>(CWnd::FromHandle(window)))
            preview = found;
    ASSERT_NE(preview, nullptr);
    const DialogDriver driver(preview->GetSafeHwnd());
    driver.clickItem(IDC_LIST, 3);
    driver.clickItem(IDC_LIST, 1);
    expectOnion({}, {{3, 15}}, {{6, 4}, {21, 2}, {8, 12}});
    driver.press(IDC_CLOSE);
    expectOnion({{6, 4}}, {{8, 12}}, {{3, 15}, {21, 2}});
}
