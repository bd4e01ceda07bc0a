// The CPU a notch of the wheel costs, taken from outside as a user's turn of the wheel costs it:
// the editor, started as its own process, next to mtPaint (the painting program these figures
// are held against) on the same pixels. Each repetition starts its program afresh on the X
// server of DISPLAY (./bench.sh starts one with a window manager), in a window of 1280 x 1024,
// waits for it to settle, and sends wheel clicks over the picture with xdotool, down and up in
// turn, a click every 30 ms. The figure (the manual time) is the CPU per notch of the program
// and of the X server together, from /proc/<pid>/stat, over those clicks and until both are
// idle again: under X the server moves and shows the window's pixels for both programs. The
// counters give the two parts.
//
// The rows: mtPaint at 1000% over a 1000 x 1000 indexed PNG; and the editor over the same
// picture cut into 25 sprites of 200 x 200, four times over (a set of 100): its pane at zoom 10
// over the first sprite (the editor shows no larger sprite at that zoom), and the sheet pane,
// widened by a drag of the splitter.

#include "document/SprStore.h"
#include "imageio/ByteSink.h"
#include "imageio/PngWriter.h"

#include "BenchFolder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int SIDE = 1000;
constexpr int TILE = 200;
constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 1024;
constexpr int NOTCHES = 160;
constexpr const char* CLICK_GAP = "0.03"; // seconds between two clicks
constexpr int WHEEL_UP = 4;
constexpr int WHEEL_DOWN = 5;

BYTE pictureIndex(int x, int y) {
    return BYTE((x * 7 + y * 13) % 256);
}

PALETTEENTRY paletteEntry(int i) {
    return {BYTE(i * 37 % 256), BYTE(i * 91 % 256), BYTE(i * 53 % 256), 0};
}

// The picture as mtPaint opens it and as the editor's set holds it, and a home with fresh
// settings for both programs.
class WheelFolder {
public:
    WheelFolder() {
        std::array<PALETTEENTRY, PALETTE_SIZE> palette{};
        for (int i = 0; i < PALETTE_SIZE; ++i)
            palette[std::size_t(i)] = paletteEntry(i);
        writePicturePng(palette);
        writeTileSet(palette);
        std::filesystem::create_directories(m_folder.path() / "home");
    }
    const std::filesystem::path& path() const { return m_folder.path(); }
    std::string picturePng() const { return m_folder.file("picture.png"); }
    std::string tileSet() const { return m_folder.file("tiles.spr"); }
    std::string home() const { return m_folder.file("home"); }

private:
    void writePicturePng(const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) const {
        std::vector<BYTE> pixels(std::size_t(SIDE) * SIDE);
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                pixels[std::size_t(y) * SIDE + std::size_t(x)] = pictureIndex(x, y);
        const int fd = ::open(picturePng().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        DescriptorSink sink(fd, picturePng());
        writeIndexedPng(sink, SIDE, SIDE, palette, pixels);
        ::close(fd);
    }

    // Sprite i is tile i % 25 of the picture, the tiles row by row.
    void writeTileSet(const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) const {
        SprStore store;
        store.filePalette = palette;
        store.lastIndex = SPR_MAX_SPRITES - 1;
        constexpr int ACROSS = SIDE / TILE;
        for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
            const int left = i % ACROSS * TILE;
            const int top = i / ACROSS % ACROSS * TILE;
            SprRecord& r = store.records[std::size_t(i)];
            r = SprRecord{1, TILE, TILE, TILE / 2, TILE / 2, {}};
            r.pixels.resize(std::size_t(TILE) * TILE);
            for (int y = 0; y < TILE; ++y)
                for (int x = 0; x < TILE; ++x)
                    r.pixels[std::size_t(y) * TILE + std::size_t(x)] =
                        pictureIndex(left + x, top + y);
        }
        store.Write(tileSet());
    }

    BenchFolder m_folder;
};

const WheelFolder& folder() {
    static const WheelFolder instance;
    return instance;
}

// Runs a program with args in the bench folder, its output dropped; returns its process id.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) {
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
        }
        for (const std::string& setting : environment)
            ::putenv(const_cast<char*>(setting.c_str()));
        if (::chdir(folder().path().c_str()) == 0)
            ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// Runs xdotool with args to its end and returns what it printed.
std::string xdotool(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("no pipe");
    std::vector<char*> argv{const_cast<char*>("xdotool")};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("xdotool " + args.front() + " failed");
    return printed;
}

