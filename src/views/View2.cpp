#include "views/View2.h"

#include "document/PaletteBitmap.h"
#include "document/SprDoc.h"
#include "document/ZoomSteps.h"
#include "platform/Ids.h"
#include "res/resource.h"
#include "views/GridLines.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace {

// The grid lines 0 to last, line k at k * zoom on an axis, that can fall in [low, high) on it.
std::pair<int, int> linesAcross(int low, int high, int zoom, int last) {
    return {std::clamp(low / zoom, 0, last + 1), std::clamp((high - 1) / zoom, -1, last)};
}

// Draws the lines lines.first to lines.second, line k between the two points ends(k).
template <class Ends>
void drawLines(CDC* dc, std::pair<int, int> lines, Ends ends) {
    constexpr int BATCH = 256;
    std::array<CPoint, 2 * BATCH> points;
    std::array<DWORD, BATCH> counts;
    counts.fill(2);
    for (int first = lines.first; first <= lines.second; first += BATCH) {
        const int count = std::min(BATCH, lines.second - first + 1);
        for (int i = 0; i < count; ++i)
            std::tie(points[std::size_t(2 * i)], points[std::size_t(2 * i + 1)]) = ends(first + i);
        dc->PolyPolyline(points.data(), counts.data(), count);
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CView2, CScrollView)
    {ON_COMMAND, ID_OPEN_SPR, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_SAVE_SPR, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_SAVE_SPR_AS, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_IMPORT_IMAGES, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_EXPORT_IMAGES, &CView2::OnPassToSheet},
    {ON_UPDATE_COMMAND_UI, ID_EXPORT_IMAGES, &CView2::OnUpdateSpriteCommand},
    {ON_COMMAND, ID_MOVE_LEFT, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_RESIZE, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_MOVE_RIGHT, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_MOVE_UP, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_MOVE_DOWN, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_MIRROR, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_FLIP, &CView2::OnPassToSheet},
    {ON_COMMAND, ID_PLAY_SEQUENCE, &CView2::OnPlaySequence},
    {ON_UPDATE_COMMAND_UI, ID_PLAY_SEQUENCE, &CView2::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_UP, &CView2::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_RIGHT, &CView2::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_RESIZE, &CView2::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MIRROR, &CView2::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_LEFT, &CView2::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_MOVE_DOWN, &CView2::OnUpdateSpriteCommand},
    {ON_UPDATE_COMMAND_UI, ID_FLIP, &CView2::OnUpdateSpriteCommand},
    {ON_COMMAND, ID_GRID, &CView2::OnPassToSheet},
    {ON_UPDATE_COMMAND_UI, ID_GRID, &CView2::OnUpdateGrid},
    {ON_COMMAND, ID_CANCEL_DRAG, &CView2::OnCancelDrag},
    {ON_COMMAND, ID_ROTATE_BLOCK_CLOCKWISE, &CView2::OnRotateBlock},
    {ON_UPDATE_COMMAND_UI, ID_ROTATE_BLOCK_CLOCKWISE, &CView2::OnUpdateRotateBlock},
    {ON_COMMAND, ID_ROTATE_BLOCK_COUNTERCLOCKWISE, &CView2::OnRotateBlock},
    {ON_UPDATE_COMMAND_UI, ID_ROTATE_BLOCK_COUNTERCLOCKWISE, &CView2::OnUpdateRotateBlock},
    {ON_COMMAND, ID_PLACE_SELECTION, &CView2::OnPlaceSelection},
    {ON_COMMAND, ID_ZOOM_TO_FIT, &CView2::OnZoomToFit},
    {ON_UPDATE_COMMAND_UI, ID_ZOOM_TO_FIT, &CView2::OnUpdateSpriteCommand},
END_MESSAGE_MAP()

CView2::CView2() {
    for (const ToolRow& row : editorToolRows())
        m_tools.push_back(row.make());
}

CView2::~CView2() = default;

CSprDoc* CView2::GetDocument() const { return static_cast<CSprDoc*>(CView::GetDocument()); }

int CView2::OnCreate(CREATESTRUCT* cs) {
    if (CScrollView::OnCreate(cs) == -1)
        return -1;
    // A palette bitmap that is not one leaves the program without colours: the pane, and with
    // it the main window, is not created.
    return CreateZoomCanvas() ? 0 : -1;
}

bool CView2::CreateZoomCanvas() {
    CSprDoc* doc = GetDocument();
    if (!readPaletteBitmap(doc->m_palEntries.data()))
        return false;
    doc->zoomCanvas().Create(ZOOM_CANVAS_SIZE, ZOOM_CANVAS_SIZE, doc->m_palEntries.data());
    return true;
}

void CView2::SetCellScrollSizes(CSize extra) {
    const CSprDoc* doc = GetDocument();
    const SprRecord& rec = doc->currentRecord();
    const int z = doc->zoom();
    SetScrollSizes(MM_TEXT, CSize(rec.width * z + extra.cx, rec.height * z + extra.cy),
                   CSize(10 * z, 10 * z), CSize(z, z));
}

// With this total the largest scroll position is a whole number of cells, and at the zoom
// chosen around the pointer, the position it chose is within the range.
void CView2::FitCellScrollSizes() {
    const CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    CRect client;
    GetClientRect(&client);
    CSize extra(client.Width() % z, client.Height() % z);
    if (m_nReachZoom == z) {
        const SprRecord& rec = doc->currentRecord();
        extra.cx = std::max(extra.cx, m_reach.x + client.Width() - rec.width * z);
        extra.cy = std::max(extra.cy, m_reach.y + client.Height() - rec.height * z);
    }
    SetCellScrollSizes(extra);
}

void CView2::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    SetCellScrollSizes(CSize(0, 0));
}

