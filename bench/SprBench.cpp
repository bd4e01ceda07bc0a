// SPR write and read of 100 sprites of 200 x 200 (about 4 MB), each next to raw I/O of the same
// bytes in the same folder: a plain write(), the durable path the writer takes (temporary file,
// fdatasync, rename), and one read() of the whole file; the set is read into the records, as the
// command-line tool reads it, and into sprite images, as the editor opens it. Then the read of
// one sprite of 16384 x 16384 (256 MiB) next to one read() of that file; the counters give the
// heap memory a read or a write takes at its peak beyond the set it ends with or started from.

#include "core/Dib.h"
#include "document/SprStore.h"

#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The bytes held from operator new now, and the most held since the last PeakMeter was made.
std::atomic<std::size_t> g_heldBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

} // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    const std::size_t held = g_heldBytes += ::malloc_usable_size(block);
    for (std::size_t peak = g_peakBytes;
         held > peak && !g_peakBytes.compare_exchange_weak(peak, held);)
        ;
    return block;
}

namespace {

void release(void* block) {
    if (block)
        g_heldBytes -= ::malloc_usable_size(block);
    std::free(block);
}

} // namespace

void operator delete(void* block) noexcept {
    release(block);
}

void operator delete(void* block, std::size_t) noexcept {
    release(block);
}

namespace {

constexpr int SIDE = 200;
constexpr int LARGE_SIDE = 16384;

// The heap bytes held, at the peak, beyond those held when the meter was made.
class PeakMeter {
public:
    PeakMeter() : m_before(g_heldBytes) { g_peakBytes = m_before; }
    double extraBytes() const { return double(g_peakBytes - m_before); }

private:
    std::size_t m_before;
};

const BenchFolder& folder() {
    static const BenchFolder instance;
    return instance;
}

const SprStore& fullStore() {
    static const SprStore store = [] {
        SprStore s;
        s.lastIndex = SPR_MAX_SPRITES - 1;
        for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
            SprRecord& r = s.records[std::size_t(i)];
            r.used = 1;
            r.width = r.height = SIDE;
            r.centerX = r.centerY = SIDE / 2;
            r.pixels.resize(std::size_t(SIDE) * SIDE);
            for (std::size_t p = 0; p < r.pixels.size(); ++p)
                r.pixels[p] = BYTE(p * 7 + std::size_t(i));
        }
        return s;
    }();
    return store;
}

// The file the store writes, as bytes; the raw references move exactly these.
const std::vector<char>& fileBytes() {
    static const std::vector<char> bytes = [] {
        const std::string path = folder().file("reference.spr");
        fullStore().Write(path);
        std::vector<char> data(std::filesystem::file_size(path));
        int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0 || ::read(fd, data.data(), data.size()) != ssize_t(data.size()))
            throw std::runtime_error("cannot read " + path);
        ::close(fd);
        return data;
    }();
    return bytes;
}

void writeAll(int fd, const std::vector<char>& bytes) {
    if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        throw std::runtime_error("short write");
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fileBytes().size()));
}

