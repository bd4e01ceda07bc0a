#include "views/HotSpotMark.h"

#include "platform/DC.h"
#include "platform/View.h"

namespace {

// The horizontal and the vertical bar of a cross with arms of arm around at, widened by rim on
// every side.
void fillCross(CDC* dc, CPoint at, int arm, int rim, CBrush* brush) {
    const int reach = arm + rim;
    dc->FillRect(CRect(at.x - reach, at.y - rim, at.x + reach + 1, at.y + rim + 1), brush);
    dc->FillRect(CRect(at.x - rim, at.y - reach, at.x + rim + 1, at.y + reach + 1), brush);
}

} // namespace

CRect hotSpotMarkRect(CPoint at, int arm) {
    const int reach = arm + 1;
    return {at.x - reach, at.y - reach, at.x + reach + 1, at.y + reach + 1};
}

void drawHotSpotMark(CDC* dc, CPoint at, int arm) {
    CBrush rim(RGB(255, 255, 255));
    CBrush cross(RGB(0, 0, 0));
    fillCross(dc, at, arm, 1, &rim);
    fillCross(dc, at, arm, 0, &cross);
}

void repaintHotSpotMarkOver(CScrollView* view, CPoint at, int arm, const CRect& painted) {
    CRect mark = hotSpotMarkRect(at, arm);
    CRect covered;
    if (!covered.IntersectRect(mark, painted))
        return;
    const CPoint scroll = view->GetScrollPosition();
    mark.OffsetRect(-scroll.x, -scroll.y);
    view->InvalidateRect(&mark, false);
}