// The zoom box shows the zoom the sprite is shown at: the chosen one, or less for a sprite that
// does not fit the zoom canvas at it.
void CView2::OnDraw(CDC* dc) {
    CSprDoc* doc = GetDocument();
    doc->m_infoPanel.m_comboZoom.SetCurSel(zoomStepIndex(doc->zoom()));
    FitCellScrollSizes();

    if (doc->m_bHasSprites != 1)
        return;
    if (doc->m_nRedraw != REDRAW_NORMAL && doc->m_nRedraw != REDRAW_REBUILD)
        return;
    CRect painted;
    dc->GetClipBox(&painted);
    // The contrast grid picks each line's colour from the cells beside it: the one-pass draw
    // of the sprite with a black grid steps aside for it, as for the onion skin and paste mode.
    const bool onionSkin = DrawOnionSkin(dc, painted);
    if (onionSkin || doc->m_bPasteMode == 1 || doc->m_nGridColor == GRID_CONTRAST ||
        !DrawSpriteWithGrid(dc)) {
        if (!onionSkin)
            doc->zoomCanvas().Draw(dc, 0, 0);
        if (doc->m_bPasteMode == 1)
            DrawPreview(dc);
        DrawGrid(dc);
    }
    DrawSpriteEdge(dc);
    if (const EditorTool* drag = DragUnderWay())
        drag->DrawPreview(*this, dc);
    DrawCenterMark(dc);
    if (doc->m_nRedraw == REDRAW_REBUILD) {
        m_nOutlineX = m_nOutlineY = 0; // the repaint has covered any brush outline
        doc->m_nRedraw = REDRAW_NORMAL;
    } else {
        RestoreOutline(dc);
    }
}

void CView2::OnUpdate(CView* sender, std::intptr_t hint, CObject* pHint) {
    const auto* change = static_cast<const SpriteArea*>(pHint);
    const CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    if (hint == HINT_CELLS_PAINTED && doc->m_nGridColor == GRID_CONTRAST) {
        RepaintCells(change->area); // the lines around the cells follow their new colours
    } else if (hint == HINT_CELLS_PAINTED) {
        const CDib& sprite = doc->m_dibSprite[std::size_t(change->sprite)];
        for (int y = change->area.top; y < change->area.bottom; ++y)
            for (int x = change->area.left; x < change->area.right; ++x)
                PaintCell(x * z, y * z, *sprite.GetPixelAddress(x, y));
        RepaintCenterMarkOver(change->area);
    } else if (hint == HINT_AREA_CHANGED) {
        RepaintCells(change->area);
        SavePreviewedPixels(); // the preview, which the repaint draws again, covers the new pixels
    } else {
        // The scroll bars the sprite needs come before the repaint, which would otherwise paint
        // the pane once more when they appear. Another set starts at its top-left cell.
        if (hint == HINT_SET_OPENED)
            m_nReachZoom = 0;
        FitCellScrollSizes();
        if (hint == HINT_SET_OPENED)
            ScrollToPosition(CPoint(0, 0));
        CScrollView::OnUpdate(sender, hint, pHint);
        ForgetPreviewedPixels(); // the repaint takes the preview off the screen
    }
}

