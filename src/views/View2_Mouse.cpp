// The editor pane's mouse: which tool a flag word selects, the square brush and drag painting
// (a stroke of the document from press to release), PaintCell, the colour pick, the brush outline
// that follows the pointer and the readouts of the pixel under it. The block tools are in
// View2_Block.cpp.

#include "views/View2.h"

#include "document/SprDoc.h"
#include "res/resource.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr UINT LEFT_CTRL = MK_LBUTTON | MK_CONTROL;
constexpr UINT LEFT_SHIFT = MK_LBUTTON | MK_SHIFT;
constexpr UINT RIGHT_CTRL = MK_RBUTTON | MK_CONTROL;
// Places the centre, for a mouse without a middle button. Alt is the window manager's.
constexpr UINT LEFT_CTRL_SHIFT = MK_LBUTTON | MK_CONTROL | MK_SHIFT;

// The transient marks (brush outline, band) are this colour mixed in by exclusive or.
constexpr COLORREF MARK_COLOR = RGB(255, 0, 0);

} // namespace

int CView2::BrushSize() const {
    // Without the panel's window the box has no selection: the smallest brush.
    const int selection = GetDocument()->m_infoPanel.m_comboBrush.GetCurSel();
    return selection < 0 ? 1 : selection + 1;
}

CPoint CView2::CellUnder(CPoint client) const {
    const int z = GetDocument()->zoom();
    const CPoint scroll = GetScrollPosition();
    return {scroll.x / z + client.x / z, scroll.y / z + client.y / z};
}

// A press of either button ends any stroke a release outside the pane left open.
void CView2::OnLButtonDown(UINT flags, CPoint point) {
    CSprDoc* doc = GetDocument();
    doc->endStroke();
    if (doc->m_bHasSprites == 1) {
        const bool paste = doc->m_bPasteMode == 1;
        const bool inside = IsInSprite(point.x, point.y) == 1;
        const CPoint cell = CellUnder(point);
        if (flags == MK_LBUTTON && !paste)
            PaintPress(cell, inside, doc->m_nColor1);
        else if (inside && flags == LEFT_CTRL && !paste)
            PickColor(cell, doc->m_nColor1, doc->m_infoPanel.m_btnColor1);
        else if (inside && flags == LEFT_SHIFT)
            StartBand(cell);
        else if (inside && flags == LEFT_CTRL_SHIFT)
            PlaceCenter(cell);
        else if (inside && flags == MK_LBUTTON)
            PasteBlock(cell);
    }
    CScrollView::OnLButtonDown(flags, point);
}

void CView2::OnRButtonDown(UINT flags, CPoint point) {
    CSprDoc* doc = GetDocument();
    doc->endStroke();
    if (doc->m_bHasSprites == 1 && doc->m_bPasteMode != 1) {
        const bool inside = IsInSprite(point.x, point.y) == 1;
        const CPoint cell = CellUnder(point);
        if (flags == MK_RBUTTON)
            PaintPress(cell, inside, doc->m_nColor2);
        else if (inside && flags == RIGHT_CTRL)
            PickColor(cell, doc->m_nColor2, doc->m_infoPanel.m_btnColor2);
    }
    CScrollView::OnRButtonDown(flags, point);
}

void CView2::OnMButtonDown(UINT flags, CPoint point) {
    if (GetDocument()->m_bHasSprites == 1 && flags == MK_MBUTTON &&
        IsInSprite(point.x, point.y) == 1)
        PlaceCenter(CellUnder(point));
    CScrollView::OnMButtonDown(flags, point);
}

void CView2::PlaceCenter(CPoint cell) {
    GetDocument()->setCenter(cell.x, cell.y);
}

void CView2::OnMouseMove(UINT flags, CPoint point) {
    if (GetDocument()->m_bHasSprites == 1) {
        CClientDC dc(this);
        OnPrepareDC(&dc);
        CPen markPen(PS_SOLID, 1, MARK_COLOR);
        CPen* previousPen = dc.SelectObject(&markPen);
        dc.SetROP2(R2_XORPEN);
        dc.SelectStockObject(NULL_BRUSH);
        TrackPointer(&dc, previousPen, flags, point);
        dc.SelectObject(previousPen);
        dc.SetROP2(R2_COPYPEN);
    }
    CScrollView::OnMouseMove(flags, point);
}

// The move cases, first match wins. dc draws the marks: the mark pen in exclusive-or mix.
void CView2::TrackPointer(CDC* dc, CPen* previousPen, UINT flags, CPoint point) {
    const CSprDoc* doc = GetDocument();
    const bool paste = doc->m_bPasteMode == 1;
    const bool inside = IsInSprite(point.x, point.y) == 1;
    if ((flags == MK_LBUTTON || flags == MK_RBUTTON) && !paste) {
        // Dragging paints only with the one-pixel brush, along the line from the last move;
        // off the sprite it paints the part of the line that crosses it.
        if (BrushSize() == 1)
            GetDocument()->paintLineTo(CellUnder(point),
                                       flags == MK_LBUTTON ? doc->m_nColor1 : doc->m_nColor2);
    } else if (flags == LEFT_SHIFT && !paste) {
        if (inside)
            UpdateBand(dc, point);
    } else if (inside && paste && flags == 0) {
        MovePreview(dc, previousPen, CellUnder(point));
    } else if (inside && flags != LEFT_SHIFT) {
        const CPoint cell = CellUnder(point);
        DrawOutline(dc, cell);
        WriteReadouts(cell);
    } else {
        RemoveOutline(dc);
    }
}

