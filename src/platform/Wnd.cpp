#include "platform/Wnd.h"

#include "platform/App.h"
#include "platform/Frame.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/View.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <map>
#include <unordered_map>

namespace {

// Every widget that belongs to a window object, so that FromHandle finds the object.
std::unordered_map<QWidget*, CWnd*>& windowRegistry() {
    static std::unordered_map<QWidget*, CWnd*> registry;
    return registry;
}

QRect toQRect(const CRect& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

CRect toCRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

// The client area of a window: a scroll area's (a view's, a list box's) is its viewport.
QWidget* clientWidget(QWidget* window) {
    auto* area = qobject_cast<QAbstractScrollArea*>(window);
    return area ? area->viewport() : window;
}

// A print job from the command line shows no window: its frame stays hidden, and so does any
// window that drawing its page would bring up for the screen, such as a view's tool window.
bool printJobRuns() {
    const CWinApp* app = AfxGetApp();
    return app && app->m_nCmdShow == SW_HIDE;
}

} // namespace

// The window's timers, one per id. They belong to the window: destroying it stops them.
struct CWnd::Timers {
    std::map<UINT_PTR, std::unique_ptr<QTimer>> byId;
};

CWnd::CWnd() : m_timers(std::make_unique<Timers>()) {}

CWnd::~CWnd() {
    if (QWidget* widget = m_hWnd) {
        windowRegistry().erase(widget);
        m_hWnd = nullptr;
        delete widget;
    }
}

CWnd* CWnd::FromHandle(QWidget* widget) {
    auto found = windowRegistry().find(widget);
    return found == windowRegistry().end() ? nullptr : found->second;
}

void CWnd::Attach(QWidget* widget) {
    m_hWnd = widget;
    windowRegistry()[widget] = this;
    // When Qt destroys the widget (with its parent, say), the object loses its window. The
    // registry is asked rather than this object, which may have gone first.
    QObject::connect(widget, &QObject::destroyed, [widget] {
        auto found = windowRegistry().find(widget);
        if (found == windowRegistry().end())
            return;
        CWnd* wnd = found->second;
        windowRegistry().erase(found);
        wnd->m_hWnd = nullptr;
        wnd->m_timers->byId.clear();
        wnd->PostNcDestroy();
    });
}

void CWnd::GetClientRect(CRect* rect) const {
    *rect = m_hWnd ? toCRect(clientWidget(m_hWnd)->rect()) : CRect();
}

void CWnd::GetWindowRect(CRect* rect) const {
    *rect = CRect();
    if (!m_hWnd)
        return;
    if (m_hWnd->isWindow())
        *rect = toCRect(m_hWnd->frameGeometry());
    else
        *rect = toCRect(QRect(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size()));
}

void CWnd::ScreenToClient(CRect* rect) const {
    if (!m_hWnd)
        return;
    const QPoint origin = clientWidget(m_hWnd)->mapToGlobal(QPoint(0, 0));
    rect->OffsetRect(-origin.x(), -origin.y());
}

void CWnd::ClientToScreen(CRect* rect) const {
    if (!m_hWnd)
        return;
    const QPoint origin = clientWidget(m_hWnd)->mapToGlobal(QPoint(0, 0));
    rect->OffsetRect(origin.x(), origin.y());
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
    if (!m_hWnd)
        return;
    if (!m_hWnd->isWindow()) {
        m_hWnd->setGeometry(x, y, width, height); // a child moves within its parent
    } else {
        // The outer rectangle includes the frame; before the window is shown it has none.
        const QSize margins = m_hWnd->frameGeometry().size() - m_hWnd->geometry().size();
        const QSize client(width - margins.width(), height - margins.height());
        m_hWnd->move(x, y);
        // A window the user may not resize (a dialog) still takes the size its program gives.
        if (m_hWnd->minimumSize() == m_hWnd->maximumSize())
            m_hWnd->setFixedSize(client);
        else
            m_hWnd->resize(client);
    }
    if (repaint)
        m_hWnd->update();
}

void CWnd::Invalidate(bool erase) {
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(const CRect* rect, bool /*erase*/) {
    if (!m_hWnd)
        return;
    QWidget* client = clientWidget(m_hWnd);
    if (rect)
        client->update(toQRect(*rect));
    else
        client->update();
}

void CWnd::UpdateWindow() {
    flushPendingPaints();
}

void CWnd::SetWindowText(const std::string& text) {
    if (m_hWnd)
        m_hWnd->setWindowTitle(QString::fromStdString(text));
}

std::string CWnd::GetWindowText() const {
    return m_hWnd ? m_hWnd->windowTitle().toStdString() : std::string();
}

bool CWnd::ShowWindow(int showCommand) {
    if (!m_hWnd)
        return false;
    const bool wasVisible = m_hWnd->isVisible();
    if (showCommand != SW_HIDE && m_hWnd->isWindow() && printJobRuns())
        return wasVisible;
    if (showCommand == SW_HIDE)
        m_hWnd->hide();
    else if (showCommand == SW_SHOWNORMAL && m_hWnd->isWindow())
        m_hWnd->showNormal();
    else if (showCommand == SW_SHOWMAXIMIZED && m_hWnd->isWindow())
        m_hWnd->showMaximized();
    else
        m_hWnd->show();
    return wasVisible;
}

bool CWnd::IsWindowVisible() const {
    return m_hWnd && m_hWnd->isVisible();
}

bool CWnd::EnableWindow(bool enable) {
    if (!m_hWnd)
        return false;
    const bool wasDisabled = !m_hWnd->isEnabled();
    m_hWnd->setEnabled(enable);
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
    return m_hWnd && m_hWnd->isEnabled();
}

void CWnd::SetFocus() {
    if (m_hWnd)
        m_hWnd->setFocus(Qt::OtherFocusReason);
}

CWnd* CWnd::GetParent() const {
    if (!m_hWnd)
        return nullptr;
    for (QWidget* widget = m_hWnd->parentWidget(); widget; widget = widget->parentWidget())
        if (CWnd* wnd = FromHandle(widget))
            return wnd;
    return nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* wnd = GetParent(); wnd; wnd = wnd->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(wnd))
            return frame;
    return nullptr;
}

bool CWnd::DestroyWindow() {
    QWidget* widget = m_hWnd;
    if (!widget)
        return false;
    OnDestroy(); // the window still exists and has its geometry
    windowRegistry().erase(widget);
    m_hWnd = nullptr;
    m_timers->byId.clear();
    delete widget;
    PostNcDestroy();
    return true;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMilliseconds) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(int(elapseMilliseconds));
    QObject::connect(timer.get(), &QTimer::timeout,
                     [this, id] { runReportingFailures([this, id] { OnTimer(id); }); });
    timer->start();
    m_timers->byId[id] = std::move(timer); // the same id replaces the old timer
    return id;
}

