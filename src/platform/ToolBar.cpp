#include "platform/Frame.h"

#include "platform/FrameParts.h"
#include "platform/Ids.h"
#include "platform/Resource.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>

namespace {

// The light grey of toolbar images that stands for "no pixel".
constexpr QRgb kToolbarTransparent = 0xC0C0C0;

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

QString commandTip(UINT id) {
    const QString text = QString::fromStdString(AfxLoadString(id));
    return text.section(QLatin1Char('\n'), 1, 1);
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

// The frame's docking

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
