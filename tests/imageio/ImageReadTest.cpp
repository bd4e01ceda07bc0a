/*
 * Checks readImage on PNG and BMP images put together in memory, each paired with the pixels or
 * the refusal it must give. The case builders derive the expected image from the same pattern and
 * palette that go into the file. addPngCases and addBmpCases collect the cases, outcome turns a
 * thrown ImageError into a value, and expectOutcome compares that with the expectation. Separate
 * tests cover files cut at each length, palette transparency, the wording of refusals, a missing
 * file and image data that go on past the last row.
 */
#include "imageio/ImageError.h"
#include "imageio/ImageReader.h"

#include "ImageFiles.h"
#include "StderrCapture.h"
#include "TempDir.h"
#include "platform/File.h"

#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <variant>
#include <zlib.h>

namespace {

using Reason = ImageError::Reason;
using Samples = std::vector<std::uint16_t>;

// The default limit is 1,048,576 pixels, far above the images that are to be read, so the cases
// about the limit pass their own of 8.
constexpr std::uint64_t LIMIT = 1 << 20;

// The numbers are compared in full, so one that a case leaves out must also have its default value
// in the error that is thrown.
struct Refusal {
    Reason reason;
    ImageNumbers numbers = {};
};

// The alternative held by `expected` decides whether the read must succeed or be refused.
struct ReadCase {
    std::string name;
    Bytes bytes;
    std::variant<DecodedImage, Refusal> expected;
    std::uint64_t maxPixels = LIMIT;
};

// tableColours gives the same colours that makePng and makeBmp write, so `colours` must be the
// number of entries in the file. Alpha and rgba stay empty, as an indexed image without
// transparency is expected to leave them.
DecodedImage indexedImage(ImageFormat format, int bits, int width, int height, Bytes indices,
                          int colours) {
    DecodedImage image;
    image.format = format;
    image.bitsPerPixel = bits;
    image.width = width;
    image.height = height;
    image.colours = tableColours(colours);
    image.indices = std::move(indices);
    return image;
}

// The image is one row, as wide as the list of colours. The width must be taken before the list is
// moved away.
DecodedImage colourImage(ImageFormat format, ColourModel model, int bits, std::vector<Rgba> rgba) {
    DecodedImage image;
    image.format = format;
    image.model = model;
    image.bitsPerPixel = bits;
    image.width = int(rgba.size());
    image.height = 1;
    image.rgba = std::move(rgba);
    return image;
}

DecodedImage withAlpha(DecodedImage image, Bytes alpha) {
    image.alpha = std::move(alpha);
    return image;
}

// ---- PNG ----

PngContents palettePng(int depth, int width, int height, int colours, bool interlaced = false) {
    // The samples are indices below `colours`, so `colours` must not exceed what `depth` bits can
    // hold. The copy into `samples` widens each index to the 16 bits that PngContents uses.
    PngContents contents{.width = width,
                         .height = height,
                         .depth = depth,
                         .interlaced = interlaced,
                         .paletteSize = colours};
    const Bytes indices = pattern(width, height, colours);
    contents.samples.assign(indices.begin(), indices.end());
    return contents;
}

// The expected indices are read back from the contents, so a caller may change samples or alpha
// first and the expectation follows.
ReadCase paletteCase(const std::string& name, const PngContents& contents) {
    Bytes indices(contents.samples.begin(), contents.samples.end());
    return {name, makePng(contents),
            withAlpha(
                indexedImage(ImageFormat::png, contents.depth, contents.width, contents.height,
                             indices, contents.paletteSize),
                contents.alpha.empty() ? Bytes() : [&] {
                    // A tRNS chunk may cover only the first entries of the palette; the others are
                    // opaque. {255, 0, 128} for 10 colours is therefore expected as those three
                    // followed by seven times 255. Without tRNS the expected alpha is empty, not a
                    // list of 255s.
                    Bytes alpha(std::size_t(contents.paletteSize), 255);
                    std::copy(contents.alpha.begin(), contents.alpha.end(), alpha.begin());
                    return alpha;
                }())};
}

// One row of samples of a grey, grey and alpha, RGB or RGBA PNG, with the RGBA it reads as.
ReadCase colourPngCase(const std::string& name, int colourType, int depth, ColourModel model,
                       int bits, Samples samples, std::vector<Rgba> rgba,
                       std::optional<Samples> transparent = {}) {
    // The height stays at its default of 1, so `samples` must hold exactly one row: the number of
    // colours times the channels of the colour type.
    const PngContents contents{.width = int(rgba.size()),
                               .colourType = colourType,
                               .depth = depth,
                               .transparentColour = transparent,
                               .samples = std::move(samples)};
    return {name, makePng(contents), colourImage(ImageFormat::png, model, bits, std::move(rgba))};
}

Bytes badIndexAt(PngContents contents, std::initializer_list<std::pair<int, int>> pixels,
                 int index) {
    // The column is added to the index, so the value reported also tells which pixel was found:
    // index 6 at x = 3 is written as 9.
    for (auto [x, y] : pixels)
        contents.samples[std::size_t(y * contents.width + x)] = std::uint16_t(index + x);
    return makePng(contents);
}

void addPngCases(std::vector<ReadCase>& cases) {
    // 19 x 11 pixels put something in all seven interlace passes, and a row does not fill its last
    // byte below 8 bits: 19 pixels of 1 bit take 3 bytes with 5 bits unused.
    for (int depth : {1, 2, 4, 8})
        for (bool interlaced : {false, true})
            cases.push_back(paletteCase(std::to_string(depth) + "-bit palette" +
                                            (interlaced ? ", interlaced" : ""),
                                        palettePng(depth, 19, 11, 1 << depth, interlaced)));
    // An 8-bit image need not bring 256 colours; the palette must come back with the 5 that are
    // there.
    cases.push_back(paletteCase("a PLTE of 5 colours", palettePng(8, 7, 3, 5)));
    PngContents translucent = palettePng(4, 6, 2, 10);
    translucent.alpha = {255, 0, 128};
    cases.push_back(paletteCase("tRNS shorter than PLTE", translucent));

    // The limit in the refusal is the number of colours, so with 4 colours the highest valid index
    // is 3.
    const PngContents fourColours = palettePng(8, 9, 9, 4);
    cases.push_back({"an index past PLTE", badIndexAt(fourColours, {{3, 1}}, 6),
                     Refusal{Reason::indexPastPalette, {.x = 3, .y = 1, .value = 9, .limit = 4}}});
    // The two pixels hold different values, 4 + 5 = 9 at (5, 0) and 4 + 0 = 4 at (0, 4), so a
    // reader that stops at the first one decoded reports another value as well as another place.
    PngContents interlacedFour = fourColours;
    interlacedFour.interlaced = true;
    // (0, 4) is decoded in pass 3, before (5, 0) in pass 6; row order decides.
    cases.push_back({"the first index past PLTE in row order, not in pass order",
                     badIndexAt(interlacedFour, {{5, 0}, {0, 4}}, 4),
                     Refusal{Reason::indexPastPalette, {.x = 5, .y = 0, .value = 9, .limit = 4}}});
    // Two bits can express 0 to 3, so with 3 colours the only index past the palette is 3, here 2
    // + 1.
    cases.push_back({"a 2-bit index past a PLTE of 3",
                     badIndexAt(palettePng(2, 4, 1, 3), {{1, 0}}, 2),
                     Refusal{Reason::indexPastPalette, {.x = 1, .y = 0, .value = 3, .limit = 3}}});

    // This valid 3 x 2 image with 4 colours is the base for the edits below, so each of them has
    // one fault of its own.
    const Bytes plain = makePng(palettePng(8, 3, 2, 4));
    // In PNG a lower-case first letter marks a chunk as one a reader may skip. The iCCP data are
    // no valid profile, but both chunks have correct checksums, which is why the image still
    // reads.
    cases.push_back({"chunks that are not read, even damaged ones, change nothing",
                     withChunk(withChunk(plain, "IDAT", "iCCP", {1, 2, 3}), "IDAT", "zzZz", {}),
                     indexedImage(ImageFormat::png, 8, 3, 2, pattern(3, 2, 4), 4)});
    cases.push_back(
        {"a wrong IDAT checksum", withBadCrc(plain, "IDAT"), Refusal{Reason::damagedPng}});
    // The CRC guards every compressed byte, so the zlib stream's own checksum is not read.
    Bytes idat(plain.begin() + std::ptrdiff_t(chunkAt(plain, "IDAT") + 8),
               plain.begin() + std::ptrdiff_t(chunkAt(plain, "IEND") - 4));
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the data were taken
    // from 8 bytes after the start of IDAT to 4 before IEND. Their last byte belongs to the zlib
    // checksum, and flipping its bits is sure to change it.
    idat.back() ^= 0xff;
    cases.push_back({"a wrong zlib checksum under a right IDAT checksum",
                     withChunkData(plain, "IDAT", idat),
                     indexedImage(ImageFormat::png, 8, 3, 2, pattern(3, 2, 4), 4)});
    // Skipping a chunk does not excuse its CRC: tEXt carries nothing the reader uses, yet damage
    // in it refuses the file.
    cases.push_back({"a wrong checksum in a skipped chunk",
                     withBadCrc(withChunk(plain, "IDAT", "tEXt", {'a', 0, 'b'}), "tEXt"),
                     Refusal{Reason::damagedPng}});
    // The capital first letter makes the chunk critical, so a reader that does not know it must
    // not go on, even though its checksum is right.
    cases.push_back({"an unknown critical chunk", withChunk(plain, "IDAT", "CrIt", {}),
                     Refusal{Reason::damagedPng}});
    // The palette has 4 colours, so a fifth alpha value belongs to none.
    cases.push_back({"tRNS longer than PLTE", withChunk(plain, "IDAT", "tRNS", {1, 2, 3, 4, 5}),
                     Refusal{Reason::damagedPng}});
    cases.push_back({"no PLTE", withoutChunk(plain, "PLTE"), Refusal{Reason::damagedPng}});
    // 0x78 0x9c is a proper zlib header. The 0xff after it announces a deflate block of the
    // reserved type 3, so inflating fails at the first block, while the chunk's CRC is right.
    cases.push_back({"IDAT that does not inflate",
                     withChunkData(plain, "IDAT", {0x78, 0x9c, 0xff, 0xff}),
                     Refusal{Reason::damagedPng}});
    // PNG allows palette indices of at most 8 bits, so the header alone is enough to refuse this
    // one.
    cases.push_back({"a 16-bit palette", withChunkData(plain, "IHDR", ihdrOf(3, 2, 16, 3)),
                     Refusal{Reason::damagedPng}});
    cases.push_back({"a PNG over the pixel limit", makePng(palettePng(8, 3, 3, 4)),
                     Refusal{Reason::tooManyPixels, {.width = 3, .height = 3, .limit = 8}}, 8});
    // The pixel limit is lifted to UINT64_MAX, so the 3.6 thousand million pixels must be refused
    // by comparing them with the length of the file. The image data still belong to a 3 x 2 image.
    const Bytes lying = withChunkData(plain, "IHDR", ihdrOf(60000, 60000, 8, 3));
    cases.push_back(
        {"an IHDR that lies about the size", lying,
         Refusal{Reason::sizePastFile, {.width = 60000, .height = 60000, .limit = lying.size()}},
         UINT64_MAX});

    using M = ColourModel;
    // Grey of fewer than 8 bits is stretched to the full range: a level is multiplied by 255 for 1
    // bit, by 85 for 2 bits and by 17 for 4.
    cases.push_back(colourPngCase("1-bit grey", PNG_COLOR_TYPE_GRAY, 1, M::grey, 1, {0, 1},
                                  {{0, 0, 0, 255}, {255, 255, 255, 255}}));
    cases.push_back(colourPngCase("2-bit grey", PNG_COLOR_TYPE_GRAY, 2, M::grey, 2, {1, 3},
                                  {{85, 85, 85, 255}, {255, 255, 255, 255}}));
    cases.push_back(
        colourPngCase("4-bit grey", PNG_COLOR_TYPE_GRAY, 4, M::grey, 4, {1}, {{17, 17, 17, 255}}));
    // The transparent level keeps its grey value of 7 and only its alpha becomes 0.
    cases.push_back(colourPngCase("8-bit grey, one level transparent", PNG_COLOR_TYPE_GRAY, 8,
                                  M::grey, 8, {7, 200}, {{7, 7, 7, 0}, {200, 200, 200, 255}},
                                  Samples{7}));
    // Samples of 16 bits are reduced to 8: 0x1234 becomes 18 and 0xFFFF becomes 255. The bits
    // expected in these cases count the whole pixel, so grey and alpha of 16 bits each make 32.
    cases.push_back(colourPngCase("16-bit grey", PNG_COLOR_TYPE_GRAY, 16, M::grey, 16,
                                  {0x1234, 0xFFFF}, {{18, 18, 18, 255}, {255, 255, 255, 255}}));
    cases.push_back(colourPngCase("8-bit grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8,
                                  M::greyAlpha, 16, {10, 20}, {{10, 10, 10, 20}}));
    cases.push_back(colourPngCase("16-bit grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 16,
                                  M::greyAlpha, 32, {0x8080, 0}, {{128, 128, 128, 0}}));
    // All three samples must match for a pixel to be transparent; (1, 2, 4) differs from (1, 2, 3)
    // in blue alone and stays opaque.
    cases.push_back(colourPngCase("8-bit RGB, one colour transparent", PNG_COLOR_TYPE_RGB, 8,
                                  M::rgb, 24, {1, 2, 3, 1, 2, 4}, {{1, 2, 3, 0}, {1, 2, 4, 255}},
                                  Samples{1, 2, 3}));
    cases.push_back(colourPngCase("16-bit RGB", PNG_COLOR_TYPE_RGB, 16, M::rgb, 48,
                                  {0xFFFF, 0, 0x8080}, {{255, 0, 128, 255}}));
    cases.push_back(colourPngCase("8-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, M::rgba, 32,
                                  {1, 2, 3, 4}, {{1, 2, 3, 4}}));
    cases.push_back(colourPngCase("16-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 16, M::rgba, 64,
                                  {0x0101, 0x0202, 0x0303, 0x0404}, {{1, 2, 3, 4}}));
}

// ---- BMP ----

ReadCase indexedBmpCase(const std::string& name, BmpContents contents, int colours) {
    // A negative height only says that the top row is stored first. The decoded image has the
    // positive height and the same indices either way, so one expectation serves both orders.
    // INT_MIN cannot be negated as an int and must not be passed here.
    const int height = contents.height < 0 ? -contents.height : contents.height;
    const Bytes indices = pattern(contents.width, height, colours);
    contents.pixels = bmpRows(indices, contents.width, height, contents.bits, contents.height < 0);
    return {
        name, makeBmp(contents),
        indexedImage(ImageFormat::bmp, contents.bits, contents.width, height, indices, colours)};
}

// Many callers leave the pixels empty. Their fault lies in the header and must be reported before
// the missing pixel data are.
ReadCase refusedBmp(const std::string& name, const BmpContents& contents, Refusal refusal,
                    std::uint64_t maxPixels = LIMIT) {
    return {name, makeBmp(contents), refusal, maxPixels};
}

// With its default size this makes two rows of 3 bytes, each padded to 4, so 8 bytes of pixels.
// coloursUsed stays 0, which means all 256 table entries, or 1024 bytes. Several refusals below
// count on these sizes.
BmpContents eightBit(int width = 3, int height = 2) {
    return {.width = width,
            .height = height,
            .pixels = bmpRows(pattern(width, height, 256), width, height, 8)};
}

// Compression 1 is RLE8 and 2 is RLE4. The default of 8 colours keeps the table at 32 bytes, and
// the stream is stored just as given.
BmpContents rle(int bits, int width, int height, Bytes stream, std::uint32_t colours = 8) {
    return {.width = width,
            .height = height,
            .bits = bits,
            .compression = bits == 8 ? 1u : 2u,
            .coloursUsed = colours,
            .pixels = std::move(stream)};
}

void addBmpCases(std::vector<ReadCase>& cases) {
    // Nine pixels of 1 bit take 2 bytes, which are padded to 4, so both the unused bits and the
    // padding have to be skipped.
    cases.push_back(indexedBmpCase("1-bit BMP", {.width = 9, .height = 3, .bits = 1}, 2));
    cases.push_back(
        indexedBmpCase("1-bit BMP, top row first", {.width = 9, .height = -3, .bits = 1}, 2));
    cases.push_back(indexedBmpCase("4-bit BMP", {.width = 5, .height = 2, .bits = 4}, 16));
    cases.push_back(indexedBmpCase("8-bit BMP", {.width = 3, .height = 2}, 256));
    cases.push_back(indexedBmpCase("8-bit BMP, top row first", {.width = 3, .height = -2}, 256));
    // The 12-byte header has no field for the number of colours, so the table has all 256 entries.
    cases.push_back(
        indexedBmpCase("core header", {.headerSize = 12, .width = 3, .height = 2}, 256));
    cases.push_back(indexedBmpCase("V4 header", {.headerSize = 108, .width = 3, .height = 2}, 256));
    cases.push_back(indexedBmpCase("V5 header, 4-bit",
                                   {.headerSize = 124, .width = 7, .height = 2, .bits = 4}, 16));
    // With coloursUsed set, the table is shorter than the bits allow, and the pixels start right
    // after the 3 entries.
    cases.push_back(
        indexedBmpCase("8-bit BMP of 3 colours", {.width = 4, .height = 2, .coloursUsed = 3}, 3));
    cases.push_back(indexedBmpCase("4-bit BMP of 2 colours",
                                   {.width = 4, .height = 2, .bits = 4, .coloursUsed = 2}, 2));

    // The bottom row is stored first, but the top row's pixel is the first in row order.
    Bytes badIndices = pattern(3, 2, 2);
    // In a row of 3, element 1 is the pixel (1, 0) and element 3 is (0, 1). The 7 comes first in
    // the file, but the 5 has to be reported.
    badIndices[1] = 5;
    badIndices[3] = 7;
    cases.push_back(refusedBmp(
        "an index past the colour table",
        {.width = 3, .height = 2, .coloursUsed = 2, .pixels = bmpRows(badIndices, 3, 2, 8)},
        {Reason::indexPastPalette, {.x = 1, .y = 0, .value = 5, .limit = 2}}));

    // RLE8, 5 x 3: a run of three 4s, end of line; a literal run of 3 (one pad byte), a delta
    // of (1, 1); a run of one 7, end of the bitmap. What no run reaches is 0.
    cases.push_back({"RLE8 with every escape",
                     makeBmp(rle(8, 5, 3, {3, 4, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 1, 7, 0, 1})),
                     indexedImage(ImageFormat::bmp, 8, 5, 3,
                                  {0, 0, 0, 0, 7, 1, 2, 3, 0, 0, 4, 4, 4, 0, 0}, 8)});
    // RLE4, 6 x 2: a run of 5 alternating 1 and 2, end of line; a literal run of 5 (3 bytes and
    // a pad byte), end of line after the last row, end of the bitmap.
    cases.push_back(
        {"RLE4 with every escape",
         makeBmp(rle(4, 6, 2, {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 1})),
         indexedImage(ImageFormat::bmp, 4, 6, 2, {3, 4, 5, 6, 7, 0, 1, 2, 1, 2, 1, 0}, 8)});
    // A stream may end before it has set a single pixel; the image then consists of index 0.
    cases.push_back({"RLE8 ending at once", makeBmp(rle(8, 2, 2, {0, 1})),
                     indexedImage(ImageFormat::bmp, 8, 2, 2, {0, 0, 0, 0}, 8)});
    // A run may reach into the row's padding (3 pixels for 5 of 8 bits, 4 for 4 of 4 bits), as
    // ImageMagick writes a row whose width is no multiple of 4; those pixels are dropped. One
    // past the padding is refused.
    cases.push_back({"an RLE8 run into the row's padding",
                     makeBmp(rle(8, 5, 2, {8, 4, 0, 0, 2, 7, 0, 1})),
                     indexedImage(ImageFormat::bmp, 8, 5, 2, {7, 7, 0, 0, 0, 4, 4, 4, 4, 4}, 8)});
    // Two pixels are set before the literal run of 6, which ends at 8, exactly the end of the
    // padded row. Only its first two values, 1 and 2, fall inside the width of 4.
    cases.push_back({"an RLE4 literal run into the row's padding",
                     makeBmp(rle(4, 4, 1, {2, 0x11, 0, 6, 0x12, 0x34, 0x56, 0, 0, 1})),
                     indexedImage(ImageFormat::bmp, 4, 4, 1, {1, 1, 1, 2}, 8)});
    // The row of 5 is padded to 8, so 9 is the shortest run that is refused. y is 1 because the
    // first row in the stream is the bottom one of two.
    cases.push_back(refusedBmp("an RLE8 run past its row's padding", rle(8, 5, 2, {9, 1, 0, 1}),
                               {Reason::rleRowOverrun, {.x = 0, .y = 1, .width = 5, .value = 9}}));
    // The run starts at x = 2, so its 7 pixels end at 9, one past the padded row of 8.
    cases.push_back(
        refusedBmp("an RLE4 literal run past its row's padding",
                   rle(4, 4, 1, {2, 0x11, 0, 7, 0x12, 0x34, 0x56, 0x70, 0, 1}),
                   {Reason::rleRowOverrun, {.x = 2, .y = 0, .width = 4, .value = 7}}));
    // The one row is filled and ended properly; it is the run after that which has no row left to
    // go to.
    cases.push_back(refusedBmp("RLE data after the last row",
                               rle(8, 3, 1, {3, 1, 0, 0, 1, 2, 0, 1}), {Reason::rleImageOverrun}));
    // One pixel has been set, so a delta of 4 leads to x = 5. The refusal gives the position the
    // delta leads to, not the one it starts from.
    cases.push_back(
        refusedBmp("an RLE delta past the right edge", rle(8, 4, 2, {1, 1, 0, 2, 4, 0, 0, 1}),
                   {Reason::rleDeltaPastImage, {.x = 5, .y = 1, .width = 4, .height = 2}}));
    // Deltas move upwards: from the bottom row, y = 1, two rows up lead to y = -1, so the number
    // in the refusal has to be signed.
    cases.push_back(
        refusedBmp("an RLE delta past the top", rle(8, 4, 2, {0, 2, 0, 2, 0, 1}),
                   {Reason::rleDeltaPastImage, {.x = 0, .y = -1, .width = 4, .height = 2}}));
    // The value is the whole file: 14 bytes of file header, 40 of info header, 32 of colour table
    // and the 4 of the stream. No limit is expected, since without an end marker nothing tells how
    // long the data should be.
    cases.push_back(refusedBmp("RLE data without an end", rle(8, 2, 2, {2, 1, 0, 0}),
                               {Reason::truncated, {.value = 14 + 40 + 32 + 4}}));
    // The stream itself would be accepted in a bitmap of positive height, so only the direction
    // can be the reason.
    BmpContents topDownRle = rle(8, 2, -2, {0, 1});
    cases.push_back(refusedBmp("a top-down RLE bitmap", topDownRle, {Reason::topDownRle}));

    // The file is 14 + 40 + 1024 + 8 = 1086 bytes long; taking the length from the built file
    // keeps the expectations right if eightBit changes.
    const Bytes valid = makeBmp(eightBit());
    const std::uint64_t length = valid.size();
    cases.push_back(
        refusedBmp("a file size past the end",
                   {.width = 3, .height = 2, .pixels = eightBit().pixels, .fileSize = 5000},
                   {Reason::truncated, {.value = length, .limit = 5000}}));
    cases.push_back(
        refusedBmp("a pixel offset past the end",
                   {.width = 3, .height = 2, .pixels = eightBit().pixels, .pixelOffset = 5000},
                   {Reason::pixelOffsetPastFile, {.value = 5000, .limit = length}}));
    // The pixels cannot start before byte 14 + 40 + 1024 = 1078, where the headers and the table
    // end.
    cases.push_back(
        refusedBmp("a pixel offset inside the colour table",
                   {.width = 3, .height = 2, .pixels = eightBit().pixels, .pixelOffset = 100},
                   {Reason::pixelOffsetInsideHeader, {.value = 100, .limit = 14 + 40 + 1024}}));
    // Only the 8 bytes of the two padded rows follow the headers, so 9 is the smallest size that
    // goes past the end.
    cases.push_back(
        refusedBmp("an image size past the end",
                   {.width = 3, .height = 2, .pixels = eightBit().pixels, .imageSize = 9},
                   {Reason::imageSizePastFile, {.value = 9, .limit = 8}}));
    // Three rows of 4 bytes need 12, and the file has 8. A declared file size of 0 is not taken as
    // a fault itself, so the check of the rows is the one that refuses.
    cases.push_back(
        refusedBmp("fewer rows than the header declares",
                   {.width = 3, .height = 3, .pixels = eightBit().pixels, .fileSize = 0},
                   {Reason::sizePastFile, {.width = 3, .height = 3, .limit = length}}));
    // Four bits can index 16 colours, so 17 is the first count that is too many.
    cases.push_back(
        refusedBmp("more colours than the bits index",
                   {.width = 3, .height = 2, .bits = 4, .coloursUsed = 17, .pixels = Bytes(8)},
                   {Reason::colourTableTooLong, {.bitsPerPixel = 4, .value = 17}}));
    cases.push_back(refusedBmp("an OS/2 header", {.headerSize = 64, .width = 3, .height = 2},
                               {Reason::unsupportedHeader, {.value = 64}}));
    cases.push_back(refusedBmp("two planes", {.width = 3, .height = 2, .planes = 2},
                               {Reason::badPlanes, {.value = 2}}));
    cases.push_back(refusedBmp("2 bits per pixel", {.width = 3, .height = 2, .bits = 2},
                               {Reason::unsupportedBitCount, {.bitsPerPixel = 2}}));
    cases.push_back(refusedBmp("JPEG compression", {.width = 3, .height = 2, .compression = 4},
                               {Reason::unsupportedCompression, {.bitsPerPixel = 8, .value = 4}}));
    // Compression 1 is a known method, but it goes with 8 bits per pixel, so the refusal has to
    // give both numbers.
    cases.push_back(refusedBmp("RLE8 of 4-bit pixels",
                               {.width = 3, .height = 2, .bits = 4, .compression = 1},
                               {Reason::unsupportedCompression, {.bitsPerPixel = 4, .value = 1}}));
    cases.push_back(
        refusedBmp("no columns", {.width = 0, .height = 2},
                   {Reason::badDimensions, {.width = 0, .height = 2, .bitsPerPixel = 8}}));
    cases.push_back(
        refusedBmp("no rows", {.width = 3, .height = 0},
                   {Reason::badDimensions, {.width = 3, .height = 0, .bitsPerPixel = 8}}));
    // INT_MIN rows mean 2147483648 rows stored from the top, one more than an int can hold. The
    // height in the refusal is therefore expected as a 64-bit number and positive.
    cases.push_back(
        refusedBmp("more rows than can be counted", {.width = 3, .height = INT_MIN},
                   {Reason::badDimensions, {.width = 3, .height = 1ll << 31, .bitsPerPixel = 8}}));
    // Nine pixels against a limit of 8; the same size as in the PNG case, so both formats are held
    // to the limit alike.
    cases.push_back(refusedBmp("a BMP over the pixel limit", eightBit(3, 3),
                               {Reason::tooManyPixels, {.width = 3, .height = 3, .limit = 8}}, 8));

    using M = ColourModel;
    // The pixels are stored with the lowest byte first, so 0x112233 lies in the file as 33 22 11
    // and must come back with red 0x11. The 6 bytes of the row are padded to 8.
    cases.push_back({"24-bit BMP",
                     makeBmp({.width = 2,
                              .height = 1,
                              .bits = 24,
                              .pixels = bmpColourRows({0x112233, 0xFFFFFF}, 2, 1, 3)}),
                     colourImage(ImageFormat::bmp, M::rgb, 24,
                                 {{0x11, 0x22, 0x33, 255}, {255, 255, 255, 255}})});
    // Without an alpha mask the top byte, 0x80 here, means nothing, and the pixel is opaque.
    cases.push_back(
        {"32-bit BMP, its fourth byte unused",
         makeBmp(
             {.width = 1, .height = 1, .bits = 32, .pixels = bmpColourRows({0x80112233}, 1, 1, 4)}),
         colourImage(ImageFormat::bmp, M::rgb, 32, {{0x11, 0x22, 0x33, 255}})});
    // Five bits are stretched to eight: 31 becomes 255, and 16 becomes 132, as 16 x 255 / 31 is
    // 131.6. Cutting off the fraction would give 131.
    cases.push_back(
        {"16-bit BMP, 5 bits a colour",
         makeBmp({.width = 2,
                  .height = 1,
                  .bits = 16,
                  .pixels = bmpColourRows({0x7C00, 0x0010}, 2, 1, 2)}),
         colourImage(ImageFormat::bmp, M::rgb, 16, {{255, 0, 0, 255}, {0, 0, 132, 255}})});
    // Green has six bits here, so 0x07E0 is full green. Read with the default 5-5-5 layout, part
    // of it would end up in red.
    cases.push_back(
        {"16-bit BMP with 5-6-5 masks",
         makeBmp({.width = 2,
                  .height = 1,
                  .bits = 16,
                  .compression = 3,
                  .masks = {0xF800, 0x07E0, 0x001F},
                  .pixels = bmpColourRows({0x07E0, 0xF81F}, 2, 1, 2)}),
         colourImage(ImageFormat::bmp, M::rgb, 16, {{0, 255, 0, 255}, {255, 0, 255, 255}})});
    // This is the pixel of the earlier 32-bit case, but the header now names an alpha mask, so the
    // top byte 0x80 counts and the model is RGBA.
    cases.push_back({"32-bit V5 BMP with an alpha mask",
                     makeBmp({.headerSize = 124,
                              .width = 1,
                              .height = 1,
                              .bits = 32,
                              .compression = 3,
                              .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                              .pixels = bmpColourRows({0x80112233}, 1, 1, 4)}),
                     colourImage(ImageFormat::bmp, M::rgba, 32, {{0x11, 0x22, 0x33, 0x80}})});
    // Red and green share the bits 0xF800, so a pixel could not be split into separate colours.
    cases.push_back(
        refusedBmp("overlapping colour masks",
                   {.width = 1,
                    .height = 1,
                    .bits = 16,
                    .compression = 3,
                    .masks = {0xF800, 0xFC00, 0x1F},
                    .pixels = Bytes(4)},
                   {Reason::badColourMasks, {.width = 1, .height = 1, .bitsPerPixel = 16}}));
    // The bits of the red mask are in two groups with a hole between them, so they do not form one
    // number.
    cases.push_back(
        refusedBmp("a colour mask with a gap",
                   {.width = 1,
                    .height = 1,
                    .bits = 16,
                    .compression = 3,
                    .masks = {0xF0F0, 0, 0},
                    .pixels = Bytes(4)},
                   {Reason::badColourMasks, {.width = 1, .height = 1, .bitsPerPixel = 16}}));

    cases.push_back({"neither PNG nor BMP", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0},
                     Refusal{Reason::notAnImage}});
    // With no bytes at all there is no signature to look at, and the answer is the same as for a
    // foreign format.
    cases.push_back({"nothing at all", Bytes{}, Refusal{Reason::notAnImage}});
}

