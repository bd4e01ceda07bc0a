// Speed of the editor pane, the real one, offscreen: a full repaint of a 1280 x 1000 client at
// zoom 10 with the grid on over a 200 x 200 sprite, next to memcpy of the same surface bytes;
// a press with the 8-pixel brush, and the undo and the redo of a stroke over the whole sprite,
// next to that repaint; and the undo history's bytes after 1000 presses of the 8-pixel brush,
// next to the bytes of the 1000 squares they painted; and switching the current sprite between
// two of 200 x 200 with a click in the sheet pane, both panes repainted, next to that memcpy; and
// the full repaint with the onion skin on, next to the same repaint with it off, over a blank
// current sprite between two that have a pixel in every cell, so that the onion skin fills
// every cell the pane shows; and a box's and a line's preview following the pointer, next to the
// brush outline following it; and a notch of the wheel, painted next to memcpy of the strip it
// uncovers, and presented too next to memcpy of the surface.

#include "document/SprDoc.h"
#include "platform/App.h"
#include "platform/View.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/SprApp.h"
#include "views/SprView.h"
#include "views/View2.h"

#include "BenchEditor.h"
#include "WheelNotch.h"

#include <QApplication>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int CLIENT_WIDTH = 1280;
constexpr int CLIENT_HEIGHT = 1000;
constexpr int SIDE = 200;
constexpr int ZOOM = 10;
constexpr int BRUSH = 8;

// The editor showing one 200 x 200 sprite at zoom 10 in a client of 1280 x 1000.
class Editor {
public:
    Editor() {
        m_editor.start();
        showSprite(); // first, so that the client is measured inside the scroll bars
        fitClient();
    }

    CSprDoc* doc() const { return view()->GetDocument(); }
    CView2* view() const { return static_cast<CView2*>(frame()->m_wndSplitter.GetPane(0, 1)); }
    CSprView* sheet() const {
        return static_cast<CSprView*>(frame()->m_wndSplitter.GetPane(0, 0));
    }
    CRect client() const {
        CRect rect;
        view()->GetClientRect(&rect);
        return rect;
    }

private:
    CMainFrame* frame() const { return m_editor.frame(); }

    // Sizes the main window until the editor's client is the size measured, and repaints.
    void fitClient() {
        for (int pass = 0; pass < 20; ++pass) {
            const CRect now = client();
            const int dx = CLIENT_WIDTH - now.Width();
            const int dy = CLIENT_HEIGHT - now.Height();
            if (dx == 0 && dy == 0)
                return;
            CRect window;
            frame()->GetWindowRect(&window);
            frame()->MoveWindow(0, 0, window.Width() + dx, window.Height() + dy);
            QApplication::processEvents();
        }
        flushPendingPaints();
    }

    // Sprite 0 is current; sprite 1, the same size, is the other one a switch selects.
    void showSprite() {
        CSprDoc* d = doc();
        for (int i = 0; i < 2; ++i) {
            d->m_store.records[std::size_t(i)] = SprRecord{1, SIDE, SIDE, 0, 0, {}};
            CDib& image = d->m_dibSprite[std::size_t(i)];
            image.Create(SIDE, SIDE, d->m_palEntries.data());
            for (int y = 0; y < SIDE; ++y)
                for (int x = 0; x < SIDE; ++x)
                    *image.GetPixelAddress(x, y) = BYTE((x * 7 + y * 13 + i) % 256);
        }
        d->m_store.lastIndex = 1;
        d->m_nLastSprite = 1;
        d->m_nCurSprite = 0;
        d->m_nCurWidth = d->m_nCurHeight = SIDE;
        d->m_bHasSprites = 1;
        d->m_bGrid = 1;
        d->m_nZoom = ZOOM;
        d->m_nRedraw = REDRAW_REBUILD;
        d->UpdateAllViews(nullptr);
        flushPendingPaints();
        d->m_infoPanel.m_comboBrush.SetCurSel(BRUSH - 1);
    }

