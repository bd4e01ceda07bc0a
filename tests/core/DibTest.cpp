/*
 * Checks the palette-indexed bitmap class CDib by creating, loading and drawing small bitmaps and
 * comparing addresses, colours and surface pixels with values worked out in the tests. Palettes
 * from distinctPalette supply colours that can be told apart, and BmpFile turns its fields into
 * file bytes that a test bends, writes to a temporary folder and loads. Refusals are tried on a
 * bitmap that already has contents, so expectEmpty shows that the old ones went too. Drawing tests
 * paint through a CDC onto a CSurface and turn palette entries into surface pixels with
 * surfacePixelOf for the comparison.
 */
#include "core/Dib.h"

#include "MessageBoxRecorder.h"
#include "TempDir.h"
#include "platform/DC.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <numeric>
#include <vector>

// Under AddressSanitizer an allocation that cannot be served must come back as null, as it does
// without it, so that Create's answer to a size no memory holds can be tested.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

using Palette = std::array<PALETTEENTRY, PALETTE_SIZE>;

// Every entry different in red, green and blue, with flags that must never be copied.
Palette distinctPalette(int seed = 0) {
    // Bytes wrap, so any seed still gives 256 different reds. Blue stays distinct because
    // multiplying by the odd number 7 permutes the values modulo 256. With seed 0, entry 1 is red
    // 1, green 254, blue 0x5D.
    Palette entries;
    for (int k = 0; k < PALETTE_SIZE; ++k)
        entries[k] = {BYTE(k + seed), BYTE(255 - k), BYTE((k * 7) ^ 0x5A), 0x99};
    return entries;
}

// Packs a colour as 0x00RRGGBB, leaving the flags out: entry 1 of distinctPalette() becomes
// 0x01FE5D.
std::uint32_t surfacePixelOf(const PALETTEENTRY& e) {
    return (std::uint32_t(e.peRed) << 16) | (std::uint32_t(e.peGreen) << 8) | e.peBlue;
}

// The null colour table is what tells an empty bitmap from one created with size 0 x 0, which has
// a table but no pixels.
void expectEmpty(const CDib& dib) {
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetHeight(), 0);
    EXPECT_EQ(dib.GetBits(), nullptr);
    EXPECT_EQ(dib.GetColorTable(), nullptr);
    EXPECT_EQ(dib.GetPixelAddress(0, 0), nullptr);
}

// The stored offset of a pixel is (height - 1 - y) * width + x, so in this 3 x 2 bitmap (2, 0) is
// at 1 * 3 + 2 = 5.
TEST(Dib, PixelAddressesFollowBottomUpRowsAndRefuseOutsiders) {
    CDib dib;
    Palette entries = distinctPalette();
    ASSERT_TRUE(dib.Create(3, 2, entries.data()));
    EXPECT_EQ(dib.GetPixelAddress(0, 1), dib.GetBits());     // bottom-left: first stored byte
    EXPECT_EQ(dib.GetPixelAddress(2, 0), dib.GetBits() + 5); // top-right: last stored byte
    EXPECT_EQ(dib.GetPixelAddress(0, 0), dib.GetBits() + 3);

    // Each coordinate has to be checked by itself: (-1, 0) works out to offset 2, which is inside
    // the block but belongs to the bottom row. The extreme values would overflow int arithmetic
    // done before the check.
    const CPoint outside[] = {{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {INT_MIN, INT_MIN}, {INT_MAX, 1}};
    for (CPoint p : outside)
        EXPECT_EQ(dib.GetPixelAddress(p.x, p.y), nullptr) << p.x << ", " << p.y;
}

TEST(Dib, CreateReplacesEverythingWithBlankPixelsAndTheGivenColours) {
    CDib dib;
    Palette first = distinctPalette(1);
    ASSERT_TRUE(dib.Create(4, 4, first.data()));
    // Non-zero bytes in the old pixels make any that survive the next Create show up in the
    // comparison with zeros.
    std::memset(dib.GetBits(), 9, 16);

    Palette entries = distinctPalette();
    ASSERT_TRUE(dib.Create(5, 3, entries.data()));
    EXPECT_EQ(dib.GetWidth(), 5);
    EXPECT_EQ(dib.GetHeight(), 3);
    EXPECT_EQ(dib.GetNumColors(), 256);
    // Rows are not padded to four bytes: 5 * 3 is 15, where padded rows would take 24.
    EXPECT_EQ(dib.GetImageSize(), 15);
    EXPECT_EQ(std::vector<BYTE>(dib.GetBits(), dib.GetBits() + 15), std::vector<BYTE>(15, 0));
    for (int k = 0; k < PALETTE_SIZE; ++k) {
        const PALETTEENTRY& e = entries[k];
        // The colour table keeps blue first, and its fourth byte must be 0 rather than the 0x99 of
        // the entry's flags.
        EXPECT_EQ(dib.GetColorTable()[k], (RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0})) << k;
    }
}

