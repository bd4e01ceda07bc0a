#pragma once
// CSequenceNameDlg: asks for the name a preview's sequence is stored under. It opens on m_strName,
// which the caller sets, and takes no empty name.

#include "platform/Dialog.h"

#include <string>

class CSequenceNameDlg : public CDialog {
public:
    explicit CSequenceNameDlg(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    std::string m_strName;
};
