#include "platform/View.h"

#include "platform/Document.h"
#include "platform/File.h"
#include "platform/Frame.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint32_t kWindowColor = 0xFFFFFF;
// With a WHEEL_DELTA of 120, 200 notches make 24000, below the 32767 a short can hold.
constexpr int kMostNotches = 200; // of one wheel event, so that its delta fits a short

// The live views in creation order: the order in which pending repaints run.
std::vector<CView*>& liveViews() {
    // A local static is built on first use, so the list exists before the first view registers,
    // whatever the order of static initialisation.
    static std::vector<CView*> views;
    return views;
}

// Other URLs are dropped, so an empty result means that there is nothing to open, and the drag
// handlers refuse the data on that ground.
std::vector<std::string> localFiles(const QMimeData& data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

// QRect takes a width and a height, which suits the exclusive edges of CRect: (2, 3, 12, 8)
// becomes 10 by 5 pixels at (2, 3).
QRect toQRect(const CRect& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

UINT keyStateFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Maps a slider action to one set of codes for both axes, so the LINEUP and PAGEUP codes also mean
// left on the horizontal bar. An action without a counterpart becomes SB_ENDSCROLL, which
// barAction ignores.
UINT scrollCode(int sliderAction) {
    switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    default:
        return SB_ENDSCROLL;
    }
}

// One axis of a scroll handler: where the code moves the position from, before clamping.
int steppedPosition(int from, UINT code, UINT thumb, int line, int page, int last) {
    // The result may lie outside the range, for example 5 - 20 = -15 near the top; the callers
    // pass it through clampToRange. Only the two thumb codes read thumb, and an unknown code
    // leaves the position where it was.
    switch (code) {
    case SB_LINEUP:
        return from - line;
    case SB_LINEDOWN:
        return from + line;
    case SB_PAGEUP:
        return from - page;
    case SB_PAGEDOWN:
        return from + page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return int(thumb);
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return last;
    default:
        return from;
    }
}

// Inside a frame the activation goes through the frame, so that it knows which view is active; a
// view without one just takes the focus.
void activateView(CView& view) {
    if (CFrameWnd* frame = view.GetParentFrame())
        frame->SetActiveView(&view);
    else
        view.SetFocus();
}

// A scroll bar that repaints, when only its value changes, the places of the handle before
// and after and not the whole bar: the groove around them stays as it was. A wheel notch then
// repaints the rows its handle crosses. Each place takes in the outline a style may draw just
// outside the handle's rectangle.
class HandleBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override {
        if (change != SliderValueChange || m_shownHandle.isEmpty()) {
            QScrollBar::sliderChange(change);
            return;
        }
        update(m_shownHandle.united(handle()));
    }

    void paintEvent(QPaintEvent* event) override {
        m_shownHandle = handle();
        QScrollBar::paintEvent(event);
    }

private:
    QRect handle() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        constexpr int outline = 2;
        return style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this)
            .adjusted(-outline, -outline, outline, outline);
    }

    QRect m_shownHandle; // where the last paint put the handle
};

} // namespace

// What a view shows and what it still has to repaint.
struct CView::Screen {
    class Area;
    class SpaceKey;

    // Draws what is pending on the view's surface and resets the pending state; does nothing more
    // when the region is empty or the window is gone.
    static void paintPending(CView& view);

    CSurface surface;
    CRect pending; // client coordinates; empty when nothing waits
    bool erase = false;
    QPointer<QAbstractScrollArea> area;
    QPoint wheelRest; // angle delta short of a whole notch, per axis
    // A left drag begun with Space held pans the view until its release: where it started and
    // the scroll position then.
    bool panning = false;
    QPoint panFrom;
    CPoint panScroll;
};

// Whether Space is held down, wherever the keyboard is: the application's key events pass by
// it on their way. Each change shows on the panes' cursors. Pressed over a pane, Space is the
// hand's alone: the window with the keyboard (a list box of the information panel, say) does not
// see it.
class CView::Screen::SpaceKey final : public QObject {
public:
    // The watcher of the running application, made on first use.
    static SpaceKey& instance() {
        static QPointer<SpaceKey> watcher;
        if (!watcher) {
            watcher = new SpaceKey(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watcher);
        }
        return *watcher;
    }

