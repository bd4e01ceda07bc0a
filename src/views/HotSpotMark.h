#pragma once
// The mark of a hot-spot (a sprite's centre) on a pane's screen: a black cross on a white rim,
// which shows on every colour. With arms of 0 it is a dot: one black pixel ringed in white.

#include "platform/Types.h"

class CDC;
class CScrollView;

// The pixels the mark with arms of arm pixels around point at covers.
CRect hotSpotMarkRect(CPoint at, int arm);
// Draws it in copy mix, whatever mix the DC is set to.
void drawHotSpotMark(CDC* dc, CPoint at, int arm);
// Repaints the mark on view (at and painted in the view's logical pixels) where pixels just
// painted, which drew over part of it, lie.
void repaintHotSpotMarkOver(CScrollView* view, CPoint at, int arm, const CRect& painted);
