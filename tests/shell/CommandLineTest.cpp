// The command line, dropped files and printing: a file named on the command line or dropped on
// the main window opens as Open opens it, a damaged one is refused with the set as it was, a
// print job writes one page and ends the program, or says why it could not on standard error and
// fails, without showing a window; Ctrl+P prints from the sheet pane only, and the installed tree
// holds what the desktop needs.

#include "EditorFixture.h"
#include "FileDialogResponder.h"
#include "PermissionChecks.h"
#include "ProgramRun.h"

#include "document/SprDoc.h"
#include "platform/App.h"
#include "platform/Ids.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/SprApp.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Command = CCommandLineInfo::ShellCommand;

// How a message box starts on standard error.
const std::string MESSAGE_PREFIX = "Vomra 1.0 Beta: ";

std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page objects of a PDF file: "/Type /Page", not "/Type /Pages".
int pageCount(const std::string& pdf) {
    const std::string page = "/Type /Page";
    int count = 0;
    for (auto at = pdf.find(page); at != std::string::npos; at = pdf.find(page, at + 1))
        count += pdf.compare(at + page.size(), 1, "s") != 0 ? 1 : 0;
    return count;
}

// Writes a set of two sprites, 3 x 2 and 4 x 4, with a centre and a palette of its own.
void writeTwoSprites(const std::string& path) {
    SprStore store;
    store.lastIndex = 1;
    store.records[0] = SprRecord{1, 3, 2, 1, 1, {1, 2, 3, 4, 5, 6}};
    store.records[1] = SprRecord{1, 4, 4, 2, 3, SprPixels(16, 9)};
    for (int i = 0; i < PALETTE_SIZE; ++i)
        store.filePalette[std::size_t(i)] = PALETTEENTRY{BYTE(i), BYTE(255 - i), 7, 0};
    store.Write(path);
}

void writeDamaged(const std::string& from, const std::string& path) {
    std::vector<std::uint8_t> bytes = readBytes(from);
    bytes.resize(bytes.size() - 100); // the palette is cut short
    writeBytes(path, bytes);
}

// The editor run as a program from folder: offscreen, with its settings in that folder and a
// print system that does not exist, so that it never prints on a real printer.
std::vector<std::string> editorEnvironment(const TempDir& folder) {
    return {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + folder.file("settings"),
            "CUPS_SERVER=" + folder.file("no-print-server")};
}

// cmake --install of this build's editor into a fresh prefix, not the one it is configured for.
void installEditor(const TempDir& prefix) {
    const ProgramRun install = runProgram(
        VOMRA_CMAKE_COMMAND,
        {"--install", VOMRA_BUILD_DIR, "--component", "editor", "--prefix", prefix.path().string()},
        prefix.path());
    ASSERT_EQ(install.status, 0) << install.out << install.err;
}

class CommandLine : public EditorFixture {
protected:
    CommandLine() : m_set(m_dir.file("two.spr")), m_damaged(m_dir.file("damaged.spr")) {
        writeTwoSprites(m_set);
        writeDamaged(m_set, m_damaged);
    }

    void expectTwoSpritesOpened() const {
        EXPECT_EQ(doc()->m_strFileName, m_set);
        EXPECT_EQ(doc()->m_nLastSprite, 1);
        EXPECT_EQ(doc()->m_bHasSprites, 1);
        EXPECT_EQ(doc()->m_store.records[1].centerY, 3);
        EXPECT_EQ(doc()->m_palEntries[10].peGreen, 245);
        EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(5 + 2, 5 + 1), 6); // laid out on the sheet
    }

    std::string m_set;
    std::string m_damaged;
};

} // namespace