// peak_extra_bytes: the heap a write takes beyond the set it writes, next to the file's bytes.
void BM_SprWrite(benchmark::State& state) {
    const std::string path = folder().file("written.spr");
    double extra = 0;
    for (auto _ : state) {
        const PeakMeter meter;
        fullStore().Write(path);
        extra = meter.extraBytes();
    }
    state.counters["peak_extra_bytes"] = extra;
    state.counters["file_bytes"] = double(fileBytes().size());
    setBytes(state);
}
BENCHMARK(BM_SprWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawWriteDurable(benchmark::State& state) {
    const std::string path = folder().file("durable.bin");
    const std::string temp = folder().file(".durable.bin.tmp");
    const auto& bytes = fileBytes();
    for (auto _ : state) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        writeAll(fd, bytes);
        ::fdatasync(fd);
        ::close(fd);
        ::rename(temp.c_str(), path.c_str());
    }
    setBytes(state);
}
BENCHMARK(BM_RawWriteDurable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawWritePlain(benchmark::State& state) {
    const std::string path = folder().file("plain.bin");
    const auto& bytes = fileBytes();
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        writeAll(fd, bytes);
        ::close(fd);
    }
    setBytes(state);
}
BENCHMARK(BM_RawWritePlain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SprRead(benchmark::State& state) {
    const std::string path = folder().file("reference.spr");
    fileBytes();
    SprStore store;
    for (auto _ : state) {
        store.Read(path);
        benchmark::DoNotOptimize(store.records[SPR_MAX_SPRITES - 1].pixels.data());
        // A command of the tool lets the buffers go when it is done with the set.
        for (SprRecord& record : store.records)
            record.pixels = {};
    }
    setBytes(state);
}
BENCHMARK(BM_SprRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The read the editor's Open makes: the pixels straight into the sprite images, each of which
// replaces the one of the read before.
void BM_SprReadImages(benchmark::State& state) {
    const std::string path = folder().file("reference.spr");
    fileBytes();
    SprStore store;
    std::array<CDib, SPR_MAX_SPRITES> images;
    for (auto _ : state) {
        store.Read(path, images);
        benchmark::DoNotOptimize(images.back().GetBits());
    }
    setBytes(state);
}
BENCHMARK(BM_SprReadImages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawRead(benchmark::State& state) {
    const std::string path = folder().file("reference.spr");
    std::vector<char> buffer(fileBytes().size());
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (::read(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size()))
            state.SkipWithError("short read");
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    setBytes(state);
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// One read() of the whole file at path into memory allocated for it, as any reader that keeps
// what it reads must.
void readFreshEachTime(benchmark::State& state, const std::string& path) {
    const std::size_t size = std::filesystem::file_size(path);
    for (auto _ : state) {
        auto buffer = std::make_unique_for_overwrite<char[]>(size);
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (::read(fd, buffer.get(), size) != ssize_t(size))
            state.SkipWithError("short read");
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
}

void BM_RawReadFresh(benchmark::State& state) {
    readFreshEachTime(state, folder().file("reference.spr"));
    setBytes(state);
}
BENCHMARK(BM_RawReadFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least a reader that parses the file from memory can do: one read() of the whole file, then
// one copy of each sprite's pixels into a buffer of its own.
void BM_RawReadAndCopy(benchmark::State& state) {
    const std::string path = folder().file("reference.spr");
    std::vector<char> buffer(fileBytes().size());
    std::vector<std::vector<char>> sprites(SPR_MAX_SPRITES);
    const std::size_t pixels = std::size_t(SIDE) * SIDE;
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (::read(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size()))
            state.SkipWithError("short read");
        ::close(fd);
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const char* block = buffer.data() + 2 + i * (16 + pixels) + 16;
            sprites[i].assign(block, block + pixels);
        }
        benchmark::DoNotOptimize(sprites.back().data());
        for (auto& sprite : sprites)
            sprite = {};
    }
    setBytes(state);
}
BENCHMARK(BM_RawReadAndCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file of one sprite of LARGE_SIDE x LARGE_SIDE; the set is made, written and let go once.
const std::string& largeSpriteFile() {
    static const std::string path = [] {
        SprStore store;
        SprRecord& sprite = store.records[0];
        sprite.used = 1;
        sprite.width = sprite.height = LARGE_SIDE;
        sprite.pixels.resize(std::size_t(LARGE_SIDE) * LARGE_SIDE);
        for (std::size_t p = 0; p < sprite.pixels.size(); ++p)
            sprite.pixels[p] = BYTE(p * 13);
        const std::string name = folder().file("large.spr");
        store.Write(name);
        return name;
    }();
    return path;
}

constexpr double LARGE_PIXEL_BYTES = double(LARGE_SIDE) * LARGE_SIDE;

void setLargeBytes(benchmark::State& state) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) *
                            std::int64_t(std::filesystem::file_size(largeSpriteFile())));
}

// peak_extra_bytes: the heap the read takes at its peak, next to the sprite's pixel bytes.
void BM_SprReadLargeSprite(benchmark::State& state) {
    const std::string& path = largeSpriteFile();
    SprStore store;
    double extra = 0;
    for (auto _ : state) {
        const PeakMeter meter;
        store.Read(path);
        extra = meter.extraBytes();
        benchmark::DoNotOptimize(store.records[0].pixels.data());
        store.records[0].pixels = {};
    }
    state.counters["peak_extra_bytes"] = extra;
    state.counters["pixel_bytes"] = LARGE_PIXEL_BYTES;
    setLargeBytes(state);
}
BENCHMARK(BM_SprReadLargeSprite)->Unit(benchmark::kMillisecond)->UseRealTime();

// One read() of the large file into memory allocated for it.
void BM_RawReadFreshLargeSprite(benchmark::State& state) {
    readFreshEachTime(state, largeSpriteFile());
    setLargeBytes(state);
}
BENCHMARK(BM_RawReadFreshLargeSprite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// glibc raises its thresholds for returning memory to the system when a large block is freed,
// so which benchmark ran first would decide whether the others fault their pages in afresh.
// Fixed thresholds give every benchmark the same heap: blocks up to 32 MiB come from it and stay.
int main(int argc, char** argv) {
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
