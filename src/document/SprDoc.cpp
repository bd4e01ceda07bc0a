#include "document/SprDoc.h"

#include "document/RecoveryWriter.h"
#include "document/ZoomSteps.h"
#include "platform/App.h"
#include "platform/File.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "res/resource.h"
#include "shell/CenterDlg.h"
#include "shell/PaletteDlg.h"
#include "shell/SpriteSizeDlg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

void makeEmptyRecord(SprRecord& record) {
    record.used = 1;
    record.width = 0;
    record.height = 0;
    record.centerX = 0;
    record.centerY = 0;
}

// The settings of the undo history: its memory budget in MiB.
const char* const EDIT_SECTION = "Edit";
const char* const UNDO_BUDGET_ENTRY = "UndoBudgetMiB";

} // namespace

BEGIN_MESSAGE_MAP(CSprDoc, CDocument)
    {ON_COMMAND, ID_ADD_SPRITE, &CSprDoc::OnAddSprite},
    {ON_COMMAND, ID_SET_CENTER, &CSprDoc::OnSetCenter},
    {ON_UPDATE_COMMAND_UI, ID_SET_CENTER, &CSprDoc::OnUpdateSetCenter},
    {ON_COMMAND, ID_CENTER_TO_MIDDLE, &CSprDoc::OnCenterToMiddle},
    {ON_UPDATE_COMMAND_UI, ID_CENTER_TO_MIDDLE, &CSprDoc::OnUpdateSetCenter},
    {ON_COMMAND, ID_CENTER_TO_FEET, &CSprDoc::OnCenterToFeet},
    {ON_UPDATE_COMMAND_UI, ID_CENTER_TO_FEET, &CSprDoc::OnUpdateSetCenter},
    {ON_COMMAND, ID_COPY_CENTER, &CSprDoc::OnCopyCenter},
    {ON_UPDATE_COMMAND_UI, ID_COPY_CENTER, &CSprDoc::OnUpdateSetCenter},
    {ON_COMMAND, ID_PASTE_CENTER, &CSprDoc::OnPasteCenter},
    {ON_UPDATE_COMMAND_UI, ID_PASTE_CENTER, &CSprDoc::OnUpdatePasteCenter},
    {ON_COMMAND, ID_COPY_CENTER_TO_ALL, &CSprDoc::OnCopyCenterToAll},
    {ON_UPDATE_COMMAND_UI, ID_COPY_CENTER_TO_ALL, &CSprDoc::OnUpdateSetCenter},
    {ON_COMMAND, ID_SHOW_CENTER, &CSprDoc::OnShowCenter},
    {ON_UPDATE_COMMAND_UI, ID_SHOW_CENTER, &CSprDoc::OnUpdateShowCenter},
    {ON_COMMAND, ID_ONION_SKIN, &CSprDoc::OnOnionSkin},
    {ON_UPDATE_COMMAND_UI, ID_ONION_SKIN, &CSprDoc::OnUpdateOnionSkin},
    {ON_COMMAND, ID_GRID_BLACK, &CSprDoc::OnGridColor},
    {ON_UPDATE_COMMAND_UI, ID_GRID_BLACK, &CSprDoc::OnUpdateGridColor},
    {ON_COMMAND, ID_GRID_CONTRAST, &CSprDoc::OnGridColor},
    {ON_UPDATE_COMMAND_UI, ID_GRID_CONTRAST, &CSprDoc::OnUpdateGridColor},
    {ON_COMMAND, ID_TOOL_BRUSH, &CSprDoc::OnChooseTool},
    {ON_UPDATE_COMMAND_UI, ID_TOOL_BRUSH, &CSprDoc::OnUpdateTool},
    {ON_COMMAND, ID_TOOL_LINE, &CSprDoc::OnChooseTool},
    {ON_UPDATE_COMMAND_UI, ID_TOOL_LINE, &CSprDoc::OnUpdateTool},
    {ON_COMMAND, ID_TOOL_BOX, &CSprDoc::OnChooseTool},
    {ON_UPDATE_COMMAND_UI, ID_TOOL_BOX, &CSprDoc::OnUpdateTool},
    {ON_COMMAND, ID_TOOL_FILLED_BOX, &CSprDoc::OnChooseTool},
    {ON_UPDATE_COMMAND_UI, ID_TOOL_FILLED_BOX, &CSprDoc::OnUpdateTool},
    {ON_COMMAND, ID_TOOL_ELLIPSE, &CSprDoc::OnChooseTool},
    {ON_UPDATE_COMMAND_UI, ID_TOOL_ELLIPSE, &CSprDoc::OnUpdateTool},
    {ON_COMMAND, ID_TOOL_FILLED_ELLIPSE, &CSprDoc::OnChooseTool},
    {ON_UPDATE_COMMAND_UI, ID_TOOL_FILLED_ELLIPSE, &CSprDoc::OnUpdateTool},
    {ON_COMMAND, ID_TOOL_FILL, &CSprDoc::OnChooseTool},
    {ON_UPDATE_COMMAND_UI, ID_TOOL_FILL, &CSprDoc::OnUpdateTool},
    {ON_COMMAND, ID_TOOL_REPLACE, &CSprDoc::OnChooseTool},
    {ON_UPDATE_COMMAND_UI, ID_TOOL_REPLACE, &CSprDoc::OnUpdateTool},
    {ON_COMMAND, ID_ROTATE_CLOCKWISE, &CSprDoc::OnRotateSprite},
    {ON_UPDATE_COMMAND_UI, ID_ROTATE_CLOCKWISE, &CSprDoc::OnUpdateSetCenter},
    {ON_COMMAND, ID_ROTATE_COUNTERCLOCKWISE, &CSprDoc::OnRotateSprite},
    {ON_UPDATE_COMMAND_UI, ID_ROTATE_COUNTERCLOCKWISE, &CSprDoc::OnUpdateSetCenter},
    {ON_COMMAND, ID_PIXEL_PERFECT, &CSprDoc::OnDrawingOption},
    {ON_UPDATE_COMMAND_UI, ID_PIXEL_PERFECT, &CSprDoc::OnUpdateDrawingOption},
    {ON_COMMAND, ID_MIRROR_LEFT_RIGHT, &CSprDoc::OnDrawingOption},
    {ON_UPDATE_COMMAND_UI, ID_MIRROR_LEFT_RIGHT, &CSprDoc::OnUpdateDrawingOption},
    {ON_COMMAND, ID_MIRROR_TOP_BOTTOM, &CSprDoc::OnDrawingOption},
    {ON_UPDATE_COMMAND_UI, ID_MIRROR_TOP_BOTTOM, &CSprDoc::OnUpdateDrawingOption},
    {ON_COMMAND, ID_TOOL_MOVE, &CSprDoc::OnChooseTool},
    {ON_UPDATE_COMMAND_UI, ID_TOOL_MOVE, &CSprDoc::OnUpdateTool},
    {ON_COMMAND, ID_MOVE_ZERO_TRANSPARENT, &CSprDoc::OnMoveZeroTransparent},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_ZERO_TRANSPARENT, &CSprDoc::OnUpdateMoveZeroTransparent},
    {ON_COMMAND, ID_FILE_NEW, &CSprDoc::OnFileNew},
    {ON_COMMAND, ID_EDIT_UNDO, &CSprDoc::OnEditUndo},
    {ON_UPDATE_COMMAND_UI, ID_EDIT_UNDO, &CSprDoc::OnUpdateEditUndo},
    {ON_COMMAND, ID_EDIT_REDO, &CSprDoc::OnEditRedo},
    {ON_UPDATE_COMMAND_UI, ID_EDIT_REDO, &CSprDoc::OnUpdateEditRedo},
    {ON_COMMAND, ID_EDIT_COPY, &CSprDoc::OnEditCopy},
    {ON_UPDATE_COMMAND_UI, ID_EDIT_COPY, &CSprDoc::OnUpdateEditCopy},
    {ON_COMMAND, ID_EDIT_PASTE, &CSprDoc::OnEditPaste},
    {ON_UPDATE_COMMAND_UI, ID_EDIT_PASTE, &CSprDoc::OnUpdateEditPaste},
    {ON_COMMAND, ID_INSERT_SPRITE, &CSprDoc::OnInsertSprite},
    {ON_COMMAND, ID_DUPLICATE_SPRITE, &CSprDoc::OnDuplicateSprite},
    {ON_UPDATE_COMMAND_UI, ID_DUPLICATE_SPRITE, &CSprDoc::OnUpdateSetCenter},
    {ON_COMMAND, ID_MOVE_SPRITE_EARLIER, &CSprDoc::OnMoveSpriteEarlier},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_SPRITE_EARLIER, &CSprDoc::OnUpdateSetCenter},
    {ON_COMMAND, ID_MOVE_SPRITE_LATER, &CSprDoc::OnMoveSpriteLater},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_SPRITE_LATER, &CSprDoc::OnUpdateSetCenter},
