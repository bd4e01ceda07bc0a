/*
 * Builds a complete 8-bit BMP in memory: file header, info header, colour table, then the pixel
 * rows. Each multi-byte field goes through LittleEndianBuffer, which splits it into bytes itself,
 * so the result does not depend on the byte order of the machine. encodeSwatchBitmap only makes
 * index pixels and leaves the encoding to encodeBitmap.
 */
#include "imageio/BmpWriter.h"

#include <cstdint>
#include <utility>

namespace {

constexpr std::uint32_t FILE_HEADER_BYTES = 14;
constexpr std::uint32_t INFO_HEADER_BYTES = 40;
constexpr std::int32_t PIXELS_PER_METRE = 2835; // 72 dots per inch
constexpr int SWATCH_GRID = 16;                 // swatches per row and per column
constexpr int SWATCH_SIDE = 8;                  // pixels per swatch side

class LittleEndianBuffer {
public:
    void put8(BYTE value) { m_bytes.push_back(value); }
    void put16(std::uint16_t value) {
        put8(BYTE(value));
        put8(BYTE(value >> 8));
    }
    void put32(std::uint32_t value) {
        put16(std::uint16_t(value));
        put16(std::uint16_t(value >> 16));
    }
    // Moves the bytes out without a copy, so call it once, after the last put.
    std::vector<BYTE> take() { return std::move(m_bytes); }

private:
    std::vector<BYTE> m_bytes;
};

constexpr std::uint32_t rowStride(int width) {
    // Rounds up to a multiple of 4: width 5 gives 8 & ~3 = 8, and width 8 gives 11 & ~3 = 8.
    return (std::uint32_t(width) + 3) & ~3u;
}

} // namespace

std::vector<BYTE> encodeBitmap(int width, int height,
                               std::span<const PALETTEENTRY, PALETTE_SIZE> colours,
                               std::span<const BYTE> pixels) {
    // Expects sizes that are not negative and at least width x height entries in pixels.
    const std::uint32_t stride = rowStride(width);
    const std::uint32_t imageBytes = stride * std::uint32_t(height);
    // 14 + 40 + 256 * 4 = 1078, the same for every image written here.
    const std::uint32_t pixelOffset = FILE_HEADER_BYTES + INFO_HEADER_BYTES + PALETTE_SIZE * 4;
    LittleEndianBuffer out;
    out.put8('B');
    out.put8('M');
    out.put32(pixelOffset + imageBytes); // file size
    out.put32(0);                        // two reserved words
    out.put32(pixelOffset);

    out.put32(INFO_HEADER_BYTES);
    out.put32(std::uint32_t(width));
    out.put32(std::uint32_t(height)); // positive: rows stored bottom-up
    out.put16(1);                     // planes
    out.put16(8);                     // bits per pixel
    out.put32(0);                     // no compression
    out.put32(imageBytes);
    out.put32(PIXELS_PER_METRE);
    out.put32(PIXELS_PER_METRE);
    out.put32(PALETTE_SIZE); // colours used
    out.put32(0);            // all colours important

    // A BMP colour entry is blue, green, red and a zero byte, the reverse of PALETTEENTRY's order.
    for (const PALETTEENTRY& c : colours) {
        out.put8(c.peBlue);
        out.put8(c.peGreen);
        out.put8(c.peRed);
        out.put8(0);
    }
    // The input has its top row first, so walking y downwards gives the bottom-up order that the
    // positive height promises.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            out.put8(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
        for (std::uint32_t pad = std::uint32_t(width); pad < stride; ++pad)
            out.put8(0);
    }
    return out.take();
}

std::vector<BYTE> encodeSwatchBitmap(std::span<const PALETTEENTRY, PALETTE_SIZE> colours) {
    constexpr int side = SWATCH_GRID * SWATCH_SIDE;
    std::vector<BYTE> pixels;
    pixels.reserve(std::size_t(side) * side);
    // The pixel at x 17, y 9 gets 9 / 8 * 16 + 17 / 8 = 18; the last swatch gets 255, which still
    // fits a BYTE.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels.push_back(BYTE((y / SWATCH_SIDE) * SWATCH_GRID + x / SWATCH_SIDE));
    return encodeBitmap(side, side, colours, pixels);
}
