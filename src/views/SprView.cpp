#include "views/SprView.h"

#include "document/PaletteBitmap.h"
#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "platform/Resource.h"
#include "res/resource.h"
#include "views/HotSpotMark.h"

#include <algorithm>

namespace {

// The mark of a selected sprite.
constexpr COLORREF SELECTION_COLOR = RGB(0, 0, 255);

} // namespace

BEGIN_MESSAGE_MAP(CSprView, CScrollView)
    {ON_COMMAND, ID_SAVE_SPR, &CSprView::OnSaveSpr},
    {ON_COMMAND, ID_SAVE_SPR_AS, &CSprView::OnSaveSprAs},
    {ON_COMMAND, ID_OPEN_SPR, &CSprView::OnOpenSpr},
    {ON_COMMAND, ID_IMPORT_IMAGES, &CSprView::OnImportImages},
    {ON_COMMAND, ID_EXPORT_IMAGES, &CSprView::OnExportImages},
    {ON_UPDATE_COMMAND_UI, ID_EXPORT_IMAGES, &CSprView::OnUpdateSpriteCommand},
    {ON_COMMAND, ID_RESIZE, &CSprView::OnResize},
    {ON_COMMAND, ID_MOVE_DOWN, &CSprView::OnMoveDown},
    {ON_COMMAND, ID_MOVE_UP, &CSprView::OnMoveUp},
    {ON_COMMAND, ID_MOVE_RIGHT, &CSprView::OnMoveRight},
    {ON_COMMAND, ID_MOVE_LEFT, &CSprView::OnMoveLeft},
    {ON_COMMAND, ID_MIRROR, &CSprView::OnMirror},
    {ON_COMMAND, ID_FLIP, &CSprView::OnFlip},
    {ON_COMMAND, ID_DELETE_SPRITE, &CSprView::OnDeleteSprite},
    {ON_UPDATE_COMMAND_UI, ID_DELETE_SPRITE, &CSprView::OnUpdateSpriteCommand},
    {ON_COMMAND, ID_CANCEL_DRAG, &CSprView::OnCancelDrag},
    {ON_UPDATE_COMMAND_UI, ID_FLIP, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_DOWN, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_LEFT, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MIRROR, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_RESIZE, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_RIGHT, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_UP, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_PLAY_SEQUENCE, &CSprView::OnUpdateSpriteCommand},
    {ON_COMMAND, ID_PLAY_SEQUENCE, &CSprView::OnPassToEditor},
    {ON_COMMAND, ID_ZOOM_TO_FIT, &CSprView::OnPassToEditor},
    {ON_UPDATE_COMMAND_UI, ID_ZOOM_TO_FIT, &CSprView::OnUpdateSpriteCommand},
    {ON_COMMAND, ID_GRID, &CSprView::OnGrid},
    {ON_UPDATE_COMMAND_UI, ID_GRID, &CSprView::OnUpdateGrid},
    {ON_COMMAND, ID_FILE_PRINT, &CView::OnFilePrint},
    {ON_COMMAND, ID_FILE_PRINT_DIRECT, &CView::OnFilePrintDirect},
END_MESSAGE_MAP()

CSprView::CSprView() = default;

CSprView::~CSprView() = default;

CSprDoc* CSprView::GetDocument() const { return static_cast<CSprDoc*>(CView::GetDocument()); }

void CSprView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    DragAcceptFiles();
    CreatePaletteAndCanvas();
    SetSheetScrollSizes();
    CSprDoc* doc = GetDocument();
    doc->m_infoPanel.m_btnColor1.m_nIndex = doc->m_nColor1;
    doc->m_infoPanel.m_btnColor2.m_nIndex = doc->m_nColor2;
}

