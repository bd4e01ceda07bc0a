#include "platform/Frame.h"

#include "platform/App.h"
#include "platform/Document.h"
#include "platform/File.h"
#include "platform/FrameParts.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "platform/View.h"

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QSessionManager>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include <utility>

namespace {

// The property that marks a recent file's item of the File menu.
constexpr const char* kRecentFile = "vomraRecentFile";

QString firstLocalFile(const QMimeData& data) {
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

// The main window. Closing it runs the frame's OnClose once the close event is over, so that
// neither the question about unsaved changes nor the widget's deletion happens inside the
// window's own event handler.
class FrameWindow final : public QMainWindow {
public:
    explicit FrameWindow(CFrameWnd* frame) : m_pFrame(frame) {}

    // The outer rectangle of the normal state in screen pixels, also while maximised.
    QRect normalFrameGeometry() const {
        if (m_outerSize.isValid())
            return {normalGeometry().topLeft(), m_outerSize};
        if (windowState() == Qt::WindowNoState)
            return geometry().marginsAdded(currentMargins());
        return normalGeometry().marginsAdded(m_normalMargins);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        QTimer::singleShot(0, this, [frame = m_pFrame] { frame->OnClose(); });
    }

    // Dropped files, while the frame accepts them: the first local file goes to the
    // application's open path once the drop is over, so that no message box interrupts it.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!firstLocalFile(*event->mimeData()).isEmpty())
            event->acceptProposedAction();
    }

    void dropEvent(QDropEvent* event) override {
        const QString path = firstLocalFile(*event->mimeData());
        if (path.isEmpty())
            return;
        event->acceptProposedAction();
        QTimer::singleShot(0, this, [path] {
            if (CWinApp* app = AfxGetApp())
                app->OpenDocumentFile(path.toStdString().c_str());
        });
    }

    // Until the window is first shown it has no frame, so the rectangle it was given is its outer
    // one. The window system tells the frame's margins only once it has framed the window, which
    // may be well after the window shows (an X11 window manager reparents it later); a window
    // shown maximised learns those of its normal state only when it is restored.
    void showEvent(QShowEvent* event) override {
        QMainWindow::showEvent(event);
        if (!std::exchange(m_bShown, true))
            m_outerSize = normalGeometry().size();
        keepOuterSize();
    }
    // Only a change of geometry is a moment to act: when the state changes, the geometry may
    // still be the one of the state before.
    void moveEvent(QMoveEvent* event) override {
        QMainWindow::moveEvent(event);
        keepOuterSize();
        if (isMaximized())
            tellSize(); // the place a window is maximised to may come after its size
    }
    void resizeEvent(QResizeEvent* event) override {
        QMainWindow::resizeEvent(event);
        keepOuterSize();
        tellSize();
    }
    // A window system may tell of a maximised window's new state after its new size.
    void changeEvent(QEvent* event) override {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && isVisible())
            tellSize();
    }

private:
    void tellSize() {
        m_pFrame->OnSize(isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED, width(), height());
    }

    QMargins currentMargins() const {
        return windowHandle() ? windowHandle()->frameMargins() : QMargins();
    }

    // Once the normal state's margins are known, the client takes the size that gives the window
    // the outer size it was first given. Margins the window system corrects later are met again;
    // the same margins twice end it, so that a window system that keeps its own size wins.
    void keepOuterSize() {
        if (!isVisible() || windowState() != Qt::WindowNoState)
            return;
        const QMargins margins = currentMargins();
        if (margins.isNull()) { // not framed yet: the size it is given is its outer size
            if (m_outerSize.isValid())
                m_outerSize = size();
            return;
        }
        m_normalMargins = margins;
        if (!m_outerSize.isValid())
            return;
        const QSize client = m_outerSize.shrunkBy(margins);
        if (client == size() || margins == std::exchange(m_appliedMargins, margins))
            m_outerSize = QSize();
        else
            resize(client);
    }

    CFrameWnd* m_pFrame;
    bool m_bShown = false;
    QSize m_outerSize;         // the outer size of the normal state, until the client has it
    QMargins m_appliedMargins; // the margins that client size was last worked out with
    QMargins m_normalMargins;  // the frame's margins in the normal state, once known
};

// Whether the document's changes may go: SaveModified asks the user. A failure while saving is
// shown and keeps them, so that it never reaches Qt's event handling.
bool changesMayGo(CDocument* document) {
    bool mayGo = false;
    return runReportingFailures([&] { mayGo = !document || document->SaveModified(); }) && mayGo;
}

// The desktop session is ending. The main window's modified document asks about its changes
// when the session lets it, and a Cancel or a save that does not happen keeps the session going.
void commitData(CFrameWnd* frame, QSessionManager& manager) {
    if (AfxGetMainWnd() != frame)
        return;
    CDocument* document = frame->GetActiveDocument();
    if (document && document->IsModified() && manager.allowsInteraction() &&
        !changesMayGo(document))
        manager.cancel();
    manager.release();
}