bool hasProgram(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// utime + stime of the process, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t afterName = line.rfind(')');
    if (afterName == std::string::npos)
        throw std::runtime_error("process " + std::to_string(pid) + " is gone");
    std::istringstream fields(line.substr(afterName + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) // the fields before utime, from the state on
        fields >> field;
    long long user = 0, system = 0;
    fields >> user >> system;
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

// The X server of DISPLAY, from the lock file it keeps its process id in.
pid_t xServer() {
    const std::string display = std::getenv("DISPLAY");
    const std::string number = display.substr(display.find(':') + 1);
    std::ifstream lock("/tmp/.X" + number.substr(0, number.find('.')) + "-lock");
    long pid = 0;
    if (!(lock >> pid))
        throw std::runtime_error("no lock file of the X server of " + display);
    return pid_t(pid);
}

// Waits until neither process has used CPU for a few tenths of a second.
void settle(const std::vector<pid_t>& pids) {
    const auto total = [&] {
        double sum = 0;
        for (const pid_t pid : pids)
            sum += cpuSeconds(pid);
        return sum;
    };
    double last = total();
    for (int quiet = 0, round = 0; quiet < 3 && round < 100; ++round) {
        std::this_thread::sleep_for(100ms);
        const double now = total();
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}

// A started program's main window, moved to the corner and sized, and what it shows.
class Window {
public:
    // The window whose title names file.
    Window(pid_t pid, const std::string& file) {
        const std::string title = std::filesystem::path(file).filename().string();
        for (int tries = 0; tries < 100 && m_id.empty(); ++tries) {
            std::this_thread::sleep_for(100ms);
            try {
                std::istringstream found(xdotool(
                    {"search", "--onlyvisible", "--pid", std::to_string(pid), "--name", title}));
                // The search may list the program's tool windows too.
                for (std::string id; m_id.empty() && found >> id;)
                    if (xdotool({"getwindowname", id}).find(title) != std::string::npos)
                        m_id = id;
            } catch (const std::runtime_error&) { // none yet
            }
        }
        if (m_id.empty())
            throw std::runtime_error("no window of " + title);
        xdotool({"windowmove", "--sync", m_id, "0", "0", "windowsize", "--sync", m_id,
                 std::to_string(WINDOW_WIDTH), std::to_string(WINDOW_HEIGHT)});
    }

    const std::string& id() const { return m_id; }

    // The pointer to (x, y) of the window, then the rest of an xdotool command there.
    void at(int x, int y, std::vector<std::string> then = {}) const {
        std::vector<std::string> args{"mousemove",       "--window", m_id, std::to_string(x),
                                      std::to_string(y), "sleep",    "0.1"};
        args.insert(args.end(), then.begin(), then.end());
        xdotool(args);
    }

    QImage shot() const { return grab(0, 0, -1, -1); }
    // What the window shows in a square of 200 pixels left of (x, y), clear of a mark the
    // program may draw under the pointer.
    QImage shot(int x, int y) const { return grab(x - 250, y - 100, 200, 200); }

private:
    QImage grab(int x, int y, int width, int height) const {
        return QGuiApplication::primaryScreen()
            ->grabWindow(WId(std::stoul(m_id)), x, y, width, height)
            .toImage();
    }

    std::string m_id;
};

// A program under test: started, killed with its repetition.
class Program {
public:
    Program(const std::vector<std::string>& args, const std::vector<std::string>& environment)
        : m_pid(spawn(args, environment)) {}
    ~Program() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid;
};

// xdotool's commands for count clicks of button, CLICK_GAP apart.
std::vector<std::string> clicks(int button, int count) {
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i)
        args.insert(args.end(),
                    {"click", "--delay", "0", std::to_string(button), "sleep", CLICK_GAP});
    return args;
}

// Notches down and up in turn, count in all.
std::vector<std::string> notchesToAndFro(int count) {
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        const std::vector<std::string> notch = clicks(i % 2 ? WHEEL_UP : WHEEL_DOWN, 1);
        args.insert(args.end(), notch.begin(), notch.end());
    }
    return args;
}

// Whether a notch down over (x, y) changes the picture beside that point and a notch up brings
// it back, each shown once the program and the server are idle.
bool notchScrolls(const Window& window, int x, int y, const std::vector<pid_t>& busy) {
    window.at(x, y);
    settle(busy);
    const QImage before = window.shot(x, y);
    window.at(x, y, clicks(WHEEL_DOWN, 1));
    settle(busy);
    const QImage down = window.shot(x, y);
    window.at(x, y, clicks(WHEEL_UP, 1));
    settle(busy);
    return down != before && window.shot(x, y) == before;
}

// The notches over (x, y) of the program's window, with their CPU and the server's per notch.
void turnWheel(benchmark::State& state, const Program& program, const Window& window, int x,
               int y) {
    const pid_t server = xServer();
    if (!notchScrolls(window, x, y, {program.pid(), server})) {
        state.SkipWithError("a notch does not scroll the picture");
        return;
    }
    const std::vector<std::string> notches = notchesToAndFro(NOTCHES);
    double programSeconds = 0, serverSeconds = 0;
    for (auto _ : state) {
        const double programBefore = cpuSeconds(program.pid());
        const double serverBefore = cpuSeconds(server);
        window.at(x, y, notches);
        settle({program.pid(), server});
        programSeconds = cpuSeconds(program.pid()) - programBefore;
        serverSeconds = cpuSeconds(server) - serverBefore;
        state.SetIterationTime((programSeconds + serverSeconds) / NOTCHES);
    }
    state.counters["program_ms"] = programSeconds / NOTCHES * 1e3;
    state.counters["server_ms"] = serverSeconds / NOTCHES * 1e3;
}

// Runs measure when the X server, xdotool and program are there; what goes wrong on the way
// (a window that never shows, say) skips the row, saying why.
void measureUnderX(benchmark::State& state, const std::string& program,
                   void (*measure)(benchmark::State&)) {
    if (!std::getenv("DISPLAY"))
        state.SkipWithError("needs an X server (DISPLAY)");
    else if (!hasProgram("xdotool") || !hasProgram(program.c_str()))
        state.SkipWithError(("needs xdotool and " + program).c_str());
    else
        try {
            measure(state);
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
        }
}

std::string editorPath() {
    return VOMRA_EDITOR;
}

std::vector<std::string> editorEnvironment() {
    return {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder().home()};
}

// Key 6 is mtPaint's 800%, each + of the keypad a further 100%.
void mtPaintAtZoom10(benchmark::State& state) {
    const Program program({"mtpaint", folder().picturePng()}, {"HOME=" + folder().home()});
    const Window window(program.pid(), folder().picturePng());
    const int x = WINDOW_WIDTH / 2, y = WINDOW_HEIGHT / 2;
    xdotool({"windowactivate", "--sync", window.id()});
    window.at(x, y, {"key", "6", "KP_Add", "KP_Add"});
    turnWheel(state, program, window, x, y);
}

// Ctrl and the wheel step the editor's zoom down to 1x, whatever it opened at, and up the steps
// 2x to 10x, around a point that the sprite covers at 1x near the pane's top-left corner: the
// pane then shows the sprite's middle.
void editorAtZoom10(benchmark::State& state) {
    const Program program({editorPath(), folder().tileSet()}, editorEnvironment());
    const Window window(program.pid(), folder().tileSet());
    std::vector<std::string> zoom{"keydown", "ctrl"};
    for (const auto& steps : {clicks(WHEEL_DOWN, 16), clicks(WHEEL_UP, 9)})
        zoom.insert(zoom.end(), steps.begin(), steps.end());
    zoom.insert(zoom.end(), {"keyup", "ctrl"});
    window.at(WINDOW_WIDTH / 4, WINDOW_HEIGHT / 8, zoom);
    turnWheel(state, program, window, WINDOW_WIDTH * 2 / 3, WINDOW_HEIGHT / 2);
}

// The first column past the sheet's left margin that shows one colour all down the rows of the
// middle of the window, and the columns like it to its right: the sheet's scroll bar and the
// splitter after it. Returns the last but one of them, on the splitter.
std::optional<int> splitterColumn(const QImage& shot) {
    const auto plain = [&](int x) {
        const QRgb colour = shot.pixel(x, shot.height() * 2 / 5);
        for (int y = shot.height() * 2 / 5; y < shot.height() * 3 / 5; ++y)
            if (shot.pixel(x, y) != colour)
                return false;
        return true;
    };
    for (int x = 20; x < shot.width() / 2; ++x)
        if (plain(x)) {
            while (x + 1 < shot.width() && plain(x + 1))
                ++x;
            return x - 1;
        }
    return std::nullopt;
}

// The sheet pane, as wide as the most of the window a drag of the splitter gives it.
void sheet(benchmark::State& state) {
    const Program program({editorPath(), folder().tileSet()}, editorEnvironment());
    const Window window(program.pid(), folder().tileSet());
    settle({program.pid()});
    const std::optional<int> splitter = splitterColumn(window.shot());
    if (!splitter) {
        state.SkipWithError("no splitter between the panes");
        return;
    }
    const int y = WINDOW_HEIGHT / 2, to = WINDOW_WIDTH - 100;
    window.at(*splitter, y,
              {"mousedown", "1", "sleep", "0.1", "mousemove", "--window", window.id(),
               std::to_string(to), std::to_string(y), "sleep", "0.1", "mouseup", "1"});
    turnWheel(state, program, window, to / 2, y);
}

void BM_Wheel_MtPaintZoom10(benchmark::State& state) {
    measureUnderX(state, "mtpaint", mtPaintAtZoom10);
}
void BM_Wheel_EditorZoom10(benchmark::State& state) {
    measureUnderX(state, editorPath(), editorAtZoom10);
}
void BM_Wheel_Sheet(benchmark::State& state) {
    measureUnderX(state, editorPath(), sheet);
}

} // namespace

BENCHMARK(BM_Wheel_MtPaintZoom10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wheel_EditorZoom10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wheel_Sheet)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) // the rows skip themselves
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    folder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
