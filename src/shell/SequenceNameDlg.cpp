/*
 * Carries the name between the edit field and m_strName, refusing an empty one.
 */
#include "shell/SequenceNameDlg.h"

#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "res/resource.h"

CSequenceNameDlg::CSequenceNameDlg(CWnd* parent) : CDialog(IDD_SEQUENCE_NAME, parent) {}

void CSequenceNameDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SEQUENCE_NAME, m_strName);
    // Checked only when saving, since the caller's m_strName may be empty as the dialog opens.
    if (pDX->m_bSaveAndValidate && m_strName.empty()) {
        AfxMessageBox(AfxLoadString(IDS_SEQUENCE_NAME_EMPTY), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
