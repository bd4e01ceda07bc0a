/*
 * Checks the committed palette bitmap from three sides: its colour table, its grid of swatches,
 * and its bytes against those the palette tool writes afresh.
 */
#include "core/Dib.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::string COMMITTED_BITMAP = std::string(VOMRA_SOURCE_DIR) + "/src/res/kelbrix.bmp";

TEST(PaletteBitmapTest, CommittedBitmapGivesAFullPaletteStartingWithBlack) {
    CDib dib;
    dib.Load(COMMITTED_BITMAP);
    ASSERT_EQ(dib.GetNumColors(), PALETTE_SIZE);

    PALETTEENTRY entries[PALETTE_SIZE];
    dib.GetColors(0, PALETTE_SIZE, entries);
    EXPECT_EQ(entries[0].peRed, 0);
    EXPECT_EQ(entries[0].peGreen, 0);
    EXPECT_EQ(entries[0].peBlue, 0);
    EXPECT_NE(entries[15], entries[0]) << "a palette of one colour";
}

TEST(PaletteBitmapTest, SwatchesShowThePaletteInReadingOrder) {
    CDib dib;
    dib.Load(COMMITTED_BITMAP);
    ASSERT_EQ(dib.GetWidth(), 128);
    ASSERT_EQ(dib.GetHeight(), 128);
    // Each swatch is 8 pixels square and 16 fill a row, so pixel (20, 9) must hold index 1 * 16 +
    // 2 = 18.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(*dib.GetPixelAddress(x, y), (y / 8) * 16 + x / 8) << x << ", " << y;
}

TEST(PaletteBitmapTest, ToolWritesTheCommittedBitmap) {
    TempDir dir;
    const std::string out = dir.file("kelbrix.bmp");
    // Single quotes keep a path with spaces as one shell word.
    const std::string command = std::string("'") + VOMRA_MAKE_PALETTE + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readBytes(out), readBytes(COMMITTED_BITMAP));
}

} // namespace