// Painted cells are shown at once, pixel by pixel, and a changed area of the current sprite is
// repainted alone; anything else repaints the pane, on a scroll range that fits the layout.
void CSprView::OnUpdate(CView* sender, std::intptr_t hint, CObject* pHint) {
    CSprDoc* doc = GetDocument();
    const auto* change = static_cast<const SpriteArea*>(pHint);
    switch (hint) {
    case HINT_CELLS_PAINTED: {
        const CDib& sprite = doc->m_dibSprite[std::size_t(change->sprite)];
        const CPoint at = doc->GetSheetPos(change->sprite);
        for (int y = change->area.top; y < change->area.bottom; ++y)
            for (int x = change->area.left; x < change->area.right; ++x)
                SetSheetPixel(at.x + x, at.y + y, *sprite.GetPixelAddress(x, y));
        RepaintCenterDotOver(change->sprite, change->area);
        return;
    }
    case HINT_AREA_CHANGED: {
        const CRect onSheet(doc->GetSheetPos(change->sprite) + change->area.TopLeft() -
                                GetScrollPosition(),
                            change->area.Size());
        InvalidateRect(&onSheet, false);
        return;
    }
    case HINT_ONION_CHANGED:
        return;
    case HINT_SPRITE_SELECTED:
        // The paint rebuilds the current sprite's canvases; only the two outlines change.
        InvalidateOutlined(change->sprite);
        InvalidateOutlined(doc->m_nCurSprite);
        return;
    case HINT_SET_OPENED:
        ScrollToPosition(CPoint(0, 0));
        SetSheetScrollSizes();
        break;
    case HINT_SPRITE_SHOWN:
        SetSheetScrollSizes();
        ScrollIntoView(change->sprite);
        break;
    default:
        SetSheetScrollSizes();
        break;
    }
    CScrollView::OnUpdate(sender, hint, pHint);
}

// Scrolls as little as shows the sprite with its outline, its top-left corner first where the
// pane is smaller than the sprite.
void CSprView::ScrollIntoView(int sprite) {
    CSprDoc* doc = GetDocument();
    const SprRecord& rec = doc->m_store.records[std::size_t(sprite)];
    const CPoint at = doc->GetSheetPos(sprite);
    const CRect outlined(at.x - 1, at.y - 1, at.x + rec.width + 1, at.y + rec.height + 1);
    CRect client;
    GetClientRect(&client);
    auto axis = [](int scroll, int first, int end, int extent) {
        if (end > scroll + extent)
            scroll = end - extent;
        return std::min(scroll, first);
    };
    const CPoint scroll = GetScrollPosition();
    ScrollToPosition(CPoint(axis(scroll.x, outlined.left, outlined.right, client.Width()),
                            axis(scroll.y, outlined.top, outlined.bottom, client.Height())));
}

// The sprite with its outline and its selection's mark, on the screen.
void CSprView::InvalidateOutlined(int sprite) {
    const CSprDoc* doc = GetDocument();
    const SprRecord& rec = doc->m_store.records[std::size_t(sprite)];
    const CPoint at = doc->GetSheetPos(sprite) - GetScrollPosition();
    const CRect marked(at.x - 2, at.y - 2, at.x + rec.width + 2, at.y + rec.height + 2);
    InvalidateRect(&marked, true);
}

// Printing is the framework's: one page on which the sheet draws itself as on the screen.
bool CSprView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CSprView::OnBeginPrinting(CDC* /*dc*/, CPrintInfo* /*pInfo*/) {}

void CSprView::OnEndPrinting(CDC* /*dc*/, CPrintInfo* /*pInfo*/) {}

int CSprView::CreatePaletteAndCanvas() {
    CSprDoc* doc = GetDocument();
    if (!readPaletteBitmap(doc->m_palEntries.data()))
        return 1;
    LOGPALETTE logPalette;
    logPalette.palVersion = 0x300;
    logPalette.palNumEntries = PALETTE_SIZE;
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        PALETTEENTRY& entry = doc->m_palEntries[std::size_t(i)];
        entry.peFlags = 0;
        logPalette.palPalEntry[i] = entry;
    }
    doc->m_palette.DeleteObject();
    doc->m_palette.CreatePalette(&logPalette);
    doc->sheetCanvas().Create(SHEET_CANVAS_SIZE, SHEET_CANVAS_SIZE, doc->m_palEntries.data());
    return 1;
}

