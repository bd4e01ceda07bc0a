// Speed of exchanging two palette entries over a full set of 100 sprites of 200 x 200, beside
// memcpy of the set's pixels measured in the same run: the swap itself (every pixel of the set
// given its entry's new place, and the palette reordered), and the document's whole operation
// (the colour tables of every bitmap, the sheet canvas cleared for the layout again and the step
// recorded; the sprites go onto that canvas as the sheet pane shows them, which is not timed
// here, there being no pane).

#include "BenchDocument.h"
#include "MemcpyReference.h"

#include "document/PaletteOrder.h"
#include "document/SprDoc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int SPRITE_SIZE = 200;
constexpr std::size_t SPRITE_PIXELS = std::size_t(SPRITE_SIZE) * SPRITE_SIZE;
constexpr std::size_t SET_PIXELS = SPR_MAX_SPRITES * SPRITE_PIXELS;

// Varied indices, every one of them in use.
std::vector<BYTE> spritePixels(std::uint32_t& state) {
    std::vector<BYTE> pixels(SPRITE_PIXELS);
    for (BYTE& p : pixels) {
        state = state * 1103515245u + 12345u;
        p = BYTE(state >> 24);
    }
    return pixels;
}

PaletteEntries rampPalette() {
    PaletteEntries entries;
    for (int k = 0; k < PALETTE_SIZE; ++k)
        entries[std::size_t(k)] = {BYTE(k), BYTE(k * 3), BYTE(255 - k), 0};
    return entries;
}

// A document as Open leaves it with the full set, its canvases made.
void openFullSet(CSprDoc& doc) {
    std::uint32_t state = 12345;
    SprStore set;
    for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
        SprRecord& record = set.records[std::size_t(i)];
        record = {1, SPRITE_SIZE, SPRITE_SIZE, 0, 0, {}};
        const std::vector<BYTE> pixels = spritePixels(state);
        record.pixels.assign(pixels.begin(), pixels.end());
    }
    set.lastIndex = SPR_MAX_SPRITES - 1;
    set.filePalette = rampPalette();
    openWithCanvases(doc, set);
}

void BM_PaletteSwap_HundredSprites(benchmark::State& state) {
    std::uint32_t seed = 12345;
    std::vector<std::vector<BYTE>> sprites;
    for (int i = 0; i < SPR_MAX_SPRITES; ++i)
        sprites.push_back(spritePixels(seed));
    PaletteEntries palette = rampPalette();
    const PaletteOrder swap = PaletteOrder::exchange(5, 200);
    for (auto _ : state) {
        for (std::vector<BYTE>& pixels : sprites)
            swap.apply(pixels);
        swap.apply(palette);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(SET_PIXELS));
}

void BM_PaletteSwap_Document(benchmark::State& state) {
    CSprDoc doc;
    openFullSet(doc);
    for (auto _ : state) {
        doc.reorderPalette(PaletteOrder::exchange(5, 200));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(SET_PIXELS));
}

void BM_Memcpy_SetPixels(benchmark::State& state) { copyBytes(state, SET_PIXELS); }

} // namespace

BENCHMARK(BM_Memcpy_SetPixels);
BENCHMARK(BM_PaletteSwap_HundredSprites);
BENCHMARK(BM_PaletteSwap_Document);

BENCHMARK_MAIN();
