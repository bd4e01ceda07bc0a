/*
 * Runs a real editor inside a test and feeds it input as Qt events. The constructor prepares the
 * working folder and settings, startEditor builds the application and routes its message boxes to
 * the fixture, and the accessors then reach the document and panes through the main window, so
 * they need a successful start. Mouse and drop helpers send their events directly to a pane's
 * viewport or the main window, and the handlers have run when they return. Repaints may still be
 * pending, which is why screenPixel flushes them before reading.
 */
#include "EditorFixture.h"

#include "StderrCapture.h"

#include "document/SprDoc.h"
#include "platform/App.h"
#include "platform/Ids.h"
#include "platform/View.h"
#include "shell/MainFrm.h"
#include "shell/SprApp.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QSettings>
#include <QTest>

EditorFixture::EditorFixture() {
    m_previousFolder = std::filesystem::current_path();
    // Copied before the working folder changes, so a relative source path is still resolved
    // against the old one.
    std::filesystem::copy_file(VOMRA_PALETTE_BITMAP, m_dir.file("kelbrix.bmp"));
    std::filesystem::current_path(m_dir.path());
    const QString settings = QString::fromStdString(m_dir.file("settings"));
    // QSettings objects that already exist keep their path, so this has to come before the editor
    // creates its own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    // Recovery copies go to the test's folder, never to the user's.
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(m_dir.file("state")));
}

EditorFixture::~EditorFixture() {
    // The application goes while its working folder is still current. Leaving that folder next
    // lets m_dir remove it afterwards, when the members are destroyed.
    m_app.reset();
    std::filesystem::current_path(m_previousFolder);
}

bool EditorFixture::startEditor() { return startEditor({}); }

