// vomra-make-palette OUT.bmp: writes the default palette bitmap. Its colour table is the editor's
// start-up palette; its pixels show that palette as a 16 x 16 grid of swatches, index 0 at the
// top left, reading order.
//
// The palette: entries 0 to 15 are the 16 basic colours (0 black, 15 white), 16 to 231 an even
// 6 x 6 x 6 colour cube (red slowest, blue fastest), 232 to 255 a ramp of 24 greys between black
// and white. The cube repeats black, white and the six full-strength basic colours; its black
// (16) lets a sprite draw black where index 0 serves as the transparent key.

#include "BmpWriter.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Colour = BmpColour;

constexpr int COLOURS = 256;
constexpr int GRID = 16;  // swatches per row and per column
constexpr int SWATCH = 8; // pixels per swatch side
constexpr int SIDE = GRID * SWATCH;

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

// The swatch grid: pixel (x, y) shows the index of its swatch, in reading order.
std::vector<std::uint8_t> drawSwatches() {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            pixels.push_back(std::uint8_t((y / SWATCH) * GRID + x / SWATCH));
    return pixels;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.bmp\n", argv[0]);
        return 2;
    }
    if (!writeFile(argv[1], encodeBitmap(SIDE, SIDE, makePalette(), drawSwatches()))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
