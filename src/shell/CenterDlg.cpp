/*
 * Runs the centre dialog: the data exchange moves the coordinates between members and edits and
 * checks their ranges.
 */
#include "shell/CenterDlg.h"

#include "res/resource.h"

CCenterDlg::CCenterDlg(CWnd* parent) : CDialog(IDD_CENTER, parent) {}

bool CCenterDlg::OnInitDialog() {
    // Must come first: its data exchange attaches m_spinX and m_spinY to their controls, which the
    // calls below use.
    CDialog::OnInitDialog();
    m_spinX.SetRange(0, short(m_nMaxX));
    m_spinY.SetRange(0, short(m_nMaxY));
    m_spinX.SetPos(m_nX & 0xFFFF);
    m_spinY.SetPos(m_nY & 0xFFFF);
    return true;
}

void CCenterDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPIN_HEIGHT, m_spinY);
    DDX_Control(pDX, IDC_SPIN_WIDTH, m_spinX);
    DDX_Text(pDX, IDC_WIDTH, m_nX);
    DDV_MinMaxInt(pDX, m_nX, 0, m_nMaxX);
    DDX_Text(pDX, IDC_HEIGHT, m_nY);
    DDV_MinMaxInt(pDX, m_nY, 0, m_nMaxY);
}
