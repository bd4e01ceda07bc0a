#include "document/Shapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

CRect boxBetween(CPoint a, CPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int signOf(int v) {
    return v < 0 ? -1 : 1;
}

// The cells (x, y), x and y at least 0, of the quarter of the midpoint ellipse with radii a and
// b around (0, 0), from (0, b) to (a, 0), each one of the eight neighbours of the one before.
std::vector<CPoint> ellipseQuarter(int a, int b) {
    std::vector<CPoint> cells;
    if (a == 0 || b == 0) {
        for (int x = 0; x <= a; ++x)
            for (int y = 0; y <= b; ++y)
                cells.push_back({x, y});
        return cells;
    }
    // The decision values four times over, so that they stay whole numbers.
    const std::int64_t a2 = std::int64_t(a) * a;
    const std::int64_t b2 = std::int64_t(b) * b;
    std::int64_t x = 0;
    std::int64_t y = b;
    std::int64_t d = 4 * b2 - 4 * a2 * b + a2;
    while (b2 * x < a2 * y) {
        cells.push_back({int(x), int(y)});
        if (d >= 0) {
            --y;
            d -= 8 * a2 * y;
        }
        ++x;
        d += 4 * b2 * (2 * x + 1);
    }
    d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
        cells.push_back({int(x), int(y)});
        if (d <= 0) {
            ++x;
            d += 8 * b2 * x;
        }
        --y;
        d += 4 * a2 * (1 - 2 * y);
    }
    return cells;
}

} // namespace

// Each square lies one cell at most from the one before it, which covers all of it but the
// column and the row it moved into: only those are added, so a wide pen gives a few cells a step
// instead of width x width.
std::vector<CPoint> lineCells(CPoint from, CPoint to, int width) {
    std::vector<CPoint> cells;
    std::optional<CPoint> before;
    forEachCellOnLine(from, to, [&](CPoint cell) {
        const CPoint by = before ? cell - *before : CPoint(0, 0);
        const int newColumn = by.x > 0 ? cell.x + width - 1 : cell.x;
        const int newRow = by.y > 0 ? cell.y + width - 1 : cell.y;
        for (int i = 0; i < width; ++i) {
            const int y = cell.y + i;
            if (!before || (by.y != 0 && y == newRow)) {
                for (int j = 0; j < width; ++j)
                    cells.push_back({cell.x + j, y});
            } else if (by.x != 0) {
                cells.push_back({newColumn, y});
            }
        }
        before = cell;
    });
    return cells;
}

CPoint constrainLine(CPoint from, CPoint to) {
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (2 * std::abs(dy) < std::abs(dx))
        return {to.x, from.y};
    if (2 * std::abs(dx) < std::abs(dy))
        return {from.x, to.y};
    const int length = std::max(std::abs(dx), std::abs(dy));
    return {from.x + signOf(dx) * length, from.y + signOf(dy) * length};
}

CPoint constrainSquare(CPoint from, CPoint to) {
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    const int length = std::max(std::abs(dx), std::abs(dy));
    return {from.x + signOf(dx) * length, from.y + signOf(dy) * length};
}

std::vector<CPoint> boxCells(CPoint corner, CPoint opposite, bool filled) {
    const CRect box = boxBetween(corner, opposite);
    std::vector<CPoint> cells;
    for (int y = box.top; y <= box.bottom; ++y) {
        const bool wholeRow = filled || y == box.top || y == box.bottom;
        for (int x = box.left; x <= box.right; x += wholeRow ? 1 : std::max(box.Width(), 1))
            cells.push_back({x, y});
    }
    return cells;
}

// An odd side has one middle column, an even one two; the quarter is drawn out from them.
std::vector<CPoint> ellipseCells(CPoint corner, CPoint opposite, bool filled) {
    const CRect box = boxBetween(corner, opposite);
    const int a = box.Width() / 2;
    const int b = box.Height() / 2;
    const int left = box.left + a;
    const int right = box.right - a;
    const int top = box.top + b;
    const int bottom = box.bottom - b;
    std::vector<CPoint> cells;
    for (const CPoint q : ellipseQuarter(a, b))
        for (const int y : {top - q.y, bottom + q.y}) {
            if (filled) {
                for (int x = left - q.x; x <= right + q.x; ++x)
                    cells.push_back({x, y});
            } else {
                cells.push_back({left - q.x, y});
                cells.push_back({right + q.x, y});
            }
        }
    return cells;
}

std::vector<CRect> Symmetry::areas(const CRect& drawn) const {
    const CRect acrossColumn(2 * centre.x + 1 - drawn.right, drawn.top,
                             2 * centre.x + 1 - drawn.left, drawn.bottom);
    const auto acrossRow = [&](const CRect& r) {
        return CRect(r.left, 2 * centre.y + 1 - r.bottom, r.right, 2 * centre.y + 1 - r.top);
    };
    std::vector<CRect> result{drawn};
    if (leftRight)
        result.push_back(acrossColumn);
    if (topBottom)
        result.push_back(acrossRow(drawn));
    if (leftRight && topBottom)
        result.push_back(acrossRow(acrossColumn));
    return result;
}

// The cells' images as areas() gives them for one cell each, made without a list a cell: a
// preview follows the pointer with them.
std::vector<CPoint> Symmetry::cells(std::span<const CPoint> drawn) const {
    if (!leftRight && !topBottom)
        return {drawn.begin(), drawn.end()};
    std::vector<CPoint> result;
    result.reserve(drawn.size() * (leftRight ? 2 : 1) * (topBottom ? 2 : 1));
    for (const CPoint c : drawn) {
        const CPoint across(2 * centre.x - c.x, 2 * centre.y - c.y);
        result.push_back(c);
        if (leftRight)
            result.push_back({across.x, c.y});
        if (topBottom)
            result.push_back({c.x, across.y});
        if (leftRight && topBottom)
            result.push_back(across);
    }
    return result;
}
