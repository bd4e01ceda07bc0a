// The main frame on Qt: the command route and its enable rules, menus, keys, toolbar and status
// bar, the splitter's panes, the window rectangle, closing and the question about unsaved
// changes, settings, start-up failures, file errors from handlers and the message box, driven by
// real Qt events.

#include "platform/Frame.h"
#include "platform/App.h"
#include "platform/Document.h"
#include "platform/File.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "res/resource.h"

#include "MessageBoxRecorder.h"
#include "TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Lets gtest print rectangles in failure messages. It stands outside the unnamed namespace because
// gtest finds it by the type of its argument, and that lookup does not reach into an unnamed
// namespace.
static std::ostream& operator<<(std::ostream& out, const CRect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Commands of the route; each name says who binds it.
constexpr UINT ID_VIEW_DOC_FRAME_APP = 34001; // view A, the document, the frame, the application
// The ids from here down to ID_APP_ONLY each leave out one more receiver from the front, so
// together they show where along the route a command is picked up.
constexpr UINT ID_DOC_FRAME_APP = 34002;
constexpr UINT ID_FRAME_APP = 34003;
constexpr UINT ID_APP_ONLY = 34004;
constexpr UINT ID_NOBODY = 34005;
constexpr UINT ID_LOSES_FILE = 34006; // view A's handler throws a CFileException

// What the handlers did, in order: "who id".
std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

// The id is written in decimal, so ID_OPEN_SPR appears as "doc 32776". Entries that belong to no
// command use id 0, as in "A init 0".
void record(const char* who, UINT id) {
    calls().push_back(std::string(who) + " " + std::to_string(id));
}

std::vector<std::string> one(const char* who, UINT id) {
    return {std::string(who) + " " + std::to_string(id)};
}

// How the test classes behave in the current test.
struct Knobs {
    bool openAllowed = true;
    bool failSecondView = false;
    bool failNewDocument = false;
    bool modified = false; // the document has changes a close could lose
    bool saves = true;     // what its save gives
    bool saveThrows = false; // its save fails with a file error instead
    CRect initialRect; // empty: the frame is not moved while it is created
};

// One shared object rather than constructor arguments: document, frame and views are created by
// the framework from their RUNTIME_CLASS, so a test cannot hand them anything. The Frame fixture
// resets it before each test.
Knobs& knobs() {
    static Knobs current;
    return current;
}

// What the test document's save throws when it fails with a file error.
CFileException saveFailure() {
    return {CFileException::diskFull, "/full/walk.spr"};
}

class TestDoc : public CDocument {
public:
    bool OnNewDocument() override { return !knobs().failNewDocument && CDocument::OnNewDocument(); }
    // Only notes the path and succeeds; nothing is read, so tests may name files that do not
    // exist.
    bool OnOpenDocument(const char* path) override {
        calls().push_back(std::string("doc open ") + path);
        return true;
    }
    bool IsModified() const override { return knobs().modified; }
    // The call is noted before the throw, so the log shows the attempt even when the save fails
    // with a file error.
    bool DoFileSave() override {
        record("doc save", 0);
        if (knobs().saveThrows)
            throw saveFailure();
        return knobs().saves;
    }
    void OnCommandId(UINT id) { record("doc", id); }
    // Drives the enabled state and the check mark from the same knob, so one switch lets the tests
    // see both change on the toolbar button.
    void OnUpdateOpen(CCmdUI* pCmdUI) {
        pCmdUI->Enable(knobs().openAllowed);
        pCmdUI->SetCheck(knobs().openAllowed ? 1 : 0);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    {ON_COMMAND, ID_VIEW_DOC_FRAME_APP, &TestDoc::OnCommandId},
    {ON_COMMAND, ID_DOC_FRAME_APP, &TestDoc::OnCommandId},
    {ON_COMMAND, ID_FILE_NEW, &TestDoc::OnCommandId}, // Ctrl+N, button 1, File's first item
    {ON_COMMAND, ID_OPEN_SPR, &TestDoc::OnCommandId}, // Ctrl+O, button 2
    {ON_UPDATE_COMMAND_UI, ID_OPEN_SPR, &TestDoc::OnUpdateOpen},
END_MESSAGE_MAP()

class ViewA : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override { record("A init", 0); }
    void OnCommandId(UINT id) { record("A", id); }
    void OnLoseFile() { throw CFileException(CFileException::fileNotFound, "/nowhere/lost.spr"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ViewA, CView)
    {ON_COMMAND, ID_VIEW_DOC_FRAME_APP, &ViewA::OnCommandId},
    {ON_COMMAND, ID_LOSES_FILE, &ViewA::OnLoseFile},
END_MESSAGE_MAP()

class ViewB : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override { record("B init", 0); }
    // The second pane is made after the first, so -1 here stops the creation when one view already
    // exists and the frame has to be taken down half built.
    int OnCreate(CREATESTRUCT* cs) override {
        return knobs().failSecondView ? -1 : CView::OnCreate(cs);
    }
};

const std::string SAVE_QUESTION = "변경된 내용을 저장하시겠습니까?";
constexpr UINT SAVE_QUESTION_TYPE = MB_YESNOCANCEL | MB_ICONEXCLAMATION;

// Pane 0, the separator, shows the message text; the lock keys follow as panes 1 to 3, the numbers
// the status bar test reads.
const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// A frame built the way the program builds its own: a splitter of the two views, the toolbar
// and status bar of resource 128, and an optional rectangle applied while it is created.
class TestFrame : public CFrameWnd {
public:
    // The base class comes first because the bars are made as children of this frame. A step that
    // fails ends the chain and gives -1, the same sign of failure that is checked for the base
    // class.
    int OnCreate(CREATESTRUCT* cs) override {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
            !m_wndToolBar.LoadToolBar(IDR_MAINFRAME) ||
            !m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
            !m_wndStatusBar.SetIndicators(indicators, int(std::size(indicators))))
            return -1;
        // The two style bits switch on tooltips and status bar tips; the toolbar test clears them
        // again and expects both texts to vanish.
        m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
        m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_wndToolBar);
        // The rectangle gives edges but MoveWindow wants a size: (30, 40, 730, 540) is passed as
        // 30, 40, 700, 500. An empty one leaves the position to the default.
        const CRect& r = knobs().initialRect;
        if (!r.IsRectEmpty())
            MoveWindow(r.left, r.top, r.Width(), r.Height());
        return 0;
    }
    bool OnCreateClient(CREATESTRUCT*, CCreateContext* context) override {
        CRect client;
        GetClientRect(&client);
        // The second width is the remainder, not two thirds, so rounding loses no pixel: a client
        // 640 wide is split into 213 and 427. The context goes to both panes, which end up on the
        // same document.
        const int w = client.Width();
        return m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST) &&
               m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(ViewA), CSize(w / 3, 0), context) &&
               m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(ViewB), CSize(w - w / 3, 0), context);
    }
    // Takes its samples after the base class has run, to prove that the frame and its panes still
    // have windows at this point. The values stay in the frame object, where the exit test reads
    // them once the window is gone.
    void OnDestroy() override {
        CFrameWnd::OnDestroy();
        GetWindowRect(&rectAtDestroy);
        paneHadWindowAtDestroy = m_wndSplitter.GetPane(0, 0)->GetSafeHwnd() != nullptr;
    }
    void OnCommandId(UINT id) { record("frame", id); }

    CSplitterWnd m_wndSplitter;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CRect rectAtDestroy;
    bool paneHadWindowAtDestroy = false;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    {ON_COMMAND, ID_VIEW_DOC_FRAME_APP, &TestFrame::OnCommandId},
    {ON_COMMAND, ID_DOC_FRAME_APP, &TestFrame::OnCommandId},
    {ON_COMMAND, ID_FRAME_APP, &TestFrame::OnCommandId},
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    void OnCommandId(UINT id) { record("app", id); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    {ON_COMMAND, ID_VIEW_DOC_FRAME_APP, &TestApp::OnCommandId},
    {ON_COMMAND, ID_DOC_FRAME_APP, &TestApp::OnCommandId},
    {ON_COMMAND, ID_FRAME_APP, &TestApp::OnCommandId},
    {ON_COMMAND, ID_APP_ONLY, &TestApp::OnCommandId},
END_MESSAGE_MAP()

class Frame : public ::testing::Test {
protected:
    Frame() {
        // Must come before AfxWinInit and the first use of settings: it sends the user's settings
        // into the temporary folder, so tests neither read nor change real ones.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(m_dir.file("settings")));
        // The knobs and the log are statics that outlive a test, so values left by an earlier one
        // are cleared here.
        knobs() = {};
        calls().clear();
        // Static because Qt's application object refers to argv for as long as it lives, which is
        // longer than this constructor runs.
        static char name[] = "test_frame";
        static char* argv[] = {name, nullptr};
        EXPECT_TRUE(AfxWinInit(&m_app, 1, argv));
        m_messages.emplace(); // after AfxWinInit, which installs the real message box
        m_app.SetRegistryKey("Frame Test");
        m_template = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(TestDoc),
                                            RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(ViewA));
        m_app.AddDocTemplate(m_template);
    }

    // Makes the document, the frame and its views and shows the frame, active at once, so that
    // its keys work without waiting for the window system.
    void open() {
        // ASSERT_ macros need a void function, and a failure leaves only open(), not the test that
        // called it. Log entries of the views' first update remain, so tests that compare later
        // calls clear them.
        ASSERT_NE(m_template->OpenDocumentFile(nullptr), nullptr);
        ASSERT_EQ(QApplication::activeWindow(), window());
    }

    // Valid between open() and the destruction of the window; afterwards m_pMainWnd is null, so
    // tests that close the frame keep their own pointer first.
    TestFrame* frame() const { return static_cast<TestFrame*>(m_app.m_pMainWnd); }
    QMainWindow* window() const { return qobject_cast<QMainWindow*>(frame()->GetSafeHwnd()); }
    CView* pane(int column) const {
        return static_cast<CView*>(frame()->m_wndSplitter.GetPane(0, column));
    }
    QAction* toolbarItem(int index) const {
        return window()->findChild<QToolBar*>()->actions().at(index);
    }
    QMenu* popup(int index) const { return window()->menuBar()->actions().at(index)->menu(); }
    QAction* menuItem(int popupIndex, int item) const {
        return popup(popupIndex)->actions().at(item);
    }

    // Members are destroyed from the last up: the recorder goes before the application, and the
    // folder with the settings goes after it, when nothing uses it any more.
    TempDir m_dir;
    TestApp m_app;
    // Optional so that a test can swap it: emplace ends the old recorder before making one with
    // another answer, and reset leaves none in place.
    std::optional<MessageBoxRecorder> m_messages;
    CSingleDocTemplate* m_template = nullptr;
};

