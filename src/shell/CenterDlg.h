#pragma once
// CCenterDlg: asks for the centre (hot-spot) of the current sprite, x from 0 to m_nMaxX and y from
// 0 to m_nMaxY (the sprite's width and height, set by the caller), the reach of its up-down
// controls; it opens on m_nX and m_nY, which the caller sets to the current centre.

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
