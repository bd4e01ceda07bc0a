#include "shell/PaletteDlg.h"

#include "imageio/PaletteFile.h"
#include "platform/App.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "res/resource.h"
#include "shell/ChoiceDlg.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

// 16 cells to a row and to a column fill the list.
constexpr int CELL_SIZE = 16;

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

// The merges listed in the merge report.
constexpr std::size_t REPORTED_MERGES = 12;

// A palette file is read by its contents and written by the extension of its name; saving
// suggests a GIMP palette.
constexpr const char* PALETTE_DEFAULT_EXT = "gpl";
// Loading and saving palette files start in the folder either was last left in.
constexpr const char* PALETTE_FOLDER = "Palettes";

// Black on a light colour, white on a dark one.
COLORREF contrastingColor(std::uintptr_t packed) {
    const int luma =
        int(packed & 0xFF) * 299 + int(packed >> 8 & 0xFF) * 587 + int(packed >> 16 & 0xFF) * 114;
    return luma >= 128 * 1000 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// How many entries were merged and into which, the first REPORTED_MERGES of them.
std::string mergeReport(const ColorMerge& merge) {
    if (merge.merged.empty())
        return AfxLoadString(IDS_MERGE_NONE);
    const std::string merged = std::to_string(merge.merged.size());
    std::string text =
        merge.pixels == 0 ? AfxFormatString(IDS_MERGE_UNUSED, {merged})
                          : AfxFormatString(IDS_MERGE_DONE, {merged, std::to_string(merge.pixels)});
    text += "\n";
    for (std::size_t k = 0; k < merge.merged.size() && k < REPORTED_MERGES; ++k) {
        if (k)
            text += ", ";
        text +=
            std::to_string(merge.merged[k].first) + "→" + std::to_string(merge.merged[k].second);
    }
    if (merge.merged.size() > REPORTED_MERGES)
        text +=
            AfxFormatString(IDS_AND_MORE, {std::to_string(merge.merged.size() - REPORTED_MERGES)});
    return text;
}

// "0~15번", or "255번" for a range of one entry.
std::string entryRange(std::size_t first, std::size_t last) {
    return first == last
               ? AfxFormatString(IDS_ONE_ENTRY, {std::to_string(first)})
               : AfxFormatString(IDS_ENTRY_RANGE, {std::to_string(first), std::to_string(last)});
}

} // namespace

std::string paletteReplacementText(const std::string& name, std::size_t count) {
    std::string text =
        AfxFormatString(IDS_LOAD_REPLACES, {name, std::to_string(count), entryRange(0, count - 1)});
    if (count < std::size_t(PALETTE_SIZE))
        text += "\n" + AfxFormatString(IDS_LOAD_KEEPS, {entryRange(count, PALETTE_SIZE - 1)});
    return text;
}

namespace {

// What loading the colours of the file at path changes, and the two ways to choose from.
std::string loadQuestion(const std::string& path, const PaletteFileColours& file) {
    std::string text = paletteReplacementText(std::filesystem::path(path).filename().string(),
                                              file.colours.size());
    if (file.notOpaque > 0)
        text += "\n" + AfxFormatString(IDS_LOAD_NOT_OPAQUE, {std::to_string(file.notOpaque)});
    return text + "\n" + AfxLoadString(IDS_LOAD_CHOICES);
}

// The set's palette with the file's colours in its first entries; the flags stay, as no palette
// file carries them.
PaletteEntries withColours(PaletteEntries entries, const std::vector<PALETTEENTRY>& colours) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        entries[i].peRed = colours[i].peRed;
        entries[i].peGreen = colours[i].peGreen;
        entries[i].peBlue = colours[i].peBlue;
    }
    return entries;
}