TEST(CommandLineParse, FormsOfTheCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        Command command;
        std::string file;
        std::string printer;
        std::optional<TextLanguage> language = {};
        std::string usageError = {}; // what the message before the usage says
    };
    constexpr TextLanguage en = TextLanguage::english;
    constexpr TextLanguage ko = TextLanguage::korean;
    const Case cases[] = {
        {{}, Command::FileNew, "", ""},
        {{"a.spr"}, Command::FileOpen, "a.spr", ""},
        {{"--print", "a.spr"}, Command::FilePrint, "a.spr", ""},
        {{"--print-to", "out.pdf", "a.spr"}, Command::FilePrintTo, "a.spr", "out.pdf"},
        {{"--help"}, Command::AppHelp, "", ""},
        {{"-h"}, Command::AppHelp, "", ""},
        {{"--version"}, Command::AppVersion, "", ""},
        {{"--print"}, Command::BadUsage, "", "", {}, "--print takes one file"},
        {{"--print-to", "out.pdf"},
         Command::BadUsage,
         "",
         "",
         {},
         "--print-to takes a printer and one file"},
        {{"a.spr", "b.spr"}, Command::BadUsage, "", "", {}, "one file at a time"},
        {{"--frobnicate"}, Command::BadUsage, "", "", {}, "unknown option '--frobnicate'"},
        {{"a.spr", "--bogus"}, Command::BadUsage, "", "", {}, "unknown option '--bogus'"},
        {{"--version", "a.spr"}, Command::BadUsage, "", "", {}, "--version takes nothing else"},
        {{"--lang", "en"}, Command::FileNew, "", "", en},
        {{"--lang", "ko", "a.spr"}, Command::FileOpen, "a.spr", "", ko},
        {{"a.spr", "--lang", "en"}, Command::FileOpen, "a.spr", "", en},
        {{"--lang", "en", "--print", "a.spr"}, Command::FilePrint, "a.spr", "", en},
        {{"--lang", "en", "--version"}, Command::AppVersion, "", "", en},
        {{"--lang"}, Command::BadUsage, "", "", {}, "--lang takes en or ko"},
        {{"--lang", "fr"}, Command::BadUsage, "", "", {}, "--lang takes en or ko"},
        {{"--lang", "en", "--lang", "ko"}, Command::BadUsage, "", "", {}, "--lang is given twice"},
        {{"--lang", "a.spr"}, Command::BadUsage, "", "", {}, "--lang takes en or ko"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        CCommandLineInfo info;
        info.m_strFileName = "left over";
        parseCommandLine(c.arguments, info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_strPrinterName, c.printer);
        EXPECT_EQ(info.m_language, c.language);
        EXPECT_EQ(info.m_strUsageError, c.usageError);
    }
}

TEST_F(CommandLine, AFileNamedOnTheCommandLineOpensAsOpenOpensIt) {
    ASSERT_TRUE(startEditor({m_set}));
    EXPECT_TRUE(frame()->IsWindowVisible());
    EXPECT_EQ(frame()->GetSafeHwnd()->windowHandle()->title(), "two.spr - Vomra 1.0 Beta2");
    expectTwoSpritesOpened();
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(CommandLine, ADamagedFileIsReportedAndTheEditorStartsWithTheEmptySet) {
    ASSERT_TRUE(startEditor({m_damaged}));
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_NE(m_messages.texts[0].find("damaged.spr"), std::string::npos);
    EXPECT_EQ(doc()->m_strFileName, "SPR.SPR");
    EXPECT_EQ(doc()->m_bHasSprites, 0);
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_EMPTY);
    EXPECT_TRUE(frame()->IsWindowVisible());
}

TEST_F(CommandLine, ADroppedFileOpensAndADamagedOneChangesNothing) {
    ASSERT_TRUE(startEditor());
    drop(m_set);
    expectTwoSpritesOpened();
    sheet()->ScrollToPosition(CPoint(0, 0));

    drop(m_damaged);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_NE(m_messages.texts[0].find("damaged.spr"), std::string::npos);
    expectTwoSpritesOpened();
}