QWidget* findControlBar(QWidget* frame, UINT id) {
    if (!frame)
        return nullptr;
    for (QWidget* child : frame->findChildren<QWidget*>()) {
        const QVariant barId = child->property(kControlBarId);
        if (barId.isValid() && barId.toUInt() == id)
            return child;
    }
    return nullptr;
}

void toggleBar(QWidget* frame, UINT id) {
    if (QWidget* bar = findControlBar(frame, id))
        bar->setVisible(bar->isHidden());
}

void showBarCheck(QWidget* frame, UINT id, CCmdUI* pCmdUI) {
    if (QWidget* bar = findControlBar(frame, id))
        pCmdUI->SetCheck(bar->isHidden() ? 0 : 1);
    else
        pCmdUI->Enable(false);
}

// The frame's panes are those of the splitter that is its client area.
void activateNextPane(const CWnd* frame, bool previous) {
    QMainWindow* window = mainWindowOf(frame);
    if (auto* splitter =
            window ? dynamic_cast<CSplitterWnd*>(CWnd::FromHandle(window->centralWidget()))
                   : nullptr)
        splitter->ActivateNext(previous);
}

// How wide a recent file's item may be; a longer path loses its middle.
constexpr int RECENT_FILE_WIDTH = 480;

// The recent files, "&1 path" to "&8 path", stand before placeholder, which shows in their place
// while there are none. They are made again each time the menu opens.
void showRecentFiles(CFrameWnd* frame, QMenu* menu, QAction* placeholder) {
    for (QAction* action : menu->actions())
        if (action->property(kRecentFile).toBool())
            delete action;
    CWinApp* app = AfxGetApp();
    const std::vector<std::string> none;
    const std::vector<std::string>& files = app ? app->recentFiles() : none;
    placeholder->setVisible(files.empty());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString path = QString::fromStdString(files[i]);
        const QString shown =
            menu->fontMetrics().elidedText(path, Qt::ElideMiddle, RECENT_FILE_WIDTH);
        auto* action =
            new QAction(QString("&%1 %2").arg(i + 1).arg(QString(shown).replace("&", "&&")), menu);
        const UINT id = ID_FILE_MRU_FILE1 + UINT(i);
        action->setData(id);
        action->setProperty(kRecentFile, true);
        action->setStatusTip(path);
        QObject::connect(action, &QAction::triggered, action,
                         [frame, id] { frame->OnCommand(id); });
        menu->insertAction(placeholder, action);
    }
}

void addMenuItems(CFrameWnd* frame, QMenu* menu, std::span<const MenuItem> items) {
    for (const MenuItem& item : items) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
        } else if (item.id == ID_FILE_MRU_FILE1) {
            // No command of its own, so that it stays disabled.
            QAction* placeholder = menu->addAction(QString::fromUtf8(item.text));
            placeholder->setEnabled(false);
            QObject::connect(menu, &QMenu::aboutToShow, placeholder, [frame, menu, placeholder] {
                showRecentFiles(frame, menu, placeholder);
            });
        } else if (item.flags & MF_POPUP) {
            addMenuItems(frame, menu->addMenu(QString::fromUtf8(item.text)), item.popup);
        } else {
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            const UINT id = item.id;
            action->setData(id);
            action->setStatusTip(commandPrompt(id));
            CCmdUI initial(id);
            initial.SetCheck((item.flags & MF_CHECKED) ? 1 : 0);
            showState(action, initial);
            QObject::connect(action, &QAction::triggered, action,
                             [frame, id] { frame->OnCommand(id); });
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [frame, menu] {
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && !action->menu())
                showState(action, frame->QueryCommandState(commandOf(action)));
    });
}

// Letters and digits have the same codes as virtual keys and as Qt keys.
int qtKey(UINT virtualKey) {
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 24)
        return Qt::Key_F1 + int(virtualKey - VK_F1);
    switch (virtualKey) {
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    }
    return int(virtualKey);
}

QKeySequence keySequence(const Accelerator& accelerator) {
    Qt::KeyboardModifiers modifiers;
    if (accelerator.flags & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (accelerator.flags & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (accelerator.flags & FALT)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(qtKey(accelerator.key))));
}

} // namespace

QMainWindow* mainWindowOf(const CWnd* wnd) {
    return wnd ? qobject_cast<QMainWindow*>(wnd->m_hWnd) : nullptr;
}

QString commandPrompt(UINT id) {
    const QString text = QString::fromStdString(AfxLoadString(id));
    return text.section(QLatin1Char('\n'), 0, 0);
}

UINT commandOf(const QAction* action) {
    return action->data().toUInt();
}