std::vector<ReadCase> allCases() {
    std::vector<ReadCase> cases;
    addPngCases(cases);
    addBmpCases(cases);
    return cases;
}

// The enums are compared as int so that a failure prints their numbers. The colours are compared
// as a truth value, with their count checked separately to tell a wrong length from a wrong
// colour.
void expectSame(const DecodedImage& got, const DecodedImage& want) {
    EXPECT_EQ(int(got.format), int(want.format));
    EXPECT_EQ(int(got.model), int(want.model));
    EXPECT_EQ(got.bitsPerPixel, want.bitsPerPixel);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.colours, want.colours);
    EXPECT_EQ(got.alpha, want.alpha);
    EXPECT_EQ(got.indices, want.indices);
    EXPECT_EQ(got.rgba.size(), want.rgba.size());
    EXPECT_TRUE(got.rgba == want.rgba);
}

// Joining the numbers into one labelled text makes a single comparison cover them all, and a
// failure shows which one differs.
std::string numbersOf(const ImageNumbers& n) {
    return "x " + std::to_string(n.x) + ", y " + std::to_string(n.y) + ", width " +
           std::to_string(n.width) + ", height " + std::to_string(n.height) + ", bits " +
           std::to_string(n.bitsPerPixel) + ", value " + std::to_string(n.value) + ", limit " +
           std::to_string(n.limit);
}