bool EditorFixture::startEditor(const std::vector<std::string>& arguments) {
    m_app.reset(); // the windows of an earlier start go first
    m_app = std::make_unique<CSprApp>();
    std::vector<std::string> words{"vomra"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers reach into the strings of words, which must not grow from here on. The closing
    // null is not counted: one argument gives a count of 2 and three entries.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (!AfxWinInit(m_app.get(), int(words.size()), argv.data()))
        return false;
    // Takes the place of the presenter m_messages installed, so plain messages are added to its
    // texts by hand and its types get no entry. Set before InitInstance, so that boxes shown
    // during start-up are recorded too.
    setMessageBoxPresenter([this](const std::string& text, UINT type) {
        // The low four bits hold the button set; icon and default-button flags lie above them and
        // must not affect the comparison.
        const UINT buttons = type & 0x0F;
        if (buttons != MB_YESNO && buttons != MB_YESNOCANCEL) {
            m_messages.texts.push_back(text);
            return IDOK;
        }
        m_questions.push_back(text);
        if (m_answers.empty())
            return buttons == MB_YESNO ? IDYES : IDNO;
        // Each question uses up one answer: with only IDCANCEL queued, the first question gets
        // Cancel and the next one the default.
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
    // On failure m_app stays in place, as runPrintJob still asks it for the exit status.
    if (!m_app->InitInstance())
        return false;
    // Keys reach the window's shortcuts only while it is the active window.
    QWidget* window = frame()->GetSafeHwnd();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

namespace {

// Notes the title of every window that shows while it lives.
class WindowShowRecorder : public QObject {
public:
    // A filter on the application object sees the events of every widget in this thread, including
    // windows created later.
    WindowShowRecorder() { qApp->installEventFilter(this); }
    ~WindowShowRecorder() override { qApp->removeEventFilter(this); }

    std::vector<std::string> titles;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        // Child widgets get Show events too; isWindow keeps them out. A window shown twice is
        // listed twice, each time with its title of that moment.
        if (event->type() == QEvent::Show && widget && widget->isWindow())
            titles.push_back(widget->windowTitle().toStdString());
        // False lets the event go on to its receiver, so recording changes nothing.
        return false;
    }
};

} // namespace

EditorFixture::PrintJob EditorFixture::runPrintJob(const std::vector<std::string>& arguments) {
    // Must be set before the start, as the job runs within it.
    qputenv("CUPS_SERVER", QByteArray::fromStdString(m_dir.file("no-print-server")));
    const StderrCapture err;
    const WindowShowRecorder shown;
    const bool running = startEditor(arguments);
    // A braced list is evaluated from left to right, so what ExitInstance writes on standard error
    // is still in err.text().
    return {running ? -1 : m_app->ExitInstance(), err.text(), shown.titles};
}

void EditorFixture::closeEditor() {
    frame()->SendMessage(WM_COMMAND, ID_APP_EXIT);
    QApplication::processEvents();
}

CMainFrame* EditorFixture::frame() const { return static_cast<CMainFrame*>(m_app->m_pMainWnd); }

CSprDoc* EditorFixture::doc() const { return sheet()->GetDocument(); }

// The cast is unchecked and relies on the splitter's layout: the sheet in column 0, the editor in
// column 1.
CSprView* EditorFixture::sheet() const {
    return static_cast<CSprView*>(frame()->m_wndSplitter.GetPane(0, 0));
}

CView2* EditorFixture::editor() const {
    return static_cast<CView2*>(frame()->m_wndSplitter.GetPane(0, 1));
}

void EditorFixture::appendSprite(int w, int h, int (*pixelAt)(int x, int y)) {
    CSprDoc* d = doc();
    // With no sprites yet, the first one takes the slot m_nLastSprite already names; otherwise the
    // index moves on, from 0 to 1 for the second.
    if (d->m_bHasSprites)
        ++d->m_nLastSprite;
    const auto i = std::size_t(d->m_nLastSprite);
    SprRecord& rec = d->m_store.records[i];
    // The sizes are stored in 16 bits, so w and h must not exceed 65535. The record's own pixels
    // stay empty; the bitmap below receives them.
    rec = SprRecord{1, std::uint16_t(w), std::uint16_t(h), 0, 0, {}};
    d->m_dibSprite[i].Create(w, h, d->m_palEntries.data());
    // BYTE keeps the low eight bits: a pixelAt result of 256 is stored as 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *d->m_dibSprite[i].GetPixelAddress(x, y) = BYTE(pixelAt(x, y));
    // The store and the document each hold the last index, and the document also holds the current
    // sprite's size; they have to change together to agree.
    d->m_store.lastIndex = std::uint16_t(i);
    d->m_nCurSprite = int(i);
    d->m_nCurWidth = w;
    d->m_nCurHeight = h;
    d->m_bHasSprites = 1;
}

std::uint32_t EditorFixture::screenPixel(CView* view, int x, int y) {
    flushPendingPaints();
    return view->GetScreen().Pixel(x, y);
}

void EditorFixture::click(CView* view, CPoint client, bool right, bool shift, bool control) {
    // A pane's window is a scroll area whose viewport takes the mouse, so client points are
    // viewport coordinates.
    auto* area = qobject_cast<QAbstractScrollArea*>(view->GetSafeHwnd());
    Qt::KeyboardModifiers modifiers;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    if (control)
        modifiers |= Qt::ControlModifier;
    QTest::mouseClick(area->viewport(), right ? Qt::RightButton : Qt::LeftButton, modifiers,
                      QPoint(client.x, client.y));
}

namespace {

Qt::MouseButton qtButton(UINT button) {
    return button == MK_RBUTTON ? Qt::RightButton
           : button == MK_MBUTTON ? Qt::MiddleButton
                                  : Qt::LeftButton;
}

// Key flags are ignored here, as button flags are in qtModifiers, so one MK_ value can go to both:
// MK_LBUTTON | MK_SHIFT gives the left button here and Shift there.
Qt::MouseButtons qtButtons(UINT flags) {
    Qt::MouseButtons buttons;
    for (UINT button : {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON})
        if (flags & button)
            buttons |= qtButton(button);
    return buttons;
}

Qt::KeyboardModifiers qtModifiers(UINT flags) {
    Qt::KeyboardModifiers modifiers;
    if (flags & MK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (flags & MK_CONTROL)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

void sendMouse(CView* view, QEvent::Type type, CPoint client, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(view->GetSafeHwnd())->viewport();
    const QPointF local(client.x, client.y);
    QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(viewport, &event);
}

} // namespace

void EditorFixture::press(CView* view, CPoint client, UINT button, UINT keys) {
    sendMouse(view, QEvent::MouseButtonPress, client, qtButton(button), qtButtons(button | keys),
              qtModifiers(keys));
}

void EditorFixture::move(CView* view, CPoint client, UINT buttonsAndKeys) {
    // No button causes a move, so Qt expects NoButton here and the held ones in the button set.
    sendMouse(view, QEvent::MouseMove, client, Qt::NoButton, qtButtons(buttonsAndKeys),
              qtModifiers(buttonsAndKeys));
}

void EditorFixture::release(CView* view, CPoint client, UINT button, UINT keys) {
    sendMouse(view, QEvent::MouseButtonRelease, client, qtButton(button), qtButtons(keys),
              qtModifiers(keys));
}

void EditorFixture::doubleClick(CView* view, CPoint client, UINT button) {
    press(view, client, button);
    release(view, client, button);
    // Qt reports the second press of a double click as this event instead of another press, and a
    // release still follows.
    sendMouse(view, QEvent::MouseButtonDblClick, client, qtButton(button), qtButtons(button), {});
    release(view, client, button);
}

// With the sheet scrolled to (100, 0), sheet point (120, 50) is at client point (20, 50).
CPoint EditorFixture::sheetClient(CPoint p) const { return p - sheet()->GetScrollPosition(); }

namespace {

// The files dropped at the middle of target, as a file manager drops them.
void dropFiles(QWidget* target, const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    // A drop follows only an accepted drag, so the enter event goes first, and a refusal fails the
    // test before anything is dropped.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &dropped);
    QApplication::processEvents();
}

} // namespace

void EditorFixture::drop(const std::string& path) const {
    dropFiles(frame()->GetSafeHwnd(), {path});
}

void EditorFixture::dropOnSheet(const std::vector<std::string>& paths) const {
    dropFiles(qobject_cast<QAbstractScrollArea*>(sheet()->GetSafeHwnd())->viewport(), paths);
}
