// The sheet pane's mouse: a left click selects a sprite, a right-button drag copies one sprite
// into another, a right double click copies a sprite onto the current one.

#include "views/SprView.h"

#include "document/SprDoc.h"

#include <algorithm>

namespace {

// Where the drag image lies over target t, and how much of it: the pointer keeps its place in
// the image as far as the image fits the target, which it never leaves.
struct DropPlace {
    CPoint target; // the target's sheet position
    CPoint at;     // the image's top-left corner on the sheet
    CSize size;    // the top-left part of the image that is copied
};

DropPlace dropPlace(const CSprDoc* doc, int t, CPoint p, CPoint grab) {
    const SprRecord& rec = doc->m_store.records[std::size_t(t)];
    const CPoint target = doc->GetSheetPos(t);
    const int tw = rec.width;
    const int th = rec.height;
    const int dw = doc->m_dibDrag.GetWidth();
    const int dh = doc->m_dibDrag.GetHeight();
    const int x = tw <= dw ? target.x : std::min(std::max(p.x - grab.x, target.x), target.x + tw - dw);
    const int y = th <= dh ? target.y : std::min(std::max(p.y - grab.y, target.y), target.y + th - dh);
    return {target, {x, y}, {std::min(tw, dw), std::min(th, dh)}};
}

} // namespace

CPoint CSprView::SheetPoint(CPoint client) const { return client + GetScrollPosition(); }

void CSprView::OnLButtonDown(UINT, CPoint point) {
    CSprDoc* doc = GetDocument();
    const CPoint p = SheetPoint(point);
    const int i = doc->SheetHitTest(p.x, p.y);
    if (i == -1)
        return;
    doc->m_nCurSprite = i;
    clearPixels(doc->m_dibZoom);
    doc->m_nRedraw = REDRAW_REBUILD;
    doc->m_nCurWidth = doc->currentRecord().width;
    doc->m_nCurHeight = doc->currentRecord().height;
    doc->UpdateAllViews(nullptr);
}

void CSprView::OnRButtonDown(UINT, CPoint point) {
    CSprDoc* doc = GetDocument();
    const CPoint p = SheetPoint(point);
    const int i = doc->SheetHitTest(p.x, p.y);
    if (i == -1)
        return;
    const CPoint s = doc->GetSheetPos(i);
    const SprRecord& rec = doc->m_store.records[std::size_t(i)];
    doc->m_dibDrag.Create(rec.width, rec.height, doc->m_palEntries.data());
    doc->m_dibSprite[std::size_t(i)].CopyTo(doc->m_dibDrag, 0, 0, rec.width, rec.height, 0, 0,
                                           BLIT_OPAQUE);
    m_nGrabX = p.x - s.x;
    m_nDragOver = i;
    m_nGrabY = p.y - s.y;
}

// Puts sprite m_nDragOver back on the sheet canvas where the drag image covered it.
void CSprView::RestoreDragOver() {
    CSprDoc* doc = GetDocument();
    const CDib& sprite = doc->m_dibSprite[std::size_t(m_nDragOver)];
    const CRect area(doc->GetSheetPos(m_nDragOver), CSize(sprite.GetWidth(), sprite.GetHeight()));
    if (fitsInside(doc->m_dibSheet, area))
        sprite.CopyTo(doc->m_dibSheet, area.left, area.top, area.Width(), area.Height(), 0, 0,
                      BLIT_OPAQUE);
}

// Shows the drag image on the sheet canvas at its place over a target.
void CSprView::DrawDragImage(const CPoint& at, const CSize& size) {
    CSprDoc* doc = GetDocument();
    if (fitsInside(doc->m_dibSheet, CRect(at, size)))
        doc->m_dibDrag.CopyTo(doc->m_dibSheet, at.x, at.y, size.cx, size.cy, 0, 0, BLIT_OPAQUE);
}

void CSprView::OnMouseMove(UINT flags, CPoint point) {
    if (flags != MK_RBUTTON || !DragArmed())
        return;
    CSprDoc* doc = GetDocument();
    const CPoint p = SheetPoint(point);
    const int t = doc->SheetHitTest(p.x, p.y);
    RestoreDragOver();
    if (t == -1)
        return;
    const DropPlace place = dropPlace(doc, t, p, {m_nGrabX, m_nGrabY});
    DrawDragImage(place.at, place.size);
    doc->m_nRedraw = REDRAW_NORMAL;
    Invalidate(false);
    m_nDragOver = t;
}

void CSprView::OnRButtonUp(UINT, CPoint point) {
    if (!DragArmed())
        return;
    CSprDoc* doc = GetDocument();
    const CPoint p = SheetPoint(point);
    const int t = doc->SheetHitTest(p.x, p.y);
    RestoreDragOver();
    if (t == -1)
        return; // the drag stays armed
    const DropPlace place = dropPlace(doc, t, p, {m_nGrabX, m_nGrabY});
    DrawDragImage(place.at, place.size);
    doc->m_dibDrag.CopyTo(doc->m_dibSprite[std::size_t(t)], place.at.x - place.target.x,
                          place.at.y - place.target.y, place.size.cx, place.size.cy, 0, 0,
                          BLIT_OPAQUE);
    m_nGrabX = m_nGrabY = 0;
    doc->m_nRedraw = REDRAW_REBUILD;
    doc->UpdateAllViews(nullptr);
}

void CSprView::OnRButtonDblClk(UINT, CPoint point) {
    CSprDoc* doc = GetDocument();
    const CPoint p = SheetPoint(point);
    const int s = doc->SheetHitTest(p.x, p.y);
    if (s == -1)
        return;
    const int c = doc->m_nCurSprite;
    const SprRecord& source = doc->m_store.records[std::size_t(s)];
    SprRecord& current = doc->currentRecord();
    current.width = source.width;
    current.height = source.height;
    doc->m_nCurWidth = source.width;
    doc->m_nCurHeight = source.height;
    if (s != c) {
        CDib& image = doc->m_dibSprite[std::size_t(c)];
        image.Create(source.width, source.height, doc->m_palEntries.data());
        doc->m_dibSprite[std::size_t(s)].CopyTo(image, 0, 0, source.width, source.height, 0, 0,
                                               BLIT_OPAQUE);
    }
    doc->m_nRedraw = REDRAW_REBUILD;
    clearPixels(doc->m_dibZoom);
    RebuildSheet();
    doc->UpdateAllViews(nullptr);
}