// Only an ImageError becomes a value. Anything else that `read` throws passes through and fails
// the test, so an unexpected kind of error is not taken for a refusal.
std::variant<DecodedImage, ImageError> outcome(const auto& read) {
    try {
        return read();
    } catch (const ImageError& error) {
        return error;
    }
}

void expectOutcome(const std::variant<DecodedImage, ImageError>& got, const ReadCase& c) {
    if (const auto* want = std::get_if<DecodedImage>(&c.expected)) {
        const auto* image = std::get_if<DecodedImage>(&got);
        // The message after << is built only when the check fails, and then `got` does hold the
        // error. A failed ASSERT leaves just this function, so the caller's loop goes on with the
        // next case.
        ASSERT_NE(image, nullptr) << std::get<ImageError>(got).what();
        expectSame(*image, *want);
        return;
    }
    const Refusal& want = std::get<Refusal>(c.expected);
    const auto* error = std::get_if<ImageError>(&got);
    ASSERT_NE(error, nullptr) << "read without refusal";
    EXPECT_EQ(int(error->reason), int(want.reason)) << error->what();
    EXPECT_EQ(numbersOf(error->numbers), numbersOf(want.numbers)) << error->what();
    // A detail text must be present for damagedPng and absent for the other reasons, whose numbers
    // say what is wrong.
    EXPECT_EQ(error->detail.empty(), want.reason != Reason::damagedPng) << error->what();
}

} // namespace

