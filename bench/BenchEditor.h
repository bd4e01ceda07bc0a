#pragma once
// The real editor for benchmarks: started offscreen in a temporary working folder that holds the
// palette bitmap, with its settings there too; the folder goes with it.

#include "platform/App.h"
#include "shell/MainFrm.h"
#include "shell/SprApp.h"

#include <QSettings>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

class BenchEditor {
public:
    BenchEditor() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vomra-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        m_folder = pattern;
        std::filesystem::copy_file(VOMRA_PALETTE_BITMAP, m_folder / "kelbrix.bmp");
    }
    ~BenchEditor() {
        m_app.reset();
        std::error_code ignored;
        std::filesystem::current_path(m_folder.parent_path(), ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }
    BenchEditor(const BenchEditor&) = delete;
    BenchEditor& operator=(const BenchEditor&) = delete;

    // Starts the editor with the folder as its working folder.
    void start() {
        std::filesystem::current_path(m_folder);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_folder / "settings").string()));
        static char name[] = "vomra";
        static char* argv[] = {name, nullptr};
        if (!AfxWinInit(m_app.get(), 1, argv) || !m_app->InitInstance())
            throw std::runtime_error("the editor did not start");
    }

    const std::filesystem::path& folder() const { return m_folder; }
    CSprApp& app() const { return *m_app; }
    CMainFrame* frame() const { return static_cast<CMainFrame*>(m_app->m_pMainWnd); }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<CSprApp> m_app = std::make_unique<CSprApp>();
};
