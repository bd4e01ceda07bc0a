// vomra-make-palette OUT.bmp: writes the default palette bitmap. Its colour table is the editor's
// start-up palette; its pixels show that palette as a 16 x 16 grid of swatches, index 0 at the
// top left, reading order.
//
// The palette: entries 0 to 15 are the 16 basic colours (0 black, 15 white), 16 to 231 an even
// 6 x 6 x 6 colour cube (red slowest, blue fastest), 232 to 255 a ramp of 24 greys between black
// and white. The cube repeats black, white and the six full-strength basic colours; its black
// (16) lets a sprite draw black where index 0 serves as the transparent key.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

struct Colour {
    std::uint8_t red, green, blue;
};

constexpr int COLOURS = 256;
constexpr int GRID = 16;  // swatches per row and per column
constexpr int SWATCH = 8; // pixels per swatch side
constexpr int SIDE = GRID * SWATCH;
constexpr std::uint32_t FILE_HEADER_BYTES = 14;
constexpr std::uint32_t INFO_HEADER_BYTES = 40;
constexpr std::uint32_t COLOUR_TABLE_BYTES = COLOURS * 4;
constexpr std::int32_t PIXELS_PER_METRE = 2835; // 72 dots per inch

constexpr std::array<Colour, 16> BASIC_COLOURS = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

std::array<Colour, COLOURS> makePalette() {
    std::array<Colour, COLOURS> palette{};
    int next = 0;
    for (Colour basic : BASIC_COLOURS)
        palette[next++] = basic;
    constexpr int CUBE_STEP = 51; // six levels, 0 to 255
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette[next++] = {std::uint8_t(r * CUBE_STEP), std::uint8_t(g * CUBE_STEP),
                                   std::uint8_t(b * CUBE_STEP)};
    for (int i = 0; i < 24; ++i) {
        auto level = std::uint8_t(8 + 10 * i); // 8 to 238, strictly between black and white
        palette[next++] = {level, level, level};
    }
    return palette;
}

class LittleEndianBuffer {
public:
    void put16(std::uint16_t value) {
        m_bytes.push_back(std::uint8_t(value));
        m_bytes.push_back(std::uint8_t(value >> 8));
    }
    void put32(std::uint32_t value) {
        put16(std::uint16_t(value));
        put16(std::uint16_t(value >> 16));
    }
    void put8(std::uint8_t value) { m_bytes.push_back(value); }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// BMP rows are padded to a multiple of 4 bytes.
constexpr std::uint32_t rowStride(int width) {
    return (std::uint32_t(width) + 3) & ~3u;
}

std::vector<std::uint8_t> encodeBitmap(const std::array<Colour, COLOURS>& palette) {
    const std::uint32_t imageBytes = rowStride(SIDE) * SIDE;
    const std::uint32_t pixelOffset = FILE_HEADER_BYTES + INFO_HEADER_BYTES + COLOUR_TABLE_BYTES;
    LittleEndianBuffer out;
    out.put8('B');
    out.put8('M');
    out.put32(pixelOffset + imageBytes); // file size
    out.put32(0);                        // two reserved words
    out.put32(pixelOffset);

    out.put32(INFO_HEADER_BYTES);
    out.put32(SIDE); // width
    out.put32(SIDE); // height; positive: rows stored bottom-up
    out.put16(1);    // planes
    out.put16(8);    // bits per pixel
    out.put32(0);    // no compression
    out.put32(imageBytes);
    out.put32(PIXELS_PER_METRE);
    out.put32(PIXELS_PER_METRE);
    out.put32(COLOURS); // colours used
    out.put32(0);       // all colours important

    for (Colour c : palette) {
        out.put8(c.blue);
        out.put8(c.green);
        out.put8(c.red);
        out.put8(0);
    }

    for (int y = SIDE - 1; y >= 0; --y) {
        for (int x = 0; x < SIDE; ++x)
            out.put8(std::uint8_t((y / SWATCH) * GRID + x / SWATCH));
        for (std::uint32_t pad = SIDE; pad < rowStride(SIDE); ++pad)
            out.put8(0);
    }
    return out.bytes();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.bmp\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> bytes = encodeBitmap(makePalette());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