END_MESSAGE_MAP()

// The history keeps as many steps as fit the budget of the settings, in MiB.
CSprDoc::CSprDoc() {
    addListener(&m_infoPanel);
    makeEmptyRecord(m_store.records[0]);
    if (CWinApp* app = AfxGetApp()) {
        const int mebibytes = app->GetProfileInt(EDIT_SECTION, UNDO_BUDGET_ENTRY, 64);
        m_history.SetBudget(std::size_t(std::max(1, mebibytes)) << 20);
    }
}

CSprDoc::~CSprDoc() = default;

void CSprDoc::keepRecoveryCopies(const std::string& folder) {
    m_recovery = std::make_unique<RecoveryWriter>(*this, folder, systemRecoveryClock());
    m_recovery->pollOnTimer();
}

bool CSprDoc::OnOpenDocument(const char* path) {
    readSet(path, path, false);
    rememberRecentFile(path);
    return true;
}

void CSprDoc::openRecovered(const std::string& copy, const std::string& setFile) {
    readSet(copy, setFile, true);
}

// The file name takes the path only once the file has been read. The pixels go from the file
// straight into the sprite images; the set goes into the store and the images only once it has
// been read whole, so that a file that cannot be read, or whose images memory cannot hold,
// leaves the set as it was. The images of the set before are gone before the sheet is laid out
// again. The history starts again, and the listeners hear of the set with its name and state.
// The sequences beside the file come with it; a file of them that cannot be read is named in a
// message after the set is shown, and the set has none. (A recovery copy has none beside it.)
void CSprDoc::readSet(const std::string& path, const std::string& setFile, bool unsaved) {
    endStroke();
    if (const KeptCopyAnswer kept = askAboutKeptCopy(path, IDS_KEPT_COPY_OPEN); kept.putBack)
        restoreKeptCopy(path, kept.copy);
    SprStore incoming;
    incoming.Read(path, m_dibSprite);
    m_store = std::move(incoming);
    ApplyStore();
    m_bPasteMode = 0; // the block and the selection belong to the work of the set before
    m_selection.reset();
    m_strFileName = setFile;
    m_history.Clear();
    if (unsaved)
        m_history.MarkUnsaved();
    const std::string unreadable = readSequencesBeside(path);
    changed({ChangeKind::Set});
    if (!unreadable.empty())
        AfxMessageBox(AfxFormatString(IDS_SEQUENCES_UNREADABLE, {unreadable}),
                      MB_OK | MB_ICONEXCLAMATION);
}