// Every input is read from memory and from a file, each the same way, and a refusal is the
// same refusal every time: reason, numbers and words. libpng says nothing on standard error.
TEST(ImageRead, EachInputGivesItsPixelsOrItsRefusal) {
    TempDir dir;
    // The capture must start before the first read and still be in place when its text is checked
    // at the end.
    const StderrCapture stderrText;
    for (const ReadCase& c : allCases()) {
        SCOPED_TRACE(c.name);
        // The cases share one path, and each overwrites the file of the one before. The read from
        // memory is given the same path, so both ways can be held to the same expectation.
        const std::string path = dir.file("input");
        writeBytes(path, c.bytes);
        const auto fromMemory = outcome([&] { return readImage(c.bytes, path, c.maxPixels); });
        expectOutcome(fromMemory, c);
        expectOutcome(outcome([&] { return readImage(path, c.maxPixels); }), c);
        // A second read of the same bytes would show anything the first one left behind, such as
        // the state of a decoder that stopped halfway.
        const auto again = outcome([&] { return readImage(c.bytes, path, c.maxPixels); });
        if (const auto* error = std::get_if<ImageError>(&fromMemory)) {
            EXPECT_EQ(std::string(std::get<ImageError>(again).what()), error->what());
        }
    }
    EXPECT_EQ(stderrText.text(), "");
}

