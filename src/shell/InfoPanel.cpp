/*
 * Links the tool window to the active document: clicks and zoom choices act on it, and the
 * swatches paint from its palette. Each handler asks for the document afresh, so the panel keeps
 * no pointer to it.
 */
#include "shell/InfoPanel.h"

#include "document/SprDoc.h"
#include "platform/DC.h"
#include "res/resource.h"


void CColorButton::DrawItem(DRAWITEMSTRUCT* pDrawItem) {
    CSprDoc* doc = activeSprDoc();
    CDC* dc = pDrawItem->pDC;
    CPalette* previous = dc->SelectPalette(&doc->m_palette, false);
    dc->RealizePalette();
    // PALETTEINDEX names an entry of the palette selected in the DC, so the document's palette has
    // to be selected first.
    CBrush brush(PALETTEINDEX(WORD(m_nIndex)));
    dc->FillRect(pDrawItem->rcItem, &brush);
    dc->SelectPalette(previous, false);
}

BEGIN_MESSAGE_MAP(CInfoPanel, CDialog)
    {ON_BN_CLICKED, IDC_COLOR1, &CInfoPanel::OnColor1},
    {ON_BN_CLICKED, IDC_COLOR2, &CInfoPanel::OnColor2},
    {ON_CBN_SELCHANGE, IDC_ZOOM, &CInfoPanel::OnSelChangeZoom},
END_MESSAGE_MAP()

CInfoPanel::CInfoPanel() : CDialog(IDD_INFO_PANEL) {}

void CInfoPanel::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BRUSH_SIZE, m_comboBrush);
    DDX_Control(pDX, IDC_ZOOM, m_comboZoom);
    DDX_Control(pDX, IDC_COLOR2, m_btnColor2);
    DDX_Control(pDX, IDC_COLOR1, m_btnColor1);
}

bool CInfoPanel::OnInitDialog() {
    CDialog::OnInitDialog();
    m_comboZoom.SetCurSel(7); // "8x", the document's first zoom
    m_comboBrush.SetCurSel(0);
    return true;
}

void CInfoPanel::OnColor1() { PickInto(1, m_btnColor1); }

void CInfoPanel::OnColor2() { PickInto(2, m_btnColor2); }

void CInfoPanel::PickInto(int which, CColorButton& swatch) {
    CSprDoc* doc = activeSprDoc();
    doc->PickColor(which);
    // The swatch holds a copy of the index, so it is read back after PickColor.
    swatch.m_nIndex = which == 1 ? doc->m_nColor1 : doc->m_nColor2;
    Invalidate(true);
}

// List positions count from 0 and zooms from 1: position 7 sets zoom 8.
void CInfoPanel::OnSelChangeZoom() { activeSprDoc()->setZoom(m_comboZoom.GetCurSel() + 1); }
