#pragma once
// The cells of the shapes the editor's drawing tools draw, in sprite pixels: the line, the box
// and the ellipse, each as the same list for the tool's preview and for the document's
// operation that draws it. A cell may come more than once; cells off the sprite are the
// caller's to drop.

#include "platform/Types.h"

#include <cstdlib>
#include <span>
#include <vector>

// Calls visit for every cell of Bresenham's line from `from` to `to`, both included, in order,
// each cell one of the eight neighbours of the one before: a stroke's drag and the line tool
// draw the same cells.
template <class Visit> void forEachCellOnLine(CPoint from, CPoint to, Visit visit) {
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    for (CPoint cell = from;;) {
        visit(cell);
        if (cell == to)
            return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            cell.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            cell.y += stepY;
        }
    }
}

// Bresenham's line from `from` to `to`, both included, drawn with a square pen of width x width
// cells whose top-left cell follows the line.
std::vector<CPoint> lineCells(CPoint from, CPoint to, int width);

// The end of a line from `from` towards `to` kept horizontal, vertical or at 45 degrees,
// whichever lies nearest; a diagonal as long as the longer side.
CPoint constrainLine(CPoint from, CPoint to);

// The corner opposite `from` of the square that reaches towards `to` as far as the longer side
// of the box between them.
CPoint constrainSquare(CPoint from, CPoint to);

// The box between two corner cells, both included: its edge cells, or all its cells.
std::vector<CPoint> boxCells(CPoint corner, CPoint opposite, bool filled);

// The midpoint ellipse that touches the four sides of the box between two corner cells: its
// cells, or with filled every cell inside it too. It is symmetric across both middle lines of
// the box; for an even side the two middle columns (or rows) are alike.
std::vector<CPoint> ellipseCells(CPoint corner, CPoint opposite, bool filled);

// Drawing in symmetry: what a tool draws is drawn again mirrored across the vertical line
// through the centre's column (leftRight), the horizontal line through its row (topBottom), or
// both and across the centre itself. The mirror images may lie off the sprite.
struct Symmetry {
    CPoint centre;
    bool leftRight = false;
    bool topBottom = false;

    // The cells with their mirror images, each cell's right after it.
    std::vector<CPoint> cells(std::span<const CPoint> drawn) const;
    // The rectangle of cells with the rectangles of their mirror images, itself first.
    std::vector<CRect> areas(const CRect& drawn) const;
};