// The colours of the palette file at path; none, after a message that names the file and the
// reason, when it is no palette file or holds no colours or too many.
std::optional<PaletteFileColours> readColours(const std::string& path) {
    try {
        PaletteFileColours file = readPaletteColours(path);
        if (file.colours.empty())
            throw PaletteFileError(PaletteFileError::Reason::noColours, path);
        return file;
    } catch (const PaletteFileError& error) {
        AfxMessageBox(paletteFileErrorText(error, textLanguage()), MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
}

} // namespace

std::string usageText(std::uint64_t pixels, const std::vector<int>& sprites) {
    const std::string used = AfxFormatString(IDS_USAGE_PIXELS, {std::to_string(pixels)});
    if (sprites.empty())
        return used;
    return used + "\n" + AfxFormatString(IDS_USAGE_SPRITES, {spriteRuns(sprites)});
}

void CPaletteListBox::DrawItem(DRAWITEMSTRUCT* pDrawItem) {
    CDC* dc = pDrawItem->pDC;
    CRect cell = pDrawItem->rcItem;
    cell = CRect(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2);
    const bool selected = (pDrawItem->itemState & ODS_SELECTED) != 0;
    const bool whole = (pDrawItem->itemAction & ODA_DRAWENTIRE) != 0;
    const bool selection = (pDrawItem->itemAction & ODA_SELECT) != 0;
    if (whole) {
        CPalette* previous = dc->SelectPalette(m_pPalette, false);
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
        {ON_BN_CLICKED, IDC_PALETTE_LOAD, &CPaletteDlg::OnLoadPalette},
        {ON_BN_CLICKED, IDC_PALETTE_SAVE, &CPaletteDlg::OnSavePalette},
END_MESSAGE_MAP()

CPaletteDlg::CPaletteDlg(CSprDoc& doc, CWnd* parent) : CDialog(IDD_PALETTE, parent), m_doc(doc) {
    m_list.m_pPalette = &doc.m_palette;
    m_doc.addListener(this);
}

CPaletteDlg::~CPaletteDlg() {
    m_doc.removeListener(this);
}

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
    m_usage = m_doc.paletteUsage();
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
        text = AfxFormatString(IDS_ARMED_SWAP, {std::to_string(m_nArmedFrom)});
    } else if (m_armed == Armed::Move) {
        text = AfxFormatString(IDS_ARMED_MOVE, {std::to_string(m_nArmedFrom)});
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
    m_entries = m_doc.m_palEntries;
    CountUsage();
    m_list.ResetContent();
    FillList();
    ShowReadout(ALIGNED_READOUT);
    m_list.SetCurSel(m_nIndex);
    ShowUsage();
}

// Whatever changed the set while the dialog is open, the dialog's own tools above all.
void CPaletteDlg::OnSetChanged(const SetChange& change) {
    if (GetSafeHwnd() && change.kind != ChangeKind::Current && change.kind != ChangeKind::Shown)
        ShowEntries();
}

// With a tool armed, the entry chosen is the one it works with: the selected entry goes there.
void CPaletteDlg::OnSelChangeList() {
    m_nIndex = m_list.GetCurSel();
    const Armed tool = std::exchange(m_armed, Armed::Nothing);
    if (tool != Armed::Nothing) {
        const PaletteOrder order = tool == Armed::Swap
                                       ? PaletteOrder::exchange(m_nArmedFrom, m_nIndex)
                                       : PaletteOrder::move(m_nArmedFrom, m_nIndex);
        countStep(m_doc.reorderPalette(order), false);
    }
    ShowReadout(ALIGNED_READOUT);
    ShowUsage();
}

// The chooser opens on the entry's colour, so that a small change starts from it.
void CPaletteDlg::OnDblClkList() {
    const PALETTEENTRY& current = m_doc.m_palEntries[std::size_t(m_nIndex)];
    CColorDialog chooser(RGB(current.peRed, current.peGreen, current.peBlue));
    if (chooser.DoModal() != IDOK)
        return;
    const COLORREF color = chooser.GetColor();
    std::array<PALETTEENTRY, PALETTE_SIZE> entries = m_doc.m_palEntries;
    PALETTEENTRY& entry = entries[std::size_t(m_nIndex)];
    entry.peRed = GetRValue(color);
    entry.peGreen = GetGValue(color);
    entry.peBlue = GetBValue(color);
    countStep(m_doc.setPalette(entries, m_bColourStepLast), true);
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

void CPaletteDlg::OnSwap() {
    Arm(Armed::Swap);
}

void CPaletteDlg::OnMove() {
    Arm(Armed::Move);
}

void CPaletteDlg::OnMerge() {
    m_armed = Armed::Nothing;
    const ColorMerge merge = m_doc.mergeDuplicateColors();
    countStep(merge.pixels != 0, false);
    ShowUsage();
    AfxMessageBox(mergeReport(merge), MB_OK | MB_ICONINFORMATION);
}

void CPaletteDlg::OnMarkUnused() {
    m_list.m_bMarkUnused = m_checkUnused.GetCheck() == BST_CHECKED;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(PALETTE_SECTION, MARK_UNUSED_ENTRY, m_list.m_bMarkUnused ? 1 : 0);
    m_list.Invalidate();
}

// The file's colours come into the set as the user chooses, as one step; a file that cannot be
// read is reported and changes nothing.
void CPaletteDlg::OnLoadPalette() {
    m_armed = Armed::Nothing;
    ShowUsage();
    CFileDialog chooser(true, nullptr, nullptr, OFN_HIDEREADONLY,
                        AfxLoadString(IDS_PALETTE_FILTER).c_str(), this);
    chooser.RememberFolder(PALETTE_FOLDER);
    if (chooser.DoModal() != IDOK)
        return;
    const std::string path = chooser.GetPathName();
    const std::optional<PaletteFileColours> file = readColours(path);
    if (!file)
        return;
    CChoiceDlg question(IDD_PALETTE_LOAD, this);
    question.m_strQuestion = loadQuestion(path, *file);
    const int choice = question.DoModal();
    if (choice == IDCANCEL)
        return;
    const PaletteEntries entries = withColours(m_doc.m_palEntries, file->colours);
    countStep(choice == IDC_PALETTE_MAP_COLORS ? m_doc.mapToPalette(entries)
                                               : m_doc.setPalette(entries),
              false);
}

// Written as a set is saved, so that a failed write leaves the file that was there. The chooser
// suggests a GIMP palette beside the set, named after it.
void CPaletteDlg::OnSavePalette() {
    m_armed = Armed::Nothing;
    ShowUsage();
    const std::filesystem::path set = m_doc.m_strFileName;
    const std::string suggested =
        std::filesystem::path(set).replace_extension(PALETTE_DEFAULT_EXT).string();
    CFileDialog chooser(false, PALETTE_DEFAULT_EXT, suggested.c_str(),
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        AfxLoadString(IDS_PALETTE_FILTER).c_str(), this);
    chooser.RememberFolder(PALETTE_FOLDER);
    if (chooser.DoModal() != IDOK)
        return;
    const std::string path = chooser.GetPathName();
    const std::optional<PaletteFormat> format = paletteFormatOfName(path);
    if (!format) {
        AfxMessageBox(AfxFormatString(IDS_PALETTE_NAME_REFUSED, {path}),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::vector<BYTE> bytes =
        encodePaletteFile(*format, m_doc.m_palEntries, set.stem().string());
    CMirrorFile out(path);
    out.Write(bytes.data(), bytes.size());
    out.Close();
}

// The set goes back to what it was when the dialog opened.
void CPaletteDlg::OnCancel() {
    m_doc.takeBack(m_nSteps);
    m_nSteps = 0;
    CDialog::OnCancel();
}
