// What a desktop user expects of the main window: a caption that names the set and marks its
// unsaved changes, a File menu that reopens the recent files, and settings that stay from one
// start to the next.

#include "DialogResponder.h"
#include "EditorFixture.h"
#include "FileDialogResponder.h"

#include "document/SprDoc.h"
#include "platform/Controls.h"
#include "platform/View.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/PlayDlg.h"
#include "views/SprView.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

class Desktop : public EditorFixture {
protected:
    // The caption as the window system shows it, the modified mark put in.
    QString shownTitle() const { return frame()->GetSafeHwnd()->windowHandle()->title(); }

    QMenu* fileMenu() const {
        auto* window = qobject_cast<QMainWindow*>(frame()->GetSafeHwnd());
        return window->menuBar()->actions().front()->menu();
    }

    // The recent files' items of the File menu as it opens now.
    std::vector<QAction*> recentItems() const {
        QMenu* menu = fileMenu();
        emit menu->aboutToShow();
        std::vector<QAction*> items;
        for (QAction* action : menu->actions())
            if (action->isVisible() && action->text().startsWith('&') &&
                action->text().at(1).isDigit())
                items.push_back(action);
        return items;
    }

    std::vector<std::string> recentPaths() const {
        std::vector<std::string> paths;
        for (QAction* item : recentItems())
            paths.push_back(item->statusTip().toStdString());
        return paths;
    }

    // The preview that command ID_PLAY_SEQUENCE opens, its timer stopped.
    CPlayDlg* openPreview() const {
        frame()->OnCommand(ID_PLAY_SEQUENCE);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* preview = dynamic_cast<CPlayDlg*>(CWnd::FromHandle(window))) {
                preview->KillTimer(1);
                return preview;
            }
        ADD_FAILURE() << "no preview opened";
        return nullptr;
    }

    // The folder the file chooser of command id opens in; the chooser is cancelled.
    QString chooserFolder(UINT id) const {
        QString folder;
        QTimer::singleShot(0, [&folder] {
            if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                folder = chooser->directory().absolutePath();
                chooser->reject();
            }
        });
        frame()->OnCommand(id);
        return folder;
    }

    // A set of one sprite saved at name in the test's folder; its path.
    std::string savedSet(const std::string& name) {
        doc()->addSprite(2, 2);
        const std::string path = m_dir.file(name);
        doc()->saveTo(path);
        return path;
    }
};

} // namespace

TEST_F(Desktop, TheCaptionNamesTheSetAndMarksItWhileItDiffersFromItsFile) {
    ASSERT_TRUE(startEditor());
    struct Step {
        const char* what;
        std::function<void()> action;
        const char* caption;
    };
    const std::string walk = m_dir.file("walk.spr");
    const std::string run = m_dir.file("run.spr");
    // clang-format off
    const Step steps[] = {
        {"start",         [] {},                                   "제목 없음 - Vomra 1.0 Beta2"},
        {"add",           [&] { doc()->addSprite(4, 4); },         "제목 없음* - Vomra 1.0 Beta2"},
        {"save as walk",  [&] { doc()->saveTo(walk); },            "walk.spr - Vomra 1.0 Beta2"},
        {"paint",         [&] { doc()->paintSquare({1, 1}, 1, 9); }, "walk.spr* - Vomra 1.0 Beta2"},
        {"release",       [&] { doc()->endStroke(); },             "walk.spr* - Vomra 1.0 Beta2"},
        {"undo to saved", [&] { doc()->undo(); },                  "walk.spr - Vomra 1.0 Beta2"},
        {"redo",          [&] { doc()->redo(); },                  "walk.spr* - Vomra 1.0 Beta2"},
        {"save as run",   [&] { doc()->saveTo(run); },             "run.spr - Vomra 1.0 Beta2"},
        {"new",           [&] { doc()->OnFileNew(); },             "제목 없음 - Vomra 1.0 Beta2"},
        {"open walk",     [&] { doc()->OnOpenDocument(walk.c_str()); }, "walk.spr - Vomra 1.0 Beta2"},
    };
    // clang-format on
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(shownTitle(), QString::fromUtf8(step.caption)) << step.what;
    }
    EXPECT_TRUE(m_messages.texts.empty());
}

