// Start-up of the editor next to a bare Qt window and to a plain Qt main window of the same chrome
// (startup_probe chrome): the time from exec to the first paint, and the resident size then, of
// the empty editor and of the editor opening a set of 100 sprites of 200 x 200. Every iteration
// starts its program afresh as a child process (startup_probe), so repetitions measure new
// starts. The programs show on the X server of DISPLAY when there is one (./bench.sh starts a
// virtual one); without, they run offscreen, which the label of every run says, as figures of
// a fallback that weighs the editor's drawing more than a screen does. The counters give the
// medians: median_s, rss_bytes and hwm_bytes (the peak resident size).

#include "document/SprStore.h"

#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int RUNS = 9;
constexpr int SIDE = 200;

// The start-up folder: the palette bitmap and a set of 100 sprites of 200 x 200.
class StartupFolder {
public:
    StartupFolder() {
        std::filesystem::copy_file(VOMRA_PALETTE_BITMAP, m_folder.path() / "kelbrix.bmp");
        writeHundredSprites();
    }
    const std::filesystem::path& path() const { return m_folder.path(); }
    std::string setPath() const { return m_folder.file("hundred.spr"); }

private:
    void writeHundredSprites() const {
        SprStore store;
        store.lastIndex = SPR_MAX_SPRITES - 1;
        for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
            SprRecord& r = store.records[std::size_t(i)];
            r = SprRecord{1, SIDE, SIDE, SIDE / 2, SIDE / 2, {}};
            r.pixels.resize(std::size_t(SIDE) * SIDE);
            for (std::size_t p = 0; p < r.pixels.size(); ++p)
                r.pixels[p] = BYTE(p * 7 + std::size_t(i));
        }
        store.Write(setPath());
    }

    BenchFolder m_folder;
};

const StartupFolder& folder() {
    static const StartupFolder instance;
    return instance;
}

std::string probePath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "startup_probe")
        .string();
}

struct Run {
    double seconds;
    double rss;
    double hwm;
};

// Starts the probe with args in the bench folder and waits for its line; the time runs from
// the fork to that line.
Run runProbe(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("no pipe");
    const std::string probe = probePath();
    std::vector<char*> argv{const_cast<char*>(probe.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0)
            ::dup2(quiet, STDERR_FILENO); // Qt's notes on its platform
        ::close(out[0]);
        ::close(out[1]);
        if (::chdir(folder().path().c_str()) == 0)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* line = ::fdopen(out[0], "r");
    long long rss = -1, hwm = -1;
    const int got = std::fscanf(line, "rss %lld hwm %lld", &rss, &hwm);
    const auto end = std::chrono::steady_clock::now();
    std::fclose(line);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != 2)
        throw std::runtime_error("the probe did not report its first paint");
    return {std::chrono::duration<double>(end - start).count(), double(rss), double(hwm)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Where the programs show: the X server of DISPLAY, or offscreen without one.
const char* platformLabel() {
    return std::getenv("DISPLAY") ? "X" : "offscreen (no X server)";
}

void startup(benchmark::State& state, const std::vector<std::string>& args) {
    std::vector<double> seconds, rss, hwm;
    for (auto _ : state) {
        const Run run = runProbe(args);
        state.SetIterationTime(run.seconds);
        seconds.push_back(run.seconds);
        rss.push_back(run.rss);
        hwm.push_back(run.hwm);
    }
    state.counters["median_s"] = median(seconds);
    state.counters["rss_bytes"] = median(rss);
    state.counters["hwm_bytes"] = median(hwm);
    state.SetLabel(platformLabel());
}

void BM_Startup_BareWindow(benchmark::State& state) {
    startup(state, {"bare"});
}
void BM_Startup_Chrome(benchmark::State& state) {
    startup(state, {"chrome"});
}
void BM_Startup_EmptyEditor(benchmark::State& state) {
    startup(state, {"editor"});
}
void BM_Startup_HundredSprites(benchmark::State& state) {
    startup(state, {"editor", folder().setPath()});
}

} // namespace

BENCHMARK(BM_Startup_BareWindow)->Iterations(RUNS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_Chrome)->Iterations(RUNS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_EmptyEditor)->Iterations(RUNS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_HundredSprites)
    ->Iterations(RUNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") ? "xcb" : "offscreen", 0);
    // The children keep their settings in the bench folder.
    ::setenv("XDG_CONFIG_HOME", (folder().path() / "settings").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
