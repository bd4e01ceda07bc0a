/*
 * Checks that 8-bit indexed images come out as correct PNGs, whichever sink takes the bytes and
 * whether rows are written one at a time or through the one-call helper. The tests build pixels
 * and a palette with the helpers below, write them, then compare what is read back by the
 * project's own reader and by libpng. Other cases make a chosen write fail, count writes, or call
 * the writer out of order. A PngWriter is used in a fixed order: construct it, write exactly
 * height rows of width bytes, then finish.
 */
#include "imageio/ByteSink.h"
#include "imageio/ImageReader.h"
#include "imageio/PngWriter.h"

#include "ImageFiles.h"
#include "TempDir.h"
#include "platform/File.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

using Palette = std::array<PALETTEENTRY, PALETTE_SIZE>;

// Every entry different, with flags that a PNG has no place for.
Palette distinctPalette() {
    Palette palette;
    for (int k = 0; k < PALETTE_SIZE; ++k)
        palette[std::size_t(k)] = {BYTE(k), BYTE(255 - k), BYTE(k * 37), 0x5A};
    return palette;
}

// Indices that deflate can barely shrink.
Bytes noise(int width, int height) {
    Bytes indices(std::size_t(width) * std::size_t(height));
    // The fixed seed makes equal sizes give equal bytes, which tests that call this twice and
    // compare the runs rely on.
    std::uint32_t state = 12345;
    for (BYTE& index : indices) {
        state = state * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods, which deflate could exploit.
        index = BYTE(state >> 24);
    }
    return indices;
}

Bytes written(int width, int height, const Bytes& indices) {
    MemorySink sink;
    writeIndexedPng(sink, width, height, distinctPalette(), indices);
    return sink.bytes();
}

// libpng's own reading of a PNG as RGB, with its verdict: no error and no warning.
struct PlainRead {
    bool clean = false;
    // Size of the colour map as libpng reports it after reading the header, before any conversion
    // to RGB.
    unsigned colourEntries = 0;
    Bytes rgb;
};

PlainRead plainRead(const Bytes& png) {
    png_image image{};
    // libpng refuses the structure unless the version is set before the first call.
    image.version = PNG_IMAGE_VERSION;
    PlainRead result;
    // On failure the result keeps its defaults, so clean stays false and rgb is empty.
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return result;
    result.colourEntries = image.colormap_entries;
    // Must come after the begin call, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    result.clean = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) &&
                   image.warning_or_error == 0;
    return result;
}

// Takes bytes until its failing write, which throws.
class FailingSink : public ByteSink {
public:
    // Writes are counted from 1, so a failingWrite of 0 never throws and the sink merely counts.
    explicit FailingSink(int failingWrite) : ByteSink("failing"), m_failingWrite(failingWrite) {}
    void write(std::span<const BYTE>) override {
        // The count goes up before the throw, so writes() includes the failing write.
        if (++m_writes == m_failingWrite)
            throw std::runtime_error("the disk is on fire");
    }
    int writes() const { return m_writes; }

private:
    int m_failingWrite;
    int m_writes = 0;
};

} // namespace

