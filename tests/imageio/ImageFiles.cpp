/*
 * Builds PNG and BMP files in memory for the image reading tests, sound ones as well as ones with
 * a chosen fault. A PNG is written by libpng from its samples and can then be edited chunk by
 * chunk: the editing functions find a chunk by walking the length fields, change a copy of the
 * file and hand it back. A BMP is put together from header, colour table and pixel bytes, and its
 * size and offset fields can be overridden without moving any byte. Both formats take their
 * palettes from tableColours, so an expected image can be built from the same colours.
 */
#include "ImageFiles.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Red is k itself, so no two of the entries 0 to 255 are equal. Blue wraps at 256: k = 40 gives
// 283, stored as 27.
PALETTEENTRY tableColour(int k) {
    return {BYTE(k), BYTE(255 - k), BYTE(k * 7 + 3), 0};
}

std::vector<PALETTEENTRY> tableColours(int count) {
    std::vector<PALETTEENTRY> colours;
    for (int k = 0; k < count; ++k)
        colours.push_back(tableColour(k));
    return colours;
}

// The x * y term changes the step from pixel to pixel with each row, so rows are not just shifted
// copies. For 3 x 2 and 4 colours the result is 0, 3, 2, then 1, 1, 1. colours must not be 0, as
// it is the divisor.
Bytes pattern(int width, int height, int colours) {
    Bytes indices;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices.push_back(BYTE((x * 3 + y * 5 + x * y) % colours));
    return indices;
}

namespace {

// libpng failing while the test writes a file is a mistake of the test itself.
[[noreturn]] void abortOnError(png_structp, png_const_charp message) {
    // libpng does not allow its error handler to return; ending the process here keeps to that
    // without a setjmp in makePng.
    std::fprintf(stderr, "libpng, writing a test file: %s\n", message);
    std::abort();
}

// libpng calls this many times for one file, with the next piece each time. The pointer it gives
// back is the Bytes that makePng registered along with this function.
void appendTo(png_structp png, png_bytep data, png_size_t length) {
    auto& out = *static_cast<Bytes*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + length);
}

// Grey and palette images fall through to 1, as each of their pixels is a single sample.
int channelsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    }
    return 1;
}

// One byte a sample below 8 bits (libpng packs them), two bytes big-endian at 16.
Bytes rowBytes(const PngContents& contents, int y) {
    const std::size_t perRow = std::size_t(contents.width * channelsOf(contents.colourType));
    Bytes row;
    for (std::size_t i = 0; i < perRow; ++i) {
        const std::uint16_t sample = contents.samples[std::size_t(y) * perRow + i];
        // The high byte goes first, so 0x1234 becomes 12 34. At other depths only the low byte is
        // written.
        if (contents.depth == 16)
            row.push_back(BYTE(sample >> 8));
        row.push_back(BYTE(sample));
    }
    return row;
}

// Has to run before png_write_info, which writes the tRNS chunk from what is set here.
void setTransparency(png_structp png, png_infop info, const PngContents& contents) {
    if (!contents.alpha.empty())
        png_set_tRNS(png, info, contents.alpha.data(), int(contents.alpha.size()), nullptr);
    if (!contents.transparentColour)
        return;
    const std::vector<std::uint16_t>& c = *contents.transparentColour;
    png_color_16 colour{};
    // One value is a grey level; otherwise three are read as red, green and blue. png_color_16
    // orders its fields index, red, green, blue, gray.
    if (c.size() == 1)
        colour.gray = c[0];
    else
        colour = {0, c[0], c[1], c[2], 0};
    png_set_tRNS(png, info, nullptr, 0, &colour);
}

// Overwrites four bytes that must already exist, highest byte first, with shifts of 24, 16, 8 and
// 0.
void putBig32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k)
        out[at + std::size_t(k)] = BYTE(value >> (24 - 8 * k));
}

// Each byte is widened to unsigned before its shift, since a byte of 0x80 or more shifted by 24 as
// an int would reach the sign bit.
std::uint32_t big32(const Bytes& in, std::size_t at) {
    return std::uint32_t(in[at]) << 24 | std::uint32_t(in[at + 1]) << 16 |
           std::uint32_t(in[at + 2]) << 8 | in[at + 3];
}

