#include "shell/PaletteDlg.h"

#include "platform/App.h"
#include "platform/DC.h"
#include "platform/Frame.h"
#include "platform/MessageBox.h"
#include "res/resource.h"

#include <cstdio>
#include <utility>

namespace {

constexpr int CELL_SIZE = 20;

std::uintptr_t packedColor(const PALETTEENTRY& e) {
    return std::uintptr_t(e.peRed) | std::uintptr_t(e.peGreen) << 8 |
           std::uintptr_t(e.peBlue) << 16;
}

// The readout's two forms: natural width when the dialog opens, three places once the
// selection has changed.
constexpr const char* OPENING_READOUT = "NUM: %d R:%d G:%d B:%d";
constexpr const char* ALIGNED_READOUT = "NUM:%3d R:%3d G:%3d B:%3d";

// Whether the cells cross out the unused entries, kept from one run of the dialog to the next.
const char* const PALETTE_SECTION = "Palette";
const char* const MARK_UNUSED_ENTRY = "MarkUnused";

// The sprite numbers shown of a usage, and the merges listed in the merge report.
constexpr std::size_t USAGE_PIECES = 3;
constexpr std::size_t MIN_RANGE = 3; // neighbours shown as a range, "4~6"
constexpr std::size_t REPORTED_MERGES = 12;

// Black on a light colour, white on a dark one.
COLORREF contrastingColor(std::uintptr_t packed) {
    const int luma =
        int(packed & 0xFF) * 299 + int(packed >> 8 & 0xFF) * 587 + int(packed >> 16 & 0xFF) * 114;
    return luma >= 128 * 1000 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// How many entries were merged and into which, the first REPORTED_MERGES of them.
std::string mergeReport(const ColorMerge& merge) {
    if (merge.merged.empty())
        return "같은 색의 항목이 없습니다.";
    std::string text = "같은 색의 항목 " + std::to_string(merge.merged.size());
    if (merge.pixels == 0)
        text += "개는 쓰는 픽셀이 없어 바뀐 것이 없습니다.\n";
    else
        text += "개를 앞 번호로 합쳤습니다 (픽셀 " + std::to_string(merge.pixels) + "개).\n";
    for (std::size_t k = 0; k < merge.merged.size() && k < REPORTED_MERGES; ++k) {
        if (k)
            text += ", ";
        text +=
            std::to_string(merge.merged[k].first) + "→" + std::to_string(merge.merged[k].second);
    }
    if (merge.merged.size() > REPORTED_MERGES)
        text += " 외 " + std::to_string(merge.merged.size() - REPORTED_MERGES) + "개";
    return text;
}

} // namespace

std::string usageText(std::uint64_t pixels, const std::vector<int>& sprites) {
    std::string text = "사용: " + std::to_string(pixels);
    if (sprites.empty())
        return text;
    text += "\n(스프라이트 ";
    std::size_t pieces = 0;
    std::size_t k = 0;
    for (; k < sprites.size() && pieces < USAGE_PIECES; ++pieces) {
        std::size_t run = 1;
        while (k + run < sprites.size() && sprites[k + run] == sprites[k] + int(run))
            ++run;
        if (pieces)
            text += ", ";
        text += std::to_string(sprites[k]);
        if (run < MIN_RANGE) {
            ++k;
            continue;
        }
        text += '~';
        text += std::to_string(sprites[k + run - 1]);
        k += run;
    }
    if (k < sprites.size())
        text += " 외 " + std::to_string(sprites.size() - k) + "개";
    return text + ")";
}

void CPaletteListBox::DrawItem(DRAWITEMSTRUCT* pDrawItem) {
    CSprDoc* doc = activeSprDoc();
    CDC* dc = pDrawItem->pDC;
    CRect cell = pDrawItem->rcItem;
    cell = CRect(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2);
    const bool selected = (pDrawItem->itemState & ODS_SELECTED) != 0;
    const bool whole = (pDrawItem->itemAction & ODA_DRAWENTIRE) != 0;
    const bool selection = (pDrawItem->itemAction & ODA_SELECT) != 0;
    if (whole) {
        CPalette* previous = dc->SelectPalette(&doc->m_palette, false);
        dc->RealizePalette();
        CBrush brush(PALETTEINDEX(WORD(pDrawItem->itemID)));
        dc->FillRect(cell, &brush);
        dc->SelectPalette(previous, false);
    }
    if (whole && m_bMarkUnused && pDrawItem->itemID < PALETTE_SIZE && m_unused[pDrawItem->itemID]) {
        // A stroke from the bottom-left corner to the top-right one.
        CPen pen(PS_SOLID, 1, contrastingColor(pDrawItem->itemData));
        CPen* previous = dc->SelectObject(&pen);
        dc->MoveTo(cell.left, cell.bottom - 1);
        dc->LineTo(cell.right, cell.top - 1);
        dc->SelectObject(previous);
    }
    // The selection shows only as a focus rectangle; drawing it again removes it.
    if ((selected && (whole || selection)) || (!selected && selection))
        dc->DrawFocusRect(pDrawItem->rcItem);
}

void CPaletteListBox::MeasureItem(MEASUREITEMSTRUCT* pMeasureItem) {
    pMeasureItem->itemHeight = CELL_SIZE;
}

BEGIN_MESSAGE_MAP(CPaletteDlg, CDialog)
    {ON_LBN_SELCHANGE, IDC_LIST, &CPaletteDlg::OnSelChangeList},
    {ON_LBN_DBLCLK, IDC_LIST, &CPaletteDlg::OnDblClkList},
    {ON_BN_CLICKED, IDC_PALETTE_SWAP, &CPaletteDlg::OnSwap},
    {ON_BN_CLICKED, IDC_PALETTE_MOVE, &CPaletteDlg::OnMove},
    {ON_BN_CLICKED, IDC_PALETTE_MERGE, &CPaletteDlg::OnMerge},
    {ON_BN_CLICKED, IDC_PALETTE_UNUSED, &CPaletteDlg::OnMarkUnused},
END_MESSAGE_MAP()

CPaletteDlg::CPaletteDlg(CWnd* parent) : CDialog(IDD_PALETTE, parent) {}

void CPaletteDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_PALETTE_UNUSED, m_checkUnused);
    DDX_LBIndex(pDX, IDC_LIST, m_nIndex);
}