bool CWnd::KillTimer(UINT_PTR id) {
    return m_timers->byId.erase(id) > 0;
}

void CWnd::SendMessage(UINT message, UINT wParam, std::intptr_t /*lParam*/) {
    if (message == WM_COMMAND)
        OnCommand(wParam);
}

bool CWnd::OnCommand(UINT id) {
    return OnCmdMsg(id, ON_COMMAND, nullptr);
}

bool CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) {
    return true;
}
int CWnd::OnCreate(CREATESTRUCT* /*cs*/) {
    return 0;
}
void CWnd::OnDestroy() {}

void CWnd::PostNcDestroy() {}

void CWnd::OnTimer(UINT_PTR /*id*/) {}
void CWnd::OnLButtonDown(UINT /*flags*/, CPoint /*point*/) {}
bool CWnd::OnMouseWheel(UINT /*flags*/, short /*zDelta*/, CPoint /*point*/) {
    return false;
}
void CWnd::OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {}
void CWnd::OnLButtonDblClk(UINT flags, CPoint point) {
    OnLButtonDown(flags, point);
}
void CWnd::OnRButtonDown(UINT /*flags*/, CPoint /*point*/) {}
void CWnd::OnRButtonUp(UINT /*flags*/, CPoint /*point*/) {}
void CWnd::OnRButtonDblClk(UINT flags, CPoint point) {
    OnRButtonDown(flags, point);
}
void CWnd::OnMButtonDown(UINT /*flags*/, CPoint /*point*/) {}
void CWnd::OnMouseMove(UINT /*flags*/, CPoint /*point*/) {}

void CWnd::PresentRect(const CRect& client) {
    if (m_hWnd)
        m_hWnd->update(toQRect(client));
}

CRect GetScreenWorkArea(const CRect& rect) {
    const QRect wanted(rect.left, rect.top, rect.Width(), rect.Height());
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestShared = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->geometry().intersected(wanted);
        if (qint64(shared.width()) * shared.height() > bestShared) {
            best = screen;
            bestShared = qint64(shared.width()) * shared.height();
        }
    }
    if (best == nullptr)
        return rect;
    const QRect area = best->availableGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}
