#pragma once
// Writing 8-bit BMP files: uncompressed, a full 256-entry colour table, rows stored bottom-up
// and padded to a multiple of 4 bytes, as every BMP reader expects.

#include "platform/Types.h"

#include <span>
#include <vector>

// pixels: width x height colour indices, top row first. The flags of the colours are not written.
std::vector<BYTE> encodeBitmap(int width, int height,
                               std::span<const PALETTEENTRY, PALETTE_SIZE> colours,
                               std::span<const BYTE> pixels);

// A palette bitmap like kelbrix.bmp: 128 x 128 pixels that show the colours as 16 x 16
// swatches of 8 x 8 pixels, index 0 at the top left, in reading order.
std::vector<BYTE> encodeSwatchBitmap(std::span<const PALETTEENTRY, PALETTE_SIZE> colours);