TEST_F(Frame, NewDocumentMakesFrameAndPanesAndUpdatesViewsInOrder) {
    open();
    EXPECT_EQ(calls(), (std::vector<std::string>{"A init 0", "B init 0"}));
    EXPECT_EQ(frame()->GetWindowText(), "Vomra 1.0 Beta");
    EXPECT_TRUE(frame()->IsWindowVisible());
    EXPECT_EQ(frame()->GetActiveView(), pane(0)); // the document's first view
    EXPECT_EQ(QApplication::focusWidget(), pane(0)->GetSafeHwnd());
    EXPECT_EQ(frame()->GetActiveDocument(), m_template->GetDocument());
    EXPECT_EQ(pane(1)->GetDocument(), m_template->GetDocument());
    EXPECT_TRUE(m_messages->texts.empty());
}

TEST_F(Frame, RouteRunsTheFirstHandlerOfViewDocumentFrameApplication) {
    struct Row {
        UINT id;
        const char* fromFirstView;
        const char* fromSecondView; // the second view binds nothing
    };
    // Reading a row: 34001 sent with the first view active logs "A 34001", with the second active
    // "doc 34001", because that view has no handler and the document is next.
    const Row rows[] = {
        {ID_VIEW_DOC_FRAME_APP, "A", "doc"},
        {ID_DOC_FRAME_APP, "doc", "doc"},
        {ID_FRAME_APP, "frame", "frame"},
        {ID_APP_ONLY, "app", "app"},
    };
    open();
    for (int column : {0, 1}) {
        frame()->SetActiveView(pane(column));
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.id << " from view " << column);
            calls().clear();
            EXPECT_TRUE(frame()->QueryCommandState(row.id).m_bEnabled); // bound, no update handler
            EXPECT_TRUE(frame()->OnCommand(row.id));
            // Equality with a single entry proves two things: the route stopped at the first
            // handler, and asking for the state beforehand ran none.
            EXPECT_EQ(calls(), one(column == 0 ? row.fromFirstView : row.fromSecondView, row.id));
        }
        calls().clear();
        EXPECT_FALSE(frame()->QueryCommandState(ID_NOBODY).m_bEnabled);
        EXPECT_FALSE(frame()->OnCommand(ID_NOBODY));
        EXPECT_TRUE(calls().empty());
    }
}

