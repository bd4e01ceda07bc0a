// Decode and encode of a 2000 x 2000 8-bit palette PNG and decode of a 2000 x 2000 8-bit BMP,
// from and to memory, each next to memcpy of the same 4 MB of indices measured in the same run;
// and the mapping of a 1920 x 1080 true-colour picture, as a screenshot is pasted, onto a
// palette, next to memcpy of its RGBA pixels.

#include "imageio/ByteSink.h"
#include "imageio/ImageReader.h"
#include "imageio/PngWriter.h"
#include "imageio/Remap.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int SIDE = 2000;
constexpr std::size_t PIXELS = std::size_t(SIDE) * SIDE;

std::array<PALETTEENTRY, PALETTE_SIZE> rampPalette() {
    std::array<PALETTEENTRY, PALETTE_SIZE> entries;
    for (int k = 0; k < PALETTE_SIZE; ++k)
        entries[std::size_t(k)] = {BYTE(k), BYTE(k * 3), BYTE(255 - k), 0};
    return entries;
}

// Cells of 4 x 4 pixels of one index each, drawn at random: flat areas that deflate finds
// again, as in drawn sprites, and no pattern repeated across the whole image.
const std::vector<BYTE>& indices() {
    static const std::vector<BYTE> pixels = [] {
        std::vector<BYTE> out(PIXELS);
        std::vector<BYTE> cells(std::size_t(SIDE / 4) * (SIDE / 4));
        std::uint32_t state = 12345;
        for (BYTE& cell : cells) {
            state = state * 1103515245u + 12345u;
            cell = BYTE(state >> 24);
        }
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                out[std::size_t(y) * SIDE + std::size_t(x)] =
                    cells[std::size_t(y / 4) * (SIDE / 4) + std::size_t(x / 4)];
        return out;
    }();
    return pixels;
}

const std::vector<BYTE>& pngFile() {
    static const std::vector<BYTE> bytes = [] {
        MemorySink sink;
        writeIndexedPng(sink, SIDE, SIDE, rampPalette(), indices());
        return sink.bytes();
    }();
    return bytes;
}

void putLittle(std::vector<BYTE>& out, std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k)
        out.push_back(BYTE(value >> (8 * k)));
}

// A 40-byte header, 256 colours and the rows bottom first (2000 bytes need no padding).
const std::vector<BYTE>& bmpFile() {
    static const std::vector<BYTE> bytes = [] {
        constexpr std::uint32_t offset = 14 + 40 + 4 * PALETTE_SIZE;
        std::vector<BYTE> out = {'B', 'M'};
        putLittle(out, offset + std::uint32_t(PIXELS), 4);
        putLittle(out, 0, 4);
        putLittle(out, offset, 4);
        for (std::uint32_t field : {40u, std::uint32_t(SIDE), std::uint32_t(SIDE)})
            putLittle(out, field, 4);
        putLittle(out, 1, 2);
        putLittle(out, 8, 2);
        for (std::uint32_t field : {0u, std::uint32_t(PIXELS), 2835u, 2835u, 256u, 0u})
            putLittle(out, field, 4);
        for (const PALETTEENTRY& e : rampPalette())
            out.insert(out.end(), {e.peBlue, e.peGreen, e.peRed, 0});
        for (int y = SIDE - 1; y >= 0; --y)
            out.insert(out.end(), indices().begin() + std::ptrdiff_t(y) * SIDE,
                       indices().begin() + std::ptrdiff_t(y + 1) * SIDE);
        return out;
    }();
    return bytes;
}

void decode(benchmark::State& state, const std::vector<BYTE>& file) {
    for (auto _ : state) {
        DecodedImage image = readImage(file, "bench", PIXELS);
        benchmark::DoNotOptimize(image.indices.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(PIXELS));
    state.counters["file_bytes"] = double(file.size());
}

void BM_Image_PngDecode(benchmark::State& state) {
    decode(state, pngFile());
}

void BM_Image_BmpDecode(benchmark::State& state) {
    decode(state, bmpFile());
}

void BM_Image_PngEncode(benchmark::State& state) {
    const auto palette = rampPalette();
    for (auto _ : state) {
        MemorySink sink;
        writeIndexedPng(sink, SIDE, SIDE, palette, indices());
        benchmark::DoNotOptimize(sink.bytes().data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(PIXELS));
}

void BM_Image_Memcpy_Indices(benchmark::State& state) {
    std::vector<BYTE> to(PIXELS);
    for (auto _ : state) {
        std::memcpy(to.data(), indices().data(), PIXELS);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(PIXELS));
}

constexpr int SCREEN_WIDTH = 1920;
constexpr int SCREEN_HEIGHT = 1080;

// Smooth gradients with a little noise, as photographs and screenshots of shaded windows have:
// about 530,000 distinct colours.
const DecodedImage& screenshot() {
    static const DecodedImage image = [] {
        DecodedImage out;
        out.model = ColourModel::rgb;
        out.width = SCREEN_WIDTH;
        out.height = SCREEN_HEIGHT;
        std::uint32_t state = 777;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                state = state * 1103515245u + 12345u;
                const int noise = int(state >> 29);
                out.rgba.push_back({BYTE(x * 255 / SCREEN_WIDTH), BYTE(y * 255 / SCREEN_HEIGHT),
                                    BYTE((x + y) / 16 + noise), 255});
            }
        return out;
    }();
    return image;
}

void BM_Image_RemapScreenshot(benchmark::State& state) {
    const auto palette = rampPalette();
    for (auto _ : state) {
        state.PauseTiming(); // a paste hands the decoded picture over; the copy is not its cost
        DecodedImage image = screenshot();
        state.ResumeTiming();
        std::vector<BYTE> indices = remapImage(std::move(image), palette);
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(screenshot().rgba.size()) * 4);
}

void BM_Image_Memcpy_ScreenshotRgba(benchmark::State& state) {
    const std::vector<Rgba>& pixels = screenshot().rgba;
    std::vector<Rgba> to(pixels.size());
    for (auto _ : state) {
        std::memcpy(to.data(), pixels.data(), pixels.size() * sizeof(Rgba));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(pixels.size() * sizeof(Rgba)));
}

} // namespace

BENCHMARK(BM_Image_PngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image_PngEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image_BmpDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image_Memcpy_Indices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image_RemapScreenshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image_Memcpy_ScreenshotRgba)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
