#include "views/GridLines.h"

namespace {

// Brightness as the eye sees it, 0 to 255000.
int luma(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c); }

// Black's weaker contrast with the two is the darker one's luma, white's is 255 less the lighter
// one's: black wins when the two lumas add up to white's at least.
constexpr int WHITE_LUMA = 255 * 1000;

} // namespace

COLORREF contrastingLineColor(COLORREF a, COLORREF b) {
    return luma(a) + luma(b) >= WHITE_LUMA ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

bool isDark(COLORREF c) { return contrastingLineColor(c, c) != RGB(0, 0, 0); }