// At zoom 1 every pixel would lie on a grid line: the grid waits for a larger zoom.
bool CView2::OnEraseBkgnd(CDC* dc) {
    const CSprDoc* doc = GetDocument();
    const bool drawsCanvas = doc->m_bHasSprites == 1 &&
                             (doc->m_nRedraw == REDRAW_NORMAL || doc->m_nRedraw == REDRAW_REBUILD);
    const CDib& canvas = doc->zoomCanvas();
    EraseOutside(dc, drawsCanvas ? CRect(CPoint(0, 0) - GetScrollPosition(),
                                         CSize(canvas.GetWidth(), canvas.GetHeight()))
                                 : CRect());
    return true;
}

// Only the lines that can cross the clip box are drawn, as few calls of PolyPolyline: a grid of
// vertical lines, each on its own, would walk the whole surface once per line.
void CView2::DrawGrid(CDC* dc) {
    const CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    if (doc->m_bGrid != 1 || z == 1)
        return;
    if (doc->m_nGridColor == GRID_CONTRAST) {
        DrawContrastGrid(dc);
        return;
    }
    const int w = doc->m_nCurWidth;
    const int h = doc->m_nCurHeight;
    CRect box;
    dc->GetClipBox(&box);
    drawLines(dc, linesAcross(box.left, box.right, z, w),
              [&](int k) { return std::pair(CPoint(k * z, 0), CPoint(k * z, h * z)); });
    drawLines(dc, linesAcross(box.top, box.bottom, z, h),
              [&](int k) { return std::pair(CPoint(0, k * z), CPoint(w * z, k * z)); });
}

// Each line is drawn cell by cell, each piece in the colour that shows against the two cells it
// lies between; a line on the sprite's edge borders one cell only.
void CView2::DrawContrastGrid(CDC* dc) {
    const CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    const int w = doc->m_nCurWidth;
    const int h = doc->m_nCurHeight;
    const CDib& sprite = doc->currentImage();
    const auto colorAt = [&](int x, int y) {
        const BYTE* pixel =
            sprite.GetPixelAddress(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
        const PALETTEENTRY& e = doc->m_palEntries[pixel ? *pixel : 0];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    };
    CBrush black(RGB(0, 0, 0));
    CBrush white(RGB(255, 255, 255));
    const auto fill = [&](const CRect& piece, COLORREF a, COLORREF b) {
        dc->FillRect(piece, contrastingLineColor(a, b) == RGB(0, 0, 0) ? &black : &white);
    };
    CRect box;
    dc->GetClipBox(&box);
    const auto [firstColumn, lastColumn] = linesAcross(box.left, box.right, z, w - 1);
    const auto [firstRow, lastRow] = linesAcross(box.top, box.bottom, z, h - 1);
    const auto [firstVertical, lastVertical] = linesAcross(box.left, box.right, z, w);
    const auto [firstHorizontal, lastHorizontal] = linesAcross(box.top, box.bottom, z, h);
    for (int k = firstVertical; k <= lastVertical; ++k)
        for (int y = firstRow; y <= lastRow; ++y)
            fill(CRect(k * z, y * z, k * z + 1, (y + 1) * z), colorAt(k - 1, y), colorAt(k, y));
    for (int k = firstHorizontal; k <= lastHorizontal; ++k)
        for (int x = firstColumn; x <= lastColumn; ++x)
            fill(CRect(x * z, k * z, (x + 1) * z, k * z + 1), colorAt(x, k - 1), colorAt(x, k));
}

// On a dark background the black grid line past the sprite's last cells would not show: a white
// one goes right of it and below it instead.
void CView2::DrawSpriteEdge(CDC* dc) {
    const CSprDoc* doc = GetDocument();
    const PALETTEENTRY& background = doc->m_palEntries[0];
    if (!isDark(RGB(background.peRed, background.peGreen, background.peBlue)))
        return;
    const int z = doc->zoom();
    CPen edge(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* previousPen = dc->SelectObject(&edge);
    CGdiObject* previousBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(CRect(-1, -1, doc->m_nCurWidth * z + 1, doc->m_nCurHeight * z + 1));
    dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
}

// Each screen pixel is written once, where drawing the canvas and then the grid over it writes
// the grid's pixels twice and walks the pane once more for its columns.
bool CView2::DrawSpriteWithGrid(CDC* dc) {
    const CSprDoc* doc = GetDocument();
    const CDib& canvas = doc->zoomCanvas();
    const CDib& sprite = doc->currentImage();
    const int z = doc->zoom();
    const CRect magnified(0, 0, sprite.GetWidth() * z, sprite.GetHeight() * z);
    if (!sprite.GetBits() || !fitsInside(canvas, magnified))
        return false;
    const bool lines = doc->m_bGrid == 1 && z > 1;
    const RGBQUAD* colors = canvas.GetColorTable();
    dc->DrawDibMagnified(0, 0, sprite.GetWidth(), sprite.GetHeight(), sprite.GetBits(), colors, z,
                         lines);
    CBrush background(RGB(colors[0].rgbRed, colors[0].rgbGreen, colors[0].rgbBlue));
    FillOutside(dc, CRect(0, 0, canvas.GetWidth(), canvas.GetHeight()), magnified, &background);
    if (lines) { // past the last column and the last row
        dc->MoveTo(magnified.right, 0);
        dc->LineTo(magnified.right, magnified.bottom);
        dc->MoveTo(0, magnified.bottom);
        dc->LineTo(magnified.right, magnified.bottom);
    }
    return true;
}

int CView2::IsInSprite(int x, int y) {
    const CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    const int w = doc->m_nCurWidth * z;
    const int h = doc->m_nCurHeight * z;
    const CPoint scroll = GetScrollPosition();
    const bool onCanvasSprite = scroll.x + x < w && scroll.y + y < h;
    const bool onClientSprite = 0 < x && x < w && 0 < y && y < h;
    return onCanvasSprite && onClientSprite ? 1 : 0;
}

// A dragged scroll box drops to the nearest whole cell at or below it.
void CView2::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    const UINT z = UINT(GetDocument()->zoom());
    CScrollView::OnHScroll(code, z * (position / z), bar);
}

void CView2::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
    const UINT z = UINT(GetDocument()->zoom());
    CScrollView::OnVScroll(code, z * (position / z), bar);
}

