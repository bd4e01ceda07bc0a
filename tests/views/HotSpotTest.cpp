// The sprites' centres (hot-spots) on the screen and under the mouse: the editor's crosshair and
// the sheet's dots, the gestures and commands that place a centre, each one step of the history,
// and the marks (with the onion skin) never reaching the set, its canvases or its file.

#include "DialogResponder.h"
#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Surface.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int ZOOM = 8;
constexpr std::uint32_t BLACK = 0x000000;
constexpr std::uint32_t WHITE = 0xFFFFFF;

int patternPixel(int x, int y) { return 1 + (x * 3 + y * 5) % 200; }

class HotSpot : public EditorFixture {
protected:
    void SetUp() override { ASSERT_TRUE(showSet()); }

    // Three 33 x 25 sprites with centres (3, 4), (5, 6) and (7, 8), the middle one current.
    bool showSet() {
        if (!startEditor())
            return false;
        flushPendingPaints(); // the first paint of the sheet brings up the panel
        doc()->m_nZoom = ZOOM;
        for (int i = 0; i < 3; ++i) {
            appendSprite(33, 25, patternPixel);
            doc()->currentRecord().centerX = 3 + 2 * i;
            doc()->currentRecord().centerY = 4 + 2 * i;
        }
        doc()->selectSprite(1);
        doc()->rebuildSheetCanvas();
        doc()->m_nRedraw = REDRAW_REBUILD;
        doc()->UpdateAllViews(nullptr);
        flushPendingPaints();
        return true;
    }

    std::array<CPoint, 3> centers() const {
        std::array<CPoint, 3> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = {doc()->m_store.records[i].centerX, doc()->m_store.records[i].centerY};
        return all;
    }
    std::string readout(int id) const {
        return DialogDriver(doc()->m_infoPanel.GetSafeHwnd()).text(id).toStdString();
    }
    static CPoint at(int x, int y) { return {x * ZOOM + ZOOM / 2, y * ZOOM + ZOOM / 2}; }
    std::uint32_t colorOf(int index) const {
        const PALETTEENTRY& e = doc()->m_palEntries[std::size_t(index)];
        return surfaceColor(RGB(e.peRed, e.peGreen, e.peBlue));
    }

    // The file Save would write now.
    Bytes sprBytes() {
        const std::string path = m_dir.file("set.spr");
        const SpritePixels pixels = doc()->PrepareStore();
        doc()->m_store.Write(path, pixels);
        return readBytes(path);
    }
    static Bytes pixels(const CDib& dib) {
        const BYTE* bits = dib.GetBits();
        return Bytes(bits, bits + std::size_t(dib.GetWidth()) * dib.GetHeight());
    }

    // The crosshair over cell (x, y) of the editor: black arms of a zoom's length around the
    // cell's middle on a white rim, the canvas beyond.
    void expectCrosshairOver(CPoint cell) {
        const int cx = cell.x * ZOOM + ZOOM / 2;
        const int cy = cell.y * ZOOM + ZOOM / 2;
        for (int d : {-ZOOM, -1, 0, 1, ZOOM}) {
            EXPECT_EQ(screenPixel(editor(), cx + d, cy), BLACK) << d;
            EXPECT_EQ(screenPixel(editor(), cx, cy + d), BLACK) << d;
        }
        for (CPoint rim : {CPoint(cx + 1, cy + 1), CPoint(cx + ZOOM + 1, cy),
                           CPoint(cx, cy - ZOOM - 1), CPoint(cx - 1, cy + ZOOM)})
            EXPECT_EQ(screenPixel(editor(), rim.x, rim.y), WHITE) << rim.x << "," << rim.y;
    }
    // Each sprite's dot on the sheet: three pixels square around its centre pixel, black,
    // ringed in white.
    void expectDots() {
        for (int i = 0; i < 3; ++i) {
            const CPoint dot = sheetClient(doc()->GetSheetPos(i) + centers()[std::size_t(i)]);
            for (CPoint in : {CPoint(0, 0), CPoint(1, 1), CPoint(-1, 0), CPoint(0, -1)})
                EXPECT_EQ(screenPixel(sheet(), dot.x + in.x, dot.y + in.y), BLACK) << i;
            for (CPoint ring : {CPoint(2, 2), CPoint(-2, 0), CPoint(0, -2), CPoint(-2, 1)})
                EXPECT_EQ(screenPixel(sheet(), dot.x + ring.x, dot.y + ring.y), WHITE) << i;
        }
    }
};

} // namespace