// Qt draws a radio mark for an action of an exclusive group: each radio item has a group of its
// own, so that its check stays the handler's to give.
void showState(QAction* action, const CCmdUI& state) {
    action->setEnabled(state.m_bEnabled);
    if (state.m_bRadio && !action->actionGroup()) {
        auto* group = new QActionGroup(action->parent());
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        group->addAction(action);
    }
    action->setCheckable(state.m_bRadio || state.m_nCheck != 0);
    action->setChecked(state.m_nCheck != 0);
}

// CFrameWnd

struct CFrameWnd::Parts {
    ~Parts() { QObject::disconnect(activeViewGone); }

    std::vector<std::unique_ptr<CView>> views; // the views the default OnCreateClient made
    QMetaObject::Connection activeViewGone;
    std::string title;        // the program's part of the caption
    std::string documentName; // empty until a document is named
    bool modified = false;
};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    {ON_COMMAND, ID_APP_EXIT, &CFrameWnd::OnAppExit},
    {ON_COMMAND, ID_VIEW_TOOLBAR, &CFrameWnd::OnViewToolbar},
    {ON_UPDATE_COMMAND_UI, ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateViewToolbar},
    {ON_COMMAND, ID_VIEW_STATUS_BAR, &CFrameWnd::OnViewStatusBar},
    {ON_UPDATE_COMMAND_UI, ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateViewStatusBar},
    {ON_COMMAND, ID_NEXT_PANE, &CFrameWnd::OnNextPane},
    {ON_COMMAND, ID_PREV_PANE, &CFrameWnd::OnPrevPane},
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() : m_parts(std::make_unique<Parts>()) {}

CFrameWnd::~CFrameWnd() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

bool CFrameWnd::LoadFrame(UINT resourceId, CCreateContext* context) {
    CREATESTRUCT cs;
    CWinApp* app = AfxGetApp();
    cs.lpszName = app ? app->m_pszAppName : std::string();
    cs.lpCreateParams = context;
    if (m_hWnd || !PreCreateWindow(cs))
        return false;
    auto* window = new FrameWindow(this);
    window->resize(640, 480);
    Attach(window);
    SetTitle(cs.lpszName);
    if (OnCreate(&cs) == -1) {
        DestroyWindow();
        return false;
    }

    if (const MenuResource* menu = findMenuResource(resourceId))
        for (const MenuItem& popup : menu->popups)
            addMenuItems(this, window->menuBar()->addMenu(QString::fromUtf8(popup.text)),
                         popup.popup);
    if (const AcceleratorResource* keys = findAcceleratorResource(resourceId))
        for (const Accelerator& key : keys->keys) {
            auto* shortcut = new QShortcut(keySequence(key), window);
            const UINT id = key.id;
            QObject::connect(shortcut, &QShortcut::activated, shortcut,
                             [this, id] { OnCommand(id); });
        }
    if (const char* icon = findIconResource(resourceId))
        window->setWindowIcon(QIcon(QString::fromUtf8(icon)));
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, window,
                         [this] { OnIdleUpdateCmdUI(); });
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, window,
                     [this](QSessionManager& manager) { commitData(this, manager); });
    return true;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, bool makeVisible) {
    if (document) {
        POSITION position = document->GetFirstViewPosition();
        if (!m_pActiveView && position) {
            POSITION first = position;
            SetActiveView(document->GetNextView(first));
        }
        while (position)
            document->GetNextView(position)->OnInitialUpdate();
    }
    if (makeVisible && m_hWnd)
        ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (!m_hWnd)
        return;
    CWinApp* app = AfxGetApp();
    ShowWindow(nCmdShow != -1 ? nCmdShow : app ? app->m_nCmdShow : SW_SHOW);
    // Active at once, so that its keys work as soon as it shows; the window system's own
    // activation follows.
    m_hWnd->activateWindow();
    QApplication::setActiveWindow(m_hWnd);
}

bool CFrameWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    auto* window = dynamic_cast<const FrameWindow*>(m_hWnd);
    if (!window)
        return false;
    const QRect normal = window->normalFrameGeometry();
    placement->showCmd = window->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                   normal.top() + normal.height()};
    return true;
}

void CFrameWnd::SetTitle(const std::string& title) {
    m_parts->title = title;
    showTitle();
}

void CFrameWnd::UpdateFrameTitleForDocument(const std::string& documentName, bool modified) {
    m_parts->documentName = documentName;
    m_parts->modified = modified;
    showTitle();
}

// Qt shows "[*]" as the modified mark while the window is modified, and "[*][*]" as "[*]".
void CFrameWnd::showTitle() {
    if (!m_hWnd)
        return;
    QString caption = QString::fromStdString(m_parts->title);
    if (!m_parts->documentName.empty())
        caption = QString::fromStdString(m_parts->documentName).replace("[*]", "[*][*]") +
                  "[*] - " + caption;
    m_hWnd->setWindowTitle(caption);
    m_hWnd->setWindowModified(m_parts->modified);
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
    return OnCreateClient(cs, cs ? cs->lpCreateParams : nullptr) ? 0 : -1;
}