bool CView2::OnMouseWheel(UINT flags, short zDelta, CPoint point) {
    constexpr int CELLS_PER_NOTCH = 3;
    const CSprDoc* doc = GetDocument();
    if (flags & MK_CONTROL)
        ZoomAround(point, zoomStepFrom(doc->zoom(), zDelta / WHEEL_DELTA));
    else
        ScrollByWheel(flags, zDelta, CELLS_PER_NOTCH * doc->zoom());
    return true;
}

// Scrolls to the whole-cell position that shows the cell under the pointer under it again. No
// position lies before the sprite's first cell: there the sprite starts at the pane's edge.
void CView2::ZoomAround(CPoint point, int z) {
    CSprDoc* doc = GetDocument();
    const CPoint cell = CellUnder(point);
    doc->setZoom(z);
    if (doc->m_bHasSprites != 1)
        return;
    const int shown = doc->zoom();
    m_reach = CPoint(std::max(0, (cell.x - point.x / shown) * shown),
                     std::max(0, (cell.y - point.y / shown) * shown));
    m_nReachZoom = shown;
    FitCellScrollSizes();
    ScrollToPosition(m_reach);
}

// The pane's size without scroll bars, which the fitted sprite does not need, nor a range that
// reaches past it.
void CView2::OnZoomToFit() {
    CSprDoc* doc = GetDocument();
    const SprRecord& rec = doc->currentRecord();
    m_nReachZoom = 0;
    doc->setZoom(fittingZoom(CSize(rec.width, rec.height), GetTrueClientSize()));
    ScrollToPosition(CPoint(0, 0));
}

void CView2::OnPassToSheet(UINT id) {
    POSITION pos = GetDocument()->GetFirstViewPosition();
    GetDocument()->GetNextView(pos)->SendMessage(WM_COMMAND, id);
}

void CView2::OnUpdateSpriteCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->m_bHasSprites != 0);
}

void CView2::OnUpdateGrid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(GetDocument()->m_bGrid == 1); }
