// BMP by our own strict decoder: 1-, 4- and 8-bit palette images, uncompressed or run-length
// encoded, and 16-, 24- and 32-bit images (plain or with colour masks) as RGBA; the 12-byte
// core header, the 40-byte info header and its 108- and 124-byte successors. Every field is
// checked against the file before it is used; nothing is guessed.

#include "imageio/FormatReaders.h"
#include "imageio/ImageError.h"
#include "imageio/ImageInput.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

namespace {

using Reason = ImageError::Reason;

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
// The header's first field is its own size, and that size is what tells the versions apart.
// V5_HEADER, the largest, also sets the buffer in readHeaders.
constexpr std::uint32_t CORE_HEADER = 12, INFO_HEADER = 40, V4_HEADER = 108, V5_HEADER = 124;
constexpr std::size_t FILE_HEADER = 14;

struct ColourMasks {
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

// The defaults are what the core header leaves unsaid: it has no fields for compression, image
// size or colours used, so those stay BI_RGB, 0 and 0.
struct BmpHeader {
    std::uint32_t fileSize = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // rows, whichever way they are stored
    bool topDown = false;
    int planes = 1;
    int bits = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
    ColourMasks masks;
    int entrySize = 4; // bytes of a colour table entry: 3 after the core header
};

// Built byte by byte, so neither the alignment of bytes nor the byte order of the machine matters:
// 36 04 in hex gives 0x0436, which is 1078.
std::uint32_t little16(const BYTE* bytes) {
    return bytes[0] | std::uint32_t(bytes[1]) << 8;
}

std::uint32_t little32(const BYTE* bytes) {
    return little16(bytes) | little16(bytes + 2) << 16;
}

// Says nothing of whether the bit count is a supported one; checkHeader sees to that before the
// pixels are read.
bool indexed(const BmpHeader& header) {
    return header.bits <= 8;
}

bool runLength(const BmpHeader& header) {
    return header.compression == BI_RLE8 || header.compression == BI_RLE4;
}

ImageNumbers sizeNumbers(const BmpHeader& header) {
    return {.width = header.width, .height = header.height, .bitsPerPixel = header.bits};
}

// The masks of a plain 16-bit (5 bits a colour) or 24- and 32-bit pixel (8 bits a colour).
ColourMasks plainMasks(int bits) {
    // Bit 15 belongs to no mask here, and the top byte of a plain 32-bit pixel does not either.
    // With an alpha mask of 0 the image is treated as opaque.
    if (bits == 16)
        return {0x7C00, 0x03E0, 0x001F, 0};
    return {0xFF0000, 0x00FF00, 0x0000FF, 0};
}

// Offsets count from the start of the header, its size field included. The sides are unsigned
// 16-bit numbers here, so such an image is always stored bottom row first.
void readCoreHeader(const BYTE* info, BmpHeader& header) {
    header.width = little16(info + 4);
    header.height = little16(info + 6);
    header.planes = int(little16(info + 8));
    header.bits = int(little16(info + 10));
    header.entrySize = 3;
}

// The 40 bytes every later header starts with; masks come after them or, from the 108-byte
// header on, in them.
void readInfoHeader(ImageInput& input, const BYTE* info, BmpHeader& header) {
    header.width = std::int32_t(little32(info + 4));
    const std::int32_t height = std::int32_t(little32(info + 8));
    header.topDown = height < 0;
    // Negated in 64 bits because the lowest 32-bit value has no positive counterpart there:
    // -2147483648 becomes 2147483648, which checkHeader then refuses as above INT32_MAX.
    header.height = height < 0 ? -std::int64_t(height) : height;
    header.planes = int(little16(info + 12));
    header.bits = int(little16(info + 14));
    header.compression = little32(info + 16);
    header.imageSize = little32(info + 20);
    header.coloursUsed = little32(info + 32);
    if (header.compression != BI_BITFIELDS)
        return;
    // Zeroed because the short form reads three masks only, and the fourth, alpha, must then be 0.
    BYTE masks[16] = {};
    // From the 108-byte header on the masks are already in info, at offset 40. After a 40-byte
    // header they are still in the input; reading them there also moves the position on to where
    // the colour table or the pixels may start.
    if (header.headerSize >= V4_HEADER)
        std::memcpy(masks, info + 40, 16);
    else
        input.read(masks, 12);
    header.masks = {little32(masks), little32(masks + 4), little32(masks + 8),
                    little32(masks + 12)};
}

BmpHeader readHeaders(ImageInput& input) {
    BmpHeader header;
    BYTE file[FILE_HEADER];
    input.read(file, FILE_HEADER);
    header.fileSize = little32(file + 2);
    header.pixelOffset = little32(file + 10);
    // Only a file shorter than it claims is refused; bytes past the stated size are accepted.
    if (header.fileSize > input.length())
        throw ImageError(Reason::truncated, input.name(),
                         {.value = input.length(), .limit = header.fileSize});

    BYTE info[V5_HEADER];
    // The size is read alone first, since it decides how many bytes follow.
    input.read(info, 4);
    header.headerSize = little32(info);
    const std::uint32_t size = header.headerSize;
    // This check also guards the read after it: the size is at least 12, so size - 4 cannot wrap,
    // and at most 124, so the rest fits in info.
    if (size != CORE_HEADER && size != INFO_HEADER && size != V4_HEADER && size != V5_HEADER)
        throw ImageError(Reason::unsupportedHeader, input.name(), {.value = size});
    input.read(info + 4, size - 4);
    if (size == CORE_HEADER)
        readCoreHeader(info, header);
    else
        readInfoHeader(input, info, header);
    // Plain images carry no masks, so the usual ones are filled in and unpackColours needs no case
    // of its own for them.
    if (header.compression == BI_RGB && !indexed(header))
        header.masks = plainMasks(header.bits);
    return header;
}

// BI_RGB goes with any bit count because checkHeader has already limited the count when it asks. A
// compression not listed here is refused.
bool compressionFits(const BmpHeader& header) {
    switch (header.compression) {
    case BI_RGB:
        return true;
    case BI_RLE8:
        return header.bits == 8;
    case BI_RLE4:
        return header.bits == 4;
    case BI_BITFIELDS:
        return header.bits == 16 || header.bits == 32;
    }
    return false;
}

// Each mask one run of bits inside the pixel, no two sharing a bit.
bool masksFit(const ColourMasks& masks, int bits) {
    const std::uint32_t all[] = {masks.red, masks.green, masks.blue, masks.alpha};
    std::uint32_t used = 0;
    for (std::uint32_t mask : all) {
        // Shifted down to bit 0, an unbroken run is one less than a power of two, so it shares no
        // bit with its successor. 0x03E0 becomes 31, and 31 & 32 is 0; a mask of 5 gives 5 & 6,
        // which is 4, and is refused. An absent mask passes as 0.
        const std::uint32_t run = mask ? mask >> std::countr_zero(mask) : 0;
        if ((run & (run + 1)) != 0 || (used & mask) != 0)
            return false;
        used |= mask;
    }
    // A shift of a 32-bit value by 32 is undefined, so that case is answered first; no mask can
    // reach past 32 bits anyway.
    return bits == 32 || used >> bits == 0;
}

// The order matters: the bit count is settled before it is used as a shift below, and the size and
// pixel count before readBmp allocates anything from them.
void checkHeader(const ImageInput& input, const BmpHeader& header, std::uint64_t maxPixels) {
    const std::string& name = input.name();
    if (header.planes != 1)
        throw ImageError(Reason::badPlanes, name, {.value = std::uint64_t(header.planes)});
    const int bits = header.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw ImageError(Reason::unsupportedBitCount, name, {.bitsPerPixel = bits});
    if (!compressionFits(header))
        throw ImageError(Reason::unsupportedCompression, name,
                         {.bitsPerPixel = bits, .value = header.compression});
    if (header.width <= 0 || header.height <= 0 || header.height > INT32_MAX)
        throw ImageError(Reason::badDimensions, name, sizeNumbers(header));
    // RleDecoder places its rows from the bottom up and has no other way.
    if (header.topDown && runLength(header))
        throw ImageError(Reason::topDownRle, name);
    checkPixelCount(input, header.width, header.height, maxPixels);
    // The table may not be longer than the indices can reach, 16 entries at 4 bits. Images without
    // indices skip this, as their table is never read.
    if (indexed(header) && header.coloursUsed > 1u << bits)
        throw ImageError(Reason::colourTableTooLong, name,
                         {.bitsPerPixel = bits, .value = header.coloursUsed});
    if (!indexed(header) && !masksFit(header.masks, bits))
        throw ImageError(Reason::badColourMasks, name, sizeNumbers(header));
}

// Must run while the input stands right behind the headers, where the table begins.
std::vector<PALETTEENTRY> readColourTable(ImageInput& input, const BmpHeader& header) {
    // A count of 0 stands for the full table: at 8 bits that is 256 entries, 1024 bytes, or 768
    // after the core header.
    const std::size_t count =
        header.coloursUsed ? header.coloursUsed : std::size_t(1) << header.bits;
    std::vector<BYTE> table(count * std::size_t(header.entrySize));
    input.read(table.data(), table.size());
    std::vector<PALETTEENTRY> colours(count);
    for (std::size_t k = 0; k < count; ++k) {
        const BYTE* entry = table.data() + k * std::size_t(header.entrySize);
        // The file stores blue first, then green and red. A fourth byte, where there is one, is
        // dropped and the flags are set to 0.
        colours[k] = {entry[2], entry[1], entry[0], 0};
    }
    return colours;
}

// Uncompressed rows are padded to a multiple of 4 bytes.
std::uint64_t rowStride(const BmpHeader& header) {
    // Rounds the bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is
    // 3 words, so 12 bytes for 9 bytes of pixels.
    return (std::uint64_t(header.width) * std::uint64_t(header.bits) + 31) / 32 * 4;
}

// Moves the input to the pixels, refusing an offset or size the file cannot hold.
void goToPixels(ImageInput& input, const BmpHeader& header) {
    const std::string& name = input.name();
    // The position is behind the headers, masks and colour table by now, so pixels cannot overlap
    // them. A gap before the pixels is allowed and skipped below. This check and the next also
    // keep the two subtractions further down from wrapping.
    if (header.pixelOffset < input.position())
        throw ImageError(Reason::pixelOffsetInsideHeader, name,
                         {.value = header.pixelOffset, .limit = input.position()});
    if (header.pixelOffset > input.length())
        throw ImageError(Reason::pixelOffsetPastFile, name,
                         {.value = header.pixelOffset, .limit = input.length()});
    const std::uint64_t available = input.length() - header.pixelOffset;
    // An image size of 0 passes; the size of uncompressed pixels is worked out from the header
    // below instead.
    if (header.imageSize > available)
        throw ImageError(Reason::imageSizePastFile, name,
                         {.value = header.imageSize, .limit = available});
    // The length of run-length data is not known before it is decoded, so only uncompressed rows
    // can be measured here.
    if (!runLength(header))
        checkSizeFits(input, header.width, header.height, rowStride(header), available, 1);
    input.skip(header.pixelOffset - input.position());
}

// The high half of the byte is the first pixel: 0x5A gives 5 for an even n and 10 for an odd one.
BYTE nibble(BYTE byte, std::int64_t n) {
    return n % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

void unpackIndices(const BYTE* row, int bits, BYTE* out, std::size_t width) {
    if (bits == 8) {
        std::memcpy(out, row, width);
        return;
    }
    const std::size_t perByte = std::size_t(8 / bits);
    const int mask = (1 << bits) - 1;
    // The leftmost pixel sits in the highest bits. At 1 bit, x = 10 is in byte 1 and shifted down
    // by 8 - 3 = 5; at 4 bits, x = 3 is in byte 1 and shifted by 0.
    for (std::size_t x = 0; x < width; ++x)
        out[x] = BYTE(row[x / perByte] >> (8 - bits * int(x % perByte + 1)) & mask);
}

BYTE channel(std::uint32_t pixel, std::uint32_t mask) {
    // A mask of 0 has no bits to shift down to and would make top, the divisor, 0.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t top = mask >> shift;
    // Scales the channel's largest value, top, to 255, and adding half of top rounds to the
    // nearest. In a 5-bit channel 16 gives (4080 + 15) / 31 = 132 and 31 gives 255; an 8-bit
    // channel keeps its values.
    return BYTE((((pixel & mask) >> shift) * 255 + top / 2) / top);
}

void unpackColours(const BYTE* row, const BmpHeader& header, Rgba* out, std::size_t width) {
    const std::size_t bytes = std::size_t(header.bits / 8);
    const ColourMasks& masks = header.masks;
    for (std::size_t x = 0; x < width; ++x, row += bytes) {
        std::uint32_t pixel = 0;
        // The first byte is the lowest, which puts the blue of a plain 24-bit pixel under the mask
        // 0x0000FF.
        for (std::size_t k = 0; k < bytes; ++k)
            pixel |= std::uint32_t(row[k]) << (8 * k);
        // Without an alpha mask the pixel is made opaque here, since channel would give 0, fully
        // transparent.
        out[x] = {channel(pixel, masks.red), channel(pixel, masks.green),
                  channel(pixel, masks.blue),
                  masks.alpha ? channel(pixel, masks.alpha) : BYTE(255)};
    }
}

void readRows(ImageInput& input, const BmpHeader& header, DecodedImage& image) {
    std::vector<BYTE> row(rowStride(header));
    const std::size_t width = std::size_t(image.width);
    for (int stored = 0; stored < image.height; ++stored) {
        // Reads the padding along with the pixels, so the next read starts at the next row;
        // unpacking stops at width and ignores it.
        input.read(row.data(), row.size());
        // The first stored row is the bottom one unless topDown is set: of 3 rows, stored row 0
        // goes to y = 2.
        const std::size_t y = std::size_t(header.topDown ? stored : image.height - 1 - stored);
        if (indexed(header))
            unpackIndices(row.data(), header.bits, image.indices.data() + y * width, width);
        else
            unpackColours(row.data(), header, image.rgba.data() + y * width, width);
    }
}

// Run-length pixels, bottom row first: runs of one index (RLE8) or of two alternating ones
// (RLE4), literal runs padded to a 16-bit word, ends of line, deltas that skip pixels, and an
// end of the bitmap. A pixel no run reaches keeps index 0.
class RleDecoder {
public:
    // The indices must already have their full size, because the decoder keeps a bare pointer to
    // them. The padding is what the uncompressed row would have: 5 pixels at 4 bits take 4 bytes,
    // room for 8 pixels, so 3 are padding.
    RleDecoder(ImageInput& input, const BmpHeader& header, DecodedImage& image)
        : m_input(input), m_bits(header.bits), m_width(image.width), m_height(image.height),
          m_padding(std::int64_t(rowStride(header) * 8 / std::uint64_t(header.bits)) - m_width),
          m_indices(image.indices.data()) {}

    // Reads pairs of bytes. A first byte above 0 is a run of that length; after a 0 the second
    // byte is a command, or from 3 up the length of a literal run. The end-of-bitmap command is
    // the one normal way out.
    void decode() {
        for (;;) {
            const BYTE count = m_input.readByte();
            const BYTE code = m_input.readByte();
            if (count > 0)
                encodedRun(count, code);
            else if (code == 0)
                endOfLine();
            else if (code == 1)
                return;
            else if (code == 2)
                delta();
            else
                literalRun(code);
        }
    }

private:
    std::int64_t imageY(std::int64_t row) const { return m_height - 1 - row; }

    [[noreturn]] void fail(Reason reason, ImageNumbers numbers = {}) const {
        throw ImageError(reason, m_input.name(), numbers);
    }

    // Where the next count pixels go, and how many of them lie on the row. A run may go on into
    // the pixels of the row's padding, as encoders that pad a row with its last run write it,
    // and those are dropped; a run past them is refused.
    std::span<BYTE> startRun(int count) {
        // After the end of the last row m_row equals m_height. The end of the bitmap may still
        // follow there, but no further pixels.
        if (m_row >= m_height)
            fail(Reason::rleImageOverrun);
        // With width 5, padding 3 and m_x 4, a run of 4 is accepted: one pixel lands on the row,
        // three are dropped and m_x becomes 8. After that any run on this row is refused.
        if (count > m_width + m_padding - m_x)
            fail(Reason::rleRowOverrun,
                 {.x = m_x, .y = imageY(m_row), .width = m_width, .value = std::uint64_t(count)});
        // The difference is negative once m_x is inside the padding, and the clamp makes that 0
        // pixels.
        const std::int64_t onRow = std::clamp<std::int64_t>(m_width - m_x, 0, count);
        // Held at the row's end when m_x is past it, so on the image's last row the pointer goes
        // no further than the end of the indices.
        BYTE* out = m_indices + imageY(m_row) * m_width + std::min(m_x, m_width);
        m_x += count;
        return {out, std::size_t(onRow)};
    }

    void encodedRun(int count, BYTE value) {
        const std::span<BYTE> out = startRun(count);
        // In RLE4 the alternation starts anew with each run, whatever its column: 0x12 for 3
        // pixels gives 1, 2, 1.
        for (std::size_t n = 0; n < out.size(); ++n)
            out[n] = m_bits == 8 ? value : nibble(value, std::int64_t(n));
    }

    void literalRun(int count) {
        const std::span<BYTE> out = startRun(count);
        // Two pixels share a byte in RLE4, rounded up: 5 pixels take 3 bytes, and one more is
        // skipped below to reach a 16-bit boundary.
        const int bytes = m_bits == 8 ? count : (count + 1) / 2;
        // Holds the longest literal run, as count came from a single byte.
        BYTE data[255];
        // Reads the bytes of dropped pixels too, or the decoder would take them for the next pair.
        m_input.read(data, std::size_t(bytes));
        for (std::size_t n = 0; n < out.size(); ++n)
            out[n] = m_bits == 8 ? data[n] : nibble(data[n / 2], std::int64_t(n));
        if (bytes % 2 != 0)
            m_input.skip(1);
    }

    void endOfLine() {
        if (m_row >= m_height)
            fail(Reason::rleImageOverrun);
        ++m_row;
        m_x = 0;
    }

    // Moves right and towards the top from the current place; unlike an end of line it keeps the
    // column. It may stop right at the end of a row, but not in the padding or above the last row.
    void delta() {
        const int right = m_input.readByte();
        const int up = m_input.readByte();
        if (m_x + right > m_width || m_row + up >= m_height)
            fail(Reason::rleDeltaPastImage,
                 {.x = m_x + right, .y = imageY(m_row + up), .width = m_width, .height = m_height});
        m_x += right;
        m_row += up;
    }

    ImageInput& m_input;
    int m_bits;
    std::int64_t m_width, m_height;
    std::int64_t m_padding; // the pixels a row's padding holds past its width
    BYTE* m_indices;
    std::int64_t m_x = 0;
    std::int64_t m_row = 0; // counted from the bottom
};

// Needs a header that checkHeader has passed, since the sides are narrowed to int here. Whether a
// colour image counts as RGBA depends on its alpha mask alone.
DecodedImage describe(const BmpHeader& header) {
    DecodedImage image;
    image.format = ImageFormat::bmp;
    image.model = indexed(header)      ? ColourModel::indexed
                  : header.masks.alpha ? ColourModel::rgba
                                       : ColourModel::rgb;
    image.bitsPerPixel = header.bits;
    image.width = int(header.width);
    image.height = int(header.height);
    return image;
}

} // namespace

DecodedImage readBmp(ImageInput& input, std::uint64_t maxPixels) {
    const BmpHeader header = readHeaders(input);
    checkHeader(input, header, maxPixels);
    DecodedImage image = describe(header);
    if (indexed(header))
        image.colours = readColourTable(input, header);
    // Comes after the colour table is read, so that the table counts among the bytes the pixels
    // must not overlap.
    goToPixels(input, header);

    const std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
    // The new indices are 0, and the run-length decoder relies on that for pixels its data skips.
    if (indexed(header))
        image.indices.resize(pixels);
    else
        image.rgba.resize(pixels);
    if (runLength(header))
        RleDecoder(input, header, image).decode();
    else
        readRows(input, header, image);
    // Has to wait until the pixels are decoded: a colour table may be shorter than the bit count
    // allows, and the indices are known only now.
    if (indexed(header))
        checkIndices(input, image);
    return image;
}
