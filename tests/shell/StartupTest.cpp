// Start-up and shut-down of the editor: the document's first state, the palette bitmap, the
// main window's caption, panes and stored rectangle; a print job that cannot start says why on
// standard error.

#include "EditorFixture.h"

#include "document/PaletteBitmap.h"
#include "document/SprDoc.h"
#include "document/SprStore.h"
#include "platform/App.h"
#include "platform/Wnd.h"
#include "shell/MainFrm.h"
#include "shell/SprApp.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <filesystem>

namespace {

class Startup : public EditorFixture {};

// What the settings hold about the main window: its outer rectangle in the normal state and
// whether it was maximised.
struct StoredWindow {
    CRect rect;
    int maximized = 0;
    bool operator==(const StoredWindow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StoredWindow& w) {
    const CRect& r = w.rect;
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")"
               << (w.maximized ? " maximised" : "");
}

void storeWindow(const StoredWindow& window) {
    QSettings settings("Vomra 1.0 Beta", "Vomra 1.0 Beta");
    settings.setValue("Pos/Left", window.rect.left);
    settings.setValue("Pos/Top", window.rect.top);
    settings.setValue("Pos/Right", window.rect.right);
    settings.setValue("Pos/Bottom", window.rect.bottom);
    settings.setValue("Pos/Maximized", window.maximized);
}

StoredWindow storedWindow() {
    QSettings settings("Vomra 1.0 Beta", "Vomra 1.0 Beta");
    return {{settings.value("Pos/Left").toInt(), settings.value("Pos/Top").toInt(),
             settings.value("Pos/Right").toInt(), settings.value("Pos/Bottom").toInt()},
            settings.value("Pos/Maximized").toInt()};
}

void storePanel(CPoint corner) {
    QSettings settings("Vomra 1.0 Beta", "Vomra 1.0 Beta");
    settings.setValue("PanelPos/Left", corner.x);
    settings.setValue("PanelPos/Top", corner.y);
}

CPoint storedPanel() {
    QSettings settings("Vomra 1.0 Beta", "Vomra 1.0 Beta");
    return {settings.value("PanelPos/Left", -1).toInt(),
            settings.value("PanelPos/Top", -1).toInt()};
}

QRect screenRect(const QWidget& widget) {
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

} // namespace

TEST_F(Startup, DocumentStartsEmptyWithItsDefaults) {
    ASSERT_TRUE(startEditor());
    const CSprDoc* d = doc();
    EXPECT_EQ(d->m_nLastSprite, 0);
    EXPECT_EQ(d->m_nCurSprite, 0);
    const SprRecord& first = d->m_store.records[0];
    EXPECT_EQ(first.used, 1);
    EXPECT_EQ(first.width, 0);
    EXPECT_EQ(first.height, 0);
    EXPECT_EQ(d->m_nZoom, 8);
    EXPECT_EQ(d->m_nColumns, 6);
    EXPECT_EQ(d->m_bGrid, 1);
    EXPECT_EQ(d->m_nColor1, 0);
    EXPECT_EQ(d->m_nColor2, 0);
    EXPECT_EQ(d->m_strFileName, "SPR.SPR");
    EXPECT_EQ(d->m_nRedraw, REDRAW_EMPTY);
    EXPECT_EQ(d->m_bHasSprites, 0);
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(Startup, PaletteAndCanvasesComeFromThePaletteBitmap) {
    ASSERT_TRUE(startEditor());
    CDib bitmap;
    bitmap.Load("kelbrix.bmp");
    const CSprDoc* d = doc();
    ASSERT_EQ(d->sheetCanvas().GetWidth(), 1000);
    ASSERT_EQ(d->zoomCanvas().GetWidth(), 2000);
    PALETTEENTRY logical[PALETTE_SIZE];
    ASSERT_EQ(d->m_palette.GetPaletteEntries(0, PALETTE_SIZE, logical), UINT(PALETTE_SIZE));
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        const RGBQUAD& c = bitmap.GetColorTable()[i];
        const PALETTEENTRY expected{c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
        EXPECT_EQ(d->m_palEntries[std::size_t(i)], expected) << i;
        EXPECT_EQ(logical[i], expected) << i;
        for (const CDib* canvas : {&d->sheetCanvas(), &d->zoomCanvas()})
            EXPECT_EQ(canvas->GetColorTable()[i], (RGBQUAD{c.rgbBlue, c.rgbGreen, c.rgbRed, 0}));
    }
    const BYTE* sheetBits = d->sheetCanvas().GetBits();
    EXPECT_TRUE(std::all_of(sheetBits, sheetBits + 1000 * 1000, [](BYTE b) { return b == 0; }));
}

TEST_F(Startup, CaptionPanesAndActivePane) {
    ASSERT_TRUE(startEditor());
    EXPECT_EQ(frame()->GetSafeHwnd()->windowHandle()->title(), "제목 없음 - Vomra 1.0 Beta2");
    EXPECT_EQ(frame()->GetActiveView(), static_cast<CView*>(sheet()));
    POSITION pos = doc()->GetFirstViewPosition();
    EXPECT_EQ(doc()->GetNextView(pos), static_cast<CView*>(sheet()));
    EXPECT_EQ(doc()->GetNextView(pos), static_cast<CView*>(editor()));
    EXPECT_EQ(pos, POSITION(0));
}

// The information panel stands at the screen's top-left corner; on the first start the main
// window comes up just right of it, so that the panel covers neither its menu nor its toolbar.
TEST_F(Startup, FirstStartPutsTheDefaultRectangleRightOfThePanelAndExitStoresIt) {
    ASSERT_TRUE(startEditor());
    CRect panel;
    doc()->m_infoPanel.GetWindowRect(&panel);
    ASSERT_EQ(panel.TopLeft(), CPoint(0, 0));
    CRect rect;
    frame()->GetWindowRect(&rect);
    EXPECT_GE(rect.left, panel.right);
    EXPECT_LE(rect.left, panel.right + 16);
    EXPECT_EQ(rect, CRect(CPoint(rect.left, 0), CSize(640, 480)));
    // The left pane was made a third of the frame's first client width and keeps its width.
    EXPECT_EQ(frame()->m_wndSplitter.GetColumnWidth(0), 640 / 3);

    frame()->MoveWindow(30, 40, 700, 500);
    closeEditor();
    EXPECT_EQ(storedWindow(), (StoredWindow{{30, 40, 730, 540}, 0}));
    EXPECT_TRUE(m_messages.texts.empty()); // exit asks nothing
}

// The information panel comes back where it was at the last exit, moved onto the screen as
// little as keeps its title bar and 100 pixels of its height there, and all of its width, which
// is less than a stored window keeps; the exit stores where it is then.
TEST_F(Startup, ThePanelComesBackWhereItWasKeptOnTheScreen) {
    const CRect area = GetScreenWorkArea(CRect(0, 0, 1, 1));
    ASSERT_FALSE(area.IsRectEmpty());
    ASSERT_TRUE(startEditor());
    CRect first;
    doc()->m_infoPanel.GetWindowRect(&first);
    closeEditor();
    EXPECT_EQ(storedPanel(), first.TopLeft()); // the first start's place, at the corner
    const int width = first.Width();
    const struct {
        CPoint stored;
        CPoint placed;
    } rows[] = {
        {{300, 200}, {300, 200}},
        {{5000, 200}, {area.right - width, 200}}, // right of the screen
        {{-900, 200}, {area.left, 200}},          // left of it
        {{300, -300}, {300, area.top}},           // its title bar above it
        {{300, 5000}, {300, area.bottom - 100}},  // below it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.stored.x << ", " << row.stored.y);
        storeWindow({{100, 50, 900, 650}, 0});
        storePanel(row.stored);
        ASSERT_TRUE(startEditor());
        CRect rect;
        doc()->m_infoPanel.GetWindowRect(&rect);
        EXPECT_EQ(rect, CRect(row.placed, first.Size()));
        doc()->m_infoPanel.MoveWindow(row.placed.x + 10, row.placed.y + 20, rect.Width(),
                                      rect.Height());
        closeEditor();
        EXPECT_EQ(storedPanel(), row.placed + CPoint(10, 20));
    }
}

// Maximised, whether at start or later, the main window does not stay under the panel's place
// of the screen's corner: a panel over its menu bar, toolbar or sheet pane goes to the top-right
// corner of the editor pane. One the user put elsewhere stays there, and so does one over the
// menu of a window that is not maximised.
TEST_F(Startup, MaximisedTheWindowKeepsThePanelOffItsMenuBarAndSheetPane) {
    const auto panelIsClear = [this] {
        auto* window = static_cast<QMainWindow*>(frame()->GetSafeHwnd());
        EXPECT_TRUE(window->isMaximized());
        const QRect panel = doc()->m_infoPanel.GetSafeHwnd()->frameGeometry();
        EXPECT_FALSE(panel.intersects(screenRect(*window->menuBar())));
        for (const QToolBar* bar : window->findChildren<QToolBar*>())
            EXPECT_FALSE(panel.intersects(screenRect(*bar)));
        EXPECT_FALSE(
            panel.intersects(screenRect(*frame()->m_wndSplitter.GetPane(0, 0)->GetSafeHwnd())));
        EXPECT_TRUE(
            screenRect(*frame()->m_wndSplitter.GetPane(0, 1)->GetSafeHwnd()).contains(panel));
    };
    {
        SCOPED_TRACE("maximised at start");
        storeWindow({{100, 50, 900, 650}, 1});
        storePanel({0, 0});
        ASSERT_TRUE(startEditor());
        panelIsClear();
        closeEditor();
    }
    {
        SCOPED_TRACE("maximised later");
        storeWindow({{0, 0, 800, 600}, 0});
        storePanel({0, 0});
        ASSERT_TRUE(startEditor());
        CRect panel;
        doc()->m_infoPanel.GetWindowRect(&panel);
        EXPECT_EQ(panel.TopLeft(), CPoint(0, 0)); // as the user left it
        frame()->GetSafeHwnd()->showMaximized();
        QApplication::processEvents();
        panelIsClear();
        closeEditor();
    }
    {
        SCOPED_TRACE("put over the editor pane");
        const CRect area = GetScreenWorkArea(CRect(0, 0, 1, 1));
        const CPoint middle(area.left + area.Width() / 2, area.top + area.Height() / 2);
        storeWindow({{100, 50, 900, 650}, 1});
        storePanel(middle);
        ASSERT_TRUE(startEditor());
        CRect panel;
        doc()->m_infoPanel.GetWindowRect(&panel);
        EXPECT_EQ(panel.TopLeft(), middle);
    }
}

// A start applies the stored rectangle and state as they are, and the exit stores them again
// unchanged, so the window keeps its place and size from run to run.
TEST_F(Startup, StoredRectangleAndStateComeBackAsTheyWere) {
    const StoredWindow rows[] = {
        {{100, 50, 900, 650}, 0},
        {{100, 50, 900, 650}, 1}, // maximised: the normal rectangle is kept
        {{0, 0, 800, 600}, 0},    // under the information panel, as the user left it
    };
    for (const StoredWindow& row : rows) {
        SCOPED_TRACE(testing::Message() << row);
        storeWindow(row);
        ASSERT_TRUE(startEditor());
        EXPECT_EQ(frame()->GetSafeHwnd()->isMaximized(), row.maximized != 0);
        WINDOWPLACEMENT placement;
        ASSERT_TRUE(frame()->GetWindowPlacement(&placement));
        EXPECT_EQ(placement.rcNormalPosition, row.rect);
        EXPECT_EQ(frame()->m_wndSplitter.GetColumnWidth(0), 640 / 3);
        closeEditor();
        EXPECT_EQ(storedWindow(), row);
    }
}

// A rectangle stored on a larger screen, or another screen that is gone, is moved onto this one
// as little as keeps its title bar and 100 x 100 pixels of it there; its size stays.
TEST_F(Startup, AStoredRectangleOffTheScreenIsMovedBackOntoIt) {
    const CRect area = GetScreenWorkArea(CRect(0, 0, 1, 1));
    ASSERT_FALSE(area.IsRectEmpty());
    const struct {
        CRect stored;
        CPoint placed; // its top-left corner once started
    } rows[] = {
        {{1100, 10, 1740, 490}, {area.right - 100, 10}},    // right of the screen
        {{100, -200, 740, 280}, {100, area.top}},           // title bar above it
        {{100, 2000, 740, 2480}, {100, area.bottom - 100}}, // below it
        {{1100, 2000, 1740, 2480}, {area.right - 100, area.bottom - 100}},
        {{area.right - 150, 30, area.right + 490, 510}, {area.right - 150, 30}}, // enough shows
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.stored.left << ", " << row.stored.top);
        storeWindow({row.stored, 0});
        ASSERT_TRUE(startEditor());
        WINDOWPLACEMENT placement;
        ASSERT_TRUE(frame()->GetWindowPlacement(&placement));
        EXPECT_EQ(placement.rcNormalPosition, CRect(row.placed, row.stored.Size()));
        closeEditor();
    }
    // Left of the screen: the window's right part shows.
    storeWindow({{-900, 10, -260, 490}, 0});
    ASSERT_TRUE(startEditor());
    CRect rect;
    frame()->GetWindowRect(&rect);
    EXPECT_GE(rect.right, area.left + 100);
    EXPECT_LT(rect.left, area.left);
    EXPECT_EQ(rect.Size(), CSize(640, 480));
}

// A print job's window never shows: the stored rectangle and state stay as they were.
TEST_F(Startup, APrintJobLeavesTheStoredWindowAsItWas) {
    const StoredWindow stored{{100, 50, 900, 650}, 1};
    storeWindow(stored);
    SprStore store;
    store.records[0] = SprRecord{1, 3, 2, 1, 1, {1, 2, 3, 4, 5, 6}};
    store.Write(m_dir.file("one.spr"));
    EXPECT_FALSE(startEditor({"--print-to", m_dir.file("sheet.pdf"), m_dir.file("one.spr")}));
    m_app.reset();
    EXPECT_EQ(storedWindow(), stored);
}

TEST_F(Startup, PaletteBitmapThatIsNoBitmapEndsStartUp) {
    writeBytes("kelbrix.bmp", {'X', 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(startEditor());
    EXPECT_EQ(m_messages.texts, std::vector<std::string>{"Not a bitmap file"});
}

TEST_F(Startup, APrintJobWhosePaletteBitmapIsNoBitmapSaysSoOnStandardErrorAndFails) {
    writeBytes("kelbrix.bmp", {'X', 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string pdf = m_dir.file("sheet.pdf");
    const PrintJob job = runPrintJob({"--print-to", pdf, m_dir.file("any.spr")});
    EXPECT_EQ(job.status, 1);
    EXPECT_NE(job.err.find("Vomra 1.0 Beta: Not a bitmap file"), std::string::npos) << job.err;
    EXPECT_EQ(job.err.find("빈 문서 작성 실패."), std::string::npos) << "one report";
    EXPECT_EQ(job.shownWindows, std::vector<std::string>{});
    EXPECT_TRUE(m_messages.texts.empty()); // no message box waits for an answer
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(Startup, MissingPaletteBitmapEndsStartUp) {
    std::filesystem::remove("kelbrix.bmp");
    if (paletteBitmapPath() != "kelbrix.bmp")
        GTEST_SKIP() << "a palette bitmap is installed at " << paletteBitmapPath();
    EXPECT_FALSE(startEditor());
    // One message, which lists every place looked in, the current folder first.
    ASSERT_EQ(m_messages.texts.size(), 1u);
    const std::string& text = m_messages.texts[0];
    EXPECT_TRUE(text.starts_with("'kelbrix.bmp': 파일을 찾을 수 없습니다.\n찾아본 곳:\n" +
                                 (std::filesystem::current_path() / "kelbrix.bmp").string() + "\n"))
        << text;
    EXPECT_TRUE(text.ends_with("/share/vomra/kelbrix.bmp")) << "the configured data folder last";
}

// With recovery turned off in the settings the editor neither looks at what other editors left
// nor keeps copies of its own unsaved work.
TEST_F(Startup, RecoveryTurnedOffKeepsNoCopiesAndLeavesTheFolderAlone) {
    QSettings("Vomra 1.0 Beta", "Vomra 1.0 Beta").setValue("Recovery/Enabled", 0);
    const std::filesystem::path folder = m_dir.file("state/vomra/recovery");
    std::filesystem::create_directories(folder);
    writeBytes((folder / "left.json").string(), {'{', '}'});
    ASSERT_TRUE(startEditor());
    doc()->addSprite(8, 8);
    doc()->paintSquare({1, 1}, 1, 5);
    doc()->endStroke();
    ASSERT_TRUE(doc()->IsModified());
    QTest::qWait(2500); // past the latest moment a copy would be due
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"left.json"});
}
