// The editor pane's mouse: how its gestures reach the tools of the tool table (EditorTools.h), the
// square brush (a stroke of the document from press to release), PaintCell, the colour pick, the
// brush outline that follows the pointer and the readouts of the pixel under it. The block tools
// are in View2_Block.cpp.

#include "views/View2.h"

#include "document/SprDoc.h"
#include "res/resource.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace {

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

ToolEvent CView2::EventAt(Gesture gesture, UINT flags, CPoint point) {
    const bool over = GetDocument()->m_bHasSprites == 1 && IsInSprite(point.x, point.y) == 1;
    return {gesture, flags, point, CellUnder(point), over};
}

std::vector<EditorTool*> CView2::ToolsTaking(const ToolEvent& event) const {
    const std::span<const ToolRow> rows = editorToolRows();
    const bool paste = GetDocument()->m_bPasteMode == 1;
    const UINT active = GetDocument()->m_nTool;
    std::vector<EditorTool*> taking;
    for (const bool activeRow : {true, false})
        for (std::size_t i = 0; i < rows.size(); ++i)
            if ((activeRow ? rows[i].command == active : rows[i].command == 0) &&
                takesEvent(rows[i], event, paste))
                taking.push_back(m_tools[i].get());
    return taking;
}

EditorTool* CView2::DragUnderWay() const {
    for (const auto& tool : m_tools)
        if (tool->Dragging())
            return tool.get();
    return nullptr;
}

// A press of either button ends any stroke a release outside the pane left open, and any drag
// that does not take it.
void CView2::Press(Gesture gesture, UINT flags, CPoint point) {
    GetDocument()->endStroke();
    const ToolEvent event = EventAt(gesture, flags, point);
    if (EditorTool* drag = DragUnderWay()) {
        if (GetDocument()->m_bHasSprites == 1 && drag->PressDuringDrag(*this, event))
            return;
        drag->Cancel(*this);
    }
    if (GetDocument()->m_bHasSprites != 1)
        return;
    const std::vector<EditorTool*> taking = ToolsTaking(event);
    if (!taking.empty())
        taking.front()->Press(*this, event);
}

// A release ends what each tool that takes it has under way.
void CView2::Release(Gesture gesture, UINT flags, CPoint point) {
    const ToolEvent event = EventAt(gesture, flags, point);
    if (EditorTool* drag = DragUnderWay()) {
        drag->Release(*this, event);
        return;
    }
    for (EditorTool* tool : ToolsTaking(event))
        tool->Release(*this, event);
}

void CView2::OnLButtonDown(UINT flags, CPoint point) {
    Press(Gesture::LeftPress, flags, point);
    CScrollView::OnLButtonDown(flags, point);
}

void CView2::OnRButtonDown(UINT flags, CPoint point) {
    Press(Gesture::RightPress, flags, point);
    CScrollView::OnRButtonDown(flags, point);
}

void CView2::OnLButtonUp(UINT flags, CPoint point) {
    Release(Gesture::LeftRelease, flags, point);
    CScrollView::OnLButtonUp(flags, point);
}

void CView2::OnRButtonUp(UINT flags, CPoint point) {
    Release(Gesture::RightRelease, flags, point);
    CScrollView::OnRButtonUp(flags, point);
}

void CView2::OnCancelDrag() {
    if (EditorTool* drag = DragUnderWay())
        drag->Cancel(*this);
}