TEST_F(Frame, UpdateHandlerDecidesAndDisabledCommandsDoNotRun) {
    open();
    calls().clear();
    QAction* openButton = toolbarItem(1);
    ASSERT_EQ(frame()->m_wndToolBar.GetItemID(1), ID_OPEN_SPR);

    // No idle update follows, so the refusal below has to come from asking the update handler at
    // the moment the command is sent, by button and by key.
    knobs().openAllowed = false;
    EXPECT_FALSE(frame()->QueryCommandState(ID_OPEN_SPR).m_bEnabled);
    openButton->trigger(); // the button has not been updated since: still enabled in Qt
    QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(calls().empty());
    frame()->OnIdleUpdateCmdUI();
    EXPECT_FALSE(openButton->isEnabled());
    EXPECT_FALSE(openButton->isChecked());

    knobs().openAllowed = true;
    frame()->OnIdleUpdateCmdUI();
    EXPECT_TRUE(openButton->isEnabled());
    EXPECT_TRUE(openButton->isChecked());
    QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
    openButton->trigger();
    EXPECT_EQ(calls(), (std::vector<std::string>{"doc 32776", "doc 32776"}));
}

TEST_F(Frame, KeyboardTableRunsCommandsAndF6MovesTheActivePane) {
    open();
    calls().clear();
    QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(calls(), one("doc", ID_FILE_NEW));

    struct Step {
        Qt::KeyboardModifiers modifiers;
        int activeAfter;
    };
    // With two panes both directions wrap: F6 goes from 0 to 1 and on to 0, and Shift+F6 goes from
    // 0 back to 1, then to 0.
    const Step steps[] = {
        {Qt::NoModifier, 1}, {Qt::NoModifier, 0}, {Qt::ShiftModifier, 1}, {Qt::ShiftModifier, 0}};
    for (const Step& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, step.modifiers);
        EXPECT_EQ(frame()->GetActiveView(), pane(step.activeAfter));
        EXPECT_EQ(QApplication::focusWidget(), pane(step.activeAfter)->GetSafeHwnd());
    }
}