void CFrameWnd::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {}

bool CFrameWnd::OnCreateClient(CREATESTRUCT* /*cs*/, CCreateContext* context) {
    if (!context || !context->m_pNewViewClass)
        return true; // a frame without a view
    std::unique_ptr<CView> view = createObjectAs<CView>(context->m_pNewViewClass);
    if (!view || !view->Create(this, AFX_IDW_PANE_FIRST, context))
        return false;
    if (QMainWindow* window = mainWindowOf(this))
        window->setCentralWidget(view->m_hWnd);
    m_parts->views.push_back(std::move(view));
    return true;
}

void CFrameWnd::SetActiveView(CView* view) {
    QObject::disconnect(m_parts->activeViewGone);
    m_pActiveView = view;
    if (!view || !view->m_hWnd)
        return;
    // A view whose window goes stops being active.
    m_parts->activeViewGone =
        QObject::connect(view->m_hWnd, &QObject::destroyed, [this] { m_pActiveView = nullptr; });
    view->SetFocus();
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

void CFrameWnd::DragAcceptFiles(bool accept) {
    if (m_hWnd)
        m_hWnd->setAcceptDrops(accept);
}

bool CFrameWnd::OnCmdMsg(UINT id, MessageKind kind, CCmdUI* pCmdUI) {
    if (m_pActiveView && m_pActiveView->OnCmdMsg(id, kind, pCmdUI))
        return true; // the view, then its document
    if (CWnd::OnCmdMsg(id, kind, pCmdUI))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, kind, pCmdUI);
}

CCmdUI CFrameWnd::QueryCommandState(UINT id) {
    CCmdUI state(id);
    if (!OnCmdMsg(id, ON_UPDATE_COMMAND_UI, &state))
        state.Enable(false); // nobody on the route handles it
    return state;
}

bool CFrameWnd::OnCommand(UINT id) {
    if (!QueryCommandState(id).m_bEnabled)
        return false;
    bool handled = true; // an abandoned command was handled all the same
    runReportingFailures([&] { handled = OnCmdMsg(id, ON_COMMAND, nullptr); });
    return handled;
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    if (!m_hWnd)
        return;
    // Runs before every wait for events: the window's own toolbars, not a search of all its
    // widgets.
    for (QToolBar* bar : m_hWnd->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        for (QAction* action : bar->actions())
            if (!action->isSeparator())
                showState(action, QueryCommandState(commandOf(action)));
}

bool CFrameWnd::DestroyWindow() {
    if (!m_hWnd)
        return false;
    OnDestroy(); // the window still has its geometry
    // Its tool windows and open modeless dialogs go first, each through its own OnDestroy.
    std::vector<CWnd*> owned;
    for (QDialog* dialog : m_hWnd->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (CWnd* window = CWnd::FromHandle(dialog))
            owned.push_back(window);
    for (CWnd* window : owned)
        window->DestroyWindow();
    std::vector<CView*> views;
    for (QWidget* child : m_hWnd->findChildren<QWidget*>())
        if (auto* view = dynamic_cast<CView*>(CWnd::FromHandle(child)))
            views.push_back(view);
    for (CView* view : views) {
        view->DestroyWindow();
        if (CDocument* document = view->GetDocument())
            document->RemoveView(view);
    }
    SetActiveView(nullptr);
    m_parts->views.clear();
    delete m_hWnd; // the window object forgets the widget as it goes

    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        QCoreApplication::quit(); // ends the event loop, if it runs
    }
    return true;
}

void CFrameWnd::OnClose() {
    if (changesMayGo(GetActiveDocument()))
        DestroyWindow();
}

void CFrameWnd::OnAppExit() {
    if (m_hWnd)
        m_hWnd->close();
}

void CFrameWnd::OnViewToolbar() {
    toggleBar(m_hWnd, AFX_IDW_TOOLBAR);
}

void CFrameWnd::OnUpdateViewToolbar(CCmdUI* pCmdUI) {
    showBarCheck(m_hWnd, AFX_IDW_TOOLBAR, pCmdUI);
}

void CFrameWnd::OnViewStatusBar() {
    toggleBar(m_hWnd, AFX_IDW_STATUS_BAR);
}

void CFrameWnd::OnUpdateViewStatusBar(CCmdUI* pCmdUI) {
    showBarCheck(m_hWnd, AFX_IDW_STATUS_BAR, pCmdUI);
}

void CFrameWnd::OnNextPane() {
    activateNextPane(this, false);
}

void CFrameWnd::OnPrevPane() {
    activateNextPane(this, true);
}