// A file cut at any byte is refused: before its signature is whole as no image, after it as
// cut short.
TEST(ImageRead, AFileCutAnywhereIsRefused) {
    PngContents png = palettePng(4, 9, 9, 12, true);
    png.alpha = {0, 100};
    // The signature length, 8 bytes for PNG and 2 for BMP, is where the expected reason changes
    // from notAnImage to truncated.
    const struct {
        const char* name;
        Bytes bytes;
        std::size_t signature;
    } files[] = {
        {"interlaced PNG with tRNS", makePng(png), 8},
        {"8-bit BMP", makeBmp(eightBit(5, 3)), 2},
        {"RLE8 BMP", makeBmp(rle(8, 5, 3, {3, 4, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 1, 7, 0, 1})),
         2},
    };
    for (const auto& file : files) {
        // The loop starts at no bytes and stops one byte short of the whole file, so even a
        // missing last byte must be noticed.
        for (std::size_t length = 0; length < file.bytes.size(); ++length) {
            SCOPED_TRACE(std::string(file.name) + " cut to " + std::to_string(length));
            const Bytes cut(file.bytes.begin(), file.bytes.begin() + std::ptrdiff_t(length));
            const auto got = outcome([&] { return readImage(cut, "cut", LIMIT); });
            const auto* error = std::get_if<ImageError>(&got);
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(int(error->reason),
                      int(length < file.signature ? Reason::notAnImage : Reason::truncated))
                << error->what();
        }
    }
}

