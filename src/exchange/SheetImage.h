#pragma once
// The sheet of a set as the editor lays it out: every sprite at its sheet position on a canvas
// of index 0, at least as large as the editor's 1000 x 1000 sheet canvas. It is drawn a row at
// a time, so that no more than one row of it is ever held.

#include "document/SprStore.h"
#include "platform/Types.h"

#include <array>

#include <span>
#include <vector>

// Records 0 to the last sprite of the set.
std::span<const SprRecord> spritesOf(const SprStore& store);

CSize sheetCanvasSize(const SprStore& store);

class SheetImage {
public:
    // Places the sprites; no pixel is drawn yet. The store must outlive the sheet.
    explicit SheetImage(const SprStore& store) : SheetImage(store, SpritePixels(store)) {}
    // The same with each sprite's pixels taken from pixels, whose images must outlive it too.
    SheetImage(const SprStore& store, const SpritePixels& pixels);

    CSize size() const { return m_size; }
    // Row y, top row 0, into row: size().cx indices.
    void drawRow(int y, std::span<BYTE> row) const;

private:
    struct Placed {
        std::size_t index;
        const SprRecord* sprite;
        CPoint corner;
    };
    CSize m_size;
    SpritePixels m_pixels;
    std::vector<Placed> m_placed; // the sprites with pixels
};

class ByteSink;

// The sheet as an 8-bit palette PNG of every colour of palette, drawn a row at a time into sink.
void writeSheetPng(ByteSink& sink, const SheetImage& sheet,
                   const std::array<PALETTEENTRY, PALETTE_SIZE>& palette);
