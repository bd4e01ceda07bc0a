#include "platform/Frame.h"

#include "platform/App.h"
#include "platform/Document.h"
#include "platform/File.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "platform/View.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSessionManager>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <array>

namespace {

// The dynamic property that carries a control bar's id on its widget.
constexpr char kControlBarId[] = "vomraControlBarId";
// The bar's own bits of a control-bar style; the rest are window styles.
constexpr DWORD kBarStyleBits = 0xFFFF;
// The light grey of toolbar images that stands for "no pixel".
constexpr QRgb kToolbarTransparent = 0xC0C0C0;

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

    // Until the window is first shown it has no frame, so the size it was given is its outer
    // size; once the frame's margins are known the client shrinks to keep that outer size.
    void showEvent(QShowEvent* event) override {
        QMainWindow::showEvent(event);
        if (m_bShown)
            return;
        m_bShown = true;
        const QSize margins = frameGeometry().size() - geometry().size();
        if (margins != QSize(0, 0))
            resize(size() - margins);
    }

private:
    CFrameWnd* m_pFrame;
    bool m_bShown = false;
};

struct LockKey {
    UINT indicatorId;
    Qt::Key key;
};

constexpr std::array<LockKey, 3> kLockKeys{{
    {ID_INDICATOR_CAPS, Qt::Key_CapsLock},
    {ID_INDICATOR_NUM, Qt::Key_NumLock},
    {ID_INDICATOR_SCRL, Qt::Key_ScrollLock},
}};

QString paneName(int index) {
    return QStringLiteral("pane%1").arg(index);
}

// Follows the lock keys for a status bar's indicator panes. Qt cannot read whether a lock is on,
// so the state is kept from the presses of the lock keys the application sees, starting off.
class LockKeyWatcher final : public QObject {
public:
    explicit LockKeyWatcher(QStatusBar* bar) : QObject(bar), m_bar(bar) {
        qApp->installEventFilter(this);
    }
    ~LockKeyWatcher() override { qApp->removeEventFilter(this); }

    bool isOn(Qt::Key key) const { return m_on.contains(key); }

    // The text an indicator pane shows now: its string while its lock is on, else blank.
    static QString paneText(const QLabel& pane, bool on) {
        return on ? pane.property("indicatorText").toString() : QString();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !isFirstDelivery(receiver, event))
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (const LockKey& lock : kLockKeys)
            if (lock.key == key)
                toggle(lock.key);
        return false;
    }