void CSprView::OnDraw(CDC* dc) {
    CSprDoc* doc = GetDocument();
    ShowInfoPanel();
    switch (doc->m_nRedraw) {
    case REDRAW_EMPTY:
        doc->sheetCanvas().Draw(dc, 0, 0);
        DrawEmptyHint(dc);
        return;
    case REDRAW_PALETTE:
        doc->m_nRedraw = REDRAW_NORMAL;
        break;
    case REDRAW_REBUILD:
        RebuildCurrentSprite();
        break;
    default:
        break;
    }
    if (doc->m_nRedraw == REDRAW_NORMAL || doc->m_nRedraw == REDRAW_REBUILD) {
        doc->sheetCanvas().Draw(dc, 0, 0);
        DrawSpritesBeyondCanvas(dc);
        DrawOutlines(dc);
        DrawCenterDots(dc);
        DrawLandingMark(dc);
    }
}

bool CSprView::OnEraseBkgnd(CDC* dc) {
    const CDib& canvas = GetDocument()->sheetCanvas();
    EraseOutside(dc, CRect(CPoint(0, 0) - GetScrollPosition(),
                           CSize(canvas.GetWidth(), canvas.GetHeight())));
    return true;
}

// The empty set says how to begin, in the middle of the sheet's first paneful, so that it
// scrolls with the sheet as the canvas under it does.
void CSprView::DrawEmptyHint(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    DrawScreenText(dc, client, AfxLoadString(IDS_EMPTY_SHEET_HINT));
}

// Brings up the information panel: made at the first paint, shown again at every one.
void CSprView::ShowInfoPanel() {
    CSprDoc* doc = GetDocument();
    if (!doc->m_infoPanel.GetSafeHwnd())
        doc->m_infoPanel.Create(IDD_INFO_PANEL);
    doc->m_infoPanel.ShowWindow(SW_SHOW);
}

// Copies the current sprite onto the sheet canvas and magnifies it into the zoom canvas.
// A layout that has outgrown the sheet canvas is laid out again on a larger one, as far as its
// budget allows; a sprite larger than the zoom canvas grows it.
void CSprView::RebuildCurrentSprite() {
    CSprDoc* doc = GetDocument();
    const SprRecord& rec = doc->currentRecord();
    const CDib& sprite = doc->currentImage();
    const int w = rec.width;
    const int h = rec.height;

    const CRect sheetArea(doc->GetSheetPos(doc->m_nCurSprite), CSize(w, h));
    const CSize canvas(doc->sheetCanvas().GetWidth(), doc->sheetCanvas().GetHeight());
    if (fitsInside(doc->sheetCanvas(), sheetArea))
        sprite.CopyTo(doc->sheetCanvas(), sheetArea.left, sheetArea.top, w, h, 0, 0, BLIT_OPAQUE);
    else if (doc->sheetCanvasSize() != canvas)
        RebuildSheet();

    doc->rebuildZoomCanvas();
}

void CSprView::RebuildSheet() {
    GetDocument()->rebuildSheetCanvas();
    SetSheetScrollSizes();
}

// The scroll range covers the whole layout, one pixel short of it as at start-up.
void CSprView::SetSheetScrollSizes() {
    const CSize layout = GetDocument()->sheetLayoutSize();
    SetScrollSizes(MM_TEXT, CSize(layout.cx - 1, layout.cy - 1), CSize(10, 10), CSize(1, 1));
}