TEST(ImageRead, TransparencyOfAPaletteNamesItsIndices) {
    PngContents contents = palettePng(8, 2, 2, 6);
    // Four alpha values for six colours: the last two entries are filled up with 255. Index 3, at
    // 40, is translucent but not fully transparent, so it does not compete with index 1 for
    // transparentIndex.
    contents.alpha = {255, 0, 255, 40};
    const DecodedImage image = readImage(makePng(contents), "t.png", LIMIT);
    EXPECT_EQ(image.alpha, (Bytes{255, 0, 255, 40, 255, 255}));
    EXPECT_EQ(image.translucentIndices(), (Bytes{1, 3}));
    EXPECT_EQ(image.transparentIndex(), BYTE(1));

    // Two entries are now fully transparent, so there is no single transparent index to give.
    contents.alpha = {0, 0};
    EXPECT_EQ(readImage(makePng(contents), "t.png", LIMIT).transparentIndex(), std::nullopt);
}

TEST(ImageRead, RefusalsSayWhatIsWrongInEnglish) {
    // A number that is left out changes the sentence: truncated without a limit does not mention
    // what the header gives. Both the singular and the plural are pinned.
    const struct {
        ImageError error;
        const char* text;
    } cases[] = {
        {{Reason::indexPastPalette, "a.png", {.x = 3, .y = 1, .value = 9, .limit = 4}},
         "a.png: the pixel at (3, 1) has index 9, past the 4 colours of the image's palette"},
        {{Reason::tooManyPixels, "b.bmp", {.width = 70000, .height = 2, .limit = 100}},
         "b.bmp: the image is 70000 x 2 pixels; at most 100 pixels are taken"},
        {{Reason::truncated, "c.bmp", {.value = 10, .limit = 90}},
         "c.bmp: the file ends after 10 bytes, before the 90 its header gives; it is cut short"},
        {{Reason::damagedPng, "d.png", {}, "IDAT: CRC error"},
         "d.png: damaged PNG: IDAT: CRC error"},
        // counts of one in the singular
        {{Reason::truncated, "e.bmp", {.value = 1}},
         "e.bmp: the file ends after 1 byte; it is cut short"},
        {{Reason::colourTableTooLong, "f.bmp", {.bitsPerPixel = 1, .value = 3}},
         "f.bmp: the BMP declares 3 colours, more than 1 bit per pixel can index"},
        {{Reason::rleRowOverrun, "g.bmp", {.x = 2, .y = 0, .width = 2, .value = 1}},
         "g.bmp: a run of 1 pixel at (2, 0) goes past the end of its row of 2"},
        {{Reason::indexPastPalette, "h.png", {.x = 0, .y = 0, .value = 1, .limit = 1}},
         "h.png: the pixel at (0, 0) has index 1, past the 1 colour of the image's palette"},
    };
    for (const auto& c : cases) {
        // The text made from the error's fields and the one stored as what() must agree, so
        // callers may use either.
        EXPECT_EQ(englishText(c.error), c.text);
        EXPECT_STREQ(c.error.what(), c.text);
    }
}

