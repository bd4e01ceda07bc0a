// A program that starts, shows its first paint and reports: "bare" shows a bare Qt window,
// "editor [FILE]" starts the editor in the working folder (opening FILE when given). At the
// first paint it prints its resident size and its peak, in bytes, and ends at once. The
// start-up benchmark runs it as a child process and times it from exec to that line.

#include "platform/App.h"
#include "shell/SprApp.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

long long statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, length, field) == 0)
            return std::stoll(line.substr(length)) * 1024;
    return -1;
}

// Reports once the first paint event has been handled, after the rest of that paint's round.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::printf("rss %lld hwm %lld\n", statusBytes("VmRSS:"), statusBytes("VmHWM:"));
                std::fflush(stdout);
                ::_exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

// As large as the editor's main window at its first start.
int runBare(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaint probe;
    app.installEventFilter(&probe);
    QWidget window;
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}

// The editor as its own main starts it, with argv[0] and the file (if any) as its command line.
int runEditor(int argc, char** argv) {
    CSprApp editor;
    QApplication app(argc, argv);
    FirstPaint probe;
    app.installEventFilter(&probe);
    if (!AfxWinInit(&editor, argc, argv) || !editor.InitInstance())
        return 1;
    return editor.Run();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    argv[1] = argv[0]; // the rest is the program's own command line
    if (mode == "bare")
        return runBare(argc - 1, argv + 1);
    if (mode == "editor")
        return runEditor(argc - 1, argv + 1);
    return 2;
}
