#pragma once
// The sheet of a set as the editor lays it out: every sprite at its sheet position on a canvas
// of index 0, at least as large as the editor's 1000 x 1000 sheet canvas.

#include "document/SprStore.h"
#include "platform/Types.h"

#include <span>
#include <vector>

// Records 0 to the last sprite of the set.
std::span<const SprRecord> spritesOf(const SprStore& store);

CSize sheetCanvasSize(const SprStore& store);

struct SheetImage {
    CSize size;
    std::vector<BYTE> rows; // size.cx x size.cy indices, top row first
};

// CliError (could not write) when the canvas is too large to hold in memory.
SheetImage drawSheet(const SprStore& store);
