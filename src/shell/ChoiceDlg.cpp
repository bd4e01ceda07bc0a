/*
 * Shows a question and closes with the id of the button pressed as the result.
 */
#include "shell/ChoiceDlg.h"

#include "res/resource.h"

BEGIN_MESSAGE_MAP(CChoiceDlg, CDialog)
    {ON_BN_CLICKED, IDC_CHOICE_1, &CChoiceDlg::OnChoice1},
        {ON_BN_CLICKED, IDC_CHOICE_2, &CChoiceDlg::OnChoice2},
        {ON_BN_CLICKED, IDC_CHOICE_3, &CChoiceDlg::OnChoice3},
END_MESSAGE_MAP()

CChoiceDlg::CChoiceDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

bool CChoiceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_strQuestion.empty())
        SetDlgItemText(IDC_CHOICE_TEXT, m_strQuestion);
    // Relies on the three answer ids being consecutive: i = 2 gives 1091 + 2 = 1093, IDC_CHOICE_3.
    // A template with fewer buttons is fine, as a missing control is skipped.
    for (std::size_t i = 0; i < m_offered.size(); ++i)
        if (CWnd* answer = GetDlgItem(IDC_CHOICE_1 + int(i)))
            answer->EnableWindow(m_offered[i]);
    return true;
}

void CChoiceDlg::OnChoice1() {
    EndDialog(IDC_CHOICE_1);
}
void CChoiceDlg::OnChoice2() {
    EndDialog(IDC_CHOICE_2);
}
void CChoiceDlg::OnChoice3() {
    EndDialog(IDC_CHOICE_3);
}