TEST(ImageRead, AMissingFileIsAFileError) {
    TempDir dir;
    // A file that cannot be opened is not a refused image, so callers of the path form have to
    // expect CFileException besides ImageError.
    EXPECT_THROW(readImage(dir.file("missing.png"), LIMIT), CFileException);
}

// A 1 x 1 image whose image data inflate to 16 MiB: the read stops soon after the last row, so
// a damaged chunk far into those data is never reached; inflating them all would end at it.
TEST(ImageRead, ImageDataPastTheLastRowAreRefusedBeforeTheyAreInflated) {
    // The length counts only the data, while the CRC covers the type and the data but not the
    // length, hence the start at byte 4 and the 4 + data.size(). Both numbers are stored with the
    // highest byte first.
    const auto chunk = [](const char* type, const Bytes& data) {
        Bytes bytes(8);
        png_save_uint_32(bytes.data(), png_uint_32(data.size()));
        std::copy_n(type, 4, bytes.begin() + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        png_byte crc[4];
        png_save_uint_32(crc, png_uint_32(crc32(0, bytes.data() + 4, uInt(4 + data.size()))));
        bytes.insert(bytes.end(), crc, crc + 4);
        return bytes;
    };
    Bytes inflated(std::size_t(16) << 20); // the row (filter 0, index 0), then zeros
    Bytes deflated(compressBound(uLong(inflated.size())));
    // compress2 uses this value both ways: it goes in as the room available and comes out as the
    // size of the compressed data. Beyond it `deflated` holds nothing of use.
    uLongf length = uLongf(deflated.size());
    ASSERT_EQ(compress2(deflated.data(), &length, inflated.data(), uLong(inflated.size()), 9),
              Z_OK);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto add = [&png](const Bytes& bytes) {
        png.insert(png.end(), bytes.begin(), bytes.end());
    };
    // The header is width, height, depth, colour type and three more bytes, which stay 0 for the
    // standard compression and filter methods and no interlacing.
    Bytes header(13);
    png_save_uint_32(header.data(), 1);
    png_save_uint_32(header.data() + 4, 1);
    header[8] = 8;
    header[9] = PNG_COLOR_TYPE_PALETTE;
    add(chunk("IHDR", header));
    // Three bytes make one palette entry, just enough for the index 0 of the single pixel.
    add(chunk("PLTE", Bytes(3)));
    constexpr std::size_t PIECE = 1024;
    for (std::size_t at = 0; at < length; at += PIECE) {
        Bytes idat =
            chunk("IDAT", Bytes(deflated.begin() + std::ptrdiff_t(at),
                                deflated.begin() +
                                    std::ptrdiff_t(std::min<std::size_t>(at + PIECE, length))));
        // The eleventh piece gets a wrong CRC, so reading as far as that would end in a checksum
        // error instead of the one expected below.
        if (at == 10 * PIECE)
            idat.back() ^= 0xff; // its CRC
        add(idat);
    }
    add(chunk("IEND", {}));
    // This makes sure that the damaged piece was really written and that more data follow it;
    // otherwise the test could pass without showing anything.
    ASSERT_GT(length, 12 * PIECE);
    try {
        readImage(png, "bomb.png", LIMIT);
        ADD_FAILURE() << "read without refusal";
    } catch (const ImageError& error) {
        // The exact text matters: it tells the refusal for surplus data from the checksum error of
        // the later chunk.
        EXPECT_EQ(std::string(error.what()), "bomb.png: damaged PNG: IDAT: Too much image data");
    }
}