TEST(PngWrite, RowByRowReadsBackAsTheSameIndicesAndPalette) {
    const int width = 37, height = 23;
    Bytes indices;
    // 37 * 23 is 851 pixels, so the indices run through the palette three times and 83 entries
    // further.
    for (int k = 0; k < width * height; ++k)
        indices.push_back(BYTE(k % PALETTE_SIZE));
    const Palette palette = distinctPalette();
    MemorySink sink;
    PngWriter writer(sink, width, height, palette);
    for (int y = 0; y < height; ++y)
        writer.writeRow(std::span(indices).subspan(std::size_t(y * width), std::size_t(width)));
    writer.finish();
    const Bytes& png = sink.bytes();

    const DecodedImage image = readImage(png, "round.png", 1 << 20);
    EXPECT_EQ(int(image.model), int(ColourModel::indexed));
    EXPECT_EQ(image.bitsPerPixel, 8);
    EXPECT_EQ(image.indices, indices);
    ASSERT_EQ(image.colours.size(), std::size_t(PALETTE_SIZE));
    for (int k = 0; k < PALETTE_SIZE; ++k) {
        const PALETTEENTRY& e = palette[std::size_t(k)];
        // The flags byte 0x5A is expected back as 0, since the PNG does not carry it.
        EXPECT_EQ(image.colours[std::size_t(k)], (PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0}));
    }
    EXPECT_TRUE(image.alpha.empty());

    // The header as bytes: 8 bits, palette, not interlaced; a PLTE of 256 entries.
    const std::size_t ihdr = chunkAt(png, "IHDR");
    // chunkAt gives the position of the chunk's length field: 4 bytes of length, 4 of type, 4 of
    // width and 4 of height put the bit depth at offset 16.
    EXPECT_EQ(
        Bytes(png.begin() + std::ptrdiff_t(ihdr + 16), png.begin() + std::ptrdiff_t(ihdr + 21)),
        (Bytes{8, 3, 0, 0, 0}));
    const std::size_t plte = chunkAt(png, "PLTE");
    EXPECT_EQ(Bytes(png.begin() + std::ptrdiff_t(plte), png.begin() + std::ptrdiff_t(plte + 4)),
              (Bytes{0, 0, 3, 0})); // 768 bytes

    const PlainRead plain = plainRead(png);
    EXPECT_TRUE(plain.clean);
    EXPECT_EQ(plain.colourEntries, unsigned(PALETTE_SIZE));
    // Fatal on a mismatch, because the loop below would otherwise read past the end of rgb.
    ASSERT_EQ(plain.rgb.size(), indices.size() * 3);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const PALETTEENTRY& e = palette[indices[i]];
        ASSERT_EQ(Bytes(plain.rgb.begin() + std::ptrdiff_t(3 * i),
                        plain.rgb.begin() + std::ptrdiff_t(3 * i + 3)),
                  (Bytes{e.peRed, e.peGreen, e.peBlue}))
            << "pixel " << i;
    }
}

// The writer holds no image: once more bands are gathered than it deflates at once (8 of at
// most 1 MiB), what deflate has made of the oldest is in the sink.
TEST(PngWrite, RowsReachTheSinkBeforeTheImageEnds) {
    const int width = 4096, height = 3072; // 12 bands
    const Bytes indices = noise(width, height);
    MemorySink sink;
    PngWriter writer(sink, width, height, distinctPalette());
    auto writeRows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            writer.writeRow(std::span(indices).subspan(std::size_t(y) * std::size_t(width),
                                                       std::size_t(width)));
    };
    // 2304 rows of 4096 bytes are 9 MiB, one band's worth more than the eight that may be
    // gathered, so output has to have started.
    writeRows(0, height * 3 / 4);
    EXPECT_GT(sink.bytes().size(), std::size_t(1) << 19); // half a band of noise
    writeRows(height * 3 / 4, height);
    writer.finish();
    EXPECT_EQ(readImage(sink.bytes(), "noise.png", 1 << 24).indices, indices);
}

