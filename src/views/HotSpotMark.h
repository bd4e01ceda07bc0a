#pragma once
// The mark of a hot-spot (a sprite's centre) on a pane's screen: a black cross on a white rim,
// which shows on every colour. With arms no longer than its bars are wide it is a square dot.

#include "platform/Types.h"

class CDC;
class CScrollView;

// A mark's measures in pixels around its middle: the reach of the arms, the half width of the
// black bars and the width of the white rim around them.
struct HotSpotMarkSize {
    int arm;
    int half;
    int rim;
};

// The editor's crosshair at zoom z: arms of a cell at least, bars and rim that grow with the
// cells, so that the cross stands out from them at every zoom.
HotSpotMarkSize editorCrossSize(int z);
// The sheet's dot: three pixels square, ringed in white.
inline constexpr HotSpotMarkSize SHEET_DOT = {1, 1, 1};

// The pixels the mark around point at covers.
CRect hotSpotMarkRect(CPoint at, HotSpotMarkSize size);
// Draws it in copy mix, whatever mix the DC is set to.
void drawHotSpotMark(CDC* dc, CPoint at, HotSpotMarkSize size);
// Repaints the mark on view (at and painted in the view's logical pixels) where pixels just
// painted, which drew over part of it, lie.
void repaintHotSpotMarkOver(CScrollView* view, CPoint at, HotSpotMarkSize size,
                            const CRect& painted);
