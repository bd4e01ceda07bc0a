/*
 * Builds an uncompressed 8-bit BMP in memory and writes byte buffers to disk. encodeBitmap works
 * out the sizes first, because the headers that state them precede the data, then appends headers,
 * colour table and pixel rows to one little-endian buffer. writeFile takes any bytes and knows
 * nothing of the format.
 */
#include "BmpWriter.h"

#include <fstream>

namespace {

constexpr std::uint32_t FILE_HEADER_BYTES = 14;
constexpr std::uint32_t INFO_HEADER_BYTES = 40;
constexpr std::uint32_t TABLE_COLOURS = 256;
constexpr std::int32_t PIXELS_PER_METRE = 2835; // 72 dots per inch

class LittleEndianBuffer {
public:
    void put8(std::uint8_t value) { m_bytes.push_back(value); }
    void put16(std::uint16_t value) {
        put8(std::uint8_t(value));
        put8(std::uint8_t(value >> 8));
    }
    // Low half first: 1078 (0x436) becomes the bytes 36 04 00 00.
    void put32(std::uint32_t value) {
        put16(std::uint16_t(value));
        put16(std::uint16_t(value >> 16));
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Rows are padded to a multiple of four bytes: width 33 gives 36, width 32 stays 32.
constexpr std::uint32_t rowStride(int width) { return (std::uint32_t(width) + 3) & ~3u; }

} // namespace

// The pixels come top row first without padding, and must hold at least width * height indexes, as
// no length is checked here.
std::vector<std::uint8_t> encodeBitmap(int width, int height,
                                       const std::array<BmpColour, 256>& colours,
                                       std::span<const std::uint8_t> pixels) {
    const std::uint32_t stride = rowStride(width);
    const std::uint32_t imageBytes = stride * std::uint32_t(height);
    // 14 + 40 + 256 * 4 = 1078 bytes lie before the first pixel.
    const std::uint32_t pixelOffset = FILE_HEADER_BYTES + INFO_HEADER_BYTES + TABLE_COLOURS * 4;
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
    out.put32(TABLE_COLOURS); // colours used
    out.put32(0);             // all colours important

    for (BmpColour c : colours) {
        out.put8(c.blue);
        out.put8(c.green);
        out.put8(c.red);
        out.put8(0);
    }
    // The last row goes first, to match the positive height in the header.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            out.put8(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
        for (std::uint32_t pad = std::uint32_t(width); pad < stride; ++pad)
            out.put8(0);
    }
    return out.bytes();
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing before the test makes a failed final flush count too; a failed open also gives
    // false.
    file.close();
    return bool(file);
}
