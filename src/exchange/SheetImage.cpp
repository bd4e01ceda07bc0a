#include "exchange/SheetImage.h"

#include "document/SheetLayout.h"
#include "imageio/PngWriter.h"

#include <algorithm>
#include <cstring>

std::span<const SprRecord> spritesOf(const SprStore& store) {
    return std::span<const SprRecord>(store.records).first(std::size_t(store.lastIndex) + 1);
}

CSize sheetCanvasSize(const SprStore& store) {
    const CSize extent = sheetExtent(spritesOf(store), SHEET_COLUMNS);
    return {std::max(extent.cx, SHEET_CANVAS_SIZE), std::max(extent.cy, SHEET_CANVAS_SIZE)};
}

SheetImage::SheetImage(const SprStore& store, const SpritePixels& pixels)
    : m_size(sheetCanvasSize(store)), m_pixels(pixels) {
    const std::span<const SprRecord> sprites = spritesOf(store);
    for (std::size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i].width != 0 && sprites[i].height != 0 && pixels.Holds(i))
            m_placed.push_back({i, &sprites[i], sheetPosition(sprites, SHEET_COLUMNS, int(i))});
}

void SheetImage::drawRow(int y, std::span<BYTE> row) const {
    std::fill(row.begin(), row.end(), BYTE(0));
    for (const Placed& placed : m_placed) {
        const SprRecord& sprite = *placed.sprite;
        const int line = y - placed.corner.y;
        if (line < 0 || line >= sprite.height)
            continue;
        std::memcpy(row.data() + placed.corner.x, m_pixels.Row(placed.index, line), sprite.width);
    }
}

void writeSheetPng(ByteSink& sink, const SheetImage& sheet,
                   const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
    const CSize size = sheet.size();
    PngWriter writer(sink, size.cx, size.cy, palette);
    std::vector<BYTE> row(std::size_t(size.cx));
    for (int y = 0; y < size.cy; ++y) {
        sheet.drawRow(y, row);
        writer.writeRow(row);
    }
    writer.finish();
}
