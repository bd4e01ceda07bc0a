/*
 * Shows the current sprite's size and centre beside the two drawing colours, the zoom and the
 * brush size. The document holds the state: its changes arrive through OnSetChanged and refresh
 * the readouts, while clicks and zoom choices go back to it.
 */
#include "shell/InfoPanel.h"

#include "document/SprDoc.h"
#include "document/ZoomSteps.h"
#include "platform/DC.h"
#include "res/resource.h"

#include <algorithm>
#include <string>

namespace {

// The readouts of what lies under the editor's pointer.
constexpr UINT POINTER_READOUTS[] = {IDC_CURSOR_X, IDC_CURSOR_Y, IDC_COLOR_INDEX,
                                     IDC_RED,      IDC_GREEN,    IDC_BLUE};

} // namespace

// The index is resolved through the palette selected into the DC, so that comes before the fill;
// the previous palette is put back afterwards because the DC is borrowed.
void CColorButton::DrawItem(DRAWITEMSTRUCT* pDrawItem) {
    CDC* dc = pDrawItem->pDC;
    CPalette* previous = dc->SelectPalette(m_pPalette, false);
    dc->RealizePalette();
    CBrush brush(PALETTEINDEX(WORD(m_nIndex)));
    dc->FillRect(pDrawItem->rcItem, &brush);
    dc->SelectPalette(previous, false);
}

BEGIN_MESSAGE_MAP(CInfoPanel, CDialog)
    {ON_BN_CLICKED, IDC_COLOR1, &CInfoPanel::OnColor1},
    {ON_BN_CLICKED, IDC_COLOR2, &CInfoPanel::OnColor2},
    {ON_CBN_SELCHANGE, IDC_ZOOM, &CInfoPanel::OnSelChangeZoom},
END_MESSAGE_MAP()

CInfoPanel::CInfoPanel(CSprDoc& doc) : CDialog(IDD_INFO_PANEL), m_doc(doc) {}

void CInfoPanel::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BRUSH_SIZE, m_comboBrush);
    DDX_Control(pDX, IDC_ZOOM, m_comboZoom);
    DDX_Control(pDX, IDC_COLOR2, m_btnColor2);
    DDX_Control(pDX, IDC_COLOR1, m_btnColor1);
}

bool CInfoPanel::OnInitDialog() {
    // Set before the base call, which attaches the buttons, so that they have a palette by the
    // time they are drawn.
    m_btnColor1.m_pPalette = m_btnColor2.m_pPalette = &m_doc.m_palette;
    CDialog::OnInitDialog();
    m_comboZoom.SetCurSel(7); // "8x", the document's first zoom
    m_comboBrush.SetCurSel(0);
    ShowReadouts();
    return true;
}

// A stroke's cells change neither size nor centre. New empties every readout.
void CInfoPanel::OnSetChanged(const SetChange& change) {
    // Changes that come before the window exists can be dropped, since OnInitDialog fills the
    // readouts itself.
    if (!GetSafeHwnd() || change.kind == ChangeKind::Cells)
        return;
    if (change.kind == ChangeKind::Set && m_doc.m_bHasSprites == 0) {
        for (UINT id : {IDC_WIDTH, IDC_HEIGHT, IDC_CENTER_X, IDC_CENTER_Y})
            SetDlgItemText(int(id), "");
        for (UINT id : POINTER_READOUTS)
            SetDlgItemText(int(id), "");
        return;
    }
    ShowReadouts();
}

void CInfoPanel::ShowReadouts() {
    const SprRecord& record = m_doc.currentRecord();
    SetDlgItemText(IDC_WIDTH, std::to_string(record.width));
    SetDlgItemText(IDC_HEIGHT, std::to_string(record.height));
    SetDlgItemText(IDC_CENTER_X, std::to_string(record.centerX));
    SetDlgItemText(IDC_CENTER_Y, std::to_string(record.centerY));
    // In other redraw states the pointer readouts keep what they show.
    if (m_doc.m_nRedraw == REDRAW_EMPTY)
        for (UINT id : POINTER_READOUTS)
            SetDlgItemText(int(id), "-");
}

void CInfoPanel::OnColor1() {
    PickInto(1, m_btnColor1);
}

void CInfoPanel::OnColor2() { PickInto(2, m_btnColor2); }

void CInfoPanel::PickInto(int which, CColorButton& swatch) {
    m_doc.PickColor(which);
    // Read after PickColor, so that the swatch takes the index the document now holds.
    swatch.m_nIndex = which == 1 ? m_doc.m_nColor1 : m_doc.m_nColor2;
    Invalidate(true);
}

void CInfoPanel::OnSelChangeZoom() {
    // With nothing selected GetCurSel gives -1, which becomes 0, the first step. The list's
    // entries must stand in the order of ZOOM_STEPS.
    m_doc.setZoom(ZOOM_STEPS[std::size_t(std::max(m_comboZoom.GetCurSel(), 0))]);
}
