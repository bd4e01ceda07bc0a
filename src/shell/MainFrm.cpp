#include "shell/MainFrm.h"

#include "document/SprDoc.h"
#include "platform/App.h"
#include "platform/Ids.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "res/resource.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>
#include <utility>

namespace {

const UINT indicators[] = {
    ID_SEPARATOR, // the message pane
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

// The window's rectangle and state at the last exit: its outer rectangle in the normal state,
// in screen pixels, as left, top, right and bottom, and whether it was maximised (0 or 1).
const char* const POSITION_SECTION = "Pos";
// The information panel's outer top-left corner at the last exit, in screen pixels.
const char* const PANEL_SECTION = "PanelPos";
const CSize DEFAULT_SIZE(640, 480);
// Between the information panel's right edge and the window on the first start; it also covers
// the panel's border where the window system has not told it yet.
constexpr int PANEL_GAP = 8;

// The rectangle stored at the last exit; empty when there is none.
CRect storedRect(CWinApp& app) {
    constexpr int NONE = INT_MIN;
    int edges[4];
    const char* const names[] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i)
        if ((edges[i] = app.GetProfileInt(POSITION_SECTION, names[i], NONE)) == NONE)
            return {};
    return {edges[0], edges[1], edges[2], edges[3]};
}

// The panel's place stored at the last exit.
std::optional<CPoint> storedPanelCorner(CWinApp& app) {
    constexpr int NONE = INT_MIN;
    const int left = app.GetProfileInt(PANEL_SECTION, "Left", NONE);
    const int top = app.GetProfileInt(PANEL_SECTION, "Top", NONE);
    if (left == NONE || top == NONE)
        return std::nullopt;
    return CPoint(left, top);
}

// How much of a stored window stays on its screen at least, whatever screen it was stored on:
// its title bar and a square of this many pixels, or all of a smaller window.
constexpr int KEPT_ON_SCREEN = 100;

// rect moved, keeping its size, as little as leaves its title bar and KEPT_ON_SCREEN x
// KEPT_ON_SCREEN pixels of it in area.
CRect keptOnScreen(CRect rect, const CRect& area) {
    const int keptX = std::min(KEPT_ON_SCREEN, rect.Width());
    const int keptY = std::min(KEPT_ON_SCREEN, rect.Height());
    int dx = 0;
    if (rect.left > area.right - keptX)
        dx = area.right - keptX - rect.left;
    else if (rect.right < area.left + keptX)
        dx = area.left + keptX - rect.right;
    int dy = 0;
    if (rect.top > area.bottom - keptY)
        dy = area.bottom - keptY - rect.top;
    else if (rect.top < area.top)
        dy = area.top - rect.top;
    rect.OffsetRect(dx, dy);
    return rect;
}

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszName = "Vomra 1.0 Beta";
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, int(std::size(indicators))))
        return -1;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY |
                             CBRS_SIZE_DYNAMIC);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);

    CWinApp* app = AfxGetApp();
    const CRect stored = storedRect(*app);
    m_bBesidePanel = stored.IsRectEmpty();
    const CRect rect = m_bBesidePanel ? CRect(CPoint(0, 0), DEFAULT_SIZE)
                                      : keptOnScreen(stored, GetScreenWorkArea(stored));
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
    m_bStartMaximized = app->GetProfileInt(POSITION_SECTION, "Maximized", 0) != 0;
    m_bPlaced = true;
    return 0;
}

void CMainFrame::ActivateFrame(int nCmdShow) {
    if (std::exchange(m_bBesidePanel, false))
        PlaceBesidePanel();
    CFrameWnd::ActivateFrame(std::exchange(m_bStartMaximized, false) ? SW_SHOWMAXIMIZED : nCmdShow);
    if (!std::exchange(m_bPanelPlaced, true))
        PlacePanel();
}

// The information panel stands at the screen's top-left corner. Its window is made here if the
// sheet pane has not made it yet, for its width, which depends on the font.
void CMainFrame::PlaceBesidePanel() {
    CInfoPanel& panel = static_cast<CSprDoc*>(GetActiveDocument())->m_infoPanel;
    if (!panel.GetSafeHwnd())
        panel.Create(IDD_INFO_PANEL);
    CRect rect;
    panel.GetWindowRect(&rect);
    MoveWindow(rect.right + PANEL_GAP, 0, DEFAULT_SIZE.cx, DEFAULT_SIZE.cy);
}

