#pragma once
// CPaletteDlg: the 256 palette entries as a grid of colour cells. The user picks an entry, and can
// change the palette: a double click changes an entry's colour with the colour chooser, the tools
// exchange two entries, move one to another place and merge the entries of equal colours, the
// pixels of the set following their colours, and a palette file's colours can be loaded. Each
// change is a step of the document's history and shows at once; Cancel takes back the steps the
// dialog made. The set's palette can be saved to a palette file too. The dialog shows the palette
// of the document it was opened for, and shows it again whenever that changes.

#include "document/SprDoc.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

// The colour cells: item i shows entry i of the logical palette.
class CPaletteListBox : public CListBox {
public:
    void DrawItem(DRAWITEMSTRUCT* pDrawItem) override;
    void MeasureItem(MEASUREITEMSTRUCT* pMeasureItem) override;

    // The entries no pixel of the set uses; their cells are crossed out while m_bMarkUnused is on.
    std::bitset<PALETTE_SIZE> m_unused;
    bool m_bMarkUnused = false;
    CPalette* m_pPalette = nullptr;
};

// "사용: 1234" and below it "(스프라이트 0~2, 7)": how many pixels use an entry and the sprites
// (ascending) they lie in, runs of three or more as ranges; past three pieces, how many sprites
// more. In the current language ("Pixels using it: 1234", "(sprites 0~2, 7)").
std::string usageText(std::uint64_t pixels, const std::vector<int>& sprites);

// What taking the count colours of the file or image called name into the first entries of the
// set's palette changes: the entries replaced and, for fewer than 256, those kept.
std::string paletteReplacementText(const std::string& name, std::size_t count);

class CPaletteDlg : public CDialog, public SprDocListener {
public:
    explicit CPaletteDlg(CSprDoc& doc, CWnd* parent = nullptr);
    ~CPaletteDlg();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    // A change of the palette or of the pixels shows the entries and their usage again.
    void OnSetChanged(const SetChange& change) override;
    void OnSelChangeList();
    void OnDblClkList();
    void OnSwap();
    void OnMove();
    void OnMerge();
    void OnMarkUnused();
    void OnLoadPalette();
    void OnSavePalette();

    // The document's palette, which the caller fills; the dialog keeps it in step with the
    // document's as it changes it.
    std::array<PALETTEENTRY, PALETTE_SIZE> m_entries{};
    CPaletteListBox m_list;
    CButton m_checkUnused;
    int m_nIndex = 0;

private:
    // What choosing an entry in the list does next, besides selecting it.
    enum class Armed { Nothing, Swap, Move };

    void FillList();
    void ShowReadout(const char* format);
    void ShowUsage();
    void CountUsage();
    // Shows the document's palette and usage again.
    void ShowEntries();
    void Arm(Armed tool);
    void countStep(bool made, bool colourChange);

    CSprDoc& m_doc;
    Armed m_armed = Armed::Nothing;
    int m_nArmedFrom = 0;
    std::vector<IndexCounts> m_usage;
    int m_nSteps = 0; // the steps the dialog has made
    // Whether the newest of them is a colour change: the colour changes one after another are
    // one step, as they were when the dialog handed its colours back on OK.
    bool m_bColourStepLast = false;

    DECLARE_MESSAGE_MAP()
};