TEST_F(Frame, SplitterStartsAtAThirdAndOnlyTheLastColumnFollowsTheWindow) {
    open();
    CSplitterWnd& splitter = frame()->m_wndSplitter;
    ASSERT_EQ(splitter.GetColumnCount(), 2);
    EXPECT_EQ(splitter.GetColumnWidth(0), 640 / 3);
    const int secondBefore = splitter.GetColumnWidth(1);
    EXPECT_GT(secondBefore, 640 / 3);

    frame()->MoveWindow(0, 0, 1000, 600);
    // Lets Qt deliver the resize before the columns are measured. The width grew by 1000 - 640 =
    // 360, and all of it must land in the last column.
    QApplication::processEvents();
    EXPECT_EQ(splitter.GetColumnWidth(0), 640 / 3);
    EXPECT_EQ(splitter.GetColumnWidth(1), secondBefore + 360);
}

TEST_F(Frame, ToolbarButtonsComeFromTheResourceWithImagesTipsAndState) {
    open();
    const ToolbarResource* resource = findToolbarResource(IDR_MAINFRAME);
    ASSERT_NE(resource, nullptr);
    CToolBar& bar = frame()->m_wndToolBar;
    ASSERT_EQ(bar.GetCount(), int(resource->ids.size())); // separators count as items
    const QImage strip(QString::fromUtf8(findBitmapResource(IDR_MAINFRAME)));
    // Counts buttons only and is stepped at the end of the loop, past the continue for separators.
    // The third button is thus read from x = 32 in the strip, wherever it stands in the bar.
    int image = 0;
    for (int i = 0; i < bar.GetCount(); ++i) {
        SCOPED_TRACE(i);
        const UINT id = resource->ids[std::size_t(i)];
        EXPECT_EQ(bar.GetItemID(i), id);
        if (id == ID_SEPARATOR)
            continue;
        // Image n is the n-th 16 x 15 cell, counting buttons only; light grey is see-through.
        const QImage icon = toolbarItem(i)->icon().pixmap(QSize(16, 15)).toImage();
        ASSERT_EQ(icon.size(), QSize(16, 15));
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb source = strip.pixel(16 * image + x, y);
                // Alpha is masked off for the comparison. The key colour must come out as 0, fully
                // transparent, and any other pixel as itself with full alpha.
                const QRgb expected = (source & RGB_MASK) == 0xC0C0C0 ? 0 : source | 0xFF000000;
                ASSERT_EQ(icon.pixel(x, y), expected) << "at " << x << ", " << y;
            }
        ++image;
    }

    EXPECT_EQ(toolbarItem(0)->toolTip(), "새 문서");
    EXPECT_EQ(toolbarItem(0)->statusTip(), "새 문서 작성");
    EXPECT_EQ(toolbarItem(1)->toolTip(), "");
    frame()->OnIdleUpdateCmdUI();
    EXPECT_TRUE(toolbarItem(0)->isEnabled());  // the document's New
    EXPECT_FALSE(toolbarItem(4)->isEnabled()); // nobody handles Resize

    // Docked at the top, free to move, float and dock on any edge.
    auto* toolBar = window()->findChild<QToolBar*>();
    EXPECT_EQ(window()->toolBarArea(toolBar), Qt::TopToolBarArea);
    EXPECT_TRUE(toolBar->isMovable());
    EXPECT_TRUE(toolBar->isFloatable());
    EXPECT_EQ(toolBar->allowedAreas(), Qt::AllToolBarAreas);

    bar.SetBarStyle(bar.GetBarStyle() & ~(CBRS_TOOLTIPS | CBRS_FLYBY));
    EXPECT_EQ(toolbarItem(0)->toolTip(), "");
    EXPECT_EQ(toolbarItem(0)->statusTip(), "");
}