// Sprites the sheet canvas cannot hold, in a layout larger than its budget, are drawn from their
// own images where the layout puts them.
void CSprView::DrawSpritesBeyondCanvas(CDC* dc) {
    const CSprDoc* doc = GetDocument();
    for (int i = 0; i <= doc->m_nLastSprite; ++i) {
        const SprRecord& rec = doc->m_store.records[std::size_t(i)];
        const CRect area(doc->GetSheetPos(i), CSize(rec.width, rec.height));
        if (!fitsInside(doc->sheetCanvas(), area))
            doc->m_dibSprite[std::size_t(i)].Draw(dc, area.left, area.top);
    }
}

// A selected sprite has a second, blue outline one pixel further out, in the gap between the
// outlines.
void CSprView::DrawOutlines(CDC* dc) {
    CSprDoc* doc = GetDocument();
    dc->SelectStockObject(NULL_BRUSH);
    CPen blue(PS_SOLID, 1, SELECTION_COLOR);
    for (int i = 0; i <= doc->m_nLastSprite; ++i) {
        const CPoint pos = doc->GetSheetPos(i);
        const SprRecord& rec = doc->m_store.records[std::size_t(i)];
        const CRect outline(pos.x - 1, pos.y - 1, pos.x + rec.width + 1, pos.y + rec.height + 1);
        if (doc->isSelected(i)) {
            CPen* previous = dc->SelectObject(&blue);
            dc->Rectangle(
                CRect(outline.left - 1, outline.top - 1, outline.right + 1, outline.bottom + 1));
            dc->SelectObject(previous);
        }
        if (i != doc->m_nCurSprite) {
            dc->Rectangle(outline);
            continue;
        }
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        CPen* previous = dc->SelectObject(&red);
        dc->Rectangle(outline);
        dc->SelectObject(previous);
    }
}

// A sprite's dot, on the sheet; none for a centre off the sprite, which would land on the gap or
// on another sprite.
std::optional<CPoint> CSprView::CenterDot(int sprite) const {
    const CSprDoc* doc = GetDocument();
    const SprRecord& rec = doc->m_store.records[std::size_t(sprite)];
    if (doc->m_bShowCenter != 1 || rec.centerX < 0 || rec.centerX >= rec.width || rec.centerY < 0 ||
        rec.centerY >= rec.height)
        return std::nullopt;
    return doc->GetSheetPos(sprite) + CPoint(rec.centerX, rec.centerY);
}

void CSprView::DrawCenterDots(CDC* dc) {
    for (int i = 0; i <= GetDocument()->m_nLastSprite; ++i)
        if (const std::optional<CPoint> dot = CenterDot(i))
            drawHotSpotMark(dc, *dot, SHEET_DOT);
}

// Pixels just painted (area, in sprite pixels) that cover part of the sprite's dot.
void CSprView::RepaintCenterDotOver(int sprite, const CRect& area) {
    if (const std::optional<CPoint> dot = CenterDot(sprite))
        repaintHotSpotMarkOver(
            this, *dot, SHEET_DOT,
            CRect(GetDocument()->GetSheetPos(sprite) + area.TopLeft(), area.Size()));
}

void CSprView::SetSheetPixel(int x, int y, int nIndex) {
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CPalette* previous = dc.SelectPalette(&GetDocument()->m_palette, false);
    dc.RealizePalette();
    dc.SetPixel(x, y, PALETTEINDEX(WORD(nIndex)));
    dc.SelectPalette(previous, false);
}

void CSprView::OnUpdateSpriteCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->m_bHasSprites != 0);
}

void CSprView::OnGrid() {
    CSprDoc* doc = GetDocument();
    doc->m_bGrid = doc->m_bGrid == 1 ? 0 : 1;
    doc->UpdateAllViews(nullptr);
}

void CSprView::OnUpdateGrid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(GetDocument()->m_bGrid == 1); }

void CSprView::OnPassToEditor(UINT id) {
    POSITION pos = GetDocument()->GetFirstViewPosition();
    GetDocument()->GetNextView(pos);
    if (pos)
        GetDocument()->GetNextView(pos)->SendMessage(WM_COMMAND, id);
}