    bool held() const { return m_bHeld; }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::ApplicationDeactivate)
            setHeld(false); // its release goes to another program
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space)
            return false;
        if (key->isAutoRepeat())
            return m_bTaken;
        const bool press = event->type() == QEvent::KeyPress;
        const bool taken = press ? pointerOverPane() : m_bTaken;
        m_bTaken = press && taken;
        setHeld(press);
        return taken;
    }

private:
    using QObject::QObject;
    void setHeld(bool held);
    static bool pointerOverPane();

    bool m_bHeld = false;
    bool m_bTaken = false; // the press went to no window, nor do its repeats and release
};

// The view's widget. Its viewport is the client area; the Qt events that reach it become the
// view's handlers.
class CView::Screen::Area final : public QAbstractScrollArea {
public:
    Area(CView* owner, QWidget* parent) : QAbstractScrollArea(parent), m_pOwner(owner) {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::ClickFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setMouseTracking(true);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        setHorizontalScrollBar(new HandleBar(Qt::Horizontal));
        setVerticalScrollBar(new HandleBar(Qt::Vertical));
        connectBar(horizontalScrollBar(), false);
        connectBar(verticalScrollBar(), true);
        SpaceKey::instance(); // from the first pane on, Space is watched
    }

    // Called when the view is destroyed while its widget still exists. The event handlers test
    // m_pOwner, so events that arrive later find no view to call.
    void detach() { m_pOwner = nullptr; }

    // A closed hand while the pane pans, an open one while Space is held, else the arrow.
    void showPanCursor() {
        if (!m_pOwner || !dynamic_cast<CScrollView*>(m_pOwner))
            return;
        if (m_pOwner->m_screen->panning)
            viewport()->setCursor(Qt::ClosedHandCursor);
        else if (SpaceKey::instance().held())
            viewport()->setCursor(Qt::OpenHandCursor);
        else
            viewport()->unsetCursor();
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (!m_pOwner)
            return;
        const QSize size = viewport()->size();
        // The surface must get its new size first: clientResized computes the scroll range from
        // it, and Invalidate clips to its bounds.
        m_pOwner->m_screen->surface.Resize(size.width(), size.height(), kWindowColor);
        m_pOwner->clientResized();
        m_pOwner->Invalidate(true);
    }

    void paintEvent(QPaintEvent* event) override {
        flushPendingPaints();
        if (!m_pOwner)
            return;
        const CSurface& surface = m_pOwner->m_screen->surface;
        const QRegion exposed =
            event->region().intersected(QRect(0, 0, surface.Width(), surface.Height()));
        if (exposed.isEmpty())
            return;
        const QImage image(reinterpret_cast<const uchar*>(surface.Row(0)), surface.Width(),
                           surface.Height(), qsizetype(surface.Width()) * 4, QImage::Format_RGB32);
        QPainter painter(viewport());
        for (const QRect& part : exposed) // a scroll's strips, not the pane between them
            painter.drawImage(part, image, part);
    }

