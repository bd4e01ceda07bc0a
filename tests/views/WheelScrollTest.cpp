// Turning the wheel over a pane moves what stays on its screen and paints only what comes into
// view: after every notch, in every direction, the screen and what the window shows are what a
// repaint of the whole pane gives.

#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Surface.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>

#include <cstdlib>
#include <string>

namespace {

class WheelScroll : public EditorFixture {
protected:
    // Forty sprites of 60 x 80, the current one of 90 x 70 at zoom 10 with the grid, so that
    // both panes scroll both ways; centres, outlines and the grid lie across the strips.
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        for (int i = 0; i < 40; ++i) {
            appendSprite(60, 80, [](int x, int y) { return (x * 3 + y * 5) % 256; });
            doc()->m_store.records[std::size_t(i)].centerX = 30;
            doc()->m_store.records[std::size_t(i)].centerY = 40;
        }
        appendSprite(90, 70, [](int x, int y) { return (x * 7 + y * 11) % 255 + 1; });
        doc()->m_store.records[40].centerX = 45;
        doc()->m_store.records[40].centerY = 35;
        doc()->m_bShowCenter = 1;
        doc()->m_bGrid = 1;
        doc()->m_nZoom = 10;
        doc()->m_nRedraw = REDRAW_REBUILD;
        doc()->rebuildSheetCanvas();
        doc()->UpdateAllViews(nullptr);
        flushPendingPaints();
    }
};

QWidget* viewportOf(CView* view) {
    return qobject_cast<QAbstractScrollArea*>(view->GetSafeHwnd())->viewport();
}

void turnWheel(CView* view, int notches, bool sideways) {
    QWidget* viewport = viewportOf(view);
    const QPointF at(viewport->width() / 2, viewport->height() / 2);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, sideways ? Qt::ShiftModifier : Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

int pixelsThatDiffer(const CSurface& a, const CSurface& b) {
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            differ += a.Pixel(x, y) != b.Pixel(x, y);
    return differ;
}

// The pane as the window shows it once Qt has painted and presented what is pending.
CSurface shownOnWindow(CView* view) {
    QApplication::processEvents();
    QWidget* viewport = viewportOf(view);
    QWidget* window = viewport->window();
    const QPoint at = viewport->mapTo(window, QPoint(0, 0));
    const QImage shot =
        QGuiApplication::primaryScreen()
            ->grabWindow(window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage();
    CSurface shown(shot.width(), shot.height());
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            shown.Row(y)[x] = shot.pixel(x, y) & 0xFFFFFF;
    return shown;
}

// How far the pane's screen, and the window, are from a repaint of the whole pane.
struct Difference {
    int onScreen;
    int onWindow;
};

Difference offFullRepaint(CView* view) {
    flushPendingPaints();
    const CSurface scrolled = view->GetScreen();
    const CSurface shown = shownOnWindow(view);
    view->Invalidate(true);
    flushPendingPaints();
    const Difference off{pixelsThatDiffer(scrolled, view->GetScreen()),
                         pixelsThatDiffer(shown, view->GetScreen())};
    QApplication::processEvents(); // shown, so that the next notch moves what the window shows
    return off;
}

} // namespace

TEST_F(WheelScroll, EveryNotchShowsWhatAFullRepaintShows) {
    for (CScrollView* pane :
         {static_cast<CScrollView*>(sheet()), static_cast<CScrollView*>(editor())}) {
        const std::string name = pane == sheet() ? "sheet" : "editor";
        ASSERT_EQ(offFullRepaint(pane).onWindow, 0) << name << " before any notch";
        // Down to the end, right to the end, and back to the start, one notch at a time, then
        // two notches in one turn each way.
        const struct {
            int notches;
            bool sideways;
        } turns[] = {{-1, false}, {-1, true}, {1, false}, {1, true}, {-2, false}, {2, false}};
        for (const auto& turn : turns) {
            int moves = 0;
            for (int notch = 0; notch < 200; ++notch) {
                const CPoint before = pane->GetScrollPosition();
                turnWheel(pane, turn.notches, turn.sideways);
                if (pane->GetScrollPosition() == before)
                    break;
                ++moves;
                const Difference off = offFullRepaint(pane);
                const CPoint at = pane->GetScrollPosition();
                ASSERT_EQ(off.onScreen, 0) << name << " at " << at.x << "," << at.y;
                ASSERT_EQ(off.onWindow, 0) << name << " at " << at.x << "," << at.y;
                if (std::abs(turn.notches) > 1)
                    break;
            }
            EXPECT_GT(moves, 0) << name << " did not scroll " << turn.notches
                                << (turn.sideways ? " sideways" : "");
        }
        EXPECT_TRUE(pane->GetScrollPosition() == CPoint(0, 0)) << name;
    }
}