bool CPaletteDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWinApp* app = AfxGetApp())
        m_list.m_bMarkUnused = app->GetProfileInt(PALETTE_SECTION, MARK_UNUSED_ENTRY, 0) != 0;
    m_checkUnused.SetCheck(m_list.m_bMarkUnused ? BST_CHECKED : BST_UNCHECKED);
    CountUsage();
    FillList();
    m_list.SetCurSel(m_nIndex);
    ShowReadout(OPENING_READOUT);
    ShowUsage();
    return true;
}

void CPaletteDlg::FillList() {
    for (const PALETTEENTRY& entry : m_entries)
        m_list.AddItemData(packedColor(entry));
    m_list.SetColumnWidth(CELL_SIZE);
}

void CPaletteDlg::ShowReadout(const char* format) {
    const PALETTEENTRY& e = m_entries[std::size_t(m_nIndex)];
    char text[64];
    std::snprintf(text, sizeof text, format, m_nIndex, e.peRed, e.peGreen, e.peBlue);
    SetDlgItemText(IDC_WIDTH, text);
}

void CPaletteDlg::CountUsage() {
    m_usage = activeSprDoc()->paletteUsage();
    m_list.m_unused.set();
    for (const IndexCounts& counts : m_usage)
        for (int i = 0; i < PALETTE_SIZE; ++i)
            if (counts[std::size_t(i)] != 0)
                m_list.m_unused.reset(std::size_t(i));
}