TEST(Dib, CreateOfZeroSizeGivesABitmapWithoutPixels) {
    CDib dib;
    Palette entries = distinctPalette();
    ASSERT_TRUE(dib.Create(0, 0, entries.data()));
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetImageSize(), 0);
    EXPECT_EQ(dib.GetPixelAddress(0, 0), nullptr);
    EXPECT_NE(dib.GetColorTable(), nullptr);
}

TEST(Dib, CreateRefusesNegativeAndUnholdableSizesLeavingTheBitmapEmpty) {
    struct Case {
        int width, height;
    };
    // Two negative sides have a positive product, so testing the product's sign would let INT_MIN
    // by INT_MIN through. INT_MAX by INT_MAX overflows an int but fits in 64 bits, as a size that
    // cannot be allocated.
    const Case cases[] = {{-1, 5}, {5, -1}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
    Palette entries = distinctPalette();
    for (const Case& c : cases) {
        CDib dib;
        ASSERT_TRUE(dib.Create(2, 2, entries.data()));
        EXPECT_FALSE(dib.Create(c.width, c.height, entries.data())) << c.width << "x" << c.height;
        expectEmpty(dib);
    }
}

// Bitmaps cut one after the other from one memory share pages with their neighbours: each keeps
// its pixels when a neighbour lets its block go and when the memory itself goes first, and one
// for which the memory has no room left comes from the heap.
TEST(Dib, BitmapsCutFromOneMemoryKeepTheirPixelsWhateverGoesFirst) {
    const Palette entries = distinctPalette();
    const int widths[] = {5000, 9000, 6000, 7000}; // one row each, over page boundaries
    std::array<CDib, std::size(widths)> dibs;
    {
        // Room for exactly the first three blocks, so the fourth bitmap finds none left. The
        // memory ends with this scope while all four bitmaps live on.
        DibMemory memory(DibMemory::BlockBytes(5000) + DibMemory::BlockBytes(9000) +
                         DibMemory::BlockBytes(6000));
        for (std::size_t i = 0; i < dibs.size(); ++i) {
            ASSERT_TRUE(dibs[i].CreateForOverwrite(widths[i], 1, entries.data(), memory));
            std::memset(dibs[i].GetBits(), int(i + 1), std::size_t(widths[i]));
        }
        // Blocks lie end to end in the order they were asked for, which is what makes neighbours
        // share a page.
        EXPECT_EQ(dibs[1].GetBits(), dibs[0].GetBits() + DibMemory::BlockBytes(5000));
        EXPECT_EQ(dibs[2].GetBits(), dibs[1].GetBits() + DibMemory::BlockBytes(9000));
    }
    // Replacing the middle bitmap gives up its block after the memory object is gone. Bitmaps 0
    // and 2 on either side must still hold their fill bytes, and so must 3 from the heap.
    ASSERT_TRUE(dibs[1].Create(2, 2, entries.data()));
    for (std::size_t i : {0u, 2u, 3u}) {
        SCOPED_TRACE(i);
        const std::vector<BYTE> expected(std::size_t(widths[i]), BYTE(i + 1));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dibs[i].GetBits()));
    }
    // The last of the four pixels of the new 2 x 2 bitmap, blank as Create leaves it.
    EXPECT_EQ(dibs[1].GetBits()[3], 0);
}

