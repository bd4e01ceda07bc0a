#include "views/HotSpotMark.h"

#include "platform/DC.h"
#include "platform/View.h"

#include <algorithm>

namespace {

// The crosshair's arms reach a cell's width past the centre cell's middle, and never less.
constexpr int LEAST_CROSS_ARM = 3;

// The horizontal and the vertical bar of a cross with arms of arm and half width half around
// at, widened by grow on every side.
void fillCross(CDC* dc, CPoint at, HotSpotMarkSize size, int grow, CBrush* brush) {
    const int reach = size.arm + grow;
    const int across = size.half + grow;
    dc->FillRect(CRect(at.x - reach, at.y - across, at.x + reach + 1, at.y + across + 1), brush);
    dc->FillRect(CRect(at.x - across, at.y - reach, at.x + across + 1, at.y + reach + 1), brush);
}

} // namespace

// A rim of 2 from 8x on and a bar 3 wide from 16x on: a cell of 32 pixels has a cross 5 wide on
// a rim of 5.
HotSpotMarkSize editorCrossSize(int z) {
    return {std::max(z, LEAST_CROSS_ARM), z / 16, 1 + z / 8};
}

CRect hotSpotMarkRect(CPoint at, HotSpotMarkSize size) {
    const int reach = std::max(size.arm, size.half) + size.rim;
    return {at.x - reach, at.y - reach, at.x + reach + 1, at.y + reach + 1};
}

void drawHotSpotMark(CDC* dc, CPoint at, HotSpotMarkSize size) {
    CBrush rim(RGB(255, 255, 255));
    CBrush cross(RGB(0, 0, 0));
    fillCross(dc, at, size, size.rim, &rim);
    fillCross(dc, at, size, 0, &cross);
}

void repaintHotSpotMarkOver(CScrollView* view, CPoint at, HotSpotMarkSize size,
                            const CRect& painted) {
    CRect mark = hotSpotMarkRect(at, size);
    CRect covered;
    if (!covered.IntersectRect(mark, painted))
        return;
    const CPoint scroll = view->GetScrollPosition();
    mark.OffsetRect(-scroll.x, -scroll.y);
    view->InvalidateRect(&mark, false);
}