// The selected entry's usage; while a tool waits for the entry to work with, what to choose.
void CPaletteDlg::ShowUsage() {
    std::string text;
    if (m_armed == Armed::Swap) {
        text = std::to_string(m_nArmedFrom) + "번과 바꿀 항목을 누르십시오.";
    } else if (m_armed == Armed::Move) {
        text = std::to_string(m_nArmedFrom) + "번을 옮길 자리를 누르십시오.";
    } else {
        std::uint64_t pixels = 0;
        std::vector<int> sprites;
        for (std::size_t s = 0; s < m_usage.size(); ++s)
            if (const std::uint32_t count = m_usage[s][std::size_t(m_nIndex)]) {
                pixels += count;
                sprites.push_back(int(s));
            }
        text = usageText(pixels, sprites);
    }
    SetDlgItemText(IDC_PALETTE_USAGE, text);
}

void CPaletteDlg::ShowEntries() {
    m_entries = activeSprDoc()->m_palEntries;
    CountUsage();
    m_list.ResetContent();
    FillList();
    ShowReadout(ALIGNED_READOUT);
    m_list.SetCurSel(m_nIndex);
    ShowUsage();
}

// With a tool armed, the entry chosen is the one it works with: the selected entry goes there.
void CPaletteDlg::OnSelChangeList() {
    m_nIndex = m_list.GetCurSel();
    const Armed tool = std::exchange(m_armed, Armed::Nothing);
    if (tool == Armed::Nothing) {
        ShowReadout(ALIGNED_READOUT);
        ShowUsage();
        return;
    }
    const PaletteOrder order = tool == Armed::Swap ? PaletteOrder::exchange(m_nArmedFrom, m_nIndex)
                                                   : PaletteOrder::move(m_nArmedFrom, m_nIndex);
    countStep(activeSprDoc()->reorderPalette(order), false);
    ShowEntries();
}

void CPaletteDlg::OnDblClkList() {
    CSprDoc* doc = activeSprDoc();
    CColorDialog chooser(RGB(0, 0, 0));
    if (chooser.DoModal() == IDOK) {
        const COLORREF color = chooser.GetColor();
        std::array<PALETTEENTRY, PALETTE_SIZE> entries = doc->m_palEntries;
        PALETTEENTRY& entry = entries[std::size_t(m_nIndex)];
        entry.peRed = GetRValue(color);
        entry.peGreen = GetGValue(color);
        entry.peBlue = GetBValue(color);
        countStep(doc->setPalette(entries, m_bColourStepLast), true);
    }
    ShowEntries();
    doc->UpdateAllViews(nullptr);
}

// made: whether the operation made a step of its own (a colour change that joined the newest
// step, or that changed nothing, made none).
void CPaletteDlg::countStep(bool made, bool colourChange) {
    if (!made)
        return;
    ++m_nSteps;
    m_bColourStepLast = colourChange;
}

// Pressing an armed tool's button again disarms it.
void CPaletteDlg::Arm(Armed tool) {
    m_armed = m_armed == tool ? Armed::Nothing : tool;
    m_nArmedFrom = m_nIndex;
    ShowUsage();
}

void CPaletteDlg::OnSwap() { Arm(Armed::Swap); }

void CPaletteDlg::OnMove() { Arm(Armed::Move); }

void CPaletteDlg::OnMerge() {
    m_armed = Armed::Nothing;
    const ColorMerge merge = activeSprDoc()->mergeDuplicateColors();
    countStep(merge.pixels != 0, false);
    ShowEntries();
    AfxMessageBox(mergeReport(merge), MB_OK | MB_ICONINFORMATION);
}

void CPaletteDlg::OnMarkUnused() {
    m_list.m_bMarkUnused = m_checkUnused.GetCheck() == BST_CHECKED;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(PALETTE_SECTION, MARK_UNUSED_ENTRY, m_list.m_bMarkUnused ? 1 : 0);
    m_list.Invalidate();
}

// The set goes back to what it was when the dialog opened.
void CPaletteDlg::OnCancel() {
    activeSprDoc()->takeBack(m_nSteps);
    m_nSteps = 0;
    CDialog::OnCancel();
}