    // The scroll position is the view's; the bars only report the user's actions.
    void scrollContentsBy(int, int) override {}
    // Keys go to the frame's keyboard table, not to the bars.
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }

    void mousePressEvent(QMouseEvent* event) override { press(event, false); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { press(event, true); }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_pOwner && m_pOwner->m_screen->panning && event->button() == Qt::LeftButton) {
            m_pOwner->m_screen->panning = false;
            showPanCursor();
            return;
        }
        if (!deliverable(event))
            return;
        const UINT flags = keyStateFlags(event->buttons(), event->modifiers());
        const CPoint point = clientPoint(event);
        runReportingFailures([&] {
            if (event->button() == Qt::LeftButton)
                m_pOwner->OnLButtonUp(flags, point);
            else if (event->button() == Qt::RightButton)
                m_pOwner->OnRButtonUp(flags, point);
        });
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_pOwner && m_pOwner->m_screen->panning) {
            pan(event->position().toPoint());
            return;
        }
        if (SpaceKey::instance().held() || !deliverable(event))
            return;
        const UINT flags = keyStateFlags(event->buttons(), event->modifiers());
        const CPoint point = clientPoint(event);
        runReportingFailures([&] { m_pOwner->OnMouseMove(flags, point); });
    }

    // Whole notches go to OnMouseWheel, what is short of one waits for the next event. A wheel
    // turned sideways counts as one turned with Shift.
    void wheelEvent(QWheelEvent* event) override {
        if (!m_pOwner) {
            event->ignore();
            return;
        }
        const QPoint delta = event->angleDelta();
        const bool sideways =
            (event->modifiers() & Qt::ShiftModifier) || (delta.y() == 0 && delta.x() != 0);
        QPoint& rest = m_pOwner->m_screen->wheelRest;
        // Each axis has its own remainder, so a partial vertical turn is not spent on a sideways
        // one.
        int& axisRest = sideways ? rest.rx() : rest.ry();
        // Some platforms report a wheel turned with a modifier key on the x axis, so x is used
        // whenever y is 0.
        axisRest += delta.y() != 0 ? delta.y() : delta.x();
        // Three events of 50 with a WHEEL_DELTA of 120 add up to 50, 100, then 150: the third
        // gives one notch and leaves 30. Division truncates towards zero, so -150 gives -1 and
        // leaves -30.
        const int notches = std::clamp(axisRest / WHEEL_DELTA, -kMostNotches, kMostNotches);
        axisRest -= notches * WHEEL_DELTA;
        if (notches == 0)
            return;
        const UINT flags =
            keyStateFlags(event->buttons(), event->modifiers()) | (sideways ? MK_SHIFT : 0);
        const QPoint at = event->position().toPoint();
        // Starts as true so that a handler that does not run to its end still counts as having
        // used the wheel, and the parent does not scroll as well.
        bool taken = true;
        runReportingFailures([&] {
            taken = m_pOwner->OnMouseWheel(flags, short(notches * WHEEL_DELTA),
                                           CPoint(at.x(), at.y()));
        });
        if (!taken)
            event->ignore(); // a view that does not scroll leaves the wheel to its parent
    }

    void dragEnterEvent(QDragEnterEvent* event) override { acceptFiles(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { acceptFiles(event); }
    void dropEvent(QDropEvent* event) override {
        const std::vector<std::string> paths = localFiles(*event->mimeData());
        if (!m_pOwner || paths.empty())
            return;
        event->acceptProposedAction();
        // The drop event returns before the files are handled, so the drag source need not wait
        // for it. The paths are copied because the mime data belongs to the event; the timer is
        // dropped if the widget dies, and the owner is tested again because the view may be gone
        // by then.
        QTimer::singleShot(0, this, [this, paths] {
            if (m_pOwner)
                runReportingFailures([&] { m_pOwner->OnDropFiles(paths); });
        });
    }

private:
    void acceptFiles(QDropEvent* event) const {
        if (m_pOwner && !localFiles(*event->mimeData()).empty())
            event->acceptProposedAction();
    }

    // The panes do not capture the mouse: what happens outside the client area is not theirs.
    bool deliverable(const QMouseEvent* event) const {
        return m_pOwner && viewport()->rect().contains(event->position().toPoint());
    }
    static CPoint clientPoint(const QMouseEvent* event) {
        const QPoint point = event->position().toPoint();
        return {point.x(), point.y()};
    }

    void press(QMouseEvent* event, bool doubleClick) {
        if (!deliverable(event) || m_pOwner->m_screen->panning)
            return;
        activateView(*m_pOwner);
        if (SpaceKey::instance().held() && event->button() != Qt::MiddleButton) {
            if (event->button() == Qt::LeftButton)
                startPan(event->position().toPoint());
            return;
        }
        const UINT flags = keyStateFlags(event->buttons(), event->modifiers());
        const CPoint point = clientPoint(event);
        runReportingFailures([&] {
            if (event->button() == Qt::LeftButton)
                doubleClick ? m_pOwner->OnLButtonDblClk(flags, point)
                            : m_pOwner->OnLButtonDown(flags, point);
            else if (event->button() == Qt::RightButton)
                doubleClick ? m_pOwner->OnRButtonDblClk(flags, point)
                            : m_pOwner->OnRButtonDown(flags, point);
            else if (event->button() == Qt::MiddleButton)
                m_pOwner->OnMButtonDown(flags, point);
        });
    }

    // The pan goes through the view's scroll handlers, as a dragged scroll box's position.
    void startPan(QPoint at) {
        auto* view = dynamic_cast<CScrollView*>(m_pOwner);
        if (!view)
            return;
        Screen& screen = *m_pOwner->m_screen;
        screen.panning = true;
        screen.panFrom = at;
        screen.panScroll = view->GetScrollPosition();
        showPanCursor();
    }

    void pan(QPoint at) {
        auto* view = static_cast<CScrollView*>(m_pOwner);
        const Screen& screen = *m_pOwner->m_screen;
        const QPoint dragged = at - screen.panFrom;
        const CPoint target(std::max(0, screen.panScroll.x - dragged.x()),
                            std::max(0, screen.panScroll.y - dragged.y()));
        runReportingFailures([&] {
            view->OnHScroll(SB_THUMBTRACK, UINT(target.x), nullptr);
            view->OnVScroll(SB_THUMBTRACK, UINT(target.y), nullptr);
        });
    }

    void connectBar(QScrollBar* bar, bool vertical) {
        // actionTriggered comes only from user actions; the setValue calls made by the view do not
        // emit it, so no loop arises between the view and its bars.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar, vertical](int action) { barAction(bar, vertical, action); });
    }

    // Qt has already moved the slider; it goes back to the view's position, and the view's
    // handler alone decides where to scroll.
    void barAction(QScrollBar* bar, bool vertical, int action) {
        auto* view = dynamic_cast<CScrollView*>(m_pOwner);
        const UINT code = scrollCode(action);
        if (!view || code == SB_ENDSCROLL)
            return;
        // During this signal the slider position is already the proposed one while value() is
        // still old. It must be read before it is put back; after the signal Qt adopts whatever
        // slider position it finds, which by then is the one the view chose.
        const int proposed = bar->sliderPosition();
        const CPoint position = view->GetScrollPosition();
        bar->setSliderPosition(vertical ? position.y : position.x);
        if (vertical)
            view->OnVScroll(code, UINT(proposed), nullptr);
        else
            view->OnHScroll(code, UINT(proposed), nullptr);
    }

    CView* m_pOwner;
};

bool CView::Screen::SpaceKey::pointerOverPane() {
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    for (const CView* view : liveViews())
        if (view->m_screen->area && under == view->m_screen->area->viewport())
            return true;
    return false;
}

void CView::Screen::SpaceKey::setHeld(bool held) {
    if (held == m_bHeld)
        return;
    m_bHeld = held;
    for (CView* view : liveViews())
        if (auto* area = static_cast<Area*>(view->m_screen->area.data()))
            area->showPanCursor();
}

void CView::Screen::paintPending(CView& view) {
    Screen& screen = *view.m_screen;
    CRect region;
    // The surface may have shrunk since the invalidation, so the pending part is cut to its
    // present bounds.
    region.IntersectRect(screen.pending, screen.surface.Bounds());
    const bool erase = screen.erase;
    // Taken before OnDraw, so that what OnDraw invalidates is painted next time.
    screen.pending = CRect();
    screen.erase = false;
    if (region.IsRectEmpty() || !view.m_hWnd)
        return;
    CDC dc(screen.surface);
    dc.IntersectClipRect(region);
    // Erasing comes before OnPrepareDC moves the origin, so OnEraseBkgnd works in client
    // coordinates while OnDraw works in scrolled ones.
    if (erase)
        view.OnEraseBkgnd(&dc);
    view.OnPrepareDC(&dc);
    view.OnDraw(&dc);
    view.PresentRect(region);
}

void flushPendingPaints() {
    std::vector<CView*>& views = liveViews();
    // The index and the size are read afresh each time, because an added view can reallocate the
    // vector and would invalidate iterators. A view added at the end is painted in the same pass.
    for (std::size_t i = 0; i < views.size(); ++i) // OnDraw may add views
        CView::Screen::paintPending(*views[i]);
}

CView::CView() : m_screen(std::make_unique<Screen>()) {}

CView::~CView() {
    // Leaves the list first, so that no later paint pass reaches a view under destruction.
    std::erase(liveViews(), this);
    // The cast holds because Create is where area is set, and it stores an Area there.
    if (m_screen->area)
        static_cast<Screen::Area*>(m_screen->area.data())->detach();
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

// Asks PreCreateWindow, builds the widget and its surface, then runs OnCreate. On failure after
// that point the window is destroyed and the document forgets the view again; the view object
// itself is left to the caller.
bool CView::Create(CWnd* parent, UINT /*id*/, CCreateContext* context) {
    CREATESTRUCT cs;
    cs.lpCreateParams = context;
    cs.style = WS_CHILD | WS_VISIBLE;
    if (!PreCreateWindow(cs))
        return false;
    auto* area = new Screen::Area(this, parent ? parent->m_hWnd : nullptr);
    m_screen->area = area;
    // Sizes the surface at once, so OnCreate and scroll-range code see valid bounds before the
    // first resize event.
    m_screen->surface.Resize(area->viewport()->width(), area->viewport()->height(), kWindowColor);
    Attach(area);
    // The entry stays until the destructor, beyond the life of the window, so a second Create on
    // the same view must not list it twice.
    if (std::find(liveViews().begin(), liveViews().end(), this) == liveViews().end())
        liveViews().push_back(this);

    // -1 is the failure value, so an OnCreate that does not get as far as returning counts as
    // failed too.
    int created = -1;
    runReportingFailures([&] { created = OnCreate(&cs); });
    if (created == -1) {
        DestroyWindow();
        if (m_pDocument)
            m_pDocument->RemoveView(this);
        return false;
    }
    if (parent)
        area->show(); // a child window is visible with its parent
    return true;
}

int CView::OnCreate(CREATESTRUCT* cs) {
    if (cs && cs->lpCreateParams && cs->lpCreateParams->m_pCurrentDoc)
        cs->lpCreateParams->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* /*sender*/, std::intptr_t /*hint*/, CObject* /*pHint*/) {
    Invalidate(true);
}

// Leaves the DC unchanged: without scrolling, drawing and client coordinates are the same.
void CView::OnPrepareDC(CDC* /*dc*/, CPrintInfo* /*info*/) {}

bool CView::OnEraseBkgnd(CDC* dc) {
    // An empty covered rectangle means that nothing is spared, so the whole clip box turns white.
    // A view that paints part of its area itself can pass that part to EraseOutside to avoid
    // flicker.
    EraseOutside(dc, CRect());
    return true;
}

void CView::EraseOutside(CDC* dc, const CRect& covered) {
    CRect clip;
    dc->GetClipBox(&clip);
    CBrush window(RGB(255, 255, 255));
    FillOutside(dc, clip, covered, &window);
}

void CView::FillOutside(CDC* dc, const CRect& area, const CRect& covered, CBrush* brush) {
    CRect inside;
    // When the two do not overlap there is nothing to leave out, and the whole area is filled.
    if (!inside.IntersectRect(area, covered)) {
        dc->FillRect(area, brush);
        return;
    }
    // What lies above, below, left and right of the covered part.
    const CRect strips[] = {{area.left, area.top, area.right, inside.top},
                            {area.left, inside.bottom, area.right, area.bottom},
                            {area.left, inside.top, inside.left, inside.bottom},
                            {inside.right, inside.top, area.right, inside.bottom}};
    // The strips do not overlap. For an area (0, 0, 100, 80) and a covered part (20, 10, 60, 50)
    // they are rows 0..9 and 50..79 at full width, then columns 0..19 and 60..99 of rows 10..49. A
    // covered part that touches an edge makes that strip empty.
    for (const CRect& strip : strips)
        if (!strip.IsRectEmpty())
            dc->FillRect(strip, brush);
}

// A null rect means the whole client area. Nothing is drawn here: the part is recorded and Qt is
// asked for a paint event, which runs the flush.
void CView::InvalidateRect(const CRect* rect, bool erase) {
    if (!m_hWnd)
        return;
    const CRect client = m_screen->surface.Bounds();
    CRect dirty = client;
    if (rect && !dirty.IntersectRect(*rect, client))
        return;
    if (dirty.IsRectEmpty())
        return;
    // The union is one bounding rectangle: (0, 0, 10, 10) and (90, 90, 100, 100) make (0, 0, 100,
    // 100), so what lies between is repainted too.
    m_screen->pending.UnionRect(m_screen->pending, dirty);
    m_screen->erase = m_screen->erase || erase;
    if (m_screen->area)
        m_screen->area->viewport()->update(toQRect(dirty));
}

// The view's own handlers come first and the document gets what they leave, so a view can override
// a command of its document.
bool CView::OnCmdMsg(UINT id, MessageKind kind, CCmdUI* pCmdUI) {
    if (CCmdTarget::OnCmdMsg(id, kind, pCmdUI))
        return true;
    return m_pDocument && m_pDocument->OnCmdMsg(id, kind, pCmdUI);
}

// Has no effect before Create, as there is no widget yet to carry the setting.
void CView::DragAcceptFiles(bool accept) {
    if (m_screen->area) {
        m_screen->area->setAcceptDrops(accept);
        m_screen->area->viewport()->setAcceptDrops(accept);
    }
}

void CView::DrawScreenText(CDC* dc, const CRect& area, const std::string& text) const {
    if (m_bPrinting || !m_hWnd)
        return;
    const QFontMetrics metrics(m_hWnd->font());
    const int margin = metrics.height() / 2;
    const QString words = QString::fromStdString(text);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const QRect room(0, 0, std::max(area.Width() - 4 * margin, metrics.height()), area.Height());
    const QRect lines = metrics.boundingRect(room, flags, words);
    QImage box(lines.width() + 2 * margin, lines.height() + 2 * margin, QImage::Format_RGB32);
    box.fill(m_hWnd->palette().color(QPalette::Window));
    {
        QPainter painter(&box);
        painter.setFont(m_hWnd->font());
        painter.setPen(m_hWnd->palette().color(QPalette::WindowText));
        painter.drawText(box.rect().marginsRemoved(QMargins(margin, margin, margin, margin)), flags,
                         words);
    }
    CSurface shown(box.width(), box.height());
    for (int y = 0; y < box.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(box.constScanLine(y));
        std::transform(row, row + box.width(), shown.Row(y), [](QRgb p) { return p & RGB_MASK; });
    }
    dc->DrawMagnified(area.left + (area.Width() - box.width()) / 2,
                      area.top + (area.Height() - box.height()) / 2, shown, 1);
}

void CView::OnDropFiles(const std::vector<std::string>&) {}

const CSurface& CView::GetScreen() const {
    return m_screen->surface;
}

// Lets CClientDC draw straight on the surface outside a paint pass; such pixels reach the viewport
// through PresentRect.
CSurface* CView::GetScreenSurface() {
    return &m_screen->surface;
}

// Copies what is already on the surface to the viewport; unlike InvalidateRect it adds nothing to
// the pending region, so OnDraw is not called for it.
void CView::PresentRect(const CRect& client) {
    if (m_screen->area)
        m_screen->area->viewport()->update(toQRect(client));
}

void CView::scrollScreen(CPoint delta) {
    CSurface& surface = m_screen->surface;
    const CRect client = surface.Bounds();
    if (std::abs(delta.x) >= client.Width() || std::abs(delta.y) >= client.Height()) {
        Invalidate(true);
        return;
    }
    surface.Scroll(delta.x, delta.y);
    // The window system moves what the window shows, and the updates it has pending, alike;
    // only the uncovered strips are painted and presented.
    if (m_screen->area)
        m_screen->area->viewport()->scroll(-delta.x, -delta.y);
    CRect& pending = m_screen->pending;
    if (!pending.IsRectEmpty()) {
        pending.OffsetRect(-delta.x, -delta.y);
        pending.IntersectRect(pending, client);
    }
    if (delta.x != 0) {
        const CRect strip = delta.x > 0
                                ? CRect(client.right - delta.x, 0, client.right, client.bottom)
                                : CRect(0, 0, -delta.x, client.bottom);
        InvalidateRect(&strip, true);
    }
    if (delta.y != 0) {
        const CRect strip = delta.y > 0
                                ? CRect(0, client.bottom - delta.y, client.right, client.bottom)
                                : CRect(0, 0, client.right, -delta.y);
        InvalidateRect(&strip, true);
    }
}

// CScrollView

void CScrollView::SetScrollSizes(int /*mapMode*/, CSize total, CSize page, CSize line) {
    m_total = total;
    // A zero page becomes a tenth of the total and a zero line a tenth of the page, at least 1
    // each: a total of 1000 gives 100 and 10, a total of 50 gives 5 and 1.
    m_page = {page.cx ? page.cx : std::max(1, total.cx / 10),
              page.cy ? page.cy : std::max(1, total.cy / 10)};
    m_line = {line.cx ? line.cx : std::max(1, m_page.cx / 10),
              line.cy ? line.cy : std::max(1, m_page.cy / 10)};
    // The bars come first, because showing or hiding one changes the client size and so the range
    // that the position is clamped to.
    updateBars();
    scrollTo(clampToRange(m_scrollPosition));
}

CPoint CScrollView::GetScrollPosition() const {
    return m_scrollPosition;
}

void CScrollView::ScrollToPosition(CPoint position) {
    scrollTo(clampToRange(position));
}

CSize CScrollView::GetTotalSize() const {
    return m_total;
}

// The view's widget has no frame: without bars its viewport would fill it.
CSize CScrollView::GetTrueClientSize() const {
    if (!m_hWnd)
        return {};
    return {m_hWnd->width(), m_hWnd->height()};
}

// A printed page shows the view from its origin, however it is scrolled on the screen.
void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CView::OnPrepareDC(dc, info);
    // The origin is the negated position: scrolled to y = 50, a point drawn at y = 60 lands on
    // client row 10.
    dc->SetViewportOrg(info ? CPoint() : -m_scrollPosition);
}

void CScrollView::OnHScroll(UINT code, UINT position, CScrollBar* /*bar*/) {
    CPoint target = m_scrollPosition;
    target.x = steppedPosition(target.x, code, position, m_line.cx, m_page.cx, scrollRange().x);
    scrollTo(clampToRange(target));
}

void CScrollView::OnVScroll(UINT code, UINT position, CScrollBar* /*bar*/) {
    CPoint target = m_scrollPosition;
    target.y = steppedPosition(target.y, code, position, m_line.cy, m_page.cy, scrollRange().y);
    scrollTo(clampToRange(target));
}

bool CScrollView::OnMouseWheel(UINT flags, short zDelta, CPoint /*point*/) {
    CRect client;
    GetClientRect(&client);
    // One notch scrolls a tenth of the client along the wheel's axis, 60 pixels for a height of
    // 600, and at least 1 in a tiny client.
    const int extent = (flags & MK_SHIFT) ? client.Width() : client.Height();
    ScrollByWheel(flags, zDelta, std::max(1, extent / 10));
    return true;
}

void CScrollView::ScrollByWheel(UINT flags, short zDelta, int distancePerNotch) {
    const bool sideways = (flags & MK_SHIFT) != 0;
    const int from = sideways ? m_scrollPosition.x : m_scrollPosition.y;
    // A positive delta moves towards the start. From 30, two notches of 20 give -10, held at 0
    // because the handlers take an unsigned position; their clamp takes care of the far end.
    const int to = std::max(0, from - zDelta / WHEEL_DELTA * distancePerNotch);
    if (sideways)
        OnHScroll(SB_THUMBPOSITION, UINT(to), nullptr);
    else
        OnVScroll(SB_THUMBPOSITION, UINT(to), nullptr);
}

void CScrollView::clientResized() {
    if (m_bUpdatingBars)
        return; // updateBars is fitting the range to the new client already
    updateBars();
    m_scrollPosition = clampToRange(m_scrollPosition); // the resized view repaints everything
}

CPoint CScrollView::scrollRange() const {
    const CSurface& client = GetScreen();
    // The last position still fills the client: a total of 1000 in a client of 300 gives 700.
    // Content that fits gives 0, so both limits are valid for std::clamp.
    return {std::max(0, m_total.cx - client.Width()), std::max(0, m_total.cy - client.Height())};
}

CPoint CScrollView::clampToRange(CPoint position) const {
    const CPoint last = scrollRange();
    return {std::clamp(position.x, 0, last.x), std::clamp(position.y, 0, last.y)};
}

namespace {

void setBar(QScrollBar* bar, int last, int page, int line, int value) {
    // Keeps the scroll area from reacting to the new range and value, as the view already knows
    // them.
    const QSignalBlocker blocker(bar);
    bar->setRange(0, last);
    bar->setPageStep(page);
    bar->setSingleStep(line);
    bar->setValue(value);
}

// True when the bar's visibility changed (and with it the client area).
bool showBar(QAbstractScrollArea* area, Qt::Orientation orientation, bool shown) {
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (orientation == Qt::Horizontal) {
        if (area->horizontalScrollBarPolicy() == policy)
            return false;
        area->setHorizontalScrollBarPolicy(policy);
    } else {
        if (area->verticalScrollBarPolicy() == policy)
            return false;
        area->setVerticalScrollBarPolicy(policy);
    }
    return true;
}

} // namespace

void CScrollView::updateBars() {
    auto* area = qobject_cast<QAbstractScrollArea*>(m_hWnd);
    if (!area)
        return;
    // Changing a bar's policy can resize the viewport and bring clientResized back in here; the
    // flag stops that recursion.
    m_bUpdatingBars = true;
    // Showing or hiding a bar resizes the client, which changes the range: fit again until the
    // bars stay as they are (each axis can change only a few times).
    for (int pass = 0; pass < 4; ++pass) {
        // Take content 150 by 95, a client of 100 by 100 and bars 15 thick. Pass one shows the
        // horizontal bar, which cuts the height to 85; pass two then needs the vertical bar, which
        // cuts the width to 85; pass three sets the ranges to 65 and 10 and changes nothing more.
        const CPoint last = scrollRange();
        const CPoint position = clampToRange(m_scrollPosition);
        setBar(area->horizontalScrollBar(), last.x, m_page.cx, m_line.cx, position.x);
        setBar(area->verticalScrollBar(), last.y, m_page.cy, m_line.cy, position.y);
        const bool horizontalChanged = showBar(area, Qt::Horizontal, last.x > 0);
        const bool verticalChanged = showBar(area, Qt::Vertical, last.y > 0);
        if (!horizontalChanged && !verticalChanged)
            break;
    }
    m_bUpdatingBars = false;
}

// Expects a position already clamped to the range. An unchanged one returns early and costs no
// repaint.
void CScrollView::scrollTo(CPoint position) {
    const CPoint delta = position - m_scrollPosition;
    if (delta == CPoint())
        return;
    // Set before any painting, because OnPrepareDC takes the origin from it; the strips would
    // otherwise be drawn at the old place.
    m_scrollPosition = position;
    scrollScreen(delta);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_hWnd)) {
        const QSignalBlocker horizontal(area->horizontalScrollBar());
        const QSignalBlocker vertical(area->verticalScrollBar());
        area->horizontalScrollBar()->setValue(position.x);
        area->verticalScrollBar()->setValue(position.y);
    }
    UpdateWindow();
}

// CClientDC

namespace {

// The surface of a window that has no screen: empty, so nothing is ever drawn on it.
CSurface& noScreen() {
    static CSurface empty;
    return empty;
}

} // namespace

CClientDC::CClientDC(CWnd* wnd)
    : CDC(wnd && wnd->GetScreenSurface() ? *wnd->GetScreenSurface() : noScreen()), m_pWnd(wnd) {}

// Shows what was drawn during the DC's life, limited to the touched part. The window may have been
// destroyed in the meantime, hence the test of its handle.
CClientDC::~CClientDC() {
    if (m_pWnd && m_pWnd->m_hWnd && !TouchedRect().IsRectEmpty())
        m_pWnd->PresentRect(TouchedRect());
}
