#pragma once
// A sheet image drawn a row at a time, so that no more than one row of it is ever held: the set
// as the editor lays it out (every sprite at its sheet position on a canvas of index 0, at least
// as large as the editor's 1000 x 1000 sheet canvas), or the pieces of sprites an atlas places.

#include "document/SprStore.h"
#include "platform/Types.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

// Records 0 to the last sprite of the set.
std::span<const SprRecord> spritesOf(const SprStore& store);

CSize sheetCanvasSize(const SprStore& store);

class SheetImage {
public:
    // A part of a sprite and where its top-left corner lies on the sheet.
    struct Piece {
        std::size_t sprite;
        CRect source; // in the sprite's pixels
        CPoint corner;
    };

    // Places the sprites; no pixel is drawn yet. The store must outlive the sheet.
    explicit SheetImage(const SprStore& store) : SheetImage(store, SpritePixels(store)) {}
    // The same with each sprite's pixels taken from pixels, whose images must outlive it too.
    SheetImage(const SprStore& store, const SpritePixels& pixels);
    // Pieces of sprites on a canvas of background, as an atlas lays them out, each sprite's
    // pixels taken from pixels, which must outlive the sheet.
    SheetImage(CSize size, std::vector<Piece> pieces, BYTE background, const SpritePixels& pixels);

    CSize size() const { return m_size; }
    // Row y, top row 0, into row: size().cx indices.
    void drawRow(int y, std::span<BYTE> row) const;

private:
    CSize m_size;
    SpritePixels m_pixels;
    std::vector<Piece> m_pieces; // none without pixels
    BYTE m_background = 0;
};

class ByteSink;

// The sheet as an 8-bit palette PNG of every colour of palette, drawn a row at a time into sink;
// with transparent, that index is transparent in the PNG.
void writeSheetPng(ByteSink& sink, const SheetImage& sheet,
                   const std::array<PALETTEENTRY, PALETTE_SIZE>& palette,
                   std::optional<BYTE> transparent = std::nullopt);