// A file that an unfinished save may have torn is left to Open, which offers the copy of its old
// contents before it reads it.
void CSprDoc::CheckDocumentFile(const char* path) {
    if (keptCopyOf(path).empty())
        SprStore().ReadFields(path);
}

void CSprDoc::OnFileNew() {
    if (!SaveModified())
        return;
    endStroke();
    m_history.Clear();
    m_bPasteMode = 0;
    m_selection.reset();
    m_bHasSprites = 0;
    m_nCurSprite = 0;
    m_nLastSprite = 0;
    m_store.lastIndex = 0;
    makeEmptyRecord(m_store.records[0]);
    m_strFileName = UNSAVED_FILE_NAME;
    m_sequences.clear();
    m_strSequencesFile.clear();
    m_strDamagedSequencesFile.clear();
    changed({ChangeKind::Set});
}

// The table holds SPR_MAX_SPRITES sprites; a full set takes no more.
void CSprDoc::OnAddSprite() {
    if (!hasRoomFor(1))
        return;
    CSpriteSizeDlg dlg;
    if (dlg.DoModal() == IDOK)
        addSprite(dlg.m_nWidth, dlg.m_nHeight);
}

void CSprDoc::OnSetCenter() {
    if (m_store.records[0].width == 0) {
        AfxMessageBox(AfxLoadString(IDS_NO_SPRITE_FOR_CENTER), MB_OK);
    } else {
        CCenterDlg dlg;
        dlg.m_nMaxX = currentRecord().width;
        dlg.m_nMaxY = currentRecord().height;
        dlg.m_nX = std::clamp(currentRecord().centerX, 0, dlg.m_nMaxX);
        dlg.m_nY = std::clamp(currentRecord().centerY, 0, dlg.m_nMaxY);
        if (dlg.DoModal() == IDOK)
            setCenters(chosenSprites(),
                       [&dlg](const SprRecord&) { return CPoint(dlg.m_nX, dlg.m_nY); });
    }
}

