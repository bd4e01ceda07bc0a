#pragma once
// CCenterDlg: asks for the centre (hot-spot) of the current sprite, each coordinate 0 to 80. The
// up-down controls reach the sprite's width and height, set by the caller in m_nMaxX and m_nMaxY.

#include "platform/Controls.h"
#include "platform/Dialog.h"

class CCenterDlg : public CDialog {
public:
    explicit CCenterDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nMaxY = 0;
    int m_nMaxX = 0;
    CSpinButtonCtrl m_spinY;
    CSpinButtonCtrl m_spinX;
    int m_nY = 0;
    int m_nX = 0;
};