// Layout: length, type, data, CRC. The length counts the data alone, while the CRC covers type and
// data, hence the start at byte 4 and the size of data plus 4.
Bytes chunk(const char* type, const Bytes& data) {
    Bytes out(4);
    putBig32(out, 0, std::uint32_t(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    out.resize(out.size() + 4);
    putBig32(out, out.size() - 4,
             std::uint32_t(crc32(0, out.data() + 4, unsigned(data.size() + 4))));
    return out;
}

// The 12 bytes besides the data are the length, type and CRC fields of four bytes each, so an
// empty chunk is 12 long.
std::size_t chunkLength(const Bytes& png, std::size_t at) {
    return 12 + big32(png, at);
}

} // namespace

Bytes makePng(const PngContents& contents) {
    Bytes out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, abortOnError, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendTo, nullptr);
    png_set_check_for_invalid_index(png, 0); // some files hold indices past their PLTE
    png_set_IHDR(png, info, png_uint_32(contents.width), png_uint_32(contents.height),
                 contents.depth, contents.colourType,
                 contents.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Filled for any colour type, but handed to libpng only for palette images.
    std::vector<png_color> palette;
    for (const PALETTEENTRY& e : tableColours(contents.paletteSize))
        palette.push_back({e.peRed, e.peGreen, e.peBlue});
    if (contents.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    setTransparency(png, info, contents);
    png_write_info(png, info);
    // Packing is asked for after the header is written and before the rows, because rowBytes gives
    // a whole byte to each sample even at depth 1, 2 or 4.
    if (contents.depth < 8)
        png_set_packing(png);
    // libpng gets bare pointers into these rows, so they must stay alive and unchanged until
    // png_write_image is done. That call also runs the interlace passes itself, so each row is
    // given once.
    std::vector<Bytes> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < contents.height; ++y)
        rows.push_back(rowBytes(contents, y));
    for (Bytes& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::size_t chunkAt(const Bytes& png, const char* type) {
    // The walk starts after the 8-byte signature and stops when fewer than 12 bytes, the least a
    // chunk takes, are left.
    for (std::size_t at = 8; at + 12 <= png.size(); at += chunkLength(png, at))
        if (std::memcmp(png.data() + at + 4, type, 4) == 0)
            return at;
    return NO_CHUNK;
}

// Takes the file by value, so the caller's copy stays as it was. A chunk of type `before` must be
// present, since its offset is used directly.
Bytes withChunk(Bytes png, const char* before, const char* type, const Bytes& data) {
    const Bytes inserted = chunk(type, data);
    png.insert(png.begin() + std::ptrdiff_t(chunkAt(png, before)), inserted.begin(),
               inserted.end());
    return png;
}

Bytes withoutChunk(Bytes png, const char* type) {
    const std::size_t at = chunkAt(png, type);
    png.erase(png.begin() + std::ptrdiff_t(at),
              png.begin() + std::ptrdiff_t(at + chunkLength(png, at)));
    return png;
}

Bytes withChunkData(Bytes png, const char* type, const Bytes& data) {
    // The offset stays right for the insertion after the erase, because nothing ahead of it moves.
    const std::size_t at = chunkAt(png, type);
    const Bytes replacement = chunk(type, data);
    png.erase(png.begin() + std::ptrdiff_t(at),
              png.begin() + std::ptrdiff_t(at + chunkLength(png, at)));
    png.insert(png.begin() + std::ptrdiff_t(at), replacement.begin(), replacement.end());
    return png;
}

Bytes withBadCrc(Bytes png, const char* type) {
    const std::size_t at = chunkAt(png, type);
    // Changes one bit in the last byte of the chunk, which belongs to the CRC, so type and data
    // remain intact.
    png[at + chunkLength(png, at) - 1] ^= 0x01;
    return png;
}

Bytes ihdrOf(std::uint32_t width, std::uint32_t height, int depth, int colourType) {
    // The last three bytes, for compression, filter and interlace method, stay 0, so the header
    // describes an image that is not interlaced.
    Bytes data(13);
    putBig32(data, 0, width);
    putBig32(data, 4, height);
    data[8] = BYTE(depth);
    data[9] = BYTE(colourType);
    return data;
}

namespace {

void put16(Bytes& out, std::uint32_t value) {
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}

// BMP fields are little-endian, so the low half goes first: 0x11223344 is stored as 44 33 22 11.
void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

Bytes infoHeader(const BmpContents& contents, std::uint32_t imageSize) {
    Bytes out;
    put32(out, contents.headerSize);
    // The 12-byte header has 16-bit sizes and ends after the bit count, so compression, colours
    // used and masks are not written for it.
    if (contents.headerSize == 12) {
        put16(out, std::uint32_t(contents.width));
        put16(out, std::uint32_t(contents.height));
        put16(out, std::uint32_t(contents.planes));
        put16(out, std::uint32_t(contents.bits));
        return out;
    }
    put32(out, std::uint32_t(contents.width));
    // A negative height keeps its two's complement bits, which is how a BMP says that the top row
    // comes first.
    put32(out, std::uint32_t(contents.height));
    put16(out, std::uint32_t(contents.planes));
    put16(out, std::uint32_t(contents.bits));
    put32(out, contents.compression);
    put32(out, imageSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, contents.coloursUsed);
    put32(out, 0);
    // With the shorter headers the masks follow the header. They are part of the returned bytes,
    // so makeBmp counts them in the pixel offset.
    if (contents.headerSize < 108) {
        for (std::uint32_t mask : contents.masks)
            put32(out, mask);
        return out;
    }
    // The longer headers have fixed room for four masks, so missing ones are written as 0.
    for (std::size_t k = 0; k < 4; ++k)
        put32(out, k < contents.masks.size() ? contents.masks[k] : 0);
    // At this point 40 + 16 = 56 bytes are written, so the new size comes to exactly headerSize.
    out.resize(out.size() - 56 + contents.headerSize, 0); // colour space and the rest: zeros
    return out;
}

Bytes colourTable(const BmpContents& contents) {
    // An explicit count wins, then coloursUsed, then the full table: 16 entries at 4 bits, none at
    // 24.
    const int entries =
        contents.tableEntries.value_or(contents.coloursUsed ? int(contents.coloursUsed)
                                       : contents.bits <= 8 ? 1 << contents.bits
                                                            : 0);
    Bytes out;
    for (const PALETTEENTRY& e : tableColours(entries)) {
        // Entries are stored blue first, in three bytes after a 12-byte header and in four after
        // the others.
        out.insert(out.end(), {e.peBlue, e.peGreen, e.peRed});
        if (contents.headerSize != 12)
            out.push_back(0x77); // the reserved byte, never read
    }
    return out;
}

} // namespace

Bytes makeBmp(const BmpContents& contents) {
    const Bytes header = infoHeader(
        contents,
        contents.imageSize.value_or(contents.compression ? unsigned(contents.pixels.size()) : 0));
    const Bytes table = colourTable(contents);
    // The file header takes 14 bytes: the two letters and three 32-bit fields. With a 40-byte
    // header and 256 colours the pixels start at 14 + 40 + 1024 = 1078.
    const std::uint32_t offset = std::uint32_t(14 + header.size() + table.size());
    Bytes out = {'B', 'M'};
    put32(out, contents.fileSize.value_or(std::uint32_t(offset + contents.pixels.size())));
    put32(out, 0);
    put32(out, contents.pixelOffset.value_or(offset));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), contents.pixels.begin(), contents.pixels.end());
    return out;
}

Bytes bmpRows(const Bytes& indices, int width, int height, int bits, bool topDown) {
    // Rows are padded to whole 32-bit words: 5 pixels of 4 bits are 20 bits and take 4 bytes, 33
    // bits would take 8.
    const std::size_t stride = std::size_t((width * bits + 31) / 32 * 4);
    Bytes out;
    for (int stored = 0; stored < height; ++stored) {
        const int y = topDown ? stored : height - 1 - stored;
        Bytes row(stride);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 0 is shifted by 4 and x =
            // 1 by 0 into the same byte. An index must fit in `bits`, or it would run into its
            // neighbour.
            row[std::size_t(bit / 8)] |=
                BYTE(indices[std::size_t(y * width + x)] << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes bmpColourRows(const std::vector<std::uint32_t>& pixels, int width, int height,
                    int bytesPerPixel) {
    // Rounds up to a multiple of 4: two pixels of 3 bytes are 6 and take 8.
    const std::size_t stride = std::size_t((width * bytesPerPixel + 3) / 4 * 4);
    Bytes out;
    for (int y = height - 1; y >= 0; --y) {
        Bytes row;
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < bytesPerPixel; ++k)
                row.push_back(BYTE(pixels[std::size_t(y * width + x)] >> (8 * k)));
        // The added padding bytes are zero.
        row.resize(stride);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}
