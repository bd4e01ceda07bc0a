// Whether writing a recovery copy slows the painting: a stroke of the 8-pixel brush in the real
// editor over a set of 100 sprites of 1000 x 1000, with its repaints, while the worker writes
// and flushes the copy of the whole set, next to the same stroke while no copy is written.

#include "BenchEditor.h"

#include "document/RecoveryWriter.h"
#include "document/SprDoc.h"
#include "platform/View.h"
#include "shell/MainFrm.h"
#include "views/View2.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int SIDE = 1000;
constexpr int BRUSH = 8;

class SteppedClock : public RecoveryClock {
public:
    time_point now() const override { return at; }
    time_point at{};
};

// The editor with the large set open, its own copies off, and a writer on a clock the benchmark
// moves, so that a copy starts exactly when a press is to be timed.
class LargeSetEditor {
public:
    LargeSetEditor() {
        m_editor.start({{"Recovery/Enabled", 0}});
        SprStore set;
        for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
            SprRecord& record = set.records[std::size_t(i)];
            record = {1, SIDE, SIDE, SIDE / 2, SIDE / 2, {}};
            record.pixels.assign(std::size_t(SIDE) * SIDE, BYTE(i + 1));
        }
        set.lastIndex = SPR_MAX_SPRITES - 1;
        const std::string path = m_editor.folder() / "large.spr";
        set.Write(path);
        doc()->OnOpenDocument(path.c_str());
        doc()->UpdateAllViews(nullptr);
        flushPendingPaints();
        doc()->m_infoPanel.m_comboBrush.SetCurSel(BRUSH - 1);
        m_writer =
            std::make_unique<RecoveryWriter>(*doc(), m_editor.folder() / "recovery", m_clock);
    }
    ~LargeSetEditor() { m_writer.reset(); }

    CView2* view() const {
        return static_cast<CView2*>(m_editor.frame()->m_wndSplitter.GetPane(0, 1));
    }
    CSprDoc* doc() const { return view()->GetDocument(); }

    // Hands the worker a copy of the set as it is now, its pixels taken before it returns.
    void startCopy() {
        m_clock.at += std::chrono::seconds(40); // past the latest moment a copy is due
        m_writer->poll();
    }
    void finishCopy() { m_writer->waitForWorker(); }

private:
    BenchEditor m_editor;
    SteppedClock m_clock;
    std::unique_ptr<RecoveryWriter> m_writer;
};

std::unique_ptr<LargeSetEditor> g_editor;

// A stroke of 20 presses' worth of the brush along a row, each step repainted.
void stroke(CView2* view) {
    constexpr int STEPS = 20;
    CPoint at(105, 105);
    view->OnLButtonDown(MK_LBUTTON, at);
    flushPendingPaints();
    for (int step = 1; step < STEPS; ++step) {
        at.x += BRUSH * 2;
        view->OnMouseMove(MK_LBUTTON, at);
        flushPendingPaints();
    }
    view->OnLButtonUp(0, at);
    flushPendingPaints();
}

// A stroke timed as a whole: range(0) 1 while the worker writes a copy handed to it just before,
// 0 with no copy. Each stroke while copying follows an untimed one made after the copy's pixels
// were taken, as each stroke without follows the one before: the first stroke after the
// editor's thread has been away from painting for 15 ms, taking the pixels, spinning or asleep,
// takes two to three times as long, copy or none. Taking the pixels has its own benchmark
// (bench_recovery).
void BM_Brush8StrokeRepaint(benchmark::State& state) {
    const bool copying = state.range(0) == 1;
    CView2* view = g_editor->view();
    CSprDoc* doc = g_editor->doc();
    int color = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc->m_nColor1 = ++color % 250 + 1;
        if (copying) {
            g_editor->finishCopy();
            g_editor->startCopy();
            stroke(view);
        }
        state.ResumeTiming();
        stroke(view);
        benchmark::ClobberMemory();
    }
    g_editor->finishCopy();
}

} // namespace

// Each stroke while copying waits for the last copy first, so a few dozen are enough.
BENCHMARK(BM_Brush8StrokeRepaint)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runEditorBenchmarks(argc, argv, g_editor);
}
