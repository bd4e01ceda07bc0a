#pragma once
// Rectangles packed into a small sheet by the max-rects method: the free space is kept as the
// list of its largest empty rectangles, each rectangle goes where its bottom edge lies lowest
// (then leftmost), and the sheet's width is tried at several values around the square that the
// rectangles' area needs, keeping the smallest sheet.

#include "platform/Types.h"

#include <span>
#include <vector>

struct RectPacking {
    CSize sheet;                // at least 1 x 1
    std::vector<CPoint> places; // the top-left corner of each rectangle, in the given order
};

// padding: the empty pixels between any two rectangles (not at the sheet's edges); powerOfTwo:
// both sides of the sheet a power of two. A rectangle of no area is placed at (0, 0) and takes
// no room.
RectPacking packRectangles(std::span<const CSize> sizes, int padding, bool powerOfTwo);
