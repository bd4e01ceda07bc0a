#include "platform/Frame.h"

#include "platform/FrameParts.h"
#include "platform/Ids.h"
#include "platform/Resource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStatusBar>

#include <array>

namespace {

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

} // namespace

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
