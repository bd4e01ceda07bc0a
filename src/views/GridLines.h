#pragma once
// The colours of the lines the editor pane draws between and around the cells: the contrast
// grid's choice of black or white, and the sprite's edge over a dark background.

#include "platform/Types.h"

// Black where the two cells a line borders are light on the whole, white where they are dark:
// of the two, the one whose weaker contrast with either cell is the stronger.
COLORREF contrastingLineColor(COLORREF a, COLORREF b);
// Whether a black line is lost on colour c, as the contrast grid judges it.
bool isDark(COLORREF c);