TEST(Dib, ColoursConvertBetweenPaletteEntriesAndTheColourTable) {
    CDib dib;
    Palette entries = distinctPalette();
    // Created all black, so the colours read back below can only have come from SetColors.
    ASSERT_TRUE(dib.Create(1, 1, Palette{}.data()));
    dib.SetColors(entries.data());

    Palette back{};
    // GetColors writes red, green and blue only; a marker in the flags shows that they are left as
    // the caller had them.
    for (auto& e : back)
        e.peFlags = 0x42;
    dib.GetColors(0, 256, back.data());
    for (int k = 0; k < PALETTE_SIZE; ++k) {
        const PALETTEENTRY& e = entries[k];
        EXPECT_EQ(back[k], (PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0x42})) << k;
    }

    // A part of the table lands on the same entries, leaving the others alone.
    Palette part{};
    // The pointer is to the start of a whole palette, not to the first entry wanted: first 10 and
    // count 3 fill part[10] to part[12]. A count of 0 writes nothing.
    dib.GetColors(10, 3, part.data());
    dib.GetColors(20, 0, part.data());
    for (int k = 0; k < PALETTE_SIZE; ++k) {
        bool copied = k >= 10 && k < 13;
        PALETTEENTRY expected =
            copied ? PALETTEENTRY{back[k].peRed, back[k].peGreen, back[k].peBlue, 0}
                   : PALETTEENTRY{};
        EXPECT_EQ(part[k], expected) << k;
    }
}

// The bytes 1, 2, ..., count.
std::vector<BYTE> countingBytes(int count) {
    std::vector<BYTE> bytes(count);
    std::iota(bytes.begin(), bytes.end(), BYTE(1));
    return bytes;
}

// The parts of an 8-bit BMP file, written field by field; rows unpadded, bottom row first.
struct BmpFile {
    char type[2] = {'B', 'M'};
    DWORD headerSize = 40;
    LONG width = 3;
    LONG height = 2;
    WORD bitCount = 8;
    // An image size of 0 leaves the loader to work it out from width and height, and 0 colours
    // used stands for the full 256.
    DWORD imageSize = 0;
    DWORD colorsUsed = 0;
    int tableEntries = PALETTE_SIZE;
    std::vector<BYTE> pixels = countingBytes(6);
    Palette colors = distinctPalette();

    std::vector<BYTE> bytes() const {
        std::vector<BYTE> out;
        // Appends a value's bytes as they lie in memory, which gives the little-endian order of a
        // BMP on a little-endian machine. Writing field by field keeps struct padding out of the
        // file.
        auto put = [&out](auto value) {
            const BYTE* p = reinterpret_cast<const BYTE*>(&value);
            out.insert(out.end(), p, p + sizeof value);
        };
        // The table follows the 14-byte file header and the info header: at 54 for a header of 40,
        // with the pixels at 54 + 1024 = 1078.
        DWORD tableOffset = 14 + headerSize;
        out.insert(out.end(), type, type + 2);
        put(DWORD(0));                                     // file size: not read
        put(DWORD(0));                                     // reserved
        put(DWORD(tableOffset + 4 * DWORD(tableEntries))); // pixel offset: not read
        put(headerSize);
        put(width);
        put(height);
        put(WORD(1));
        put(bitCount);
        put(DWORD(0));
        put(imageSize);
        put(LONG(2835));
        put(LONG(2835));
        put(colorsUsed);
        put(DWORD(0));
        // A header of 40 leaves the length as it is and one of 124 adds 84 filler bytes. One of 12
        // shortens the output to 26 bytes, dropping the fields past the twelfth header byte before
        // the table is added.
        out.resize(tableOffset, 0xEE); // the rest of a longer info header
        for (int k = 0; k < tableEntries; ++k)
            put(RGBQUAD{colors[k].peBlue, colors[k].peGreen, colors[k].peRed, 0x77});
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

std::vector<BYTE> cut(std::vector<BYTE> bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// Overwrites the size field at offset 14 in finished bytes. Setting it in BmpFile instead would
// make bytes() grow its output to nearly 4 GB.
std::vector<BYTE> withHeaderSize(std::vector<BYTE> bytes, DWORD headerSize) {
    std::memcpy(bytes.data() + 14, &headerSize, sizeof headerSize);
    return bytes;
}

TEST(Dib, LoadRefusesEveryFileThatIsNoFull8BitBitmap) {
    // Each change starts from a fresh valid file, so the altered field is the one reason for the
    // refusal.
    auto with = [](auto change) {
        BmpFile file;
        change(file);
        return file.bytes();
    };
    const std::vector<BYTE> valid = BmpFile().bytes();
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    // The huge header size is picked for 32-bit sums: 0xFFFFFFF0 + 14 + 1024 wraps to 1022, which
    // is less than the file's 1084 bytes. A bounds check that wraps would accept it.
    const Case cases[] = {
        {"empty", {}},
        {"10 bytes", cut(valid, 10)},
        {"BM only", {'B', 'M'}},
        {"not BM", with([](BmpFile& f) { f.type[0] = 'X'; })},
        {"info header cut short", cut(valid, 14 + 30)},
        {"header size 12", with([](BmpFile& f) { f.headerSize = 12; })},
        {"header size huge", withHeaderSize(valid, 0xFFFFFFF0)},
        {"header runs past the file", cut(with([](BmpFile& f) { f.headerSize = 400; }), 300)},
        {"bit count 24", with([](BmpFile& f) { f.bitCount = 24; })},
        {"colours used 16", with([](BmpFile& f) { f.colorsUsed = 16; })},
        {"table cut short", cut(valid, 14 + 40 + 1000)},
    };
    TempDir dir;
    Palette entries = distinctPalette();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file("bad.bmp"), c.bytes);
        CDib dib;
        // The bitmap has contents before the load, so a refused file must clear them and not just
        // leave them alone.
        ASSERT_TRUE(dib.Create(2, 2, entries.data()));
        MessageBoxRecorder messages;
        dib.Load(dir.file("bad.bmp"));
        EXPECT_EQ(messages.texts, std::vector<std::string>{"Not a bitmap file"});
        expectEmpty(dib);
    }
}

TEST(Dib, LoadReadsTheColourTableAndRowsWhereTheHeaderPutsThem) {
    struct Case {
        const char* name;
        DWORD headerSize, colorsUsed, imageSize;
        int expectedImageSize;
    };
    // A given image size is reported as it stands, 8 here though the file has six pixel bytes; a
    // size of 0 becomes 3 * 2 = 6.
    const Case cases[] = {
        {"colours used 0", 40, 0, 0, 6},
        {"colours used 256, image size given", 40, 256, 8, 8},
        {"longer info header", 124, 0, 0, 6},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFile file;
        file.headerSize = c.headerSize;
        file.colorsUsed = c.colorsUsed;
        file.imageSize = c.imageSize;
        writeBytes(dir.file("ok.bmp"), file.bytes());
        CDib dib;
        MessageBoxRecorder messages;
        dib.Load(dir.file("ok.bmp"));
        EXPECT_TRUE(messages.texts.empty());
        EXPECT_EQ(dib.GetWidth(), 3);
        EXPECT_EQ(dib.GetHeight(), 2);
        EXPECT_EQ(dib.GetNumColors(), 256);
        EXPECT_EQ(dib.GetImageSize(), c.expectedImageSize);

        Palette colors{};
        dib.GetColors(0, 256, colors.data());
        for (int k = 0; k < PALETTE_SIZE; ++k) {
            const PALETTEENTRY& e = file.colors[k];
            EXPECT_EQ(colors[k], (PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0})) << k;
        }
        EXPECT_EQ(*dib.GetPixelAddress(0, 1), 1); // first stored row is the bottom one
        EXPECT_EQ(*dib.GetPixelAddress(2, 0), 6);
    }
}

