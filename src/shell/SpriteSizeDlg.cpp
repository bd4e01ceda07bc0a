/*
 * Takes a width and a height from two number fields with spin buttons, holding both to one pair of
 * limits.
 */
#include "shell/SpriteSizeDlg.h"

#include "res/resource.h"

namespace {

constexpr int MIN_SIDE = 32;
constexpr int MAX_SIDE = 200;

} // namespace

CSpriteSizeDlg::CSpriteSizeDlg(CWnd* parent) : CDialog(IDD_SPRITE_SIZE, parent) {}

bool CSpriteSizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_spinWidth.SetRange(MIN_SIDE, MAX_SIDE);
    m_spinHeight.SetRange(MIN_SIDE, MAX_SIDE);
    // A size outside the range opens at the nearer limit: Add opens with 32 and 32.
    m_spinWidth.SetPos(m_nWidth & 0xFFFF);
    // The mask keeps the low 16 bits: 200 stays 200, while 65736 would also give 200.
    m_spinHeight.SetPos(m_nHeight & 0xFFFF);
    return true;
}

void CSpriteSizeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPIN_HEIGHT, m_spinHeight);
    DDX_Control(pDX, IDC_SPIN_WIDTH, m_spinWidth);
    // Each range check follows its own field's exchange, because it tests the number just read.
    DDX_Text(pDX, IDC_WIDTH, m_nWidth);
    DDV_MinMaxInt(pDX, m_nWidth, MIN_SIDE, MAX_SIDE);
    DDX_Text(pDX, IDC_HEIGHT, m_nHeight);
    DDV_MinMaxInt(pDX, m_nHeight, MIN_SIDE, MAX_SIDE);
}
