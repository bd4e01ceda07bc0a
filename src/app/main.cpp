// vomra: the sprite set editor.

#include "platform/App.h"
#include "platform/Version.h"
#include "shell/SprApp.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Serves both outcomes in main: it goes to standard output when help is asked for, and to standard
// error below the specific complaint after a usage error.
constexpr const char* USAGE = "Usage: vomra [--lang en|ko] [FILE.SPR]\n"
                              "       vomra [--lang en|ko] --print FILE.SPR\n"
                              "       vomra [--lang en|ko] --print-to PRINTER FILE.SPR\n"
                              "\n"
                              "Edits a set of 8-bit sprites, opening FILE.SPR when it is given.\n"
                              "\n"
                              "  --print FILE.SPR          print the set's sheet on the default\n"
                              "                            printer and exit\n"
                              "  --print-to PRINTER FILE   print on PRINTER, or into a PDF file\n"
                              "                            when PRINTER ends in .pdf, and exit\n"
                              "  --lang en|ko              show the editor's texts in English or\n"
                              "                            Korean, whatever the settings say\n"
                              "  -h, --help                show this help and exit\n"
                              "  --version                 show the version and exit\n";

} // namespace

// Returns 0 for help and version, 2 for a usage error, and otherwise what AfxWinMain returns. The
// steps are ordered: Qt reads QT_QPA_PLATFORM when its application object is created, so the
// variable has to be settled before the editor starts.
int main(int argc, char** argv) {
    // Help and version need no window, so they are answered before any is possible.
    CCommandLineInfo info;
    // The program's name is skipped and the words are copied, so argv still reaches AfxWinMain
    // whole.
    parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), info);
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::AppHelp:
        std::fputs(USAGE, stdout);
        return 0;
    case CCommandLineInfo::AppVersion:
        std::puts(VOMRA_VERSION);
        return 0;
    case CCommandLineInfo::BadUsage:
        std::fprintf(stderr, "vomra: %s\n\n", info.m_strUsageError.c_str());
        std::fputs(USAGE, stderr);
        return 2;
    default:
        break;
    }
    // A print job shows no window, so it needs no display: it runs on Qt's offscreen platform
    // unless one is chosen.
    const bool printJob = info.m_nShellCommand == CCommandLineInfo::FilePrint ||
                          info.m_nShellCommand == CCommandLineInfo::FilePrintTo;
    // A variable that is set, even to an empty value, counts as the user's choice and is left
    // alone.
    if (printJob && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // AfxWinMain is not handed this object; as in MFC, it has to exist before the call and outlive
    // it.
    CSprApp theApp;
    return AfxWinMain(argc, argv);
}
