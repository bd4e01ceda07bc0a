/*
 * Lays the sprites of a set out on one canvas of palette indices. The size, the drawing and the
 * JSON of the sheet all take their sprites from spritesOf, so they agree on which records count.
 */
#include "cli/SheetImage.h"

#include "cli/CliError.h"
#include "document/SheetLayout.h"

#include <algorithm>
#include <cstring>
#include <new>

std::span<const SprRecord> spritesOf(const SprStore& store) {
    // lastIndex is inclusive: 4 gives the five records 0 to 4.
    return std::span<const SprRecord>(store.records).first(std::size_t(store.lastIndex) + 1);
}

CSize sheetCanvasSize(const SprStore& store) {
    const CSize extent = sheetExtent(spritesOf(store), SHEET_COLUMNS);
    // Each side grows by itself: with a minimum of 1000, an extent of 1200 x 300 gives 1200 x
    // 1000.
    return {std::max(extent.cx, SHEET_CANVAS_SIZE), std::max(extent.cy, SHEET_CANVAS_SIZE)};
}

SheetImage drawSheet(const SprStore& store) {
    SheetImage sheet{sheetCanvasSize(store), {}};
    const std::size_t width = std::size_t(sheet.size.cx);
    try {
        sheet.rows.assign(width * std::size_t(sheet.size.cy), 0);
    } catch (const std::bad_alloc&) {
        throw CliError(ExitStatus::writeFailed, "the sheet of " + std::to_string(sheet.size.cx) +
                                                    " x " + std::to_string(sheet.size.cy) +
                                                    " pixels does not fit in memory");
    }
    const std::span<const SprRecord> sprites = spritesOf(store);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SprRecord& sprite = sprites[i];
        if (sprite.pixels.empty())
            continue;
        const CPoint corner = sheetPosition(sprites, SHEET_COLUMNS, int(i));
        // Copies row by row, since the canvas is wider than the sprite: at corner (5, 5) on a
        // width of 1000, row 2 starts at 7 * 1000 + 5 = 7005.
        for (int y = 0; y < sprite.height; ++y)
            std::memcpy(sheet.rows.data() + (std::size_t(corner.y) + y) * width + corner.x,
                        sprite.pixels.data() + std::size_t(y) * sprite.width, sprite.width);
    }
    return sheet;
}
