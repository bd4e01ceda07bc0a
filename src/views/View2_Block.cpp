// The editor pane's block tools: a Shift drag stretches a band over the sprite's cells,
// scrolling at the pane's edges, and a release with Shift held captures the block under it.
// Then the block follows the pointer as a preview, each left press stamps it into the current
// sprite, and a right release ends paste mode. [ and ] turn the block where it is shown.

#include "views/View2.h"

#include "document/SprDoc.h"
#include "res/resource.h"

namespace {

CSize sizeOf(const CDib& dib) {
    return {dib.GetWidth(), dib.GetHeight()};
}

bool hasPixels(const CDib& dib) {
    return dib.GetWidth() > 0 && dib.GetHeight() > 0;
}

// Copies the part from of src into dst at to, opaque, when both rectangles lie inside their
// bitmaps.
void copyPart(const CDib& src, const CRect& from, CDib& dst, CPoint to) {
    if (fitsInside(src, from) && fitsInside(dst, CRect(to, from.Size())))
        src.CopyTo(dst, to.x, to.y, from.Width(), from.Height(), from.left, from.top, BLIT_OPAQUE);
}

// How one band update moves the band's pointer-side edges, by the auto-scroll that took place.
struct BandStep {
    int extraX; // cells past the pointer's cell to the right edge
    int stepX;  // cells the right edge moves when it lies at or right of the left edge
    int extraY; // the same downwards
    int stepY;
    bool scrollCase; // a scroll was asked for: the left edge starts again from the anchor
};

constexpr BandStep BAND_RIGHT{1, 1, 0, 1, true};
constexpr BandStep BAND_LEFT_OR_UP{0, -1, 0, -1, true};
constexpr BandStep BAND_DOWN{0, 1, 1, 1, true};
constexpr BandStep BAND_STILL{0, 1, 0, 1, false};

} // namespace

void CView2::StartBand(CPoint cell) {
    CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    doc->m_nAnchorX = cell.x * z;
    doc->m_nAnchorY = cell.y * z;
    doc->m_rcBand = CRect(doc->m_nAnchorX, doc->m_nAnchorY, doc->m_nAnchorX, doc->m_nAnchorY);
}

// Scrolls one cell when the pointer is in the pane's last partial-or-whole cell column or row,
// or in its first, and stretches the band to the cell under the pointer.
void CView2::UpdateBand(CDC* dc, CPoint point) {
    CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    dc->Rectangle(doc->m_rcBand);

    CRect client;
    GetClientRect(&client);
    const int cx = point.x / z;
    const int cy = point.y / z;
    BandStep step = BAND_STILL;
    if ((client.Width() - z) / z < cx) {
        OnHScroll(SB_LINERIGHT, 0, nullptr);
        step = BAND_RIGHT;
    } else if (cx == 0) {
        OnHScroll(SB_LINELEFT, 0, nullptr);
        step = BAND_LEFT_OR_UP;
    } else if ((client.Height() - z) / z < cy) {
        OnVScroll(SB_LINEDOWN, 0, nullptr);
        step = BAND_DOWN;
    } else if (cy == 0) {
        OnVScroll(SB_LINEUP, 0, nullptr);
        step = BAND_LEFT_OR_UP;
    }
    // Whatever waits to be repainted (the strip a scroll uncovered, above all) is painted before
    // the band goes on top of it, so none of the band is painted over; the band is drawn under
    // the scroll position it now has.
    UpdateWindow();
    OnPrepareDC(dc);

    const CPoint cell = CellUnder(point);
    CRect& band = doc->m_rcBand;
    if (step.scrollCase)
        band.left = doc->m_nAnchorX;
    band.right = (cell.x + step.extraX) * z;
    if (band.left > band.right)
        band.left = doc->m_nAnchorX + z;
    else
        band.right += step.stepX * z;
    band.bottom = (cell.y + step.extraY) * z;
    if (band.top > band.bottom)
        band.top = doc->m_nAnchorY + z;
    else
        band.bottom += step.stepY * z;
    dc->Rectangle(band);
}

// Captures the cells between the band's anchor-side edges and the cell, in whichever direction
// the cell lies. A band left from another sprite or zoom is cut to the current sprite; one that
// then holds no whole cell captures nothing.
void CView2::CaptureBlock(CPoint cell) {
    CSprDoc* doc = GetDocument();
    const SprRecord& rec = doc->currentRecord();
    const int z = doc->zoom();
    const int l = cell.x * z;
    const int t = cell.y * z;
    CRect& band = doc->m_rcBand;
    CRect block(band.left, band.top, l + z, t + z);
    if (band.left > l) {
        block.right = band.left;
        band.left = block.left = l;
    }
    if (band.top > t) {
        block.bottom = band.top;
        band.top = block.top = t;
    }
    block.IntersectRect(block, CRect(0, 0, rec.width * z, rec.height * z));
    const CSize zoomed(block.Width(), block.Height());
    const CSize cells(zoomed.cx / z, zoomed.cy / z);
    if (cells.cx <= 0 || cells.cy <= 0)
        return;

    doc->m_rcBlock = block;
    doc->m_bPasteMode = 1;
    Invalidate(true);

    doc->m_dibBlockZoom.Create(zoomed.cx, zoomed.cy, doc->m_palEntries.data());
    doc->m_dibBlock.Create(cells.cx, cells.cy, doc->m_palEntries.data());
    copyPart(doc->zoomCanvas(), block, doc->m_dibBlockZoom, {0, 0});
    copyPart(doc->currentImage(),
             CRect(CPoint(block.left / z, block.top / z), cells), doc->m_dibBlock, {0, 0});
}