// A press opens a stroke with the brush's square; off the sprite it paints nothing, and a drag
// onto the sprite is joined from where it started. The release closes it (OnLButtonUp,
// OnRButtonUp).
void CView2::PaintPress(CPoint cell, bool onSprite, int color) {
    CSprDoc* doc = GetDocument();
    if (!onSprite) {
        doc->beginStroke(cell);
        return;
    }
    doc->beginStroke();
    doc->paintSquare(cell, BrushSize(), color);
}

// Moves may be merged or dropped before a release: the stroke's line goes on to the cell the
// button was released over, unless another button or a key is still held.
void CView2::EndStroke(UINT flags, CPoint point, int color) {
    CSprDoc* doc = GetDocument();
    if (flags == 0 && doc->strokeOpen() && doc->m_bPasteMode != 1 && BrushSize() == 1)
        doc->paintLineTo(CellUnder(point), color);
    doc->endStroke();
}

// The cell's first row and column carry the grid line and keep it. Background shows the onion
// skin, where it has a pixel.
void CView2::PaintCell(int x, int y, int nIndex) {
    CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CPalette* previous = dc.SelectPalette(&doc->m_palette, false);
    dc.RealizePalette();
    const COLORREF color = ShownColor(CPoint(x / z, y / z), nIndex);
    for (int r = y + 1; r < y + z; ++r)
        for (int c = x + 1; c < x + z; ++c)
            dc.SetPixel(c, r, color);
    dc.SelectPalette(previous, false);
}

void CView2::PickColor(CPoint cell, int& color, CColorButton& swatch) {
    CSprDoc* doc = GetDocument();
    const BYTE* pixel = doc->currentImage().GetPixelAddress(cell.x, cell.y);
    if (!pixel)
        return;
    color = *pixel;
    swatch.m_nIndex = *pixel;
    doc->m_infoPanel.Invalidate(false);
}

// The outline on the screen now: the grid lines around its cells, cut to the sprite.
CRect CView2::OutlineRect() const {
    const CSprDoc* doc = GetDocument();
    const SprRecord& rec = doc->currentRecord();
    const int z = doc->zoom();
    const int right = std::min(m_nOutlineX + m_nOutlineSize * z, rec.width * z);
    const int bottom = std::min(m_nOutlineY + m_nOutlineSize * z, rec.height * z);
    return {m_nOutlineX, m_nOutlineY, right + 1, bottom + 1};
}

// Moves the outline of the square a press would paint to the cell; none for the smallest brush.
void CView2::DrawOutline(CDC* dc, CPoint cell) {
    const CSprDoc* doc = GetDocument();
    const int n = BrushSize();
    if (n <= 1) {
        RemoveOutline(dc); // the brush has become the smallest since the outline was drawn
        return;
    }
    const SprRecord& rec = doc->currentRecord();
    const int z = doc->zoom();
    if (m_nOutlineX != 0 || m_nOutlineY != 0)
        dc->Rectangle(OutlineRect());
    const CPoint corner = brushSquare(cell, n, CSize(rec.width, rec.height)).TopLeft();
    m_nOutlineX = corner.x * z;
    m_nOutlineY = corner.y * z;
    m_nOutlineSize = n;
    dc->Rectangle(OutlineRect());
}

void CView2::RemoveOutline(CDC* dc) {
    if (m_nOutlineX == 0 && m_nOutlineY == 0)
        return;
    dc->Rectangle(OutlineRect());
    m_nOutlineX = m_nOutlineY = 0;
}

void CView2::RestoreOutline(CDC* dc) {
    if (m_nOutlineX == 0 && m_nOutlineY == 0)
        return;
    CPen markPen(PS_SOLID, 1, MARK_COLOR);
    CPen* previousPen = dc->SelectObject(&markPen);
    const int mix = dc->SetROP2(R2_XORPEN);
    CGdiObject* previousBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(OutlineRect());
    dc->SelectObject(previousBrush);
    dc->SetROP2(mix);
    dc->SelectObject(previousPen);
}

void CView2::WriteReadouts(CPoint cell) {
    CSprDoc* doc = GetDocument();
    const BYTE* pixel = doc->currentImage().GetPixelAddress(cell.x, cell.y);
    if (!pixel)
        return;
    const PALETTEENTRY& entry = doc->m_palEntries[*pixel];
    const std::pair<UINT, int> readouts[] = {
        {IDC_CURSOR_X, cell.x}, {IDC_CURSOR_Y, cell.y},     {IDC_COLOR_INDEX, *pixel},
        {IDC_RED, entry.peRed}, {IDC_GREEN, entry.peGreen}, {IDC_BLUE, entry.peBlue},
    };
    for (const auto& [id, value] : readouts)
        doc->m_infoPanel.SetDlgItemText(int(id), std::to_string(value));
}
