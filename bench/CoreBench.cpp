// Speed of the zoom canvas rebuild (ScaleTo) and of the 1:1 draw of a canvas onto a view's
// surface, each beside memcpy of the same destination bytes measured in the same run.

#include "MemcpyReference.h"

#include "core/Dib.h"
#include "platform/DC.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

constexpr int SPRITE_SIZE = 200;
constexpr int CANVAS_SIZE = 2000;
constexpr int SURFACE_WIDTH = 1280;
constexpr int SURFACE_HEIGHT = 1000;

std::array<PALETTEENTRY, PALETTE_SIZE> rampPalette() {
    std::array<PALETTEENTRY, PALETTE_SIZE> entries;
    for (int k = 0; k < PALETTE_SIZE; ++k)
        entries[k] = {BYTE(k), BYTE(k * 3), BYTE(255 - k), 0};
    return entries;
}

// A bitmap of varied indices in which about one pixel in eight is index 0.
CDib& patterned(CDib& dib, int width, int height) {
    auto entries = rampPalette();
    dib.Create(width, height, entries.data());
    std::uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1103515245u + 12345u;
        dib.GetBits()[i] = BYTE(state >> 24) & ((state >> 16) % 8 == 0 ? 0 : 0xFF);
    }
    return dib;
}

void scaleSprite(benchmark::State& state, int zoom, int key) {
    CDib sprite, canvas;
    patterned(sprite, SPRITE_SIZE, SPRITE_SIZE);
    patterned(canvas, CANVAS_SIZE, CANVAS_SIZE);
    int size = SPRITE_SIZE * zoom;
    for (auto _ : state) {
        sprite.ScaleTo(canvas, 0, 0, size, size, 0, 0, SPRITE_SIZE, SPRITE_SIZE, key);
        benchmark::DoNotOptimize(canvas.GetBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(size) * size);
}

void BM_ScaleTo_Zoom10_Opaque(benchmark::State& state) {
    scaleSprite(state, 10, BLIT_OPAQUE);
}
void BM_ScaleTo_Zoom10_Keyed(benchmark::State& state) {
    scaleSprite(state, 10, 0);
}
void BM_Memcpy_Zoom10_Bytes(benchmark::State& state) {
    copyBytes(state, std::size_t(CANVAS_SIZE) * CANVAS_SIZE);
}

void BM_ScaleTo_Zoom2_Opaque(benchmark::State& state) {
    scaleSprite(state, 2, BLIT_OPAQUE);
}
void BM_ScaleTo_Zoom2_Keyed(benchmark::State& state) {
    scaleSprite(state, 2, 0);
}
void BM_Memcpy_Zoom2_Bytes(benchmark::State& state) {
    copyBytes(state, std::size_t(2 * SPRITE_SIZE) * (2 * SPRITE_SIZE));
}

// The whole surface is the clip region, so every surface pixel is converted.
void BM_Draw_Canvas(benchmark::State& state) {
    CDib canvas;
    patterned(canvas, CANVAS_SIZE, CANVAS_SIZE);
    CSurface surface(SURFACE_WIDTH, SURFACE_HEIGHT);
    CDC dc(surface);
    for (auto _ : state) {
        canvas.Draw(&dc, 0, 0);
        benchmark::DoNotOptimize(surface.Row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(SURFACE_WIDTH) * SURFACE_HEIGHT * 4);
}
void BM_Memcpy_Draw_Bytes(benchmark::State& state) {
    copyBytes(state, std::size_t(SURFACE_WIDTH) * SURFACE_HEIGHT * 4);
}

} // namespace

BENCHMARK(BM_ScaleTo_Zoom10_Opaque);
BENCHMARK(BM_ScaleTo_Zoom10_Keyed);
BENCHMARK(BM_Memcpy_Zoom10_Bytes);
BENCHMARK(BM_ScaleTo_Zoom2_Opaque);
BENCHMARK(BM_ScaleTo_Zoom2_Keyed);
BENCHMARK(BM_Memcpy_Zoom2_Bytes);
BENCHMARK(BM_Draw_Canvas);
BENCHMARK(BM_Memcpy_Draw_Bytes);

BENCHMARK_MAIN();
