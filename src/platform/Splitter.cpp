/*
 * Lays out views side by side in one Qt splitter and moves the active view between them.
 * CreateStatic must succeed first, as it makes the splitter and the empty column slots; CreateView
 * then fills one slot per call, in whatever order, and ActivateNext steps through the filled ones.
 * m_panes and m_initialWidths are indexed by column, while the splitter holds only the panes made
 * so far.
 */
#include "platform/Frame.h"

#include "platform/FrameParts.h"
#include "platform/Ids.h"
#include "platform/View.h"

#include <QMainWindow>
#include <QSplitter>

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
    // The local pointer owns the view until it moves into m_panes, so a failed Create destroys it
    // and leaves the column free.
    std::unique_ptr<CView> view = createObjectAs<CView>(viewClass);
    if (!view || !view->Create(this, AFX_IDW_PANE_FIRST + UINT(column), context))
        return false;

    // With columns 0 and 2 already made, column 1 gets place 1 and column 2 shifts to 2.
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
    // Sizes are matched to panes by splitter position, so columns without a view must be left out.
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
        // Adding count - 1 steps back without a negative remainder: of 3 columns, 0 goes to (0 +
        // 2) % 3 = 2. Columns without a view are passed over, and the last step returns to the
        // start, so a lone pane is activated again.
        column = (column + (previous ? count - 1 : 1)) % count;
        if (CView* pane = m_panes[std::size_t(column)].get()) {
            frame->SetActiveView(pane);
            return;
        }
    }
}
