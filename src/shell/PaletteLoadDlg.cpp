/*
 * Puts the caller's text above two buttons; each button ends the dialog with its own control ID,
 * which becomes the caller's answer.
 */
#include "shell/PaletteLoadDlg.h"

#include "res/resource.h"

#include <utility>

BEGIN_MESSAGE_MAP(CPaletteLoadDlg, CDialog)
    {ON_BN_CLICKED, IDC_PALETTE_KEEP_INDICES, &CPaletteLoadDlg::OnKeepIndices},
        {ON_BN_CLICKED, IDC_PALETTE_MAP_COLORS, &CPaletteLoadDlg::OnMapColors},
END_MESSAGE_MAP()

CPaletteLoadDlg::CPaletteLoadDlg(std::string text, CWnd* parent)
    : CDialog(IDD_PALETTE_LOAD, parent), m_strText(std::move(text)) {}

bool CPaletteLoadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The constructor only stores the text, since the control exists only once the window does.
    SetDlgItemText(IDC_PALETTE_LOAD_TEXT, m_strText);
    return true;
}

void CPaletteLoadDlg::OnKeepIndices() {
    EndDialog(IDC_PALETTE_KEEP_INDICES);
}

void CPaletteLoadDlg::OnMapColors() {
    EndDialog(IDC_PALETTE_MAP_COLORS);
}