    BenchEditor m_editor;

public:
    // Sprite 1 blank and current between sprites 0 and 2, whose pixels are all other than
    // background; their centres a few cells apart, as in the frames of a motion.
    void showOnionSet() {
        CSprDoc* d = doc();
        const CPoint centers[] = {{100, 100}, {98, 101}, {103, 99}};
        for (int i = 0; i < 3; ++i) {
            d->m_store.records[std::size_t(i)] =
                SprRecord{1, SIDE, SIDE, centers[i].x, centers[i].y, {}};
            CDib& image = d->m_dibSprite[std::size_t(i)];
            image.Create(SIDE, SIDE, d->m_palEntries.data());
            for (int y = 0; y < SIDE; ++y)
                for (int x = 0; x < SIDE; ++x)
                    *image.GetPixelAddress(x, y) =
                        BYTE(i == 1 ? 0 : (x * 7 + y * 13 + i) % 255 + 1);
        }
        d->m_store.lastIndex = 2;
        d->m_nLastSprite = 2;
        d->selectSprite(1);
        d->m_nRedraw = REDRAW_REBUILD;
        d->UpdateAllViews(nullptr);
        flushPendingPaints();
    }
};

std::unique_ptr<Editor> g_editor;

void reportClient(benchmark::State& state) {
    const CRect client = g_editor->client();
    state.counters["client_w"] = client.Width();
    state.counters["client_h"] = client.Height();
}

// As a request to repaint all views asks: the whole client, erased first.
void BM_EditorRepaint(benchmark::State& state) {
    repaintWholeClient(state, g_editor->view());
    reportClient(state);
    state.SetBytesProcessed(state.iterations() * std::int64_t(CLIENT_WIDTH) * CLIENT_HEIGHT * 4);
}

// The same repaint over the onion skin's set, with the onion skin on or off.
void repaintOnionSet(benchmark::State& state, bool onion) {
    g_editor->showOnionSet();
    g_editor->doc()->m_bOnionSkin = onion ? 1 : 0;
    BM_EditorRepaint(state);
    g_editor->doc()->m_bOnionSkin = 0;
}

void BM_EditorRepaintOnionSkinOff(benchmark::State& state) { repaintOnionSet(state, false); }

void BM_EditorRepaintOnionSkinOn(benchmark::State& state) { repaintOnionSet(state, true); }

void BM_Memcpy_EditorSurface(benchmark::State& state) {
    const std::size_t count = std::size_t(CLIENT_WIDTH) * CLIENT_HEIGHT * 4;
    std::vector<unsigned char> from(count, 7), to(count);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), count);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(count));
}

// An 8 x 8 square of cells at zoom 10: the screen, the zoom canvas, the sheet and the sprite.
void BM_EditorBrush8Press(benchmark::State& state) {
    CView2* view = g_editor->view();
    CSprDoc* doc = g_editor->doc();
    int color = 0;
    for (auto _ : state) {
        doc->m_nColor1 = ++color & 0xFF;
        view->OnLButtonDown(MK_LBUTTON, CPoint(105, 105));
        benchmark::ClobberMemory();
    }
    reportClient(state);
}

// One stroke over every pixel of the sprite: its step holds the whole 200 x 200 rectangle. Each
// call paints other colours than the last, so that the stroke changes every square.
void paintWholeSprite(CSprDoc* doc) {
    static int pass = 0;
    ++pass;
    doc->beginStroke();
    for (int y = 0; y < SIDE; y += BRUSH)
        for (int x = 0; x < SIDE; x += BRUSH)
            doc->paintSquare(CPoint(x, y), BRUSH, (x + y + pass) % 251 + 1);
    doc->endStroke();
    flushPendingPaints();
}

// The undo (or the redo) alone: the sprite and both canvases made as they were. The repaint of
// the area that it asks for is the reference, BM_EditorRepaint; it runs outside the timing.
void undoOrRedo(benchmark::State& state, bool undo) {
    CSprDoc* doc = g_editor->doc();
    doc->m_history.Clear();
    paintWholeSprite(doc);
    if (!undo)
        doc->undo();
    for (auto _ : state) {
        undo ? doc->undo() : doc->redo();
        benchmark::ClobberMemory();
        state.PauseTiming();
        undo ? doc->redo() : doc->undo();
        flushPendingPaints();
        state.ResumeTiming();
    }
    doc->m_history.Clear();
}

void BM_EditorUndoWholeSpriteStroke(benchmark::State& state) { undoOrRedo(state, true); }

void BM_EditorRedoWholeSpriteStroke(benchmark::State& state) { undoOrRedo(state, false); }

// A left click inside the other sprite on the sheet, and the repaint it asks for.
void BM_EditorSwitchSprite(benchmark::State& state) {
    CSprView* sheet = g_editor->sheet();
    CSprDoc* doc = g_editor->doc();
    for (auto _ : state) {
        const int other = 1 - doc->m_nCurSprite;
        sheet->OnLButtonDown(MK_LBUTTON, doc->GetSheetPos(other) + CPoint(10, 10) -
                                             sheet->GetScrollPosition());
        flushPendingPaints();
        benchmark::ClobberMemory();
        if (doc->m_nCurSprite != other) {
            state.SkipWithError("the click did not switch the sprite");
            break;
        }
    }
    reportClient(state);
}