void CSprDoc::OnUpdateSetCenter(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bHasSprites != 0); }

// The middle cell, rounded down and to the right: w / 2, h / 2.
void CSprDoc::OnCenterToMiddle() {
    setCenters(chosenSprites(),
               [](const SprRecord& r) { return CPoint(r.width / 2, r.height / 2); });
}

// The middle cell of the bottom row, where a standing figure's feet are: w / 2, h - 1.
void CSprDoc::OnCenterToFeet() {
    setCenters(chosenSprites(),
               [](const SprRecord& r) { return CPoint(r.width / 2, r.height - 1); });
}

void CSprDoc::OnCopyCenter() {
    m_copiedCenter = CPoint(currentRecord().centerX, currentRecord().centerY);
}

void CSprDoc::OnPasteCenter() {
    if (const std::optional<CPoint> center = m_copiedCenter)
        setCenters(chosenSprites(), [center](const SprRecord&) { return *center; });
}

void CSprDoc::OnUpdatePasteCenter(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_bHasSprites != 0 && m_copiedCenter.has_value());
}

// A centre outside a sprite is legal, as a file may hold one: it is copied all the same.
void CSprDoc::OnCopyCenterToAll() {
    copyCenterToAll();
    const SprRecord& current = currentRecord();
    std::vector<int> outside;
    for (int i = 0; i <= m_nLastSprite; ++i) {
        const SprRecord& r = m_store.records[std::size_t(i)];
        if (current.centerX < 0 || current.centerX >= r.width || current.centerY < 0 ||
            current.centerY >= r.height)
            outside.push_back(i);
    }
    if (!outside.empty())
        AfxMessageBox(AfxFormatString(IDS_CENTER_OUTSIDE,
                                      {std::to_string(current.centerX),
                                       std::to_string(current.centerY), spriteRuns(outside)}),
                      MB_OK | MB_ICONINFORMATION);
}

std::string spriteRuns(const std::vector<int>& sprites) {
    constexpr std::size_t PIECES = 3;
    constexpr std::size_t MIN_RANGE = 3; // neighbours shown as a range, "4~6"
    std::string text;
    std::size_t pieces = 0;
    std::size_t k = 0;
    for (; k < sprites.size() && pieces < PIECES; ++pieces) {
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
        text += AfxFormatString(IDS_AND_MORE, {std::to_string(sprites.size() - k)});
    return text;
}

void CSprDoc::OnShowCenter() {
    m_bShowCenter = m_bShowCenter == 1 ? 0 : 1;
    UpdateAllViews(nullptr);
}

void CSprDoc::OnUpdateShowCenter(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bShowCenter == 1); }

void CSprDoc::OnOnionSkin() {
    m_bOnionSkin = m_bOnionSkin == 1 ? 0 : 1;
    UpdateAllViews(nullptr, HINT_ONION_CHANGED);
}

void CSprDoc::OnUpdateOnionSkin(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bOnionSkin == 1); }

namespace {

int gridColorOf(UINT command) {
    return command == ID_GRID_CONTRAST ? GRID_CONTRAST : GRID_BLACK;
}

} // namespace

void CSprDoc::OnGridColor(UINT id) {
    m_nGridColor = gridColorOf(id);
    UpdateAllViews(nullptr);
}

void CSprDoc::OnUpdateGridColor(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(m_nGridColor == gridColorOf(pCmdUI->m_nID));
}

void CSprDoc::OnChooseTool(UINT id) { m_nTool = id; }

void CSprDoc::OnUpdateTool(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nTool == pCmdUI->m_nID); }

void CSprDoc::OnMoveZeroTransparent() {
    m_bMoveZeroTransparent = m_bMoveZeroTransparent == 1 ? 0 : 1;
}

void CSprDoc::OnUpdateMoveZeroTransparent(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bMoveZeroTransparent == 1);
}

void CSprDoc::setPreviewSequence(const void* preview, std::span<const int> sprites,
                                 std::span<const int> durations) {
    std::erase_if(m_previewSequences, [preview](const auto& s) { return s.preview == preview; });
    if (!sprites.empty())
        m_previewSequences.push_back(
            {preview, {sprites.begin(), sprites.end()}, {durations.begin(), durations.end()}});
    if (sprites.empty() && preview != m_pFollowedPreview)
        return;
    m_pFollowedPreview = sprites.empty() ? nullptr : preview;
    if (m_bOnionSkin == 1)
        UpdateAllViews(nullptr, HINT_ONION_CHANGED);
}