// The panel is shown first, so that its rectangle includes the window system's frame.
void CMainFrame::PlacePanel() {
    CInfoPanel& info = *infoPanel();
    if (!info.GetSafeHwnd())
        info.Create(IDD_INFO_PANEL);
    info.ShowWindow(SW_SHOW);
    if (const std::optional<CPoint> corner = storedPanelCorner(*AfxGetApp())) {
        CRect rect;
        info.GetWindowRect(&rect);
        rect = CRect(*corner, rect.Size());
        rect = keptOnScreen(rect, GetScreenWorkArea(rect));
        info.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
    }
    WINDOWPLACEMENT placement;
    if (GetWindowPlacement(&placement) && placement.showCmd == SW_SHOWMAXIMIZED)
        KeepPanelClear();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    if (nType == SIZE_MAXIMIZED)
        KeepPanelClear();
}

void CMainFrame::KeepPanelClear() {
    CInfoPanel* info = infoPanel();
    CWnd* sheet = m_wndSplitter.GetPane(0, 0);
    CWnd* editor = m_wndSplitter.GetPane(0, 1);
    if (!info || !info->GetSafeHwnd() || !sheet || !editor)
        return;
    CRect frame, panes, sheetPane, rect, overlap;
    GetWindowRect(&frame);
    m_wndSplitter.GetWindowRect(&panes);
    sheet->GetWindowRect(&sheetPane);
    info->GetWindowRect(&rect);
    const CRect bars(frame.left, frame.top, frame.right, panes.top);
    if (!overlap.IntersectRect(rect, bars) && !overlap.IntersectRect(rect, sheetPane))
        return;
    CRect editorArea;
    editor->GetClientRect(&editorArea);
    editor->ClientToScreen(&editorArea);
    info->MoveWindow(editorArea.right - rect.Width(), editorArea.top, rect.Width(), rect.Height());
}

CInfoPanel* CMainFrame::infoPanel() {
    auto* doc = static_cast<CSprDoc*>(GetActiveDocument());
    return doc ? &doc->m_infoPanel : nullptr;
}

bool CMainFrame::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
    if (context && (m_pListenedDoc = static_cast<CSprDoc*>(context->m_pCurrentDoc))) {
        m_pListenedDoc->addListener(this);
        showSetInTitle();
    }
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return false;
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CSprView), CSize(w / 3, h / 2), context) ||
        !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CView2), CSize(2 * (w / 3), h / 2), context))
        return false;
    SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 0)));
    return true;
}

// A frame whose creation failed never had its rectangle applied; it leaves the stored one alone.
void CMainFrame::OnDestroy() {
    CFrameWnd::OnDestroy();
    if (m_pListenedDoc)
        std::exchange(m_pListenedDoc, nullptr)->removeListener(this);
    if (!m_bPlaced)
        return;
    WINDOWPLACEMENT placement;
    GetWindowPlacement(&placement);
    const CRect& rect = placement.rcNormalPosition;
    CWinApp* app = AfxGetApp();
    app->WriteProfileInt(POSITION_SECTION, "Left", rect.left);
    app->WriteProfileInt(POSITION_SECTION, "Top", rect.top);
    app->WriteProfileInt(POSITION_SECTION, "Right", rect.right);
    app->WriteProfileInt(POSITION_SECTION, "Bottom", rect.bottom);
    app->WriteProfileInt(POSITION_SECTION, "Maximized", placement.showCmd == SW_SHOWMAXIMIZED);
    if (CInfoPanel* info = infoPanel(); m_bPanelPlaced && info && info->GetSafeHwnd()) {
        CRect panelRect;
        info->GetWindowRect(&panelRect);
        app->WriteProfileInt(PANEL_SECTION, "Left", panelRect.left);
        app->WriteProfileInt(PANEL_SECTION, "Top", panelRect.top);
    }
}

void CMainFrame::OnSetChanged(const SetChange& /*change*/) {
    showSetInTitle();
}

void CMainFrame::OnSetSaved() {
    showSetInTitle();
}

// A set that was never saved or opened is untitled.
void CMainFrame::showSetInTitle() {
    UpdateFrameTitleForDocument(shownSetName(m_pListenedDoc->m_strFileName),
                                m_pListenedDoc->IsModified());
}
