// Speed of the flood fill over the whole of a 1000 x 1000 sprite of one index, the document's
// whole operation (the fill, the step recorded and what the one exit does at once, which notes
// the area for the canvases), beside memset of the sprite's pixels measured in the same run; and
// the same fill with both canvases then brought up to date, as the next paint does first.

#include "BenchDocument.h"

#include "document/SprDoc.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int SIDE = 1000;
constexpr std::size_t PIXELS = std::size_t(SIDE) * SIDE;

// A document as Open leaves it with the one sprite of index 0, shown at zoom 1.
void openSprite(CSprDoc& doc) {
    SprStore set;
    set.records[0] = {1, SIDE, SIDE, 0, 0, {}};
    set.records[0].pixels.assign(PIXELS, 0);
    doc.m_nZoom = 1;
    openWithCanvases(doc, set);
}

void BM_Memset_SpritePixels(benchmark::State& state) {
    std::vector<BYTE> pixels(PIXELS);
    int color = 0;
    for (auto _ : state) {
        std::memset(pixels.data(), ++color & 0xFF, PIXELS);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(PIXELS));
}

// Each fill gives the whole sprite the other of two indices; the history is emptied outside the
// timing, so that no fill drops an old step.
void fillWholeSprite(benchmark::State& state, bool canvasesShown) {
    CSprDoc doc;
    openSprite(doc);
    int color = 0;
    for (auto _ : state) {
        color = color == 1 ? 2 : 1;
        doc.floodFill(CPoint(SIDE / 2, SIDE / 2), color, false);
        if (canvasesShown) {
            benchmark::DoNotOptimize(&doc.sheetCanvas());
            benchmark::DoNotOptimize(&doc.zoomCanvas());
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        doc.m_history.Clear();
        state.ResumeTiming();
    }
    if (*doc.currentImage().GetPixelAddress(0, SIDE - 1) != color)
        state.SkipWithError("the fill did not reach the corner");
    state.SetBytesProcessed(state.iterations() * std::int64_t(PIXELS));
}

void BM_FloodFill_WholeSprite(benchmark::State& state) {
    fillWholeSprite(state, false);
}
void BM_FloodFill_WholeSpriteShown(benchmark::State& state) {
    fillWholeSprite(state, true);
}

} // namespace

BENCHMARK(BM_Memset_SpritePixels);
BENCHMARK(BM_FloodFill_WholeSprite);
BENCHMARK(BM_FloodFill_WholeSpriteShown);
BENCHMARK_MAIN();
