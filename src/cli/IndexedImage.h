#pragma once
// 8-bit indexed images as the tool reads and writes them: PNG or BMP in, PNG out. Pixels are
// palette indices, taken and written index for index; colours live only in the palette.

#include "platform/Types.h"

#include <array>
#include <span>
#include <string>
#include <vector>

using Palette = std::array<PALETTEENTRY, PALETTE_SIZE>;

// The longest side an image may have: a sprite's width and height are 16-bit.
constexpr int MAX_IMAGE_SIDE = 65535;

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<PALETTEENTRY> colours; // the image's own colour table, 1 to 256 entries
    std::vector<BYTE> pixels;          // width x height indices, top row first
};

// Reads an 8-bit indexed PNG, or an 8-bit BMP (uncompressed or RLE), no more than maxSide
// pixels in either side. Anything else, and a damaged file, throws CliError (bad input) naming
// the file and the reason; the kind and size are checked from the header before decoding.
IndexedImage readIndexedImage(const std::string& path, int maxSide);

// An 8-bit indexed PNG (colour type 3, bit depth 8) whose palette is the 256 entries in order.
// rows: height x width indices, top row first.
std::vector<BYTE> encodeIndexedPng(int width, int height, const Palette& palette,
                                   std::span<const BYTE> rows);