// 1000 presses and releases with the 8-pixel brush, each a step of 8 x 8 pixels.
void BM_HistoryBytesAfter1000Brush8Presses(benchmark::State& state) {
    constexpr int PRESSES = 1000;
    CView2* view = g_editor->view();
    CSprDoc* doc = g_editor->doc();
    for (auto _ : state) {
        doc->m_history.Clear();
        for (int i = 0; i < PRESSES; ++i) {
            doc->m_nColor1 = 1 + i % 255; // every press changes what it covers
            const CPoint at(15 + 10 * (i % 100), 15 + 10 * (i / 100 % 10));
            view->OnLButtonDown(MK_LBUTTON, at);
            view->OnLButtonUp(0, at);
        }
    }
    const double squares = double(PRESSES) * BRUSH * BRUSH;
    state.counters["history_bytes"] = double(doc->m_history.Bytes());
    state.counters["squares_bytes"] = squares;
    state.counters["ratio"] = double(doc->m_history.Bytes()) / squares;
    doc->m_history.Clear();
}

// The pointer moving one cell to and fro over the sprite, the screen brought up to date after each
// move: with no button held, the outline of the 8-pixel brush follows it.
void movePointer(benchmark::State& state, UINT flags) {
    CView2* view = g_editor->view();
    int step = 0;
    for (auto _ : state) {
        const int cell = 60 + (++step & 1);
        view->OnMouseMove(flags, CPoint(cell * ZOOM + 5, cell * ZOOM + 5));
        flushPendingPaints();
        benchmark::ClobberMemory();
    }
}

void BM_EditorOutlineMove(benchmark::State& state) { movePointer(state, 0); }

// The same moves drag a shape of tool from cell (5, 5), its preview following them.
void dragShape(benchmark::State& state, UINT tool) {
    CSprDoc* doc = g_editor->doc();
    CView2* view = g_editor->view();
    doc->m_nTool = tool;
    view->OnLButtonDown(MK_LBUTTON, CPoint(55, 55));
    movePointer(state, MK_LBUTTON);
    view->OnCancelDrag();
    doc->m_nTool = ID_TOOL_BRUSH;
    flushPendingPaints();
}

void BM_EditorBoxPreviewMove(benchmark::State& state) { dragShape(state, ID_TOOL_BOX); }
// Its pen is the 8-pixel brush.
void BM_EditorLinePreviewMove(benchmark::State& state) { dragShape(state, ID_TOOL_LINE); }

// A notch scrolls three cells of the sprite at zoom 10.
void BM_EditorWheelNotch(benchmark::State& state) {
    turnWheelNotches(state, g_editor->view(), NotchEnds::Painted);
}

void BM_EditorWheelNotchPresented(benchmark::State& state) {
    turnWheelNotches(state, g_editor->view(), NotchEnds::Presented);
}

void BM_Memcpy_EditorWheelStrip(benchmark::State& state) {
    copyClientRows(state, g_editor->view(), 3 * ZOOM);
}

} // namespace

BENCHMARK(BM_Memcpy_EditorSurface);
BENCHMARK(BM_EditorOutlineMove);
BENCHMARK(BM_EditorBoxPreviewMove);
BENCHMARK(BM_EditorLinePreviewMove);
BENCHMARK(BM_EditorRepaint);
BENCHMARK(BM_EditorBrush8Press);
BENCHMARK(BM_EditorUndoWholeSpriteStroke);
BENCHMARK(BM_EditorRedoWholeSpriteStroke);
BENCHMARK(BM_EditorSwitchSprite);
BENCHMARK(BM_EditorWheelNotch)->MeasureProcessCPUTime();
BENCHMARK(BM_EditorWheelNotchPresented)->MeasureProcessCPUTime();
BENCHMARK(BM_Memcpy_EditorWheelStrip)->MeasureProcessCPUTime();
BENCHMARK(BM_HistoryBytesAfter1000Brush8Presses)->Iterations(1)->Unit(benchmark::kMillisecond);
// Last, as it leaves the onion skin's set in the editor.
BENCHMARK(BM_EditorRepaintOnionSkinOff);
BENCHMARK(BM_EditorRepaintOnionSkinOn);

int main(int argc, char** argv) {
    return runEditorBenchmarks(argc, argv, g_editor);
}