// An image dropped (or opened) as a set is refused as no SPR file before the unsaved-change
// question: there is nothing to save the changes for.
TEST_F(CommandLine, AFileThatIsNoSetIsRefusedBeforeTheQuestion) {
    ASSERT_TRUE(startEditor());
    doc()->addSprite(8, 8);
    ASSERT_TRUE(doc()->IsModified());
    const std::string png = m_dir.file("picture.png.spr");
    writeBytes(png, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    for (bool dropped : {true, false}) {
        SCOPED_TRACE(dropped ? "dropped" : "opened");
        m_messages.texts.clear();
        if (dropped) {
            drop(png);
        } else {
            answerNextFileDialog(png);
            frame()->OnCommand(ID_OPEN_SPR);
        }
        EXPECT_EQ(m_questions, std::vector<std::string>{});
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_TRUE(m_messages.texts[0].starts_with("'" + png + "'")) << m_messages.texts[0];
        EXPECT_NE(m_messages.texts[0].find("SPR 파일이 아닙니다"), std::string::npos);
        EXPECT_TRUE(doc()->IsModified());
    }
}

TEST_F(CommandLine, PrintToAPdfFileWritesOnePageAndEndsTheProgram) {
    const std::string pdf = m_dir.file("sheet.pdf");
    const PrintJob job = runPrintJob({"--print-to", pdf, m_set});
    EXPECT_EQ(job.status, 0); // start-up ended after the job, which was done
    EXPECT_EQ(job.shownWindows, std::vector<std::string>{});
    EXPECT_FALSE(frame()->IsWindowVisible());
    expectTwoSpritesOpened();
    EXPECT_TRUE(m_app->recentFiles().empty()) << "a print job is no file the user worked on";
    EXPECT_EQ(job.err.find(MESSAGE_PREFIX), std::string::npos) << job.err;
    EXPECT_TRUE(m_messages.texts.empty());
    const std::string text = textOf(pdf);
    ASSERT_TRUE(text.starts_with("%PDF"));
    EXPECT_EQ(pageCount(text), 1);
}

TEST_F(CommandLine, APrintJobOfADamagedFilePrintsNothingAndFails) {
    const std::string pdf = m_dir.file("sheet.pdf");
    const PrintJob job = runPrintJob({"--print-to", pdf, m_damaged});
    EXPECT_EQ(job.status, 1);
    EXPECT_NE(job.err.find(MESSAGE_PREFIX + "'" + m_damaged + "'"), std::string::npos) << job.err;
    EXPECT_EQ(job.shownWindows, std::vector<std::string>{});
    EXPECT_TRUE(m_messages.texts.empty()); // no message box waits for an answer
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(CommandLine, APrintJobWithNowhereToPrintSaysWhyOnStandardErrorAndFails) {
    const std::string missing = m_dir.file("missing/sheet.pdf");
    const std::string locked = m_dir.file("locked/sheet.pdf");
    std::filesystem::create_directory(m_dir.file("locked"));
    std::filesystem::permissions(m_dir.file("locked"), std::filesystem::perms(0555));
    const PermissionChecksApply checks;
    const struct {
        std::vector<std::string> arguments;
        std::string report;
    } cases[] = {
        {{"--print", m_set}, "인쇄할 프린터가 없습니다."},
        {{"--print-to", "vomra-test-printer", m_set},
         "'vomra-test-printer': 프린터를 찾을 수 없습니다."},
        {{"--print-to", missing, m_set},
         "'" + missing + "': 저장할 폴더를 찾을 수 없습니다.\n인쇄하지 못했습니다."},
        {{"--print-to", locked, m_set},
         "'" + locked + "': 파일에 접근할 권한이 없습니다.\n인쇄하지 못했습니다."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const PrintJob job = runPrintJob(c.arguments);
        EXPECT_EQ(job.status, 1);
        EXPECT_NE(job.err.find(MESSAGE_PREFIX + c.report), std::string::npos) << job.err;
        EXPECT_EQ(job.err.find("QPainter"), std::string::npos) << "only our own report";
        EXPECT_EQ(job.shownWindows, std::vector<std::string>{});
        EXPECT_TRUE(m_messages.texts.empty());
        expectTwoSpritesOpened(); // the set was read; the page found nowhere to go
    }
    EXPECT_EQ(namesIn(m_dir.file("locked")), std::vector<std::string>{});
}

// The program itself: a script that prints learns of a failure from the exit status and the
// error output, and no message box makes it wait for anyone.
TEST(PrintJobProgram, AFailedPrintJobEndsTheProgramWithStatus1AndSaysWhy) {
    TempDir folder;
    writeTwoSprites(folder.file("two.spr"));
    const std::vector<std::string> environment = editorEnvironment(folder);
    const struct {
        std::vector<std::string> arguments;
        std::string report;
    } cases[] = {
        {{"--print", "two.spr"}, "인쇄할 프린터가 없습니다."},
        {{"--print-to", "missing/sheet.pdf", "two.spr"},
         "'missing/sheet.pdf': 저장할 폴더를 찾을 수 없습니다."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ProgramRun run = runProgram(VOMRA_EDITOR, c.arguments, folder.path(), environment);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(MESSAGE_PREFIX + c.report), std::string::npos) << run.err;
    }
}

// A print job opens no window, so it runs where there is no display at all.
TEST(PrintJobProgram, PrintsWithNoDisplay) {
    TempDir folder;
    writeTwoSprites(folder.file("two.spr"));
    const ProgramRun run =
        runProgram("env",
                   {"-u", "QT_QPA_PLATFORM", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", VOMRA_EDITOR,
                    "--print-to", "sheet.pdf", "two.spr"},
                   folder.path(), editorEnvironment(folder));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(textOf(folder.file("sheet.pdf")).starts_with("%PDF"));
}

// A command line the editor cannot take names what is wrong before the usage.
TEST(EditorProgram, ABadCommandLineNamesWhatIsWrongFirst) {
    TempDir folder;
    const ProgramRun run = runProgram(VOMRA_EDITOR, {"--bogus"}, folder.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.starts_with("vomra: unknown option '--bogus'\n")) << run.err;
    EXPECT_NE(run.err.find("Usage: vomra"), std::string::npos);
}

TEST_F(CommandLine, CtrlPShowsThePrintDialogFromTheSheetPaneOnly) {
    ASSERT_TRUE(startEditor());
    for (const bool sheetActive : {true, false}) {
        SCOPED_TRACE(sheetActive ? "sheet pane" : "editor pane");
        frame()->SetActiveView(sheetActive ? static_cast<CView*>(sheet())
                                           : static_cast<CView*>(editor()));
        bool printDialog = false;
        QTimer::singleShot(0, [&printDialog] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                printDialog = true;
                dialog->reject(); // cancelled: nothing is printed
            }
        });
        QTest::keyClick(frame()->GetSafeHwnd(), Qt::Key_P, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(printDialog, sheetActive);
    }
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST(InstalledTree, HoldsTheEditorItsPaletteAndItsDesktopFiles) {
    TempDir prefix;
    ASSERT_NO_FATAL_FAILURE(installEditor(prefix));
    const auto installed = [&](const std::string& path) { return prefix.file(path); };
    for (const char* path :
         {"bin/vomra", "share/vomra/kelbrix.bmp", "share/applications/vomra.desktop",
          "share/mime/packages/vomra.xml", "share/icons/hicolor/scalable/apps/vomra.svg"})
        EXPECT_TRUE(std::filesystem::is_regular_file(installed(path))) << path;

    const std::string entry = textOf(installed("share/applications/vomra.desktop"));
    for (const char* line :
         {"Type=Application", "Exec=vomra %f", "Icon=vomra", "MimeType=application/x-kelbri;",
          "Actions=Print;", "[Desktop Action Print]", "Exec=vomra --print %f"})
        EXPECT_NE(entry.find(std::string(line) + "\n"), std::string::npos) << line;

    const std::string mime = textOf(installed("share/mime/packages/vomra.xml"));
    for (const char* part :
         {"<mime-type type=\"application/x-kelbri\">", "<comment>Kelbri Document</comment>",
          "<glob pattern=\"*.spr\"", "<glob pattern=\"*.SPR\""})
        EXPECT_NE(mime.find(part), std::string::npos) << part;
    EXPECT_NE(textOf(installed("share/icons/hicolor/scalable/apps/vomra.svg")).find("<svg"),
              std::string::npos);
}

// Started from a folder of its own, the installed editor reads the palette bitmap of the tree it
// is installed in: a print job prints with it, and fails once that bitmap is damaged, which shows
// that it was this one that was read and not one beside the build or in the configured prefix.
TEST(InstalledTree, TheEditorReadsThePaletteBitmapOfItsOwnTreeFromAnyFolder) {
    TempDir prefix;
    ASSERT_NO_FATAL_FAILURE(installEditor(prefix));
    TempDir folder;
    writeTwoSprites(folder.file("two.spr"));
    const std::string editor = prefix.file("bin/vomra");
    const ProgramRun printed = runProgram(editor, {"--print-to", "sheet.pdf", "two.spr"},
                                          folder.path(), editorEnvironment(folder));
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_TRUE(textOf(folder.file("sheet.pdf")).starts_with("%PDF"));

    writeBytes(prefix.file("share/vomra/kelbrix.bmp"), {'X', 'Y', 0, 0, 0, 0, 0, 0, 0, 0});
    const ProgramRun failed = runProgram(editor, {"--print-to", "again.pdf", "two.spr"},
                                         folder.path(), editorEnvironment(folder));
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find(MESSAGE_PREFIX + "Not a bitmap file"), std::string::npos)
        << failed.err;
}