TEST_F(HotSpot, EveryWayOfPlacingACentreIsOneStepAndTheReadoutsFollow) {
    using Centers = std::array<CPoint, 3>;
    const Centers before = centers();
    struct Case {
        const char* name;
        std::function<void()> gesture;
        Centers after;
    };
    const Case cases[] = {
        {"middle click",
         [this] {
             press(editor(), at(7, 9), MK_MBUTTON);
             release(editor(), at(7, 9), MK_MBUTTON);
         },
         {before[0], CPoint(7, 9), before[2]}},
        {"Ctrl+Shift+left click",
         [this] {
             press(editor(), at(7, 9), MK_LBUTTON, MK_CONTROL | MK_SHIFT);
             release(editor(), at(7, 9), MK_LBUTTON, MK_CONTROL | MK_SHIFT);
         },
         {before[0], CPoint(7, 9), before[2]}},
        {"centre to the middle",
         [this] { frame()->OnCommand(ID_CENTER_TO_MIDDLE); },
         {before[0], CPoint(16, 12), before[2]}},
        {"centre to every sprite",
         [this] { frame()->OnCommand(ID_COPY_CENTER_TO_ALL); },
         {before[1], before[1], before[1]}},
        {"middle click with Shift", [this] { press(editor(), at(7, 9), MK_MBUTTON, MK_SHIFT); },
         before},
        {"middle click past the sprite", [this] { press(editor(), at(36, 9), MK_MBUTTON); },
         before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc()->m_history.Clear();
        c.gesture();
        EXPECT_EQ(centers(), c.after);
        flushPendingPaints();
        EXPECT_EQ(readout(IDC_CENTER_X), std::to_string(c.after[1].x));
        EXPECT_EQ(readout(IDC_CENTER_Y), std::to_string(c.after[1].y));
        expectCrosshairOver(c.after[1]);
        const bool moved = c.after != before;
        ASSERT_EQ(doc()->m_history.CanUndo(), moved);
        if (!moved)
            continue;
        frame()->OnCommand(ID_EDIT_UNDO);
        EXPECT_EQ(centers(), before);
        EXPECT_FALSE(doc()->m_history.CanUndo());
        frame()->OnCommand(ID_EDIT_REDO);
        EXPECT_EQ(centers(), c.after);
        frame()->OnCommand(ID_EDIT_UNDO);
    }
}

TEST_F(HotSpot, TheCentresShowWhileTheirItemIsCheckedAndCoverOnlyTheScreen) {
    expectCrosshairOver({5, 6});
    expectDots();

    frame()->OnCommand(ID_SHOW_CENTER);
    const CPoint cross = at(5, 6);
    EXPECT_EQ(screenPixel(editor(), cross.x, cross.y), colorOf(patternPixel(5, 6)));
    const CPoint dot = sheetClient(doc()->GetSheetPos(0) + CPoint(3, 4));
    EXPECT_EQ(screenPixel(sheet(), dot.x, dot.y), colorOf(patternPixel(3, 4)));

    frame()->OnCommand(ID_SHOW_CENTER);
    expectCrosshairOver({5, 6});
    expectDots();
}

// The crosshair's bars and its white rim grow with the cells, so that the cross stands out
// from them at every zoom: at 32x a bar five pixels wide on a rim of five.
TEST_F(HotSpot, TheCrosshairsBarsAndRimGrowWithTheZoom) {
    struct Case {
        int zoom, half, rim;
    };
    const Case cases[] = {{3, 0, 1}, {8, 0, 2}, {16, 1, 3}, {32, 2, 5}};
    for (const Case& c : cases) {
        doc()->setZoom(c.zoom);
        flushPendingPaints();
        const CPoint scroll = editor()->GetScrollPosition();
        const int x = 5 * c.zoom + c.zoom / 2 - std::max(c.zoom, 3) - scroll.x; // an arm's end
        const int cy = 6 * c.zoom + c.zoom / 2 - scroll.y;
        for (int dy = -c.half - c.rim; dy <= c.half + c.rim; ++dy)
            EXPECT_EQ(screenPixel(editor(), x, cy + dy), std::abs(dy) <= c.half ? BLACK : WHITE)
                << "zoom " << c.zoom << " across " << dy;
    }
}

// Painting over a centre covers its marks on the screen for a moment only.
TEST_F(HotSpot, MarksComeBackOverCellsPaintedUnderThem) {
    doc()->m_nColor1 = 0;
    doc()->m_infoPanel.m_comboBrush.SetCurSel(2);
    press(editor(), at(4, 5), MK_LBUTTON);
    release(editor(), at(4, 5), MK_LBUTTON);
    doc()->m_infoPanel.m_comboBrush.SetCurSel(0);
    press(editor(), at(2, 6), MK_LBUTTON);
    move(editor(), at(9, 6), MK_LBUTTON);
    release(editor(), at(9, 6), MK_LBUTTON);
    expectCrosshairOver({5, 6});
    expectDots();
}

// The centre dialog refuses more than 80, but a centre beyond that read from a file stays as it
// was read, and shows.
TEST_F(HotSpot, ACentrePastTheDialogsLimitFromAFileIsKeptAndShown) {
    SprStore store;
    store.records[0] = SprRecord{1, 100, 40, 90, 5, SprPixels(100 * 40, 3)};
    const std::string path = m_dir.file("far.spr");
    store.Write(path);
    const Bytes file = readBytes(path);
    doc()->OnOpenDocument(path.c_str());
    doc()->m_nZoom = 3;
    doc()->m_nRedraw = REDRAW_REBUILD;
    doc()->UpdateAllViews(nullptr);
    flushPendingPaints();
    EXPECT_EQ(readout(IDC_CENTER_X), "90");
    EXPECT_EQ(screenPixel(editor(), 90 * 3 + 1, 5 * 3 + 1), BLACK);
    EXPECT_EQ(sprBytes(), file);
}

// The same gestures with the marks shown and hidden leave the same set, canvases and file.
TEST_F(HotSpot, MarksAndOnionSkinNeverReachTheSetTheCanvasesOrTheFile) {
    struct State {
        Bytes file, zoom, sheet;
    };
    const auto run = [this](bool marks) {
        EXPECT_TRUE(showSet());
        doc()->m_bShowCenter = marks ? 1 : 0;
        doc()->m_bOnionSkin = marks ? 1 : 0;
        doc()->UpdateAllViews(nullptr);
        doc()->m_nColor1 = 0;
        doc()->m_nColor2 = 150;
        press(editor(), at(1, 1), MK_LBUTTON);
        move(editor(), at(30, 20), MK_LBUTTON);
        release(editor(), at(12, 3), MK_LBUTTON);
        press(editor(), at(5, 6), MK_RBUTTON);
        release(editor(), at(8, 6), MK_RBUTTON);
        move(editor(), at(6, 6), 0);
        press(editor(), at(9, 9), MK_MBUTTON);
        flushPendingPaints();
        return State{sprBytes(), pixels(doc()->zoomCanvas()), pixels(doc()->sheetCanvas())};
    };
    const State hidden = run(false);
    const State shown = run(true);
    EXPECT_EQ(shown.file, hidden.file);
    EXPECT_EQ(shown.zoom, hidden.zoom);
    EXPECT_EQ(shown.sheet, hidden.sheet);
}
