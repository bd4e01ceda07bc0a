#pragma once
// CPaletteDlg: the 256 palette entries as a grid of colour cells. The user picks an entry, and a
// double click changes its colour with the colour chooser; a change reaches the document's
// palette and bitmaps at once.

#include "platform/Controls.h"
#include "platform/Dialog.h"

#include <array>

// The colour cells: item i shows entry i of the document's logical palette.
class CPaletteListBox : public CListBox {
public:
    void DrawItem(DRAWITEMSTRUCT* pDrawItem) override;
    void MeasureItem(MEASUREITEMSTRUCT* pMeasureItem) override;
};

class CPaletteDlg : public CDialog {
public:
    explicit CPaletteDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelChangeList();
    void OnDblClkList();

    std::array<PALETTEENTRY, PALETTE_SIZE> m_entries{};
    CPaletteListBox m_list;
    int m_nIndex = 0;

private:
    void FillList();
    void ShowReadout(const char* format);

    DECLARE_MESSAGE_MAP()
};
