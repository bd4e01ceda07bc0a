#pragma once
// Small image files made in the test: PNGs written by libpng from their samples, BMPs put
// together byte by byte, and the edits that damage them.

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

// The colour the test files give entry k of a palette or colour table.
PALETTEENTRY tableColour(int k);
std::vector<PALETTEENTRY> tableColours(int count);

// width x height indices below `colours`, every one different from its neighbours.
Bytes pattern(int width, int height, int colours);

struct PngContents {
    int width = 1;
    int height = 1;
    int colourType = 3; // PNG_COLOR_TYPE_PALETTE
    int depth = 8;
    bool interlaced = false;
    int paletteSize = 256; // palette images only; tableColours()
    Bytes alpha = {};      // tRNS of a palette image
    std::optional<std::vector<std::uint16_t>> transparentColour = {}; // tRNS of grey or RGB
    std::vector<std::uint16_t> samples = {}; // width x height x channels, top row first
};
Bytes makePng(const PngContents& contents);

// The offset of the first chunk of that type (its length field), or NO_CHUNK.
constexpr std::size_t NO_CHUNK = std::size_t(-1);
std::size_t chunkAt(const Bytes& png, const char* type);
// A chunk with its CRC, inserted before the first chunk of type `before`.
Bytes withChunk(Bytes png, const char* before, const char* type, const Bytes& data);
Bytes withoutChunk(Bytes png, const char* type);
// The same chunk with its data replaced and its CRC made right again.
Bytes withChunkData(Bytes png, const char* type, const Bytes& data);
Bytes withBadCrc(Bytes png, const char* type);
Bytes ihdrOf(std::uint32_t width, std::uint32_t height, int depth, int colourType);

struct BmpContents {
    std::uint32_t headerSize = 40; // 12, 40, 108 or 124, or another to be refused
    std::int32_t width = 1;
    std::int32_t height = 1; // negative: top row first
    int planes = 1;
    int bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::optional<int> tableEntries = {};  // when not as coloursUsed (or all 2^bits) says
    std::vector<std::uint32_t> masks = {}; // after a 40-byte header, or in a longer one
    Bytes pixels = {};                     // as stored: padded rows or run-length data
    // When not the true ones:
    std::optional<std::uint32_t> fileSize = {};
    std::optional<std::uint32_t> pixelOffset = {};
    std::optional<std::uint32_t> imageSize = {};
};
Bytes makeBmp(const BmpContents& contents);

// width x height indices (top row first) as a BMP stores them: padded rows of `bits` bits a
// pixel, bottom row first unless topDown.
Bytes bmpRows(const Bytes& indices, int width, int height, int bits, bool topDown = false);
// Pixels of bytesPerPixel little-endian bytes each, rows padded, bottom row first.
Bytes bmpColourRows(const std::vector<std::uint32_t>& pixels, int width, int height,
                    int bytesPerPixel);