TEST_F(Frame, MenusComeFromTheResourceAndAskTheRouteWhenTheyOpen) {
    open();
    ASSERT_EQ(window()->menuBar()->actions().size(), 6);
    QAction* newItem = menuItem(0, 0);
    EXPECT_EQ(newItem->text(), "새 파일(&N)\tCtrl+N");
    EXPECT_EQ(newItem->statusTip(), "새 문서 작성");
    EXPECT_TRUE(menuItem(0, 4)->isSeparator());
    calls().clear();
    newItem->trigger();
    EXPECT_EQ(calls(), one("doc", ID_FILE_NEW));

    // Hides the fixture's toolbarItem() for the rest of this test; this one is the menu entry that
    // shows and hides the toolbar.
    QAction* toolbarItem = menuItem(3, 0);
    QAction* gridItem = menuItem(3, 3); // checked in the resource; nobody here handles it
    ASSERT_EQ(toolbarItem->data().toUInt(), ID_VIEW_TOOLBAR);
    ASSERT_EQ(gridItem->data().toUInt(), ID_GRID);
    // Stands for opening the menu without showing it: this signal is what makes the entries ask
    // the route for their state.
    emit popup(3)->aboutToShow();
    EXPECT_TRUE(toolbarItem->isChecked());
    EXPECT_FALSE(gridItem->isEnabled());
    EXPECT_FALSE(gridItem->isCheckable());

    toolbarItem->trigger(); // hides the toolbar
    EXPECT_TRUE(window()->findChild<QToolBar*>()->isHidden());
    emit popup(3)->aboutToShow();
    EXPECT_FALSE(toolbarItem->isChecked());
    EXPECT_FALSE(toolbarItem->isCheckable());
}

TEST_F(Frame, StatusBarShowsIdleTextStatusTipsAndLockIndicators) {
    open();
    CStatusBar& bar = frame()->m_wndStatusBar;
    EXPECT_EQ(bar.GetPaneText(0), "준비완료");
    // Qt sends this event when the pointer rests on an action with a status tip, and an empty one
    // when it leaves; the empty text has to bring back the idle line.
    QStatusTipEvent tip("새 문서 작성");
    QApplication::sendEvent(window(), &tip);
    EXPECT_EQ(bar.GetPaneText(0), "새 문서 작성");
    QStatusTipEvent noTip("");
    QApplication::sendEvent(window(), &noTip);
    EXPECT_EQ(bar.GetPaneText(0), "준비완료");

    auto* capsPane = window()->statusBar()->findChild<QLabel*>("pane1");
    ASSERT_NE(capsPane, nullptr);
    // Kept to show below that a pane has its full width even while empty, so the bar does not
    // shift when a lock text comes or goes.
    const int capsWidth = capsPane->width();
    // A press the receiver ignores passes up through its parents and counts once: three
    // widgets from the focused view, two from the status bar.
    QWidget* view = QApplication::focusWidget();
    QWidget* statusBar = window()->statusBar();
    struct Step {
        Qt::Key key;
        QWidget* target;
        std::vector<std::string> indicators; // panes 1 to 3 afterwards
    };
    // The states add up from step to step. The status bar steps are the strict ones: if every
    // widget on the way counted the press, two counts would cancel out and nothing would change,
    // while three from the view look the same as one.
    const Step steps[] = {
        {Qt::Key_A, view, {"", "", ""}}, // lock state starts off; other keys leave it
        {Qt::Key_CapsLock, view, {"CAP", "", ""}},
        {Qt::Key_NumLock, statusBar, {"CAP", "NUM", ""}},
        {Qt::Key_CapsLock, statusBar, {"", "NUM", ""}},
        {Qt::Key_ScrollLock, view, {"", "NUM", "SCRL"}},
    };
    for (const Step& step : steps) {
        QTest::keyClick(step.target, step.key);
        EXPECT_EQ(
            (std::vector<std::string>{bar.GetPaneText(1), bar.GetPaneText(2), bar.GetPaneText(3)}),
            step.indicators);
        EXPECT_EQ(capsPane->width(), capsWidth);
    }
}

