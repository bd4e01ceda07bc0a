// The commands that change the set's order, in the real editor, offscreen, over a set of 100
// sprites of 200 x 200 with the middle one current: deleting it and moving it one place later,
// each with the repaint of both panes that it asks for, next to a repaint of the whole sheet
// pane, which is as wide as the six columns of the layout; and the memory of a delete's step,
// next to the bytes of the sprite it removed. The undo that puts the set back between two runs
// is not timed. And a notch of the wheel over the sheet, painted next to memcpy of the strip it
// uncovers, and presented too next to memcpy of the whole pane.

#include "document/SprDoc.h"
#include "platform/View.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"

#include "BenchEditor.h"
#include "WheelNotch.h"

#include <QApplication>
#include <QMainWindow>
#include <QSplitter>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>

namespace {

constexpr int SIDE = 200;
constexpr int CURRENT = SPR_MAX_SPRITES / 2;
constexpr int SHEET_WIDTH = SHEET_COLUMNS * (SIDE + SHEET_GAP) + SHEET_GAP;
constexpr int EDITOR_WIDTH = 800;

class Editor {
public:
    Editor() {
        m_editor.start();
        m_editor.frame()->MoveWindow(0, 0, SHEET_WIDTH + EDITOR_WIDTH + 40, 1000);
        QApplication::processEvents();
        m_editor.frame()->GetSafeHwnd()->findChild<QSplitter*>()->setSizes(
            {SHEET_WIDTH + 20, EDITOR_WIDTH}); // the sheet's vertical scroll bar besides
        QApplication::processEvents();
        CSprDoc* d = doc();
        for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
            d->m_store.records[std::size_t(i)] = SprRecord{1, SIDE, SIDE, SIDE / 2, SIDE / 2, {}};
            CDib& image = d->m_dibSprite[std::size_t(i)];
            image.Create(SIDE, SIDE, d->m_palEntries.data());
            for (int y = 0; y < SIDE; ++y)
                for (int x = 0; x < SIDE; ++x)
                    *image.GetPixelAddress(x, y) = BYTE((x * 7 + y * 13 + i) % 256);
        }
        d->m_store.lastIndex = SPR_MAX_SPRITES - 1;
        d->m_nLastSprite = SPR_MAX_SPRITES - 1;
        d->selectSprite(CURRENT);
        d->m_bHasSprites = 1;
        d->m_nRedraw = REDRAW_REBUILD;
        d->rebuildSheetCanvas();
        d->UpdateAllViews(nullptr);
        flushPendingPaints();
    }

    CSprDoc* doc() const { return sheet()->GetDocument(); }
    CSprView* sheet() const {
        return static_cast<CSprView*>(m_editor.frame()->m_wndSplitter.GetPane(0, 0));
    }

private:
    BenchEditor m_editor;
};

std::unique_ptr<Editor> g_editor;

void reportClient(benchmark::State& state) {
    CRect client;
    g_editor->sheet()->GetClientRect(&client);
    state.counters["sheet_w"] = client.Width();
    state.counters["sheet_h"] = client.Height();
}

// As a request to repaint all views asks: the sheet pane's whole client, erased first.
void BM_SheetRepaint(benchmark::State& state) {
    repaintWholeClient(state, g_editor->sheet());
    reportClient(state);
}

// The command and the repaint it asks for, undone outside the timing.
template <class Command> void runAndUndo(benchmark::State& state, Command command) {
    CSprDoc* doc = g_editor->doc();
    doc->m_history.Clear();
    for (auto _ : state) {
        if (!command(*doc)) {
            state.SkipWithError("the command changed nothing");
            break;
        }
        flushPendingPaints();
        benchmark::ClobberMemory();
        state.PauseTiming();
        doc->undo();
        flushPendingPaints();
        state.ResumeTiming();
    }
    doc->m_history.Clear();
    reportClient(state);
}

// The step holds the removed sprite itself, which the set gives up: the heap grows by the
// step's record of the order alone.
void BM_DeleteSprite(benchmark::State& state) {
    runAndUndo(state, [](CSprDoc& doc) { return doc.deleteSprites(); });
    CSprDoc* doc = g_editor->doc();
    const std::size_t heapBefore = mallinfo2().uordblks;
    const std::size_t counted = doc->m_history.Bytes();
    doc->deleteSprites();
    state.counters["step_bytes"] = double(doc->m_history.Bytes() - counted);
    state.counters["heap_growth"] = double(mallinfo2().uordblks) - double(heapBefore);
    state.counters["sprite_bytes"] = double(SIDE * SIDE);
    state.counters["record_bytes"] = double(doc->m_history.Bytes() - counted) - SIDE * SIDE;
    doc->undo();
    doc->m_history.Clear();
    flushPendingPaints();
}

void BM_MoveSpriteLater(benchmark::State& state) {
    runAndUndo(state, [](CSprDoc& doc) { return doc.moveSprites(1); });
}

// A notch scrolls a tenth of the client.
void BM_SheetWheelNotch(benchmark::State& state) {
    turnWheelNotches(state, g_editor->sheet(), NotchEnds::Painted);
}

void BM_SheetWheelNotchPresented(benchmark::State& state) {
    turnWheelNotches(state, g_editor->sheet(), NotchEnds::Presented);
}

int sheetClientRows() {
    CRect client;
    g_editor->sheet()->GetClientRect(&client);
    return client.Height();
}

void BM_Memcpy_SheetWheelStrip(benchmark::State& state) {
    copyClientRows(state, g_editor->sheet(), sheetClientRows() / 10);
}

void BM_Memcpy_SheetSurface(benchmark::State& state) {
    copyClientRows(state, g_editor->sheet(), sheetClientRows());
}

} // namespace

BENCHMARK(BM_SheetRepaint);
BENCHMARK(BM_SheetWheelNotch)->MeasureProcessCPUTime();
BENCHMARK(BM_SheetWheelNotchPresented)->MeasureProcessCPUTime();
BENCHMARK(BM_Memcpy_SheetWheelStrip)->MeasureProcessCPUTime();
BENCHMARK(BM_Memcpy_SheetSurface)->MeasureProcessCPUTime();
BENCHMARK(BM_DeleteSprite);
BENCHMARK(BM_MoveSpriteLater);

int main(int argc, char** argv) {
    return runEditorBenchmarks(argc, argv, g_editor);
}
