// The sheet pane's mouse: a left click makes a sprite current, with Ctrl or Shift it selects
// several, and a left drag moves the sprite (or the selection) to another place of the set; a
// right-button drag copies one sprite into another, a right double click copies a sprite onto
// the current one.

#include "views/SprView.h"

#include "document/SprDoc.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <optional>

namespace {

// The mark of the place a dragged sprite lands, filled into the gap beside a sprite.
constexpr COLORREF LANDING_COLOR = RGB(255, 0, 0);

} // namespace

CPoint CSprView::SheetPoint(CPoint client) const { return client + GetScrollPosition(); }

// Where the drag image lies over sprite t with the pointer at sheet point p: the pointer keeps
// its place in the image as far as the image fits the target, which it never leaves.
CSprView::DropPlace CSprView::PlaceOver(int t, CPoint p) const {
    const CSprDoc* doc = GetDocument();
    const SprRecord& rec = doc->m_store.records[std::size_t(t)];
    const CPoint target = doc->GetSheetPos(t);
    const int tw = rec.width;
    const int th = rec.height;
    const int dw = doc->m_dibDrag.GetWidth();
    const int dh = doc->m_dibDrag.GetHeight();
    const int x =
        tw <= dw ? target.x : std::min(std::max(p.x - m_nGrabX, target.x), target.x + tw - dw);
    const int y =
        th <= dh ? target.y : std::min(std::max(p.y - m_nGrabY, target.y), target.y + th - dh);
    return {t, target, {x, y}, {std::min(tw, dw), std::min(th, dh)}};
}

// Takes the drag image off the sprite it covered and puts it over the sprite under sheet point
// p, if there is one: the common part of moving and dropping. A drag stays armed across New and
// Open, so the sprite it covered may have left the set; the sheet was cleared or rebuilt then,
// and there is nothing of that sprite to put back.
std::optional<CSprView::DropPlace> CSprView::MoveDragImage(CPoint p) {
    CSprDoc* doc = GetDocument();
    if (m_nDragOver <= doc->m_nLastSprite) {
        const CDib& covered = doc->m_dibSprite[std::size_t(m_nDragOver)];
        const CRect area(doc->GetSheetPos(m_nDragOver),
                         CSize(covered.GetWidth(), covered.GetHeight()));
        if (fitsInside(doc->sheetCanvas(), area))
            covered.CopyTo(doc->sheetCanvas(), area.left, area.top, area.Width(), area.Height(), 0,
                           0, BLIT_OPAQUE);
    }
    const int t = doc->SheetHitTest(p.x, p.y);
    if (t == -1)
        return std::nullopt;
    const DropPlace place = PlaceOver(t, p);
    if (fitsInside(doc->sheetCanvas(), CRect(place.at, place.size)))
        doc->m_dibDrag.CopyTo(doc->sheetCanvas(), place.at.x, place.at.y, place.size.cx,
                              place.size.cy, 0, 0, BLIT_OPAQUE);
    return place;
}

// A press on a sprite of the selection keeps the selection, to be dragged; the release keeps the
// pressed sprite alone selected unless it was dragged.
void CSprView::OnLButtonDown(UINT flags, CPoint point) {
    CSprDoc* doc = GetDocument();
    const CPoint p = SheetPoint(point);
    const int i = doc->SheetHitTest(p.x, p.y);
    m_nMovePressed = -1;
    if (i == -1)
        return;
    if (flags == (MK_LBUTTON | MK_CONTROL))
        return doc->toggleSelected(i);
    if (flags == (MK_LBUTTON | MK_SHIFT))
        return doc->selectRun(i);
    doc->chooseSprite(i, doc->isSelected(i));
    m_nMovePressed = flags == MK_LBUTTON ? i : -1;
}

// The sprite under the pointer decides: the dragged sprites land before it when the pointer is
// over its left half, after it over its right half. Over a gap the mark stays where it was, and
// where the drop would leave every sprite in its place there is none.
void CSprView::TrackLanding(CPoint p) {
    const CSprDoc* doc = GetDocument();
    const int t = doc->SheetHitTest(p.x, p.y);
    if (t == -1)
        return;
    const SprRecord& rec = doc->m_store.records[std::size_t(t)];
    const CPoint at = doc->GetSheetPos(t);
    const bool after = p.x >= at.x + rec.width / 2;
    const int place = after ? t + 1 : t;
    if (!doc->wouldMoveTo(place))
        return ShowLanding(-1, CRect());
    const int x = after ? at.x + rec.width + 1 : at.x - SHEET_GAP + 1;
    ShowLanding(place, CRect(x, at.y - 1, x + SHEET_GAP - 2, at.y + rec.height + 1));
}

void CSprView::ShowLanding(int place, const CRect& mark) {
    m_nLanding = place;
    if (mark == m_rcLanding)
        return;
    for (const CRect& shown : {m_rcLanding, mark}) {
        const CRect onScreen(shown.TopLeft() - GetScrollPosition(), shown.Size());
        InvalidateRect(&onScreen, false);
    }
    m_rcLanding = mark;
}

void CSprView::DrawLandingMark(CDC* dc) {
    if (m_rcLanding.IsRectEmpty())
        return;
    CBrush brush(LANDING_COLOR);
    dc->FillRect(m_rcLanding, &brush);
}

// A release with the mark shown moves the sprites there; the mark goes either way.
void CSprView::OnLButtonUp(UINT, CPoint) {
    const int pressed = m_nMovePressed;
    const int place = m_nLanding;
    OnCancelDrag();
    CSprDoc* doc = GetDocument();
    if (place != -1)
        doc->moveSpritesTo(place);
    else if (pressed != -1 && doc->isSelected(pressed))
        doc->chooseSprite(pressed);
}

void CSprView::OnCancelDrag() {
    m_nMovePressed = -1;
    ShowLanding(-1, CRect());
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

void CSprView::OnMouseMove(UINT flags, CPoint point) {
    if (flags == MK_LBUTTON && m_nMovePressed != -1)
        return TrackLanding(SheetPoint(point));
    if (flags != MK_RBUTTON || !DragArmed())
        return;
    const std::optional<DropPlace> place = MoveDragImage(SheetPoint(point));
    if (!place)
        return; // the screen keeps the last image until the next repaint
    GetDocument()->m_nRedraw = REDRAW_NORMAL;
    Invalidate(false);
    m_nDragOver = place->sprite;
}

void CSprView::OnRButtonUp(UINT, CPoint point) {
    if (!DragArmed())
        return;
    const std::optional<DropPlace> place = MoveDragImage(SheetPoint(point));
    if (!place)
        return; // the drag stays armed
    m_nGrabX = m_nGrabY = 0;
    GetDocument()->dropSprite(place->sprite, place->at - place->target, place->size);
    Invalidate(false); // the drag image may still show where the pointer last moved
}

void CSprView::OnRButtonDblClk(UINT, CPoint point) {
    CSprDoc* doc = GetDocument();
    const CPoint p = SheetPoint(point);
    const int s = doc->SheetHitTest(p.x, p.y);
    if (s != -1)
        doc->copySpriteOnto(s);
}