TEST_F(Frame, WindowRectangleIsAppliedBeforeShowingAndReadBack) {
    knobs().initialRect = CRect(30, 40, 730, 540);
    open();
    CRect rect;
    frame()->GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(30, 40, 730, 540));

    // MoveWindow takes a size and GetWindowRect gives edges: 100 + 800 = 900 and 50 + 600 = 650.
    frame()->MoveWindow(100, 50, 800, 600);
    QApplication::processEvents();
    frame()->GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(100, 50, 900, 650));
}

// Maximising keeps the normal rectangle for the placement; restoring gives it back.
TEST_F(Frame, PlacementKeepsTheNormalRectangleWhileMaximised) {
    const CRect normal(30, 40, 730, 540);
    knobs().initialRect = normal;
    open();
    struct Step {
        int show;
        bool maximised;
    } const steps[] = {{SW_SHOWMAXIMIZED, true}, {SW_SHOWNORMAL, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.show);
        frame()->ShowWindow(step.show);
        QApplication::processEvents();
        EXPECT_EQ(window()->isMaximized(), step.maximised);
        WINDOWPLACEMENT placement;
        ASSERT_TRUE(frame()->GetWindowPlacement(&placement));
        EXPECT_EQ(placement.showCmd, step.show);
        EXPECT_EQ(placement.rcNormalPosition, normal);
        CRect rect;
        frame()->GetWindowRect(&rect);
        // While maximised the actual rectangle must differ from the normal one; otherwise the
        // placement check above would prove nothing.
        EXPECT_EQ(rect == normal, !step.maximised) << rect;
    }
}

TEST_F(Frame, ExitDestroysTheWindowAfterOnDestroyAndEndsTheEventLoop) {
    knobs().initialRect = CRect(30, 40, 730, 540);
    open();
    // Taken before the loop runs, since m_pMainWnd is null once the window is destroyed. The frame
    // object itself is still read after that.
    TestFrame* closing = frame();
    CDocument* document = m_template->GetDocument();
    QObject guard; // a loop that does not end fails the test instead of hanging it
    // The guard is the timer's context object: if the test ends in time, destroying it cancels the
    // ten-second shot, which could otherwise reach a later test's loop. Should it fire, Run gives
    // 99, not 0.
    QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(99); });
    // Queued with no delay, so the command arrives from inside the loop that Run starts, not
    // before it.
    QTimer::singleShot(0, &guard, [closing] { closing->SendMessage(WM_COMMAND, ID_APP_EXIT); });
    EXPECT_EQ(m_app.Run(), 0);

    EXPECT_EQ(closing->rectAtDestroy, CRect(30, 40, 730, 540));
    EXPECT_TRUE(closing->paneHadWindowAtDestroy);
    EXPECT_EQ(closing->GetSafeHwnd(), nullptr);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    EXPECT_EQ(document->GetFirstViewPosition(), POSITION(0));
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(m_messages->texts.empty()); // nothing asks to save
}

TEST_F(Frame, SaveModifiedAsksOnlyAboutChangesAndFollowsTheAnswer) {
    struct Row {
        bool modified;
        int answer;
        bool saves; // what the document's save gives
        bool result;
        bool asks;
        bool saved;
    };
    // The saves column is set against the expected result where no save may happen: after No it is
    // false and the result still true, after Cancel it is true and the result still false.
    const Row rows[] = {
        {false, IDCANCEL, false, true, false, false}, // nothing to lose: no question
        {true, IDYES, true, true, true, true},
        {true, IDYES, false, false, true, true}, // the save was cancelled or failed
        {true, IDNO, false, true, true, false},
        {true, IDCANCEL, true, false, true, false},
    };
    TestDoc document;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << &row - rows);
        knobs().modified = row.modified;
        knobs().saves = row.saves;
        m_messages.emplace(row.answer);
        calls().clear();
        EXPECT_EQ(document.SaveModified(), row.result);
        EXPECT_EQ(m_messages->texts,
                  row.asks ? std::vector{SAVE_QUESTION} : std::vector<std::string>{});
        EXPECT_EQ(m_messages->types,
                  row.asks ? std::vector{SAVE_QUESTION_TYPE} : std::vector<UINT>{});
        EXPECT_EQ(calls(), row.saved ? one("doc save", 0) : std::vector<std::string>{});
    }
}

