// vomra-spr export --atlas --trim --pack of 100 sprites of 64 x 64 to 256 x 256, run in-process
// through runTool as the tool runs it, next to writing the same PNG and JSON bytes in the same
// folder as the tool writes its outputs (each flushed to disk and renamed into place); and the
// packer alone on the 100 rectangles of those trimmed frames.

#include "cli/Commands.h"
#include "document/SprStore.h"
#include "exchange/Atlas.h"
#include "exchange/RectPacker.h"

#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const BenchFolder& folder() {
    static const BenchFolder instance;
    return instance;
}

// Sides from 64 to 256, and inside each sprite a box of random 4 x 4 cells on a margin of the
// transparent index 0 that trim cuts away, as drawn frames have.
SprStore hundredFrames() {
    SprStore store;
    store.lastIndex = SPR_MAX_SPRITES - 1;
    std::uint32_t random = 12345;
    const auto next = [&random](std::uint32_t range) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % range;
    };
    for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
        const int width = 64 + int(next(193));
        const int height = 64 + int(next(193));
        SprRecord& sprite = store.records[std::size_t(i)];
        sprite = {1,
                  std::uint16_t(width),
                  std::uint16_t(height),
                  width / 2,
                  height - 1,
                  SprPixels(std::size_t(width) * std::size_t(height), 0)};
        const int left = int(next(16)), top = int(next(16));
        const int right = width - int(next(16)), bottom = height - int(next(16));
        for (int y = top; y < bottom; y += 4)
            for (int x = left; x < right; x += 4) {
                const BYTE index = BYTE(1 + next(255));
                for (int cy = y; cy < std::min(y + 4, bottom); ++cy)
                    for (int cx = x; cx < std::min(x + 4, right); ++cx)
                        sprite.pixels[std::size_t(cy) * std::size_t(width) + std::size_t(cx)] =
                            index;
            }
    }
    for (int k = 0; k < PALETTE_SIZE; ++k)
        store.filePalette[std::size_t(k)] = {BYTE(k), BYTE(k * 3), BYTE(255 - k), 0};
    return store;
}

std::vector<std::string> exportWords() {
    return {"export",  folder().file("set.spr"), "--atlas", folder().file("out.json"),
            "--sheet", folder().file("out.png"), "--trim",  "--pack",
            "--force"};
}

// The set, written once, and what one export of it writes.
struct Inputs {
    SprStore store = hundredFrames();
    std::vector<char> png;
    std::vector<char> json;

    Inputs() {
        store.Write(folder().file("set.spr"));
        if (runTool(exportWords()) != 0)
            throw std::runtime_error("the export failed");
        png = contents(folder().file("out.png"));
        json = contents(folder().file("out.json"));
    }

    static std::vector<char> contents(const std::string& path) {
        std::vector<char> bytes(std::filesystem::file_size(path));
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            throw std::runtime_error("cannot read " + path);
        ::close(fd);
        return bytes;
    }
};

const Inputs& inputs() {
    static const Inputs instance;
    return instance;
}

// bytes under a temporary name beside path, flushed to disk and renamed into place.
void writeDurably(const std::string& path, const std::vector<char>& bytes) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) ||
        ::fdatasync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()))
        throw std::runtime_error("cannot write " + path);
}

void BM_Atlas_ExportTrimPack(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state)
        if (runTool(exportWords()) != 0)
            state.SkipWithError("the export failed");
    state.SetBytesProcessed(std::int64_t(state.iterations() * (in.png.size() + in.json.size())));
}
BENCHMARK(BM_Atlas_ExportTrimPack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Atlas_WriteSameBytes(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        writeDurably(folder().file("raw.png"), in.png);
        writeDurably(folder().file("raw.json"), in.json);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * (in.png.size() + in.json.size())));
}
BENCHMARK(BM_Atlas_WriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Atlas_Pack100(benchmark::State& state) {
    const SprStore& store = inputs().store;
    const AtlasLayout trimmed = atlasLayout(store, SpritePixels(store), {.trim = true});
    std::vector<CSize> sizes;
    for (const AtlasFrame& frame : trimmed.frames)
        sizes.push_back(frame.source.Size());
    for (auto _ : state)
        benchmark::DoNotOptimize(packRectangles(sizes, 0, false));
}
BENCHMARK(BM_Atlas_Pack100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
