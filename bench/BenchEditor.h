#pragma once
// The real editor for benchmarks: started offscreen in a temporary working folder that holds the
// palette bitmap, with its settings there too; the folder goes with it.

#include "BenchFolder.h"

#include "platform/App.h"
#include "platform/View.h"
#include "shell/MainFrm.h"
#include "shell/SprApp.h"

#include <QApplication>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

class BenchEditor {
public:
    BenchEditor() {
        std::filesystem::copy_file(VOMRA_PALETTE_BITMAP, m_folder.path() / "kelbrix.bmp");
    }
    // The editor goes first, then the working folder is left, and the folder goes with it.
    ~BenchEditor() {
        m_app.reset();
        std::error_code ignored;
        std::filesystem::current_path(m_folder.path().parent_path(), ignored);
    }
    BenchEditor(const BenchEditor&) = delete;
    BenchEditor& operator=(const BenchEditor&) = delete;

    // Starts the editor with the folder as its working folder, the settings given stored first.
    void start(std::initializer_list<std::pair<const char*, int>> settings = {}) {
        std::filesystem::current_path(m_folder.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(m_folder.file("settings")));
        for (const auto& [key, value] : settings)
            QSettings("Vomra 1.0 Beta", "Vomra 1.0 Beta").setValue(key, value);
        static char name[] = "vomra";
        static char* argv[] = {name, nullptr};
        if (!AfxWinInit(m_app.get(), 1, argv) || !m_app->InitInstance())
            throw std::runtime_error("the editor did not start");
    }

    const std::filesystem::path& folder() const { return m_folder.path(); }
    CSprApp& app() const { return *m_app; }
    CMainFrame* frame() const { return static_cast<CMainFrame*>(m_app->m_pMainWnd); }

private:
    BenchFolder m_folder;
    std::unique_ptr<CSprApp> m_app = std::make_unique<CSprApp>();
};

// The main of a benchmark program of the editor: Qt's application (offscreen unless
// QT_QPA_PLATFORM names a platform), editor's fixture made once for every benchmark, then
// afterStart, and the fixture gone again before the application.
template <typename Editor>
int runEditorBenchmarks(int argc, char** argv, std::unique_ptr<Editor>& editor,
                        const std::function<void()>& afterStart = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    editor = std::make_unique<Editor>();
    if (afterStart)
        afterStart();
    benchmark::RunSpecifiedBenchmarks();
    editor.reset();
    benchmark::Shutdown();
    return 0;
}

// As a request to repaint all views asks: the view's whole client, erased first.
inline void repaintWholeClient(benchmark::State& state, CView* view) {
    for (auto _ : state) {
        view->Invalidate(true);
        flushPendingPaints();
        benchmark::ClobberMemory();
    }
}
