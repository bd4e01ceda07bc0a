// vomra-spr's export and import of a set of 100 sprites of 200 x 200 (about 4 MB), run in-process
// through runTool as the tool runs them, each next to raw I/O of the same bytes in the same
// folder: one read() of each file the command reads and one write() of each file it writes, an
// image taken as its pixel bytes as they stand (what the set holds, before PNG's compression), a
// set or JSON file as it is, and each written made durable as the tool makes its outputs
// (fdatasync, then a rename into place). Then the export of a set whose sheet would be about 1e9
// pixels, which is refused before anything is drawn: its time is the figure. Last, info of a set
// of 100 sprites of 1000 x 1000 (100 MB), its time and how far it raises the resident size, next
// to a read of the whole file as cat reads it.

#include "cli/Commands.h"
#include "exchange/SheetImage.h"
#include "document/SprStore.h"

#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int SIDE = 200;
// A sprite as wide as the sheet's side and one as tall: a sheet of about 1e9 pixels.
constexpr int HUGE_SIDE = 31630;

const BenchFolder& folder() {
    static const BenchFolder instance;
    return instance;
}

// Cells of 4 x 4 pixels of one index each, drawn at random: flat areas as in drawn sprites, and
// no pattern that deflate finds across the whole set.
SprStore hundredSprites() {
    SprStore store;
    store.lastIndex = SPR_MAX_SPRITES - 1;
    std::uint32_t random = 12345;
    for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
        SprRecord& sprite = store.records[std::size_t(i)];
        sprite = {1, SIDE, SIDE, SIDE / 2, SIDE / 2, SprPixels(std::size_t(SIDE) * SIDE)};
        std::vector<BYTE> cells(std::size_t(SIDE / 4) * (SIDE / 4));
        for (BYTE& cell : cells) {
            random = random * 1103515245u + 12345u;
            cell = BYTE(random >> 24);
        }
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                sprite.pixels[std::size_t(y) * SIDE + std::size_t(x)] =
                    cells[std::size_t(y / 4) * (SIDE / 4) + std::size_t(x / 4)];
    }
    for (int k = 0; k < PALETTE_SIZE; ++k)
        store.filePalette[std::size_t(k)] = {BYTE(k), BYTE(k * 3), BYTE(255 - k), BYTE(k & 1)};
    return store;
}

// Sprite 0 spans the first row; sprite 6, the first of the second row, the sheet's height.
SprStore hugeSprites() {
    SprStore store;
    store.lastIndex = 6;
    for (int i = 0; i <= 6; ++i)
        store.records[std::size_t(i)].used = 1;
    store.records[0].width = HUGE_SIDE;
    store.records[0].height = 1;
    store.records[6].width = 1;
    store.records[6].height = HUGE_SIDE;
    for (int i : {0, 6})
        store.records[std::size_t(i)].pixels.assign(HUGE_SIDE, 1);
    return store;
}

int run(const std::vector<std::string>& words) {
    return runTool(words);
}

// A file of size bytes at path; a durable one is on disk before it is closed.
void writeBytes(const std::string& path, std::size_t size, bool durable = false) {
    static const std::vector<char> bytes(std::size_t(16) << 20, 'x');
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), size) != ssize_t(size) ||
        (durable && ::fdatasync(fd) != 0) || ::close(fd) != 0)
        throw std::runtime_error("cannot write " + path);
}

// The inputs of the benchmarks, written once: the set, its frames and its sheet, and the pixel
// bytes of each image as a file of its own for the raw reads.
struct Inputs {
    std::string set = folder().file("set.spr");
    std::string sheet = folder().file("sheet.png");
    std::string sheetMeta = folder().file("sheet.json");
    std::string sheetPixels = folder().file("sheet.pixels");
    std::vector<std::string> frames;      // the images, then sprites.json
    std::vector<std::string> framePixels; // the pixels of each image, then sprites.json
    std::string hugeSet = folder().file("huge.spr");
    CSize hugeSheet;

