// A program that starts, shows its first paint and reports: "bare" shows a bare Qt window,
// "chrome" a plain Qt main window with the editor's kind of chrome (six menus of Korean items, a
// toolbar of 15 buttons, a status bar of three panes, a splitter of two scrolled canvases and a
// tool window of ten labels and two combo boxes), "editor [FILE]" starts the editor in the
// working folder (opening FILE when given). At the first paint it prints its resident size and
// its peak, in bytes, and ends at once. The start-up benchmark runs it as a child process and
// times it from exec to that line.

#include "platform/App.h"
#include "shell/SprApp.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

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

// A canvas of side x side pixels that paints what is exposed of it, as the panes paint a sheet.
class Canvas : public QWidget {
public:
    explicit Canvas(int side) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(128, 128, 128));
    }
};

QScrollArea* scrolled(QWidget* canvas) {
    auto* area = new QScrollArea;
    area->setWidget(canvas);
    return area;
}

// Six menus of Korean items, as long as the editor's.
void addMenus(QMenuBar* bar) {
    const std::vector<std::vector<const char*>> menus = {
        {"파일(&F)", "새로 만들기(&N)", "열기(&O)...", "저장(&S)", "다른 이름으로 저장(&A)...", "-",
         "그림 가져오기(&I)...", "그림 내보내기(&E)...", "-", "끝내기(&X)"},
        {"편집(&E)", "실행 취소(&U)", "다시 실행(&R)", "-", "복사(&C)", "붙여넣기(&P)"},
        {"스프라이트(&S)", "스프라이트 추가(&A)", "중심 정하기(&C)", "크기 바꾸기(&R)...", "-",
         "중심을 가운데로(&M)", "중심을 발밑으로(&F)", "복제(&D)", "삭제(&L)"},
        {"팔레트(&P)", "팔레트 편집(&E)...", "팔레트 불러오기(&L)...", "팔레트 저장(&S)...", "-",
         "같은 색 합치기(&M)", "색 순서 정리(&O)"},
        {"보기(&V)", "도구 모음(&T)", "상태 표시줄(&S)", "-", "격자(&G)", "어니언 스킨(&O)",
         "미리 보기(&P)..."},
        {"도움말(&H)", "도움말 항목(&H)", "-", "정보(&A)..."},
    };
    for (const std::vector<const char*>& items : menus) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(items[0]));
        for (std::size_t i = 1; i < items.size(); ++i)
            if (std::strcmp(items[i], "-") == 0)
                menu->addSeparator();
            else
                menu->addAction(QString::fromUtf8(items[i]));
    }
}

// Fifteen buttons of 16 x 15 images cut from one strip, as the editor's toolbar has them.
void addToolBar(QMainWindow& window) {
    QPixmap strip(16 * 15, 15);
    strip.fill(Qt::lightGray);
    QToolBar* bar = window.addToolBar(QString::fromUtf8("도구 모음"));
    for (int i = 0; i < 15; ++i)
        bar->addAction(QIcon(strip.copy(16 * i, 0, 16, 15)), QString::fromUtf8("도구 %1").arg(i));
}

QWidget* toolWindow(QWidget* owner) {
    auto* window = new QWidget(owner, Qt::Tool);
    window->setWindowTitle(QString::fromUtf8("정보"));
    auto* layout = new QVBoxLayout(window);
    for (int i = 0; i < 10; ++i)
        layout->addWidget(new QLabel(QString::fromUtf8("스프라이트 %1: 200 x 200").arg(i)));
    for (int i = 0; i < 2; ++i) {
        auto* combo = new QComboBox;
        combo->addItems({QString::fromUtf8("기본"), QString::fromUtf8("격자"),
                         QString::fromUtf8("어니언 스킨")});
        layout->addWidget(combo);
    }
    return window;
}

// The editor's chrome with nothing of the editor behind it.
int runChrome(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaint probe;
    app.installEventFilter(&probe);
    QMainWindow window;
    window.resize(640, 480);
    addMenus(window.menuBar());
    addToolBar(window);
    for (const char* pane : {"준비", "스프라이트 0/0", "100%"})
        window.statusBar()->addPermanentWidget(new QLabel(QString::fromUtf8(pane)));
    auto* splitter = new QSplitter;
    splitter->addWidget(scrolled(new Canvas(1000)));
    splitter->addWidget(scrolled(new Canvas(2000)));
    window.setCentralWidget(splitter);
    window.show();
    toolWindow(&window)->show();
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
    if (mode == "chrome")
        return runChrome(argc - 1, argv + 1);
    if (mode == "editor")
        return runEditor(argc - 1, argv + 1);
    return 2;
}
