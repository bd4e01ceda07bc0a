// Memory of the editor, the real one, offscreen: its peak resident size after start-up, after
// opening a set of 100 sprites of 1000 x 1000 (100 MB) and after one full repaint of both panes,
// next to the bytes the set itself holds and the size of its file. Opening the set, without the
// repaint, is timed next to one read() of the same file and to cat of it; saving it, with how far
// the resident size rises above the open set's, next to a durable write of the same bytes (as dd
// conv=fdatasync writes them).

#include "document/SprDoc.h"
#include "document/SprStore.h"
#include "platform/App.h"
#include "platform/View.h"
#include "shell/MainFrm.h"
#include "shell/SprApp.h"
#include "views/SprView.h"

#include "BenchEditor.h"

#include <QApplication>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SIDE = 1000;
constexpr std::int64_t PIXEL_BYTES = std::int64_t(SPR_MAX_SPRITES) * SIDE * SIDE;
constexpr std::int64_t SET_BYTES = PIXEL_BYTES + PALETTE_SIZE * 4;
constexpr std::int64_t FILE_BYTES = 2 + SPR_MAX_SPRITES * 16 + SET_BYTES;

// A size line of /proc/self/status in bytes: "VmHWM:" the peak resident size so far, "VmRSS:"
// the resident size now.
double statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size())) * 1024;
    throw std::runtime_error("no " + field + " in /proc/self/status");
}

double peakResidentBytes() {
    return statusBytes("VmHWM:");
}

// Makes the peak resident size the resident size now, so that the next peak is of what follows.
void resetPeakResidentBytes() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void put(std::ofstream& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.put(char(value >> (8 * i)));
}

// Writes the set a sprite at a time, so that making it leaves no mark on the peak.
void writeHundredSprites(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    put(out, SPR_MAX_SPRITES - 1, 2);
    std::vector<char> pixels(std::size_t(SIDE) * SIDE);
    for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
        put(out, 1, 4); // used
        put(out, SIDE, 2);
        put(out, SIDE, 2);
        put(out, SIDE / 2, 4); // centre
        put(out, SIDE / 2, 4);
        for (std::size_t p = 0; p < pixels.size(); ++p)
            pixels[p] = char(p * 7 + std::size_t(i));
        out.write(pixels.data(), std::streamsize(pixels.size()));
    }
    for (int i = 0; i < PALETTE_SIZE; ++i)
        put(out, std::uint32_t(i * 0x010101), 4);
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

// The editor with a set of 100 sprites of 1000 x 1000 in its working folder.
class Editor {
public:
    Editor() {
        writeHundredSprites(setPath());
        m_editor.start();
        flushPendingPaints();
    }

    std::string setPath() const { return (m_editor.folder() / "hundred.spr").string(); }

    // The set opened as the command line and a dropped file open it.
    void openSet() {
        if (!m_editor.app().OpenDocumentFile(setPath().c_str()))
            throw std::runtime_error("the set did not open");
    }

    // Save, over the file the set came from.
    void save() {
        CSprDoc* doc = static_cast<CSprView*>(frame()->m_wndSplitter.GetPane(0, 0))->GetDocument();
        if (!doc->DoFileSave())
            throw std::runtime_error("the set was not saved");
    }

    // Both panes repainted whole, the sheet first, as a request to repaint all views asks.
    void repaint() {
        for (int column = 0; column < 2; ++column)
            frame()->m_wndSplitter.GetPane(0, column)->Invalidate(true);
        flushPendingPaints();
    }

private:
    CMainFrame* frame() const { return m_editor.frame(); }

    BenchEditor m_editor;
};

std::unique_ptr<Editor> g_editor;
double g_peakAfterStartUp = 0;

// The memory of the first open of the process and of the repaint after it, when the set first
// comes in. The peak is the process's, so a later repetition could only measure the replacement
// of an open set: every repetition reports these.
struct FirstOpen {
    double peakAfterOpen = 0;
    double peakAfterRepaint = 0;
    double residentAfterRepaint = 0;
};
FirstOpen g_firstOpen;