    Inputs() {
        const SprStore store = hundredSprites();
        store.Write(set);
        const std::string folderOfFrames = folder().file("frames");
        if (run({"export", set, "--frames", folderOfFrames}) != 0 ||
            run({"export", set, "--sheet", sheet, "--meta", sheetMeta}) != 0)
            throw std::runtime_error("the inputs could not be exported");
        for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "/%03d", i);
            frames.push_back(folderOfFrames + name + ".png");
            framePixels.push_back(folder().file(std::string("pixels") + (name + 1)));
            writeBytes(framePixels.back(), store.records[std::size_t(i)].pixels.size());
        }
        frames.push_back(folderOfFrames + "/sprites.json");
        framePixels.push_back(frames.back());
        const CSize sheetSize = sheetCanvasSize(store);
        writeBytes(sheetPixels, std::size_t(sheetSize.cx) * std::size_t(sheetSize.cy));
        const SprStore huge = hugeSprites();
        huge.Write(hugeSet);
        hugeSheet = sheetCanvasSize(huge);
    }
};

const Inputs& inputs() {
    static const Inputs instance;
    return instance;
}

std::vector<std::uint64_t> sizesOf(const std::vector<std::string>& paths) {
    std::vector<std::uint64_t> sizes;
    for (const std::string& path : paths)
        sizes.push_back(fs::file_size(path));
    return sizes;
}

std::uint64_t totalSize(const std::vector<std::string>& paths) {
    std::uint64_t total = 0;
    for (std::uint64_t size : sizesOf(paths))
        total += size;
    return total;
}

// One read() of each file into memory allocated for it, as a reader that keeps it must.
void readEach(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::vector<char> bytes(fs::file_size(path));
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            throw std::runtime_error("cannot read " + path);
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
}

// Files of the sizes given, written into folder as the tool writes its outputs: each under a
// temporary name, flushed to disk and renamed into place.
void writeEachDurably(const fs::path& folder, const std::vector<std::uint64_t>& sizes) {
    fs::create_directories(folder);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = (folder / std::to_string(i)).string();
        const std::string temporary = name + ".tmp";
        writeBytes(temporary, sizes[i], true);
        if (::rename(temporary.c_str(), name.c_str()) != 0)
            throw std::runtime_error("cannot write " + name);
    }
}

// The command each iteration, which reads reads and writes files as large as writes.
void runEach(benchmark::State& state, const std::vector<std::string>& words,
             const std::vector<std::string>& reads, const std::vector<std::string>& writes) {
    for (auto _ : state)
        if (run(words) != 0)
            state.SkipWithError("the command failed");
    state.SetBytesProcessed(
        std::int64_t(state.iterations() * (totalSize(reads) + totalSize(writes))));
}

// The raw I/O of the same bytes.
void rawEach(benchmark::State& state, const std::vector<std::string>& reads,
             const std::vector<std::string>& writes) {
    const std::vector<std::uint64_t> sizes = sizesOf(writes);
    const fs::path target = folder().path() / "raw";
    for (auto _ : state) {
        readEach(reads);
        writeEachDurably(target, sizes);
    }
    state.SetBytesProcessed(
        std::int64_t(state.iterations() * (totalSize(reads) + totalSize(writes))));
}