std::span<const int> CSprDoc::previewSequence(const void* preview) const {
    const auto found = std::ranges::find(m_previewSequences, preview, &PreviewSequence::preview);
    return found == m_previewSequences.end() ? std::span<const int>() : found->sprites;
}

std::span<const int> CSprDoc::previewDurations(const void* preview) const {
    const auto found = std::ranges::find(m_previewSequences, preview, &PreviewSequence::preview);
    return found == m_previewSequences.end() ? std::span<const int>() : found->durations;
}

// Entries whose sprite has left the set since they were picked are passed over.
std::array<int, 2> CSprDoc::onionNeighbours(int index) const {
    std::array<int, 2> around{index - 1, index < m_nLastSprite ? index + 1 : -1};
    const std::span<const int> sequence = previewSequence(m_pFollowedPreview);
    if (const auto at = std::ranges::find(sequence, index); at != sequence.end()) {
        const std::size_t n = sequence.size();
        const std::size_t k = std::size_t(at - sequence.begin());
        // The first entry from k on, going round by step, whose sprite is in the set.
        const auto nearest = [&](std::size_t step) {
            for (std::size_t i = (k + step) % n; i != k; i = (i + step) % n)
                if (sequence[i] <= m_nLastSprite)
                    return sequence[i];
            return -1;
        };
        around = {nearest(n - 1), nearest(1)};
    }
    for (int& sprite : around)
        if (sprite == index)
            sprite = -1;
    if (around[1] == around[0])
        around[1] = -1;
    return around;
}

void CSprDoc::previewClosed(const void* preview) {
    setPreviewSequence(preview, {});
    m_bHasSprites = 1;
    changed({ChangeKind::Shown, m_nCurSprite});
}

void CSprDoc::PickColor(int which) {
    int& color = which == 1 ? m_nColor1 : m_nColor2;
    CPaletteDlg dlg(*this);
    dlg.m_entries = m_palEntries;
    dlg.m_nIndex = color;
    // The dialog changes the palette and the pixels itself, and takes its changes back on Cancel.
    if (dlg.DoModal() == IDOK)
        color = dlg.m_nIndex;
}

bool CSprDoc::growCanvas(CDib& canvas, CSize needed) {
    const int width = canvas.GetWidth();
    const int height = canvas.GetHeight();
    if (!canvas.GetBits() || (needed.cx <= width && needed.cy <= height))
        return false;
    PALETTEENTRY colors[PALETTE_SIZE] = {};
    canvas.GetColors(0, PALETTE_SIZE, colors);
    CDib grown;
    if (!grown.Create(std::max(width, needed.cx), std::max(height, needed.cy), colors))
        return false;
    swap(canvas, grown);
    return true;
}

CSize CSprDoc::sheetLayoutSize() const {
    const CSize extent = sheetExtent(sprites(), m_nColumns);
    return {std::max(extent.cx, SHEET_CANVAS_SIZE), std::max(extent.cy, SHEET_CANVAS_SIZE)};
}

CSize CSprDoc::sheetCanvasSize() const {
    CSize size = sheetLayoutSize();
    if (std::int64_t(size.cx) * size.cy > SHEET_CANVAS_BUDGET)
        size.cy = int(std::max<std::int64_t>(SHEET_CANVAS_SIZE, SHEET_CANVAS_BUDGET / size.cx));
    if (std::int64_t(size.cx) * size.cy > SHEET_CANVAS_BUDGET)
        size.cx = int(SHEET_CANVAS_BUDGET / size.cy);
    return size;
}

int CSprDoc::zoom() const {
    const SprRecord& record = currentRecord();
    int z = zoomStepFrom(m_nZoom, 0);
    while (z > 1 && (record.width * z > m_dibZoom.GetWidth() ||
                     record.height * z > m_dibZoom.GetHeight()))
        z = zoomStepFrom(z, -1);
    return z;
}

void CSprDoc::setZoom(int z) {
    m_nZoom = zoomStepFrom(z, 0);
    m_infoPanel.m_comboZoom.SetCurSel(zoomStepIndex(zoom()));
    if (m_bHasSprites == 1)
        changed({ChangeKind::Shown, m_nCurSprite});
}

