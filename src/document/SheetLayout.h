#pragma once
// Where the sprites of a set lie on the sheet: in reading order, `columns` to a row, each row
// as tall as its tallest sprite, with a gap before every sprite and every row.

#include "document/SprStore.h"
#include "platform/Types.h"

#include <functional>
#include <span>

constexpr int SHEET_COLUMNS = 6;
constexpr int SHEET_GAP = 5;
// The sheet canvas is at least this large in each direction, and grows to hold the layout.
constexpr int SHEET_CANVAS_SIZE = 1000;

// The sheet position of sprite index of the set (records 0 to the last sprite).
CPoint sheetPosition(std::span<const SprRecord> set, int columns, int index);

// Calls place(index, position) for the sprites of the set in order, in one walk of the layout,
// until it answers false.
void walkSheet(std::span<const SprRecord> set, int columns,
               const std::function<bool(int, CPoint)>& place);

// The index of the sprite whose area holds (x, y) strictly inside its left and top edges, or -1.
int sheetHitTest(std::span<const SprRecord> set, int columns, int x, int y);

// The size a sheet needs to hold every sprite of the set with the gap after the last row and
// column.
CSize sheetExtent(std::span<const SprRecord> set, int columns);
