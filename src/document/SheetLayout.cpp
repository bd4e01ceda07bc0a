#include "document/SheetLayout.h"

#include <algorithm>

namespace {

// Walks the sheet in reading order, holding the top-left corner of the next sprite.
class SheetCursor {
public:
    explicit SheetCursor(int columns) : m_columns(columns) {}

    CPoint position() const { return {m_x, m_y}; }

    // Moves past one sprite: to the right of it, or to the start of the next row after the
    // last column, below the tallest sprite of the row just finished.
    void pass(const SprRecord& sprite) {
        m_rowHeight = std::max(m_rowHeight, int(sprite.height));
        m_x += sprite.width + SHEET_GAP;
        if (++m_column < m_columns)
            return;
        m_column = 0;
        m_x = SHEET_GAP;
        m_y += m_rowHeight + SHEET_GAP;
        m_rowHeight = 0;
    }

private:
    int m_columns;
    int m_column = 0;
    int m_x = SHEET_GAP;
    int m_y = SHEET_GAP;
    int m_rowHeight = 0;
};

// Strictly inside along one axis: past the first pixel and before the end; a sprite one pixel
// across has only its first, which then counts as inside.
bool insideAlong(int start, int length, int at) {
    return length == 1 ? at == start : start < at && at < start + length;
}

bool holdsStrictly(CPoint corner, const SprRecord& sprite, int x, int y) {
    return insideAlong(corner.x, sprite.width, x) && insideAlong(corner.y, sprite.height, y);
}

} // namespace

CPoint sheetPosition(std::span<const SprRecord> set, int columns, int index) {
    SheetCursor cursor(columns);
    for (const SprRecord& sprite : set.first(std::size_t(index)))
        cursor.pass(sprite);
    return cursor.position();
}

void walkSheet(std::span<const SprRecord> set, int columns,
               const std::function<bool(int, CPoint)>& place) {
    SheetCursor cursor(columns);
    for (std::size_t i = 0; i < set.size() && place(int(i), cursor.position()); ++i)
        cursor.pass(set[i]);
}

int sheetHitTest(std::span<const SprRecord> set, int columns, int x, int y) {
    SheetCursor cursor(columns);
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (holdsStrictly(cursor.position(), set[i], x, y))
            return int(i);
        cursor.pass(set[i]);
    }
    return -1;
}

CSize sheetExtent(std::span<const SprRecord> set, int columns) {
    SheetCursor cursor(columns);
    CSize extent;
    for (const SprRecord& sprite : set) {
        const CPoint corner = cursor.position();
        extent.cx = std::max(extent.cx, corner.x + sprite.width + SHEET_GAP);
        extent.cy = std::max(extent.cy, corner.y + sprite.height + SHEET_GAP);
        cursor.pass(sprite);
    }
    return extent;
}