void BM_Cli_ExportFrames(benchmark::State& state) {
    const Inputs& in = inputs();
    runEach(state, {"export", in.set, "--frames", folder().file("out-frames"), "--force"}, {in.set},
            in.framePixels);
}
BENCHMARK(BM_Cli_ExportFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cli_ExportFrames_RawIo(benchmark::State& state) {
    rawEach(state, {inputs().set}, inputs().framePixels);
}
BENCHMARK(BM_Cli_ExportFrames_RawIo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cli_ExportSheet(benchmark::State& state) {
    const Inputs& in = inputs();
    runEach(state,
            {"export", in.set, "--sheet", folder().file("out.png"), "--meta",
             folder().file("out.json"), "--force"},
            {in.set}, {in.sheetPixels, in.sheetMeta});
}
BENCHMARK(BM_Cli_ExportSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cli_ExportSheet_RawIo(benchmark::State& state) {
    rawEach(state, {inputs().set}, {inputs().sheetPixels, inputs().sheetMeta});
}
BENCHMARK(BM_Cli_ExportSheet_RawIo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cli_ImportFrames(benchmark::State& state) {
    const Inputs& in = inputs();
    std::vector<std::string> words = {"import"};
    words.insert(words.end(), in.frames.begin(), in.frames.end() - 1);
    words.insert(words.end(),
                 {"--meta", in.frames.back(), "-o", folder().file("out.spr"), "--force"});
    runEach(state, words, in.framePixels, {in.set});
}
BENCHMARK(BM_Cli_ImportFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cli_ImportFrames_RawIo(benchmark::State& state) {
    rawEach(state, inputs().framePixels, {inputs().set});
}
BENCHMARK(BM_Cli_ImportFrames_RawIo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cli_ImportSheet(benchmark::State& state) {
    const Inputs& in = inputs();
    runEach(state,
            {"import", "--sheet", in.sheet, "--meta", in.sheetMeta, "-o", folder().file("out.spr"),
             "--force"},
            {in.sheetPixels, in.sheetMeta}, {in.set});
}
BENCHMARK(BM_Cli_ImportSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cli_ImportSheet_RawIo(benchmark::State& state) {
    rawEach(state, {inputs().sheetPixels, inputs().sheetMeta}, {inputs().set});
}
BENCHMARK(BM_Cli_ImportSheet_RawIo)->Unit(benchmark::kMillisecond)->UseRealTime();

// Standard error goes nowhere while it lives: the refusal's message is printed every run.
// Output of the stream fd goes nowhere while this lives.
class Silenced {
public:
    explicit Silenced(int fd) : m_fd(fd), m_saved(::dup(fd)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, fd);
        ::close(null);
    }
    ~Silenced() {
        ::dup2(m_saved, m_fd);
        ::close(m_saved);
    }
    Silenced(const Silenced&) = delete;
    Silenced& operator=(const Silenced&) = delete;

private:
    int m_fd;
    int m_saved;
};

// The whole run of the refused export: reading the set, placing its sprites, the refusal.
void BM_Cli_ExportHugeSheetRefused(benchmark::State& state) {
    const Inputs& in = inputs();
    const std::vector<std::string> words = {"export", in.hugeSet, "--sheet",
                                            folder().file("huge.png")};
    const Silenced silenced(STDERR_FILENO);
    for (auto _ : state)
        if (run(words) != 3)
            state.SkipWithError("the sheet was not refused");
    state.counters["sheet_pixels"] = double(in.hugeSheet.cx) * double(in.hugeSheet.cy);
}
BENCHMARK(BM_Cli_ExportHugeSheetRefused)->Unit(benchmark::kMillisecond)->UseRealTime();

// A set of 100 sprites of 1000 x 1000, written once.
const std::string& largeSet() {
    static const std::string path = [] {
        const std::string file = folder().file("large.spr");
        SprStore store;
        store.lastIndex = SPR_MAX_SPRITES - 1;
        for (SprRecord& sprite : store.records)
            sprite = {1, 1000, 1000, 500, 500, SprPixels(std::size_t(1000) * 1000, BYTE(3))};
        store.Write(file);
        return file;
    }();
    return path;
}

// A size line of /proc/self/status in bytes: "VmHWM:" the peak resident size, "VmRSS:" the
// resident size now.
double statusBytes(const std::string& field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    double bytes = 0;
    while (status && std::fgets(line, sizeof line, status))
        if (field.compare(0, field.size(), line, field.size()) == 0)
            bytes = std::atof(line + field.size()) * 1024;
    if (status)
        std::fclose(status);
    return bytes;
}

// peak_growth_bytes: the most info raised the resident size above what it was before it ran.
void BM_Cli_InfoLargeSet(benchmark::State& state) {
    const std::vector<std::string> words = {"info", largeSet()};
    const Silenced silenced(STDOUT_FILENO);
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = statusBytes("VmRSS:");
        std::FILE* peak = std::fopen("/proc/self/clear_refs", "w"); // the peak starts again
        if (peak) {
            std::fputs("5", peak);
            std::fclose(peak);
        }
        state.ResumeTiming();
        if (run(words) != 0)
            state.SkipWithError("info failed");
        state.PauseTiming();
        growth = std::max(growth, statusBytes("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["peak_growth_bytes"] = growth;
}
BENCHMARK(BM_Cli_InfoLargeSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// cat of the same file: reads of 128 KiB into one buffer to the end.
void BM_Cli_InfoLargeSet_Cat(benchmark::State& state) {
    std::vector<char> buffer(std::size_t(128) << 10);
    for (auto _ : state) {
        const int fd = ::open(largeSet().c_str(), O_RDONLY | O_CLOEXEC);
        while (::read(fd, buffer.data(), buffer.size()) > 0)
            benchmark::DoNotOptimize(buffer.data());
        ::close(fd);
    }
}
BENCHMARK(BM_Cli_InfoLargeSet_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