TEST_F(Frame, ClosingAModifiedDocumentAsksAndOnlyNoOrASaveLetTheWindowGo) {
    open();
    knobs().modified = true;
    TestFrame* closing = frame();
    const std::string saveError = saveFailure().GetErrorMessage();
    struct Step {
        bool byExit; // the Exit command, else the window's close box
        int answer;
        bool saves;
        bool saveThrows;
        bool staysOpen;
    };
    // The step that closes the window has to be last, as all of them work on the same frame.
    const Step steps[] = {
        {false, IDCANCEL, true, false, true}, // Cancel keeps the window and the program
        {true, IDCANCEL, true, false, true},
        {false, IDYES, false, false, true}, // the save was cancelled or failed
        {true, IDYES, true, true, true},    // the file error is shown
        {false, IDNO, true, false, false},  // the changes go with the window
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << &step - steps);
        knobs().saves = step.saves;
        knobs().saveThrows = step.saveThrows;
        m_messages.emplace(step.answer);
        if (step.byExit)
            closing->SendMessage(WM_COMMAND, ID_APP_EXIT);
        else
            closing->GetSafeHwnd()->windowHandle()->close();
        QApplication::processEvents(); // the deferred OnClose
        std::vector<std::string> texts{SAVE_QUESTION};
        std::vector<UINT> types{SAVE_QUESTION_TYPE};
        // The failed save gives a second box after the question, with the error's own text and no
        // choice of answers.
        if (step.saveThrows) {
            texts.push_back(saveError);
            types.push_back(MB_ICONEXCLAMATION);
        }
        EXPECT_EQ(m_messages->texts, texts);
        EXPECT_EQ(m_messages->types, types);
        // The window is tested for null first, since after the last step there is none to ask for
        // visibility.
        EXPECT_EQ(closing->GetSafeHwnd() && closing->GetSafeHwnd()->isVisible(), step.staysOpen);
        EXPECT_EQ(m_app.m_pMainWnd == closing, step.staysOpen);
    }
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(Frame, OpeningAFileOverChangesAsksFirstAndReadsOnlyWhenTheyMayGo) {
    open();
    knobs().modified = true;
    const std::string saveError = saveFailure().GetErrorMessage();
    struct Row {
        int answer;
        bool saveThrows;
        std::vector<std::string> calls; // what the document did
    };
    const std::string reading = "doc open /sets/run.spr";
    // IDYES reads nothing because the save throws: the log ends with "doc save 0" and the new file
    // is not touched.
    const Row rows[] = {
        {IDCANCEL, false, {}},
        {IDNO, false, {reading}},
        {IDYES, true, {"doc save 0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << &row - rows);
        knobs().saveThrows = row.saveThrows;
        m_messages.emplace(row.answer);
        calls().clear();
        // The open path of dropped files and the command line.
        CDocument* opened = m_app.OpenDocumentFile("/sets/run.spr");
        EXPECT_EQ(calls(), row.calls);
        // The document comes back only when the file was read; a refusal or a failed save gives
        // null.
        EXPECT_EQ(opened, row.calls == std::vector{reading} ? m_template->GetDocument() : nullptr);
        std::vector<std::string> texts{SAVE_QUESTION};
        if (row.saveThrows)
            texts.push_back(saveError);
        EXPECT_EQ(m_messages->texts, texts);
    }
}

TEST_F(Frame, SettingsRoundTripAndUnreadableValuesGiveTheDefault) {
    EXPECT_TRUE(m_app.WriteProfileInt("Pos", "Left", 30));
    EXPECT_TRUE(m_app.WriteProfileInt("Pos", "Top", -5));
    // Written straight through QSettings to the same store, because WriteProfileInt can only put
    // numbers there.
    QSettings("Frame Test", "Vomra 1.0 Beta").setValue("Pos/Right", "wide");
    struct Row {
        const char* entry;
        int expected; // the default is 7
    };
    // A negative number survives the round trip. "wide" is not a number and "Bottom" was never
    // written, so both give the default 7.
    const Row rows[] = {{"Left", 30}, {"Top", -5}, {"Right", 7}, {"Bottom", 7}};
    for (const Row& row : rows)
        EXPECT_EQ(m_app.GetProfileInt("Pos", row.entry, 7), row.expected) << row.entry;
    // Stored under the registry key as organisation and the application's name.
    EXPECT_EQ(QSettings("Frame Test", "Vomra 1.0 Beta").value("Pos/Left").toInt(), 30);
}

TEST_F(Frame, FailedCreationReportsAndLeavesNoDocumentOrWindow) {
    // The two failures strike at different points: one when the first pane is already made, the
    // other when the document refuses to start. Both must end with no window and no document.
    for (bool viewFails : {true, false}) {
        SCOPED_TRACE(viewFails ? "a view fails" : "OnNewDocument fails");
        knobs() = {};
        knobs().failSecondView = viewFails;
        knobs().failNewDocument = !viewFails;
        m_messages->texts.clear();
        EXPECT_EQ(m_template->OpenDocumentFile(nullptr), nullptr);
        EXPECT_EQ(m_messages->texts, (std::vector<std::string>{"빈 문서 작성 실패."}));
        EXPECT_EQ(m_app.m_pMainWnd, nullptr);
        EXPECT_EQ(m_template->GetDocument(), nullptr);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
}

TEST_F(Frame, FileErrorInAHandlerIsShownAndTheCommandAbandoned) {
    open();
    std::vector<std::pair<std::string, UINT>> shown;
    setMessageBoxPresenter([&shown](const std::string& text, UINT type) {
        shown.emplace_back(text, type);
        return IDOK;
    });
    // True although the handler threw: the command was found and its error reported, so the caller
    // does not take it for unhandled.
    EXPECT_TRUE(frame()->OnCommand(ID_LOSES_FILE));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].first.find("lost.spr"), std::string::npos) << shown[0].first;
    EXPECT_EQ(shown[0].second, MB_ICONEXCLAMATION);
    calls().clear();
    EXPECT_TRUE(frame()->OnCommand(ID_VIEW_DOC_FRAME_APP)); // the route goes on working
    EXPECT_EQ(calls(), one("A", ID_VIEW_DOC_FRAME_APP));
}

// The ways a user answers a real message box.
using Dismiss = void (*)(QMessageBox& box);

// The button is a template argument so that each instance is a plain function and fits the Dismiss
// pointer in the table.
template <QMessageBox::StandardButton button> void pressButton(QMessageBox& box) {
    box.button(button)->click();
}

void pressEscape(QMessageBox& box) {
    QTest::keyClick(&box, Qt::Key_Escape);
}

void closeBox(QMessageBox& box) {
    box.windowHandle()->close(); // as the window manager's close box does
}

TEST_F(Frame, MessageBoxHasTheTitleIconAndButtonsOfItsType) {
    open();
    m_messages.reset(); // back to the real message box
    constexpr auto yesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    struct Row {
        UINT type;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        Dismiss dismiss;
        int answer;
    };
    // Escape and the close box both count as Cancel in a Yes/No/Cancel box, so the last two rows
    // expect IDCANCEL with no button pressed.
    const Row rows[] = {
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Information, QMessageBox::Ok,
         pressButton<QMessageBox::Ok>, IDOK},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Warning,
         QMessageBox::Ok | QMessageBox::Cancel, pressButton<QMessageBox::Cancel>, IDCANCEL},
        {MB_YESNO | MB_ICONSTOP, QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No,
         pressButton<QMessageBox::No>, IDNO},
        {MB_YESNO, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No,
         pressButton<QMessageBox::Yes>, IDYES},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, QMessageBox::Warning, yesNoCancel,
         pressButton<QMessageBox::Yes>, IDYES},
        {MB_YESNOCANCEL, QMessageBox::NoIcon, yesNoCancel, pressButton<QMessageBox::No>, IDNO},
        {MB_YESNOCANCEL, QMessageBox::NoIcon, yesNoCancel, pressButton<QMessageBox::Cancel>,
         IDCANCEL},
        {MB_YESNOCANCEL, QMessageBox::NoIcon, yesNoCancel, pressEscape, IDCANCEL},
        {MB_YESNOCANCEL, QMessageBox::NoIcon, yesNoCancel, closeBox, IDCANCEL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << &row - rows);
        QMessageBox* seen = nullptr;
        // AfxMessageBox does not return until the box is answered, so the checks run from a timer
        // inside its event loop. Ticks before the box is up find no message box and wait for the
        // next.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            // Only tested against null afterwards: the box may no longer exist when AfxMessageBox
            // has returned.
            seen = box;
            EXPECT_EQ(box->windowTitle(), "Vomra 1.0 Beta");
            EXPECT_EQ(box->text(), "본문");
            // However short the text, the title bar has room for the whole caption.
            EXPECT_GT(box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()) + 100);
            EXPECT_EQ(box->icon(), row.icon);
            EXPECT_EQ(box->standardButtons(), row.buttons);
            EXPECT_EQ(box->parentWidget(), window());
            // A question's answers read in the program's language.
            const std::pair<QMessageBox::StandardButton, QString> names[] = {
                {QMessageBox::Yes, "예(&Y)"}, {QMessageBox::No, "아니요(&N)"},
                {QMessageBox::Cancel, "취소"}};
            for (const auto& [button, name] : names) {
                // Buttons the type does not include are skipped, as box->button() gives null for
                // them.
                if (row.buttons & button) {
                    EXPECT_EQ(box->button(button)->text(), name);
                }
            }
            row.dismiss(*box);
        });
        poll.start(10);
        EXPECT_EQ(AfxMessageBox("본문", row.type), row.answer);
        EXPECT_NE(seen, nullptr);
    }
}

} // namespace