// A set named on the command line heads the recent files in the settings once the window has
// shown itself, and for the next start even when the editor ends before its first paint.
TEST_F(Desktop, ASetOpenedAtStartIsKeptAmongTheRecentFilesWhetherOrNotTheWindowHasPainted) {
    ASSERT_TRUE(startEditor());
    const std::string set = savedSet("walk.spr");
    closeEditor();
    QSettings settings("Vomra 1.0 Beta", "Vomra 1.0 Beta");
    const QString newest = "Recent File List/File1";

    settings.remove(newest);
    ASSERT_TRUE(startEditor({set}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()->GetSafeHwnd()));
    for (int turn = 0; turn < 100 && !settings.contains(newest); ++turn)
        QApplication::processEvents();
    EXPECT_EQ(settings.value(newest).toString().toStdString(), set);
    closeEditor();

    settings.remove(newest);
    ASSERT_TRUE(startEditor({set}));
    closeEditor();
    ASSERT_TRUE(startEditor());
    EXPECT_EQ(recentPaths(), std::vector<std::string>{set});
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(Desktop, TheRecentFilesAreNewestFirstUpToTheLimitAndAFileThatIsGoneLeaves) {
    ASSERT_TRUE(startEditor());
    EXPECT_TRUE(recentItems().empty());
    std::vector<std::string> sets;
    for (const char* name : {"a.spr", "b.spr", "c.spr", "d.spr", "e.spr"})
        sets.push_back(savedSet(name));
    EXPECT_EQ(recentPaths(), (std::vector<std::string>{sets[4], sets[3], sets[2], sets[1]}));
    EXPECT_EQ(recentItems()[0]->text(), QString::fromStdString("&1 " + sets[4]));

    // Reopening one brings it to the top; the unsaved-change question comes first.
    doc()->addSprite(2, 2);
    recentItems()[3]->trigger();
    EXPECT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(doc()->m_strFileName, sets[1]);
    EXPECT_EQ(recentPaths(), (std::vector<std::string>{sets[1], sets[4], sets[3], sets[2]}));

    // A file that is gone is named in a message, taken off the list, and the set stays.
    std::filesystem::remove(sets[3]);
    recentItems()[2]->trigger();
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_NE(m_messages.texts[0].find(sets[3]), std::string::npos);
    EXPECT_EQ(doc()->m_strFileName, sets[1]);
    EXPECT_EQ(recentPaths(), (std::vector<std::string>{sets[1], sets[4], sets[2]}));

    // The list stays for the next start, which may keep up to eight.
    closeEditor();
    QSettings("Vomra 1.0 Beta", "Vomra 1.0 Beta").setValue("Settings/RecentFiles", 20);
    ASSERT_TRUE(startEditor());
    EXPECT_EQ(recentPaths(), (std::vector<std::string>{sets[1], sets[4], sets[2]}));
    for (const char* name : {"f.spr", "g.spr", "h.spr", "i.spr", "j.spr", "k.spr"})
        savedSet(name);
    EXPECT_EQ(recentItems().size(), 8u);
    EXPECT_EQ(recentItems()[7]->text().left(3), "&8 ");
}

TEST_F(Desktop, ThePreviewsOptionsThePanelsPlaceAndEachChoosersFolderStayForTheNextStart) {
    ASSERT_TRUE(startEditor());
    const QString sets = QString::fromStdString(m_dir.file("sets"));
    std::filesystem::create_directory(sets.toStdString());
    doc()->addSprite(2, 2);
    answerNextFileDialog(m_dir.file("sets/walk.spr"));
    frame()->OnCommand(ID_SAVE_SPR_AS);
    ASSERT_EQ(doc()->m_strFileName, m_dir.file("sets/walk.spr"));
    CPlayDlg* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    const DialogDriver options(preview->GetSafeHwnd());
    options.press(IDC_ANCHOR);
    options.chooseItem(IDC_PREVIEW_ZOOM, 2);
    options.press(IDC_PINGPONG);
    preview->m_slider.SetPos(8);
    CRect panel;
    doc()->m_infoPanel.GetWindowRect(&panel);
    doc()->m_infoPanel.MoveWindow(40, 30, panel.Width(), panel.Height());
    closeEditor(); // the preview still open

    ASSERT_TRUE(startEditor());
    doc()->addSprite(2, 2); // the preview plays a set with sprites
    preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->m_checkAnchor.GetCheck(), BST_CHECKED);
    EXPECT_EQ(preview->m_comboZoom.GetCurSel(), 2);
    EXPECT_EQ(preview->m_rcPreview.Size(), CSize(3 * 170, 3 * 120)) << "the frame fits the zoom";
    EXPECT_EQ(preview->m_checkPingPong.GetCheck(), BST_CHECKED);
    EXPECT_EQ(preview->m_slider.GetPos(), 8);
    DialogDriver(preview->GetSafeHwnd()).press(IDC_CLOSE);
    doc()->m_infoPanel.GetWindowRect(&panel);
    EXPECT_EQ(panel.TopLeft(), CPoint(40, 30));
    EXPECT_EQ(chooserFolder(ID_IMPORT_IMAGES), QString::fromStdString(m_dir.path().string()))
        << "each chooser keeps its own folder";
    EXPECT_EQ(chooserFolder(ID_OPEN_SPR), sets);
}

// The empty sheet pane says how to begin, on the screen; with a sprite the words go.
TEST_F(Desktop, TheEmptySheetSaysHowToBegin) {
    ASSERT_TRUE(startEditor());
    auto wordsShown = [this] {
        flushPendingPaints();
        const CSurface& screen = sheet()->GetScreen();
        const std::uint32_t canvas = screen.Pixel(screen.Width() - 1, screen.Height() - 1);
        int differing = 0;
        for (int y = screen.Height() / 3; y < 2 * screen.Height() / 3; ++y)
            for (int x = 0; x < screen.Width(); ++x)
                differing += screen.Pixel(x, y) != canvas;
        return differing;
    };
    EXPECT_GT(wordsShown(), 200);
    doc()->addSprite(2, 2);
    EXPECT_EQ(wordsShown(), 0);
}
