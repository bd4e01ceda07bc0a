#include "shell/PaletteDlg.h"

#include "document/SprDoc.h"
#include "platform/DC.h"
#include "platform/Frame.h"
#include "platform/MessageBox.h"
#include "res/resource.h"

#include <cstdio>

namespace {

constexpr int CELL_SIZE = 20;

std::uintptr_t packedColor(const PALETTEENTRY& e) {
    return std::uintptr_t(e.peRed) | std::uintptr_t(e.peGreen) << 8 |
           std::uintptr_t(e.peBlue) << 16;
}

// The readout's two forms: natural width when the dialog opens, three places once the
// selection has changed.
constexpr const char* OPENING_READOUT = "NUM: %d R:%d G:%d B:%d";
constexpr const char* ALIGNED_READOUT = "NUM:%3d R:%3d G:%3d B:%3d";

} // namespace

void CPaletteListBox::DrawItem(DRAWITEMSTRUCT* pDrawItem) {
    CSprDoc* doc = activeSprDoc();
    CDC* dc = pDrawItem->pDC;
    CRect cell = pDrawItem->rcItem;
    cell = CRect(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2);
    const bool selected = (pDrawItem->itemState & ODS_SELECTED) != 0;
    const bool whole = (pDrawItem->itemAction & ODA_DRAWENTIRE) != 0;
    const bool selection = (pDrawItem->itemAction & ODA_SELECT) != 0;
    if (whole) {
        CPalette* previous = dc->SelectPalette(&doc->m_palette, false);
        dc->RealizePalette();
        CBrush brush(PALETTEINDEX(WORD(pDrawItem->itemID)));
        dc->FillRect(cell, &brush);
        dc->SelectPalette(previous, false);
    }
    // The selection shows only as a focus rectangle; drawing it again removes it.
    if ((selected && (whole || selection)) || (!selected && selection))
        dc->DrawFocusRect(pDrawItem->rcItem);
}

void CPaletteListBox::MeasureItem(MEASUREITEMSTRUCT* pMeasureItem) {
    pMeasureItem->itemHeight = CELL_SIZE;
}

BEGIN_MESSAGE_MAP(CPaletteDlg, CDialog)
    {ON_LBN_SELCHANGE, IDC_LIST, &CPaletteDlg::OnSelChangeList},
    {ON_LBN_DBLCLK, IDC_LIST, &CPaletteDlg::OnDblClkList},
END_MESSAGE_MAP()

CPaletteDlg::CPaletteDlg(CWnd* parent) : CDialog(IDD_PALETTE, parent) {}

void CPaletteDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_LBIndex(pDX, IDC_LIST, m_nIndex);
}

bool CPaletteDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillList();
    m_list.SetCurSel(m_nIndex);
    ShowReadout(OPENING_READOUT);
    return true;
}

void CPaletteDlg::FillList() {
    for (const PALETTEENTRY& entry : m_entries)
        m_list.AddItemData(packedColor(entry));
    m_list.SetColumnWidth(CELL_SIZE);
}

void CPaletteDlg::ShowReadout(const char* format) {
    const PALETTEENTRY& e = m_entries[std::size_t(m_nIndex)];
    char text[64];
    std::snprintf(text, sizeof text, format, m_nIndex, e.peRed, e.peGreen, e.peBlue);
    SetDlgItemText(IDC_WIDTH, text);
}

void CPaletteDlg::OnSelChangeList() {
    m_nIndex = m_list.GetCurSel();
    ShowReadout(ALIGNED_READOUT);
}

void CPaletteDlg::OnDblClkList() {
    CSprDoc* doc = activeSprDoc();
    CColorDialog chooser(RGB(0, 0, 0));
    if (chooser.DoModal() == IDOK) {
        const COLORREF color = chooser.GetColor();
        PALETTEENTRY& entry = m_entries[std::size_t(m_nIndex)];
        entry.peRed = GetRValue(color);
        entry.peGreen = GetGValue(color);
        entry.peBlue = GetBValue(color);
        doc->applyPaletteColors(m_entries.data());
    }
    m_list.ResetContent();
    FillList();
    ShowReadout(ALIGNED_READOUT);
    m_list.SetCurSel(m_nIndex);
    doc->UpdateAllViews(nullptr);
}