void CSprDoc::magnifyBlock(CPoint topLeft) {
    const int z = zoom();
    const CSize cells(m_dibBlock.GetWidth(), m_dibBlock.GetHeight());
    m_rcBlock = CRect(CPoint(topLeft.x * z, topLeft.y * z), CSize(cells.cx * z, cells.cy * z));
    const CSize kept(std::min(cells.cx, m_dibZoom.GetWidth() / z),
                     std::min(cells.cy, m_dibZoom.GetHeight() / z));
    if (m_dibBlockZoom.Create(kept.cx * z, kept.cy * z, m_palEntries.data()) && kept.cx > 0 &&
        kept.cy > 0)
        m_dibBlock.ScaleTo(m_dibBlockZoom, 0, 0, kept.cx * z, kept.cy * z, 0, 0, kept.cx, kept.cy,
                           BLIT_OPAQUE);
}

// A canvas that has just grown is blank already, and waits for every sprite. The rows of
// sprites before first's row keep their height, so that the canvas above first's row stays as
// it is.
void CSprDoc::rebuildSheetCanvas(int first) {
    int from = std::clamp(first - first % m_nColumns, 0, m_nLastSprite + 1);
    if (growCanvas(m_dibSheet, sheetCanvasSize())) {
        from = 0;
    } else if (from == 0) {
        clearPixels(m_dibSheet);
    } else {
        for (int y = GetSheetPos(from).y; y < m_dibSheet.GetHeight(); ++y)
            std::memset(m_dibSheet.GetPixelAddress(0, y), 0, std::size_t(m_dibSheet.GetWidth()));
    }
    for (int i = from; i < SPR_MAX_SPRITES; ++i) {
        const SprRecord* rec = i <= m_nLastSprite ? &m_store.records[std::size_t(i)] : nullptr;
        m_sheetNoted[std::size_t(i)] = rec ? CRect(0, 0, rec->width, rec->height) : CRect();
    }
}

// A sprite's noted area is copied where the canvas holds the whole sprite; the sheet pane draws
// any other from its image.
const CDib& CSprDoc::sheetCanvasOver(const CRect& area) {
    if (std::all_of(m_sheetNoted.begin(), m_sheetNoted.end(),
                    [](const CRect& noted) { return noted.IsRectEmpty(); }))
        return m_dibSheet;
    walkSheet(sprites(), m_nColumns, [&](int i, CPoint at) {
        if (at.y >= area.bottom) // and so is every later row
            return false;
        CRect& noted = m_sheetNoted[std::size_t(i)];
        const CRect shown(at + noted.TopLeft(), noted.Size());
        CRect common;
        if (noted.IsRectEmpty() || !common.IntersectRect(shown, area))
            return true;
        const SprRecord& rec = m_store.records[std::size_t(i)];
        const CDib& sprite = m_dibSprite[std::size_t(i)];
        if (fitsInside(m_dibSheet, CRect(at, CSize(rec.width, rec.height))) &&
            fitsInside(sprite, noted))
            sprite.CopyTo(m_dibSheet, shown.left, shown.top, shown.Width(), shown.Height(),
                          noted.left, noted.top, BLIT_OPAQUE);
        noted = CRect();
        return true;
    });
    return m_dibSheet;
}

const CDib& CSprDoc::sheetCanvas() {
    return sheetCanvasOver(CRect(CPoint(0, 0), sheetLayoutSize()));
}

bool CSprDoc::coloursShownDiffer() const {
    std::array<PALETTEENTRY, PALETTE_SIZE> shown{};
    return m_palette.GetPaletteEntries(0, PALETTE_SIZE, shown.data()) != PALETTE_SIZE ||
           shown != m_palEntries;
}

// The panel's swatches show entries of the logical palette too.
void CSprDoc::applyPaletteColors(const PALETTEENTRY* entries) {
    m_palette.SetPaletteEntries(0, PALETTE_SIZE, entries);
    m_dibSheet.SetColors(entries);
    m_dibZoom.SetColors(entries);
    m_infoPanel.m_btnColor1.Invalidate();
    m_infoPanel.m_btnColor2.Invalidate();
    for (int i = 0; i <= m_nLastSprite; ++i)
        m_dibSprite[std::size_t(i)].SetColors(entries);
}

CPoint CSprDoc::GetSheetPos(int index) const { return sheetPosition(sprites(), m_nColumns, index); }

int CSprDoc::SheetHitTest(int x, int y) const {
    return sheetHitTest(sprites(), m_nColumns, x, y);
}

std::span<const SprRecord> CSprDoc::sprites() const {
    return std::span<const SprRecord>(m_store.records).first(std::size_t(m_nLastSprite) + 1);
}