// One open and one repaint per iteration; the open alone is timed. The peaks are taken on the
// first open of the process, and again after the last, when each open has replaced an open set:
// growth there beyond the one replacement's own peak would be a leak. Counters are in bytes.
void BM_OpenHundredSpritesPeakMemory(benchmark::State& state) {
    FirstOpen& first = g_firstOpen;
    for (auto _ : state) {
        g_editor->openSet();
        state.PauseTiming();
        if (first.peakAfterOpen == 0)
            first.peakAfterOpen = peakResidentBytes();
        g_editor->repaint();
        if (first.peakAfterRepaint == 0) {
            first.peakAfterRepaint = peakResidentBytes();
            first.residentAfterRepaint = statusBytes("VmRSS:");
        }
        state.ResumeTiming();
    }
    state.counters["peak_startup"] = g_peakAfterStartUp;
    state.counters["peak_open"] = first.peakAfterOpen;
    state.counters["peak_repaint"] = first.peakAfterRepaint;
    state.counters["peak_last"] = peakResidentBytes();
    state.counters["rss_repaint"] = first.residentAfterRepaint;
    state.counters["set_bytes"] = double(SET_BYTES);
    state.counters["file_bytes"] = double(FILE_BYTES);
    state.counters["growth_per_set_byte"] =
        (first.peakAfterRepaint - g_peakAfterStartUp) / SET_BYTES;
    state.SetBytesProcessed(state.iterations() * FILE_BYTES);
}

// The physical reference for the time of an open: one read() of the whole file.
void BM_RawRead_SetFile(benchmark::State& state) {
    std::vector<char> buffer(static_cast<std::size_t>(FILE_BYTES));
    for (auto _ : state) {
        const int fd = ::open(g_editor->setPath().c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        if (got != FILE_BYTES)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * FILE_BYTES);
}

// The reference of a warm open: the file read as cat reads it, 128 KiB at a time into one
// buffer, from the page cache.
void BM_Cat_SetFile(benchmark::State& state) {
    std::vector<char> buffer(std::size_t(128) << 10);
    for (auto _ : state) {
        const int fd = ::open(g_editor->setPath().c_str(), O_RDONLY | O_CLOEXEC);
        while (::read(fd, buffer.data(), buffer.size()) > 0)
            benchmark::DoNotOptimize(buffer.data());
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * FILE_BYTES);
}

// A save of the open set; save_excess_bytes: the most the resident size rose above the open
// set's while a save ran.
void BM_SaveHundredSprites(benchmark::State& state) {
    g_editor->openSet();
    g_editor->repaint();
    double excess = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = statusBytes("VmRSS:");
        resetPeakResidentBytes();
        state.ResumeTiming();
        g_editor->save();
        state.PauseTiming();
        excess = std::max(excess, peakResidentBytes() - before);
        state.ResumeTiming();
    }
    state.counters["save_excess_bytes"] = excess;
    state.SetBytesProcessed(state.iterations() * FILE_BYTES);
}

// The physical reference for the time of a save: the file's bytes written to a new file, made
// durable with fdatasync and renamed over the old one.
void BM_RawWriteDurable_SetFile(benchmark::State& state) {
    const std::vector<char> bytes(static_cast<std::size_t>(FILE_BYTES), 7);
    const std::string path = (g_editor->setPath() + ".raw");
    const std::string temp = path + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != FILE_BYTES || ::fdatasync(fd) != 0)
            state.SkipWithError("the write failed");
        ::close(fd);
        ::rename(temp.c_str(), path.c_str());
    }
    state.SetBytesProcessed(state.iterations() * FILE_BYTES);
}

} // namespace

BENCHMARK(BM_OpenHundredSpritesPeakMemory)
    ->Iterations(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead_SetFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cat_SetFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveHundredSprites)->Iterations(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteDurable_SetFile)->Iterations(8)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runEditorBenchmarks(argc, argv, g_editor,
                               [] { g_peakAfterStartUp = peakResidentBytes(); });
}