void CView2::OnPlaceSelection() {
    if (EditorTool* drag = DragUnderWay())
        drag->Place(*this);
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

// A drag under way takes the move; else the first tool that takes it.
void CView2::TrackPointer(CDC* dc, CPen* previousPen, UINT flags, CPoint point) {
    const ToolEvent event = EventAt(Gesture::Move, flags, point);
    if (EditorTool* drag = DragUnderWay())
        return drag->Move(*this, dc, previousPen, event);
    const std::vector<EditorTool*> taking = ToolsTaking(event);
    if (!taking.empty())
        taking.front()->Move(*this, dc, previousPen, event);
    else
        Hover(dc, event);
}

// The outline and the readouts wait while Shift and the left button are held.
void CView2::Hover(CDC* dc, const ToolEvent& event) {
    if (event.overSprite && event.flags != (MK_LBUTTON | MK_SHIFT)) {
        if (activeToolRow(GetDocument()->m_nTool).brushOutline)
            DrawOutline(dc, event.cell);
        else
            RemoveOutline(dc);
        WriteReadouts(event.cell);
    } else {
        RemoveOutline(dc);
    }
}

int CView2::DrawingColor(bool left) const {
    return left ? GetDocument()->m_nColor1 : GetDocument()->m_nColor2;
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

bool CView2::IsOnSprite(CPoint cell) const {
    const SprRecord& rec = GetDocument()->currentRecord();
    return cell.x >= 0 && cell.x < rec.width && cell.y >= 0 && cell.y < rec.height;
}

// Inside the cell's grid lines, while the grid shows.
void CView2::FillCell(CDC* dc, CPoint cell, CBrush* brush) const {
    const CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    const int grid = doc->m_bGrid == 1 && z > 1 ? 1 : 0;
    dc->FillRect(CRect(cell.x * z + grid, cell.y * z + grid, (cell.x + 1) * z, (cell.y + 1) * z),
                 brush);
}

COLORREF CView2::PaletteColor(int index) const {
    const PALETTEENTRY& entry = GetDocument()->m_palEntries[std::size_t(index)];
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

void CView2::DrawCells(CDC* dc, const std::vector<CPoint>& cells, int color) {
    CBrush brush(PaletteColor(color));
    for (const CPoint c : cells)
        if (IsOnSprite(c))
            FillCell(dc, c, &brush);
}

// Only the cells that change are drawn, so that a preview follows the pointer without a repaint.
// Each cell on the sprite is marked with whether the preview shows it before and after, so that
// the cells that change are found in one pass over each list, whatever their order, and each
// once however often it comes; the marks are cleared again on the way. The cells shown again as
// the sprite has them and those the preview shows now are drawn in one call, merged row by row
// when each list comes so (as a box's do), so that cells side by side, such as a box's edge
// before and after a move, are drawn while their pixel rows are in the cache.
void CView2::MoveCells(const std::vector<CPoint>& before, const std::vector<CPoint>& after,
                       int color) {
    constexpr BYTE SHOWN = 1;
    constexpr BYTE TO_SHOW = 2;
    CSprDoc* doc = GetDocument();
    const CDib& image = doc->currentImage();
    const int w = doc->currentRecord().width;
    const int h = doc->currentRecord().height;
    m_previewMarks.resize(std::size_t(w) * h);
    const auto onSprite = [&](CPoint c) { return c.x >= 0 && c.x < w && c.y >= 0 && c.y < h; };
    const auto mark = [&](CPoint c) -> BYTE& { return m_previewMarks[std::size_t(c.y) * w + c.x]; };
    for (const CPoint c : before)
        if (onSprite(c))
            mark(c) |= SHOWN;
    for (const CPoint c : after)
        if (onSprite(c))
            mark(c) |= TO_SHOW;
    const int z = doc->zoom();
    const int grid = doc->m_bGrid == 1 && z > 1 ? 1 : 0; // the cell's grid lines are kept
    CRect changed;
    const auto inside = [&](CPoint c) {
        changed.UnionRect(changed, CRect(c, CSize(1, 1)));
        return CRect(c.x * z + grid, c.y * z + grid, (c.x + 1) * z, (c.y + 1) * z);
    };
    m_restoredCells.clear();
    for (const CPoint c : before)
        if (onSprite(c) && mark(c) == SHOWN) {
            mark(c) = 0;
            m_restoredCells.push_back({inside(c), ShownColor(c, *image.GetPixelAddress(c.x, c.y))});
        }
    m_shownCells.clear();
    const COLORREF previewColor = PaletteColor(color);
    for (const CPoint c : after)
        if (onSprite(c) && std::exchange(mark(c), BYTE(0)) == TO_SHOW)
            m_shownCells.push_back({inside(c), previewColor});
    m_changedCells.clear();
    std::ranges::merge(
        m_restoredCells, m_shownCells, std::back_inserter(m_changedCells),
        [](const CRect& a, const CRect& b) {
            return std::pair(a.top, a.left) < std::pair(b.top, b.left);
        },
        &SolidRect::rect, &SolidRect::rect);
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CPalette* previous = dc.SelectPalette(&doc->m_palette, false);
    dc.RealizePalette();
    dc.FillRects(m_changedCells);
    dc.SelectPalette(previous, false);
    RepaintCenterMarkOver(changed);
}

void CView2::FillCells(CDC* dc, const CRect& cells, int color) {
    CBrush brush(PaletteColor(color));
    for (int y = cells.top; y < cells.bottom; ++y)
        for (int x = cells.left; x < cells.right; ++x)
            if (IsOnSprite({x, y}))
                FillCell(dc, {x, y}, &brush);
}

void CView2::DrawPixels(CDC* dc, const CRect& cells, CPoint source, bool skipZero) {
    const CDib& image = GetDocument()->currentImage();
    const CPoint by = source - cells.TopLeft();
    for (int y = cells.top; y < cells.bottom; ++y)
        for (int x = cells.left; x < cells.right; ++x) {
            const BYTE* pixel = image.GetPixelAddress(x + by.x, y + by.y);
            if (pixel && IsOnSprite({x, y}) && (*pixel != 0 || !skipZero)) {
                CBrush brush(PaletteColor(*pixel));
                FillCell(dc, {x, y}, &brush);
            }
        }
}

// On the grid lines around the cells, every other pixel inverted.
void CView2::DrawCellsOutline(CDC* dc, const CRect& cells) {
    const int z = GetDocument()->zoom();
    dc->DrawFocusRect(
        CRect(cells.left * z, cells.top * z, cells.right * z + 1, cells.bottom * z + 1));
}

// One pixel more on the right and below: the grid line that closes the cells.
void CView2::RepaintCells(const CRect& cells) {
    if (cells.IsRectEmpty())
        return;
    const int z = GetDocument()->zoom();
    const CRect onScreen(CPoint(cells.left * z, cells.top * z) - GetScrollPosition(),
                         CSize(cells.Width() * z + 1, cells.Height() * z + 1));
    InvalidateRect(&onScreen, false);
}

void CView2::PickColor(CPoint cell, bool left) {
    CSprDoc* doc = GetDocument();
    const BYTE* pixel = doc->currentImage().GetPixelAddress(cell.x, cell.y);
    if (!pixel)
        return;
    (left ? doc->m_nColor1 : doc->m_nColor2) = *pixel;
    (left ? doc->m_infoPanel.m_btnColor1 : doc->m_infoPanel.m_btnColor2).m_nIndex = *pixel;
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
