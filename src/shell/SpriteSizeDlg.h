#pragma once
// CSpriteSizeDlg: asks for a sprite's width and height, each 32 to 200 ("New Sprite").

#include "platform/Controls.h"
#include "platform/Dialog.h"

class CSpriteSizeDlg : public CDialog {
public:
    explicit CSpriteSizeDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CSpinButtonCtrl m_spinHeight;
    CSpinButtonCtrl m_spinWidth;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
