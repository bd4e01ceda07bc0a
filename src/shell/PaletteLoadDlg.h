#pragma once
// CPaletteLoadDlg: asks how the colours of a palette file come into the set, below a text that
// says what the file changes: every pixel keeps its index and the colours change, or every pixel
// takes the colour of the new palette nearest to the one it shows.

#include "platform/Dialog.h"

#include <string>

class CPaletteLoadDlg : public CDialog {
public:
    // DoModal gives IDC_PALETTE_KEEP_INDICES, IDC_PALETTE_MAP_COLORS or IDCANCEL.
    explicit CPaletteLoadDlg(std::string text, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnKeepIndices();
    void OnMapColors();

private:
    std::string m_strText;

    DECLARE_MESSAGE_MAP()
};
