// vomra-make-palette OUT.bmp: writes the default palette bitmap. Its colour table is the editor's
// start-up palette; its pixels show that palette as a 16 x 16 grid of swatches, index 0 at the
// top left, reading order.
//
// The palette: entries 0 to 15 are the 16 basic colours (0 black, 15 white), 16 to 231 an even
// 6 x 6 x 6 colour cube (red slowest, blue fastest), 232 to 255 a ramp of 24 greys between black
// and white. The cube repeats black, white and the six full-strength basic colours; its black
// (16) lets a sprite draw black where index 0 serves as the transparent key.

#include "WriteFile.h"
#include "imageio/BmpWriter.h"

#include <array>
#include <cstdio>

namespace {

using Colour = PALETTEENTRY;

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

std::array<Colour, PALETTE_SIZE> makePalette() {
    std::array<Colour, PALETTE_SIZE> palette{};
    int next = 0;
    for (Colour basic : BASIC_COLOURS)
        palette[next++] = basic;
    constexpr int CUBE_STEP = 51; // six levels, 0 to 255
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette[next++] = {BYTE(r * CUBE_STEP), BYTE(g * CUBE_STEP), BYTE(b * CUBE_STEP),
                                   0};
    for (int i = 0; i < 24; ++i) {
        auto level = BYTE(8 + 10 * i); // 8 to 238, strictly between black and white
        palette[next++] = {level, level, level, 0};
    }
    return palette;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.bmp\n", argv[0]);
        return 2;
    }
    if (!writeFile(argv[1], encodeSwatchBitmap(makePalette()))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