TEST(Dib, LoadedHeaderClaimingMorePixelsThanTheFileHasNeverAddressesBeyondThem) {
    BmpFile file;
    file.width = 100;
    file.height = 100;
    file.imageSize = 10000;
    file.pixels = countingBytes(6); // just the first six pixels of the bottom row
    TempDir dir;
    writeBytes(dir.file("short.bmp"), file.bytes());
    CDib dib;
    dib.Load(dir.file("short.bmp"));
    EXPECT_EQ(dib.GetWidth(), 100);
    // Row 99 is the bottom one and is stored first, so x is the offset itself: 5 is the last byte
    // held and 6 is past the end. Pixel (0, 0) would be at 99 * 100 = 9900.
    ASSERT_NE(dib.GetPixelAddress(5, 99), nullptr);
    EXPECT_EQ(*dib.GetPixelAddress(5, 99), 6);
    EXPECT_EQ(dib.GetPixelAddress(6, 99), nullptr);
    EXPECT_EQ(dib.GetPixelAddress(0, 0), nullptr);

    CSurface surface(8, 8, 0x123456);
    // Drawing must leave out the pixels the file lacks: surface pixel (0, 7) would come from
    // offset 92 * 100 = 9200, so the background stays.
    CDC dc(surface);
    dib.Draw(&dc, 0, 0);
    EXPECT_EQ(surface.Pixel(0, 7), 0x123456u);
}

TEST(Dib, LoadOfAMissingFileThrows) {
    TempDir dir;
    CDib dib;
    // A file that cannot be opened is an exception for the caller, unlike one with bad contents,
    // which is told in a message box.
    EXPECT_THROW(dib.Load(dir.file("missing.bmp")), CFileException);
}

