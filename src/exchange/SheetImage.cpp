/*
 * Lays sprites or parts of them out on a canvas and produces its rows on demand. Constructing a
 * sheet only records which piece goes where; drawing a row then looks through the pieces for those
 * that cross it. The PNG writer asks for the rows from top to bottom, reusing one buffer.
 */
#include "exchange/SheetImage.h"

#include "document/SheetLayout.h"
#include "imageio/PngWriter.h"

#include <algorithm>
#include <cstring>

std::span<const SprRecord> spritesOf(const SprStore& store) {
    // lastIndex is the number of the last sprite, not a count: 4 gives the five records 0 to 4.
    return std::span<const SprRecord>(store.records).first(std::size_t(store.lastIndex) + 1);
}

CSize sheetCanvasSize(const SprStore& store) {
    const CSize extent = sheetExtent(spritesOf(store), SHEET_COLUMNS);
    // Each side grows on its own: an extent wider than the canvas but lower than it widens the
    // sheet and leaves its height at SHEET_CANVAS_SIZE.
    return {std::max(extent.cx, SHEET_CANVAS_SIZE), std::max(extent.cy, SHEET_CANVAS_SIZE)};
}

SheetImage::SheetImage(const SprStore& store, const SpritePixels& pixels)
    : m_size(sheetCanvasSize(store)), m_pixels(pixels) {
    const std::span<const SprRecord> sprites = spritesOf(store);
    // Sprites left out here still count in sheetPosition, which gets the whole list, so the others
    // keep their places.
    for (std::size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i].width != 0 && sprites[i].height != 0 && pixels.Holds(i))
            m_pieces.push_back({i, CRect(0, 0, sprites[i].width, sprites[i].height),
                                sheetPosition(sprites, SHEET_COLUMNS, int(i))});
}

SheetImage::SheetImage(CSize size, std::vector<Piece> pieces, BYTE background,
                       const SpritePixels& pixels)
    : m_size(size), m_pixels(pixels), m_background(background) {
    for (Piece& piece : pieces)
        if (!piece.source.IsRectEmpty())
            m_pieces.push_back(piece);
}

void SheetImage::drawRow(int y, std::span<BYTE> row) const {
    // The whole row is refilled first, so a buffer used for the row before leaves nothing behind.
    std::fill(row.begin(), row.end(), m_background);
    for (const Piece& piece : m_pieces) {
        const int line = y - piece.corner.y;
        if (line < 0 || line >= piece.source.Height())
            continue;
        // The full width is copied without clipping, so a piece must lie within the sheet's width
        // and row must hold size().cx bytes. Where pieces overlap, the later one wins.
        std::memcpy(row.data() + piece.corner.x,
                    m_pixels.Row(piece.sprite, piece.source.top + line) + piece.source.left,
                    std::size_t(piece.source.Width()));
    }
}

void writeSheetPng(ByteSink& sink, const SheetImage& sheet,
                   const std::array<PALETTEENTRY, PALETTE_SIZE>& palette,
                   std::optional<BYTE> transparent) {
    const CSize size = sheet.size();
    PngWriter writer(sink, size.cx, size.cy, palette, transparent);
    std::vector<BYTE> row(std::size_t(size.cx));
    for (int y = 0; y < size.cy; ++y) {
        sheet.drawRow(y, row);
        writer.writeRow(row);
    }
    writer.finish();
}
