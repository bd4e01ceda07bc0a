/*
 * Checks where the sheet layout puts each sprite and which sprite a point hits. Tables of
 * hand-computed cases cover the gaps, row breaks and edges, and a set of mixed sizes is compared
 * with a slower, independent calculation. The two functions are also played against each other:
 * the position found for a sprite must lead the hit test back to it.
 */
#include "document/SheetLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Size {
    int width, height;
};

// Fills in only the used mark and the size; no pixels are allocated, so a 200-pixel sprite costs
// nothing here.
std::vector<SprRecord> setOf(std::initializer_list<Size> sizes) {
    std::vector<SprRecord> set;
    for (Size s : sizes) {
        SprRecord record;
        record.used = 1;
        record.width = std::uint16_t(s.width);
        record.height = std::uint16_t(s.height);
        set.push_back(record);
    }
    return set;
}

std::vector<SprRecord> squares(int count, int side) {
    std::vector<SprRecord> set;
    for (int i = 0; i < count; ++i)
        set.push_back(setOf({{side, side}}).front());
    return set;
}

TEST(SheetLayoutTest, PositionsFollowReadingOrderWithGaps) {
    struct Case {
        const char* what;
        std::vector<SprRecord> set;
        int index;
        CPoint expected;
    };
    const auto eight = squares(8, 32);
    // The tallest of the first six is 40 high, so sprite 6 starts at y = 5 + 40 + 5 = 50.
    const auto rowOfHeights =
        setOf({{30, 10}, {8, 40}, {1, 20}, {50, 10}, {2, 10}, {9, 10}, {4, 4}});
    // With 32-pixel squares each step is 32 + 5 = 37, so sprite 5 lies at x = 5 + 5 * 37 = 190 and
    // sprite 6 opens the next row.
    const Case cases[] = {
        {"first sprite", eight, 0, {5, 5}},
        {"second sprite", eight, 1, {42, 5}},
        {"third sprite", eight, 2, {79, 5}},
        {"fourth sprite", eight, 3, {116, 5}},
        {"fifth sprite", eight, 4, {153, 5}},
        {"last of the first row", eight, 5, {190, 5}},
        {"first of the second row", eight, 6, {5, 42}},
        {"second of the second row", eight, 7, {42, 42}},
        {"row 1 starts below the tallest of row 0", rowOfHeights, 6, {5, 50}},
        {"a row shares its top edge", rowOfHeights, 3, {5 + 30 + 5 + 8 + 5 + 1 + 5, 5}},
        {"beyond the canvas: six 200-pixel sprites", squares(7, 200), 5, {1030, 5}},
        {"beyond the canvas: the row below them", squares(7, 200), 6, {5, 210}},
        {"empty set", squares(1, 0), 0, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sheetPosition(c.set, SHEET_COLUMNS, c.index), c.expected);
    }
}

// Strictly inside, but a sprite one pixel across counts its one column or row as inside.
TEST(SheetLayoutTest, HitTestAcceptsOnlyPointsStrictlyInside) {
    struct Case {
        const char* what;
        std::vector<SprRecord> set;
        int x, y;
        int expected;
    };
    // The sprite covers 5 to 36 both ways. The first column and row do not count as inside but the
    // last do, so hits run from 6 to 36.
    const auto one = squares(1, 32);
    // The tall sprite starts at x = 5 + 10 + 5 = 20. The short one ends at y = 14, though its row
    // reaches down to 44.
    const auto shortBesideTall = setOf({{10, 10}, {10, 40}});
    const Case cases[] = {
        {"top-left corner", one, 5, 5, -1},
        {"left edge", one, 5, 20, -1},
        {"top edge", one, 20, 5, -1},
        {"first inner pixel", one, 6, 6, 0},
        {"last column and row", one, 36, 36, 0},
        {"middle", one, 20, 20, 0},
        {"right of the last column", one, 37, 20, -1},
        {"below the last row", one, 20, 37, -1},
        {"below a short sprite in a tall row", shortBesideTall, 10, 30, -1},
        {"the tall sprite beside it", shortBesideTall, 25, 30, 1},
        {"the gap between them", shortBesideTall, 15, 8, -1},
        {"second row of eight", squares(8, 32), 50, 50, 7},
        {"empty set, where a sprite would be", squares(1, 0), 5, 5, -1},
        {"empty set, inside", squares(1, 0), 6, 6, -1},
        {"a sprite one pixel wide, its column", setOf({{1, 10}}), 5, 8, 0},
        {"a sprite one pixel wide, its top row", setOf({{1, 10}}), 5, 5, -1},
        {"a sprite one pixel wide, right of it", setOf({{1, 10}}), 6, 8, -1},
        {"a sprite one pixel high, its row", setOf({{10, 1}}), 8, 5, 0},
        {"a one-pixel sprite", setOf({{1, 1}}), 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sheetHitTest(c.set, SHEET_COLUMNS, c.x, c.y), c.expected);
    }
}

// The layout written out the long way: a row's y adds up the tallest heights of the rows above.
CPoint positionByRows(const std::vector<SprRecord>& set, int columns, int index) {
    // Only full rows lie above this one, so the loop over their columns stays within the set.
    const int row = index / columns;
    int y = SHEET_GAP * (row + 1);
    for (int r = 0; r < row; ++r) {
        int tallest = 0;
        for (int i = r * columns; i < r * columns + columns; ++i)
            tallest = std::max(tallest, int(set[std::size_t(i)].height));
        y += tallest;
    }
    int x = SHEET_GAP * (index % columns + 1);
    for (int i = row * columns; i < index; ++i)
        x += set[std::size_t(i)].width;
    return {x, y};
}

TEST(SheetLayoutTest, MixedSizesMatchTheRowRuleAndHitTheirOwnArea) {
    std::vector<SprRecord> set;
    for (int i = 0; i < 20; ++i) {
        SprRecord r;
        // Widths run from 1 to 60 and heights from 1 to 45. Sprite 0 is 1 x 1, which brings the
        // one-pixel rule into the loop below.
        r.width = std::uint16_t(1 + (i * 37) % 60);
        r.height = std::uint16_t(1 + (i * 53) % 45);
        set.push_back(r);
    }
    for (int i = 0; i < int(set.size()); ++i) {
        SCOPED_TRACE(i);
        const CPoint p = sheetPosition(set, SHEET_COLUMNS, i);
        EXPECT_EQ(p, positionByRows(set, SHEET_COLUMNS, i));
        const SprRecord& r = set[std::size_t(i)];
        // The last column and row count as inside at any size, so this corner must hit; one pixel
        // further right is already the gap.
        EXPECT_EQ(sheetHitTest(set, SHEET_COLUMNS, p.x + r.width - 1, p.y + r.height - 1), i);
        EXPECT_EQ(sheetHitTest(set, SHEET_COLUMNS, p.x + r.width, p.y + r.height - 1), -1);
    }
}

} // namespace