TEST(PngWrite, AMirrorFileAndADescriptorTakeTheSameBytesAsMemory) {
    TempDir dir;
    const Bytes indices = noise(20, 10);
    const Bytes expected = written(20, 10, indices);

    const std::string mirrored = dir.file("mirrored.png");
    CMirrorFile mirror(mirrored);
    FileSink fileSink(mirror);
    writeIndexedPng(fileSink, 20, 10, distinctPalette(), indices);
    EXPECT_FALSE(std::filesystem::exists(mirrored)); // until the mirror is closed
    mirror.Close();
    EXPECT_EQ(readBytes(mirrored), expected);

    const std::string described = dir.file("described.png");
    const int fd = ::open(described.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The descriptor is opened and closed by the test, around the sink's use of it.
    DescriptorSink descriptorSink(fd, "standard output");
    writeIndexedPng(descriptorSink, 20, 10, distinctPalette(), indices);
    ::close(fd);
    EXPECT_EQ(readBytes(described), expected);
}

// A sink's exception comes out of whichever call was writing, through libpng, also while bands
// are being deflated; the writer takes no more calls after it, and a mirror file it was writing
// leaves nothing behind.
TEST(PngWrite, AFailingSinkEndsTheWriteWithItsOwnError) {
    const int side = 256; // noise of several pieces
    const Bytes indices = noise(side, side);
    // The second image holds 1.5 MiB of pixels, more than one band, so its failures can also
    // arrive while bands are being deflated.
    const struct { int width, height; } images[] = {{side, side}, {1024, 1536}};
    for (const auto& image : images) {
        const Bytes pixels = noise(image.width, image.height);
        const auto row = [&](int y) {
            return std::span(pixels).subspan(std::size_t(y) * std::size_t(image.width),
                                             std::size_t(image.width));
        };
        // A full run counts the writes, so that the first, second, middle and last can each be
        // made to fail. This relies on every run splitting the output the same way.
        FailingSink counter(0);
        writeIndexedPng(counter, image.width, image.height, distinctPalette(), pixels);
        for (int failing : {1, 2, counter.writes() / 2, counter.writes()}) {
            SCOPED_TRACE(std::to_string(image.height) + " rows, write " + std::to_string(failing));
            FailingSink sink(failing);
            try {
                PngWriter writer(sink, image.width, image.height, distinctPalette());
                try {
                    for (int y = 0; y < image.height; ++y)
                        writer.writeRow(row(y));
                    writer.finish();
                    ADD_FAILURE() << "no write failed";
                } catch (const std::runtime_error& error) {
                    EXPECT_STREQ(error.what(), "the disk is on fire");
                    // The failed writer still exists here and must refuse with a logic_error, not
                    // the sink's runtime_error again.
                    EXPECT_THROW(writer.finish(), std::logic_error);
                }
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "the disk is on fire");
            }
            // The writer has been destroyed by now, so this also shows that neither the refused
            // finish() nor the destructor wrote again.
            EXPECT_EQ(sink.writes(), failing);
        }
    }

    TempDir dir;
    {
        // Declared before the mirror, so the fault stays in force until the mirror has been
        // destroyed, unclosed, at the end of the block.
        const ScopedFileFaults faults({.failWriteNumber = 3});
        CMirrorFile mirror(dir.file("out.png"));
        FileSink fileSink(mirror);
        EXPECT_THROW(writeIndexedPng(fileSink, side, side, distinctPalette(), indices),
                     CFileException);
    }
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// libpng hands over the palette an entry at a time: the sink takes the bytes in pieces, a small
// image in one write.
TEST(PngWrite, TheSinkTakesTheBytesInFewWrites) {
    const struct {
        int side;
        const char* what;
    } cases[] = {{1, "one pixel"}, {256, "noise"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FailingSink counter(0);
        // Two identical runs are needed because the counting sink keeps no bytes and the memory
        // sink no count.
        writeIndexedPng(counter, c.side, c.side, distinctPalette(), noise(c.side, c.side));
        MemorySink sink;
        writeIndexedPng(sink, c.side, c.side, distinctPalette(), noise(c.side, c.side));
        // One write is allowed per full 8 KiB plus one for the rest. The one-pixel file is under 8
        // KiB, so its limit is 1; 64 KiB of noise gives about 9.
        EXPECT_LE(std::size_t(counter.writes()), 1 + sink.bytes().size() / (std::size_t(8) << 10));
    }
}

TEST(PngWrite, CallsOutOfTurnAreRefused) {
    MemorySink sink;
    const Palette palette = distinctPalette();
    EXPECT_THROW(PngWriter(sink, 0, 5, palette), std::invalid_argument);
    EXPECT_THROW(PngWriter(sink, 5, 0, palette), std::invalid_argument);
    // A 2 by 2 image needs four indices, and three are given.
    EXPECT_THROW(writeIndexedPng(sink, 2, 2, palette, Bytes(3)), std::logic_error);

    PngWriter writer(sink, 2, 1, palette);
    // Unlike a failing sink, a refused call leaves the writer usable: after a row of the wrong
    // width and an early finish, the correct row is still accepted.
    EXPECT_THROW(writer.writeRow(Bytes(3)), std::logic_error);
    EXPECT_THROW(writer.finish(), std::logic_error);
    writer.writeRow(Bytes(2));
    // The image's single row is already written, so a second is one too many, yet finish() must
    // still succeed.
    EXPECT_THROW(writer.writeRow(Bytes(2)), std::logic_error);
    writer.finish();
    // The refused constructions and the short image used this same sink, so bytes left by them
    // would stand ahead of this PNG's signature.
    EXPECT_EQ(readImage(sink.bytes(), "two.png", 2).indices, Bytes(2));
}