// A bitmap whose every pixel has its own index, in a colour table of distinct colours.
void fillNumbered(CDib& dib, int width, int height, const Palette& entries) {
    // A failed ASSERT returns from this helper only, not from the test that called it. Indices are
    // unique up to 256 pixels; the largest bitmap used has 33 * 4 = 132.
    ASSERT_TRUE(dib.Create(width, height, entries.data()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *dib.GetPixelAddress(x, y) = BYTE(x + width * y);
}

TEST(Dib, DrawShowsEachPixelInItsColourWhereClipAndViewportPutIt) {
    struct Case {
        const char* name;
        int width, height;
        CPoint at, origin;
        CRect clip; // logical, as given to IntersectClipRect; empty: the whole surface
    };
    const Case cases[] = {
        {"width 33 unclipped", 33, 3, {2, 1}, {0, 0}, {}},
        {"width 33 with origin", 33, 4, {10, 7}, {-9, -5}, {}},
        {"clipped on every side", 7, 6, {3, 2}, {0, 0}, {4, 3, 8, 6}},
        {"clip and origin", 7, 6, {0, 0}, {5, 4}, {1, 1, 4, 9}},
        {"hangs off the surface", 7, 6, {-3, -4}, {0, 0}, {}},
        {"beyond the surface", 7, 6, {30, 2}, {20, 0}, {}},
        {"outside the clip", 7, 6, {0, 0}, {0, 0}, {10, 10, 12, 12}},
    };
    const std::uint32_t background = 0xABCDEF;
    Palette entries = distinctPalette();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDib dib;
        fillNumbered(dib, c.width, c.height, entries);
        CSurface surface(40, 12, background);
        CDC dc(surface);
        // The origin is set before the clip because the clip is given in logical coordinates and
        // is moved by the origin in force. In "clip and origin", {1, 1, 4, 9} becomes {6, 5, 9,
        // 13} on the device, then ends at the surface's bottom, 12.
        dc.SetViewportOrg(c.origin);
        CRect clip = surface.Bounds();
        if (!c.clip.IsRectEmpty()) {
            dc.IntersectClipRect(c.clip);
            CRect device = c.clip;
            device.OffsetRect(c.origin.x, c.origin.y);
            clip.IntersectRect(clip, device);
        }
        dib.Draw(&dc, c.at.x, c.at.y);
        for (int y = 0; y < surface.Height(); ++y) {
            for (int x = 0; x < surface.Width(); ++x) {
                // Goes back from the device pixel to the bitmap's column and row. In "clip and
                // origin", pixel (6, 5) gives column 1, row 1 and so index 1 + 7 * 1 = 8.
                int i = x - c.origin.x - c.at.x;
                int j = y - c.origin.y - c.at.y;
                bool shown = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom &&
                             i >= 0 && i < c.width && j >= 0 && j < c.height;
                std::uint32_t expected =
                    shown ? surfacePixelOf(entries[BYTE(i + c.width * j)]) : background;
                ASSERT_EQ(surface.Pixel(x, y), expected) << "at " << x << ", " << y;
            }
        }
    }
}

} // namespace

namespace {

// Rows that repeat the row above (as a magnified sprite's do), rows that differ from it only in
// columns the clip hides, and rows that differ where it shows: each shows its own colours.
TEST(Dib, DrawOfRowsThatRepeatShowsEachRowsOwnColours) {
    // Row 2 differs from row 1 only in the hidden first column, and row 3 from row 2 only in the
    // last, visible one. Reusing the row above is right for the first pair and wrong for the
    // second.
    const int rows[][5] = {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {9, 2, 3, 4, 5},
                           {9, 2, 3, 4, 6}, {9, 2, 3, 4, 6}, {7, 7, 7, 7, 7}};
    const Palette entries = distinctPalette();
    CDib dib;
    dib.Create(5, 6, entries.data());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            *dib.GetPixelAddress(x, y) = BYTE(rows[y][x]);
    const std::uint32_t background = 0xABCDEF;
    CSurface surface(8, 8, background);
    CDC dc(surface);
    dc.IntersectClipRect(CRect(1, 0, 5, 8)); // hides the bitmap's first column
    // Drawn one row down, so bitmap row y is looked for at surface row y + 1; the check starts at
    // column 1, the first that the clip shows.
    dib.Draw(&dc, 0, 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 1; x < 5; ++x)
            ASSERT_EQ(surface.Pixel(x, y + 1), surfacePixelOf(entries[BYTE(rows[y][x])]))
                << x << "," << y;
}

} // namespace