// After a change of zoom the block is magnified again from its 1:1 pixels, as far as any sprite
// can show it at the new zoom, and the saved preview pixels, which the repaint of the new zoom
// has replaced, are dropped.
void CView2::MeasureBlockAtZoom() {
    CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    const CSize cells = sizeOf(doc->m_dibBlock);
    if (cells.cx <= 0 || cells.cy <= 0)
        return;
    const CRect& block = doc->m_rcBlock;
    const int blockZoom = block.Width() / cells.cx;
    if (blockZoom == z)
        return;
    doc->magnifyBlock(CPoint(block.left / blockZoom, block.top / blockZoom));
    ForgetPreviewedPixels();
}

// With no preview on the screen there is nothing to save, and the zoom canvas, which the editor
// may not need at all, is not brought up to date for it.
void CView2::SavePreviewedPixels() {
    CSprDoc* doc = GetDocument();
    CDib& saved = doc->m_dibPreview;
    if (!hasPixels(saved))
        return;
    copyPart(doc->zoomCanvas(), CRect(CPoint(doc->m_nPreviewX, doc->m_nPreviewY), sizeOf(saved)),
             saved, {0, 0});
}

void CView2::ForgetPreviewedPixels() {
    CSprDoc* doc = GetDocument();
    doc->m_dibPreview.Create(0, 0, doc->m_palEntries.data());
}

// Puts back the canvas picture the last preview covered (with the onion skin over it) and shows
// the block at the cell, with the grid and the centre's crosshair over it. The zoom canvas and
// the sprite stay as they are.
void CView2::MovePreview(CDC* dc, CPen* previousPen, CPoint cell) {
    CSprDoc* doc = GetDocument();
    MeasureBlockAtZoom();
    const CPoint at(doc->m_nPreviewX, doc->m_nPreviewY);
    if (hasPixels(doc->m_dibPreview) && !DrawOnionSkin(dc, CRect(at, sizeOf(doc->m_dibPreview))))
        doc->m_dibPreview.Draw(dc, at.x, at.y);
    if (cell.x != 0 && cell.y != 0)
        ShowPreview(dc, previousPen, cell);
    DrawCenterMark(dc);
}

// Places the preview of the block for the cell and saves the canvas pixels it covers.
void CView2::PlacePreview(CPoint cell) {
    CSprDoc* doc = GetDocument();
    const int z = doc->zoom();
    const SprRecord& rec = doc->currentRecord();
    const BlockPlacement p = placeBlock(sizeOf(doc->m_dibBlock), cell, {rec.width, rec.height});
    const CRect shown(CPoint(p.at.x * z, p.at.y * z), CSize(p.cells.cx * z, p.cells.cy * z));
    doc->m_dibPreview.Create(shown.Width(), shown.Height(), doc->m_palEntries.data());
    doc->m_nPreviewX = shown.left;
    doc->m_nPreviewY = shown.top;
    m_previewCell = cell;
    SavePreviewedPixels();
}

// Shows the block placed for the cell with the grid over it.
void CView2::ShowPreview(CDC* dc, CPen* previousPen, CPoint cell) {
    PlacePreview(cell);
    DrawPreview(dc);

    CPen* markPen = dc->SelectObject(previousPen);
    const int mix = dc->SetROP2(R2_COPYPEN);
    DrawGrid(dc);
    dc->SelectObject(markPen);
    dc->SetROP2(mix);
}

// Stamps the block into the current sprite at the cell. Nothing is stamped on the sprite's first
// column or row.
void CView2::PasteBlock(CPoint cell) {
    if (cell.x == 0 || cell.y == 0)
        return;
    MeasureBlockAtZoom();
    GetDocument()->stampBlock(cell);
}

void CView2::DrawPreview(CDC* dc) const {
    const CSprDoc* doc = GetDocument();
    const CSize shown = sizeOf(doc->m_dibPreview);
    if (!hasPixels(doc->m_dibPreview))
        return;
    CDib image;
    image.Create(shown.cx, shown.cy, doc->m_palEntries.data());
    copyPart(doc->m_dibBlockZoom, CRect(CPoint(0, 0), shown), image, {0, 0});
    image.Draw(dc, doc->m_nPreviewX, doc->m_nPreviewY);
}

// A preview on the screen is placed again for the turned block at the cell it was shown for, and
// the repaint shows it there.
void CView2::OnRotateBlock(UINT id) {
    CSprDoc* doc = GetDocument();
    if (doc->m_bPasteMode != 1)
        return;
    const bool shown = hasPixels(doc->m_dibPreview);
    doc->rotateBlock(id == ID_ROTATE_BLOCK_CLOCKWISE);
    if (shown)
        PlacePreview(m_previewCell);
    Invalidate(false);
}

void CView2::OnUpdateRotateBlock(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument()->m_bPasteMode == 1);
}

void CView2::LeavePasteMode() {
    CSprDoc* doc = GetDocument();
    if (doc->m_bPasteMode == 1) {
        doc->m_bPasteMode = 0;
        Invalidate(true);
    }
}