private:
    // A key press that a widget ignores goes on to its parents, and the application's filter
    // sees every one of those deliveries; only the first counts.
    bool isFirstDelivery(QObject* receiver, QEvent* event) {
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget)
            return false; // the window's copy of the event; its widget gets it next
        const bool propagated =
            event == m_lastEvent && m_lastReceiver && widget->isAncestorOf(m_lastReceiver.data());
        m_lastEvent = event;
        m_lastReceiver = widget;
        return !propagated;
    }

    void toggle(Qt::Key key) {
        const bool on = !m_on.remove(key);
        if (on)
            m_on.insert(key);
        for (QLabel* pane : m_bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (pane->property("lockKey").toInt() == key)
                pane->setText(paneText(*pane, on));
    }

    QStatusBar* m_bar;
    QSet<int> m_on;
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

// Whether the document's changes may go: SaveModified asks the user. A file error while saving
// is shown and keeps them, so that it never reaches Qt's event handling.
bool changesMayGo(CDocument* document) {
    try {
        return !document || document->SaveModified();
    } catch (const CFileException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
        return false;
    }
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

QMainWindow* mainWindowOf(const CWnd* wnd) {
    return wnd ? qobject_cast<QMainWindow*>(wnd->m_hWnd) : nullptr;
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

Qt::ToolBarAreas toolBarAreas(DWORD style) {
    Qt::ToolBarAreas areas;
    if (style & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (style & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    if (style & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (style & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    return areas;
}

// The edge a bar goes to among those allowed: top, bottom, left, right, in that order.
Qt::ToolBarArea firstArea(Qt::ToolBarAreas areas) {
    for (Qt::ToolBarArea area :
         {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea})
        if (areas & area)
            return area;
    return Qt::TopToolBarArea;
}

// A command's string is "status prompt\ntooltip".
QString commandPrompt(UINT id) {
    const QString text = QString::fromStdString(AfxLoadString(id));
    return text.section(QLatin1Char('\n'), 0, 0);
}

QString commandTip(UINT id) {
    const QString text = QString::fromStdString(AfxLoadString(id));
    return text.section(QLatin1Char('\n'), 1, 1);
}

UINT commandOf(const QAction* action) {
    return action->data().toUInt();
}

// Menu items and toolbar buttons show the state the route gives their command; they are
// checkable only while checked, so that an unchecked one shows no check box.
void showState(QAction* action, const CCmdUI& state) {
    action->setEnabled(state.m_bEnabled);
    action->setCheckable(state.m_nCheck != 0);
    action->setChecked(state.m_nCheck != 0);
}

void addMenuItems(CFrameWnd* frame, QMenu* menu, std::span<const MenuItem> items) {
    for (const MenuItem& item : items) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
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

QKeySequence keySequence(const Accelerator& accelerator) {
    // Letters and digits have the same codes as virtual keys and as Qt keys.
    int key = int(accelerator.key);
    if (accelerator.key >= VK_F1 && accelerator.key < VK_F1 + 24)
        key = Qt::Key_F1 + int(accelerator.key - VK_F1);
    Qt::KeyboardModifiers modifiers;
    if (accelerator.flags & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (accelerator.flags & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (accelerator.flags & FALT)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

// Image index of a toolbar bitmap: the cell at x = index * cell width, light grey see-through.
QIcon toolbarImage(const QImage& strip, int index, QSize cell) {
    QImage image = strip.copy(index * cell.width(), 0, cell.width(), cell.height())
                       .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & RGB_MASK) == kToolbarTransparent)
                image.setPixel(x, y, 0);
    return QIcon(QPixmap::fromImage(image));
}

// Tooltips while the bar style has CBRS_TOOLTIPS, status prompts while it has CBRS_FLYBY.
void applyButtonTips(QToolBar& bar, DWORD style) {
    for (QAction* action : bar.actions()) {
        if (action->isSeparator())
            continue;
        const UINT id = commandOf(action);
        action->setToolTip((style & CBRS_TOOLTIPS) ? commandTip(id) : QString());
        action->setStatusTip((style & CBRS_FLYBY) ? commandPrompt(id) : QString());
    }
}

} // namespace

// CControlBar

void CControlBar::SetBarStyle(DWORD style) {
    m_dwStyle = style;
    if (auto* bar = qobject_cast<QToolBar*>(m_hWnd))
        applyButtonTips(*bar, m_dwStyle);
}

void CControlBar::EnableDocking(DWORD dockStyle) {
    // The edges are kept as the toolbar's allowed areas; the frame's DockControlBar makes the
    // bar movable once the frame accepts it too.
    if (auto* bar = qobject_cast<QToolBar*>(m_hWnd))
        bar->setAllowedAreas(toolBarAreas(dockStyle));
}

// CToolBar

bool CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    QMainWindow* window = mainWindowOf(parent);
    if (!window || m_hWnd)
        return false;
    auto* bar = new QToolBar(window);
    bar->setProperty(kControlBarId, id);
    const Qt::ToolBarArea area = firstArea(toolBarAreas(style));
    bar->setAllowedAreas(area);
    bar->setMovable(false);
    window->addToolBar(area, bar);
    Attach(bar);
    m_dwStyle = style & kBarStyleBits;
    if (!(style & WS_VISIBLE))
        bar->hide();
    return true;
}

bool CToolBar::LoadToolBar(UINT id) {
    auto* bar = qobject_cast<QToolBar*>(m_hWnd);
    const ToolbarResource* resource = findToolbarResource(id);
    const char* bitmapPath = findBitmapResource(id);
    if (!bar || !resource || !bitmapPath)
        return false;
    const QImage strip(QString::fromUtf8(bitmapPath));
    if (strip.isNull())
        return false;
    const QSize cell(resource->buttonSize.cx, resource->buttonSize.cy);
    bar->clear();
    bar->setIconSize(cell);
    int image = 0;
    for (UINT command : resource->ids) {
        if (command == ID_SEPARATOR) {
            bar->addSeparator();
            continue;
        }
        // No text: the tooltip is the command's own, or none.
        QAction* action = bar->addAction(toolbarImage(strip, image++, cell), QString());
        action->setData(command);
        QObject::connect(action, &QAction::triggered, action, [this, command] {
            if (CFrameWnd* frame = GetParentFrame())
                frame->OnCommand(command);
        });
    }
    applyButtonTips(*bar, m_dwStyle);
    return true;
}

UINT CToolBar::GetItemID(int index) const {
    auto* bar = qobject_cast<QToolBar*>(m_hWnd);
    if (!bar || index < 0 || index >= GetCount())
        return ID_SEPARATOR;
    const QAction* action = bar->actions().at(index);
    return action->isSeparator() ? ID_SEPARATOR : commandOf(action);
}

int CToolBar::GetCount() const {
    auto* bar = qobject_cast<QToolBar*>(m_hWnd);
    return bar ? int(bar->actions().size()) : 0;
}

// CStatusBar

bool CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    QMainWindow* window = mainWindowOf(parent);
    if (!window || m_hWnd)
        return false;
    auto* bar = new QStatusBar(window);
    bar->setProperty(kControlBarId, id);
    window->setStatusBar(bar);
    new LockKeyWatcher(bar);
    Attach(bar);
    m_dwStyle = style & kBarStyleBits;
    if (!(style & WS_VISIBLE))
        bar->hide();
    return true;
}

bool CStatusBar::SetIndicators(const UINT* ids, int count) {
    auto* bar = qobject_cast<QStatusBar*>(m_hWnd);
    if (!bar || count < 1)
        return false;
    for (int i = 0; QLabel* old = bar->findChild<QLabel*>(paneName(i)); ++i)
        delete old;
    const LockKeyWatcher* locks = nullptr;
    for (const QObject* child : bar->children())
        if (const auto* watcher = dynamic_cast<const LockKeyWatcher*>(child))
            locks = watcher;

    auto* message = new QLabel(QString::fromStdString(AfxLoadString(AFX_IDS_IDLEMESSAGE)), bar);
    message->setObjectName(paneName(0));
    bar->addWidget(message, 1); // hidden while a status tip is shown
    for (int i = 1; i < count; ++i) {
        const QString text = QString::fromStdString(AfxLoadString(ids[i]));
        if (text.isEmpty())
            return false;
        auto* pane = new QLabel(bar);
        pane->setObjectName(paneName(i));
        pane->setAlignment(Qt::AlignCenter);
        pane->setProperty("indicatorText", text);
        // As wide as its text, whether the text shows or not.
        pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(text) +
                            2 * pane->fontMetrics().averageCharWidth());
        bool on = true;
        for (const LockKey& lock : kLockKeys)
            if (lock.indicatorId == ids[i]) {
                pane->setProperty("lockKey", int(lock.key));
                on = locks && locks->isOn(lock.key);
            }
        pane->setText(LockKeyWatcher::paneText(*pane, on));
        bar->addPermanentWidget(pane);
    }
    return true;
}

std::string CStatusBar::GetPaneText(int index) const {
    auto* bar = qobject_cast<QStatusBar*>(m_hWnd);
    const QLabel* pane = bar ? bar->findChild<QLabel*>(paneName(index)) : nullptr;
    if (!pane)
        return {};
    if (index == 0 && !bar->currentMessage().isEmpty())
        return bar->currentMessage().toStdString();
    return pane->text().toStdString();
}

// CSplitterWnd

bool CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT /*id*/) {
    // One row of panes: the columns sit side by side in one horizontal splitter.
    if (!parent || !parent->m_hWnd || m_hWnd || rows != 1 || columns < 1)
        return false;
    auto* splitter = new QSplitter(Qt::Horizontal, parent->m_hWnd);
    if (QMainWindow* window = mainWindowOf(parent))
        window->setCentralWidget(splitter);
    Attach(splitter);
    m_nColumns = columns;
    m_panes.clear();
    m_panes.resize(std::size_t(columns));
    m_initialWidths.assign(std::size_t(columns), 0);
    if (!(style & WS_VISIBLE))
        splitter->hide();
    return true;
}

bool CSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass,
                              CSize initialSize, CCreateContext* context) {
    auto* splitter = qobject_cast<QSplitter*>(m_hWnd);
    if (!splitter || row != 0 || column < 0 || column >= m_nColumns || m_panes[std::size_t(column)])
        return false;
    std::unique_ptr<CView> view = createObjectAs<CView>(viewClass);
    if (!view || !view->Create(this, AFX_IDW_PANE_FIRST + UINT(column), context))
        return false;

    int place = 0; // among the panes made so far
    for (int c = 0; c < column; ++c)
        place += m_panes[std::size_t(c)] ? 1 : 0;
    splitter->insertWidget(place, view->m_hWnd);
    // A resize changes only the last column's width.
    for (int i = 0; i < splitter->count(); ++i)
        splitter->setStretchFactor(i, i == splitter->count() - 1 ? 1 : 0);
    m_panes[std::size_t(column)] = std::move(view);
    m_initialWidths[std::size_t(column)] = initialSize.cx;
    // The splitter reports no sizes before its first layout, so all widths are given again.
    QList<int> widths;
    for (int c = 0; c < m_nColumns; ++c)
        if (m_panes[std::size_t(c)])
            widths.append(m_initialWidths[std::size_t(c)]);
    splitter->setSizes(widths);
    return true;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const {
    if (row != 0 || column < 0 || column >= m_nColumns)
        return nullptr;
    return m_panes[std::size_t(column)].get();
}

int CSplitterWnd::GetColumnCount() const {
    return m_nColumns;
}

int CSplitterWnd::GetColumnWidth(int column) const {
    const CWnd* pane = GetPane(0, column);
    return pane && pane->m_hWnd ? pane->m_hWnd->width() : 0;
}

void CSplitterWnd::ActivateNext(bool previous) {
    CFrameWnd* frame = GetParentFrame();
    if (!frame || m_nColumns == 0)
        return;
    const int count = m_nColumns;
    int column = -1;
    for (int c = 0; c < count; ++c)
        if (m_panes[std::size_t(c)].get() == frame->GetActiveView())
            column = c;
    if (column < 0)
        column = previous ? 0 : count - 1; // the first step lands on the first or last column
    for (int step = 0; step < count; ++step) {
        column = (column + (previous ? count - 1 : 1)) % count;
        if (CView* pane = m_panes[std::size_t(column)].get()) {
            frame->SetActiveView(pane);
            return;
        }
    }
}

// CFrameWnd

struct CFrameWnd::Parts {
    ~Parts() { QObject::disconnect(activeViewGone); }

    std::vector<std::unique_ptr<CView>> views; // the views the default OnCreateClient made
    QMetaObject::Connection activeViewGone;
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
    SetWindowText(cs.lpszName);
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
    if (makeVisible && m_hWnd) {
        CWinApp* app = AfxGetApp();
        ShowWindow(app ? app->m_nCmdShow : SW_SHOW);
        // Active at once, so that its keys work as soon as it shows; the window system's own
        // activation follows.
        m_hWnd->activateWindow();
        QApplication::setActiveWindow(m_hWnd);
    }
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
    return OnCreateClient(cs, cs ? cs->lpCreateParams : nullptr) ? 0 : -1;
}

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

void CFrameWnd::EnableDocking(DWORD dockStyle) {
    m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* bar) {
    QMainWindow* window = mainWindowOf(this);
    auto* toolBar = bar ? qobject_cast<QToolBar*>(bar->m_hWnd) : nullptr;
    if (!window || !toolBar)
        return;
    const Qt::ToolBarAreas areas = toolBar->allowedAreas() & toolBarAreas(m_dwDockStyle);
    if (areas == Qt::NoToolBarArea)
        return; // the bar and the frame share no edge
    toolBar->setAllowedAreas(areas);
    toolBar->setMovable(true);
    toolBar->setFloatable(true);
    window->addToolBar(firstArea(areas), toolBar);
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
    try {
        return OnCmdMsg(id, ON_COMMAND, nullptr);
    } catch (const CFileException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
        return true; // the command is abandoned
    }
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    if (!m_hWnd)
        return;
    for (QToolBar* bar : m_hWnd->findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (!action->isSeparator())
                showState(action, QueryCommandState(commandOf(action)));
}

bool CFrameWnd::DestroyWindow() {
    if (!m_hWnd)
        return false;
    OnDestroy(); // the window still has its geometry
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
