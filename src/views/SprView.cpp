#include "views/SprView.h"

#include "document/PaletteBitmap.h"
#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "res/resource.h"

#include <algorithm>

namespace {

// Whether the rectangle lies wholly inside the bitmap, so that a transfer to it stays inside.
bool fitsInside(const CDib& dib, const CRect& rect) {
    return rect.left >= 0 && rect.top >= 0 && rect.right <= dib.GetWidth() &&
           rect.bottom <= dib.GetHeight();
}

void clearCanvas(CDib& canvas) {
    if (BYTE* bits = canvas.GetBits())
        std::fill_n(bits, std::size_t(canvas.GetWidth()) * std::size_t(canvas.GetHeight()),
                    BYTE(0));
}

} // namespace

BEGIN_MESSAGE_MAP(CSprView, CScrollView)
    {ON_UPDATE_COMMAND_UI, ID_FLIP, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_DOWN, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_LEFT, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MIRROR, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_RESIZE, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_RIGHT, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_UP, &CSprView::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_PLAY_SEQUENCE, &CSprView::OnUpdateSpriteCommand},
    {ON_COMMAND, ID_PLAY_SEQUENCE, &CSprView::OnPlaySequence},
    {ON_COMMAND, ID_GRID, &CSprView::OnGrid},
    {ON_UPDATE_COMMAND_UI, ID_GRID, &CSprView::OnUpdateGrid},
END_MESSAGE_MAP()

CSprView::CSprView() = default;

CSprView::~CSprView() = default;

CSprDoc* CSprView::GetDocument() const { return static_cast<CSprDoc*>(CView::GetDocument()); }

void CSprView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    CreatePaletteAndCanvas();
    SetScrollSizes(MM_TEXT, CSize(999, 999), CSize(10, 10), CSize(1, 1));
}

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
    doc->m_dibSheet.Create(SHEET_CANVAS_SIZE, SHEET_CANVAS_SIZE, doc->m_palEntries.data());
    return 1;
}

void CSprView::OnDraw(CDC* dc) {
    CSprDoc* doc = GetDocument();
    switch (doc->m_nRedraw) {
    case REDRAW_EMPTY:
        doc->m_dibSheet.Draw(dc, 0, 0);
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
        doc->m_dibSheet.Draw(dc, 0, 0);
        DrawOutlines(dc);
    }
}

// Copies the current sprite onto the sheet canvas and magnifies it into a cleared zoom canvas.
// A sprite whose area lies outside a canvas is left off it rather than written past its edge.
void CSprView::RebuildCurrentSprite() {
    CSprDoc* doc = GetDocument();
    const SprRecord& rec = doc->CurrentRecord();
    const CDib& sprite = doc->m_dibSprite[std::size_t(doc->m_nCurSprite)];
    const int w = rec.width;
    const int h = rec.height;
    const int z = doc->m_nZoom;

    clearCanvas(doc->m_dibZoom);
    const CRect sheetArea(doc->GetSheetPos(doc->m_nCurSprite), CSize(w, h));
    if (fitsInside(doc->m_dibSheet, sheetArea))
        sprite.CopyTo(doc->m_dibSheet, sheetArea.left, sheetArea.top, w, h, 0, 0, BLIT_OPAQUE);
    if (fitsInside(doc->m_dibZoom, CRect(0, 0, w * z, h * z)))
        sprite.ScaleTo(doc->m_dibZoom, 0, 0, w * z, h * z, 0, 0, w, h, BLIT_OPAQUE);
}

void CSprView::DrawOutlines(CDC* dc) {
    CSprDoc* doc = GetDocument();
    dc->SelectStockObject(NULL_BRUSH);
    for (int i = 0; i <= doc->m_nLastSprite; ++i) {
        const CPoint pos = doc->GetSheetPos(i);
        const SprRecord& rec = doc->m_store.records[std::size_t(i)];
        const CRect outline(pos.x - 1, pos.y - 1, pos.x + rec.width + 1, pos.y + rec.height + 1);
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

void CSprView::OnPlaySequence() {
    POSITION pos = GetDocument()->GetFirstViewPosition();
    GetDocument()->GetNextView(pos);
    if (pos)
        GetDocument()->GetNextView(pos)->SendMessage(WM_COMMAND, ID_PLAY_SEQUENCE);
}
