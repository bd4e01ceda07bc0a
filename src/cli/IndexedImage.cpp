/*
 * Reads PNG and BMP files into 8-bit palette indices through Qt, and writes such indices back as a
 * PNG put together chunk by chunk. On the way in, the header is parsed by hand first, so an
 * unsuitable kind or an oversized side is refused before Qt decodes a pixel; the format found
 * there is then passed to the decoder, and its rows are copied out tightly packed. On the way out,
 * the rows are compressed first and then placed between the header, palette and end chunks, each
 * closed by its own checksum.
 */
#include "cli/IndexedImage.h"

#include "cli/CliError.h"
#include "cli/InputFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <limits>

namespace {

constexpr BYTE PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int PNG_INDEXED = 3; // the colour type of a PNG whose pixels are palette indices

// The casts come before the shifts: a BYTE promotes to int, where a top byte of 128 or more
// shifted by 24 would not fit.
std::uint32_t bigEndian32(const BYTE* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | bytes[3];
}

std::uint32_t littleEndian32(const BYTE* bytes) {
    return bytes[0] | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// What an image's header says, before any pixel is decoded.
struct ImageHeader {
    const char* format; // Qt's name of the decoder
    // 64 bits hold an unsigned PNG side above 2147483647 as it stands, so the check against
    // maxSide does not see it turn negative.
    std::int64_t width;
    std::int64_t height;
};

ImageHeader pngHeader(const std::string& path, const BYTE* bytes, qsizetype size) {
    // 33 bytes are the signature (8) and a whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4. That puts the type at offset 12, width at 16, height at 20, depth at 24 and colour type
    // at 25.
    if (size < 33 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        failInput(path, "damaged PNG: no image header");
    const int depth = bytes[24];
    const int colourType = bytes[25];
    if (colourType != PNG_INDEXED)
        failInput(path, "not an indexed image (a true-colour or grey PNG); only 8-bit indexed "
                        "images are taken");
    if (depth < 8)
        failInput(path, "a " + std::to_string(1 << depth) + "-colour image (" +
                            std::to_string(depth) +
                            " bits per pixel); only 8-bit indexed images are taken");
    // Palette PNGs go no deeper than 8 bits, so a greater depth is reported as damage and not as
    // another kind of image.
    if (depth != 8)
        failInput(path, "damaged PNG: bit depth " + std::to_string(depth));
    return {"PNG", bigEndian32(bytes + 16), bigEndian32(bytes + 20)};
}

ImageHeader bmpHeader(const std::string& path, const BYTE* bytes, qsizetype size) {
    constexpr DWORD RGB_PIXELS = 0, RLE8_PIXELS = 1;
    // 54 bytes are the 14-byte file header and a 40-byte info header. The value at offset 14 is
    // the info header's own size, so the older 12-byte form is refused here.
    if (size < 54 || littleEndian32(bytes + 14) < 40)
        failInput(path, "damaged or unsupported BMP header");
    const int bitCount = bytes[28] | bytes[29] << 8;
    const DWORD compression = littleEndian32(bytes + 30);
    if (bitCount > 0 && bitCount < 8)
        failInput(path, "a " + std::to_string(1 << bitCount) + "-colour image (" +
                            std::to_string(bitCount) +
                            " bits per pixel); only 8-bit indexed images are taken");
    if (bitCount != 8)
        failInput(path, "a " + std::to_string(bitCount) +
                            "-bit true-colour BMP; only 8-bit indexed images are taken");
    if (compression != RGB_PIXELS && compression != RLE8_PIXELS)
        failInput(path, "an 8-bit BMP in an unsupported compression");
    const auto height = std::int32_t(littleEndian32(bytes + 22));
    // A negative height marks a BMP stored top row first. It is widened before the sign is
    // changed, because -2147483648 has no positive 32-bit counterpart.
    return {"BMP", std::int32_t(littleEndian32(bytes + 18)),
            height < 0 ? -std::int64_t(height) : height};
}

ImageHeader readHeader(const std::string& path, const QByteArray& file) {
    const auto* bytes = reinterpret_cast<const BYTE*>(file.constData());
    if (file.size() >= 8 && std::memcmp(bytes, PNG_SIGNATURE, 8) == 0)
        return pngHeader(path, bytes, file.size());
    // Both signature tests look at the size first, so an empty or one-byte file falls through to
    // the refusal below.
    if (file.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return bmpHeader(path, bytes, file.size());
    failInput(path, "not a PNG or BMP image");
}

QImage decode(const std::string& path, QByteArray& file, const char* format) {
    // The buffer reads file in place, so file has to outlive the reader.
    QBuffer buffer(&file);
    QImageReader reader(&buffer, format);
    QImage image = reader.read();
    if (image.isNull())
        failInput(path, "damaged image: " + reader.errorString().toStdString());
    // The caller copies one byte per pixel and needs a colour for the indices, so what Qt made is
    // checked here even though the header has passed.
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() == 0)
        failInput(path, "the image does not decode to 8-bit palette indices");
    return image;
}

// CRC-32 of PNG chunks (the polynomial 0xEDB88320, reflected).
class PngCrc {
public:
    // Each entry is the result of running one byte value through eight single-bit steps, which
    // lets of() take a whole byte per lookup.
    PngCrc() {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            m_table[n] = c;
        }
    }
    std::uint32_t of(const BYTE* bytes, std::size_t count) const {
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < count; ++i)
            c = m_table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    }

private:
    std::array<std::uint32_t, 256> m_table{};
};

void putBigEndian32(std::vector<BYTE>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(BYTE(value >> shift));
}

void putChunk(std::vector<BYTE>& out, const char* type, const BYTE* data, std::size_t size) {
    // Static, so the table is computed once, at the first chunk written.
    static const PngCrc crc;
    putBigEndian32(out, std::uint32_t(size));
    // The length field counts the data alone, while the checksum covers type and data. start is
    // taken after the length to leave it out; for the empty IEND the checksum covers just the four
    // type bytes.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putBigEndian32(out, crc.of(out.data() + start, out.size() - start));
}

// The IDAT stream: every row behind a filter byte 0 (none), deflated in the zlib format.
QByteArray compressRows(int width, int height, std::span<const BYTE> rows) {
    // The extra byte is the row's filter type: a 3 x 2 image has a stride of 4 and 8 bytes in all.
    const std::size_t stride = std::size_t(width) + 1;
    if (stride * std::size_t(height) > std::size_t(std::numeric_limits<int>::max()))
        throw CliError(ExitStatus::writeFailed, "the image is too large to write as a PNG");
    // The zero fill already sets the filter bytes; the copies below start one byte into each row
    // and leave them alone.
    QByteArray filtered(qsizetype(stride * std::size_t(height)), '\0');
    for (int y = 0; y < height; ++y)
        std::memcpy(filtered.data() + std::size_t(y) * stride + 1,
                    rows.data() + std::size_t(y) * std::size_t(width), std::size_t(width));
    // qCompress puts the stream's length in 4 bytes before the zlib stream itself.
    return qCompress(filtered).mid(4);
}

} // namespace

IndexedImage readIndexedImage(const std::string& path, int maxSide) {
    QByteArray file = readInputFile(path, MAX_IMAGE_FILE_BYTES, "an image");
    const ImageHeader header = readHeader(path, file);
    if (header.width > maxSide || header.height > maxSide)
        failInput(path, std::to_string(header.width) + " x " + std::to_string(header.height) +
                            " pixels; a side may be at most " + std::to_string(maxSide));
    const QImage image = decode(path, file, header.format);

    IndexedImage result;
    result.width = image.width();
    result.height = image.height();
    // Alpha in the colour table is dropped here; a transparent entry keeps only its red, green and
    // blue.
    for (QRgb colour : image.colorTable())
        result.colours.push_back({BYTE(qRed(colour)), BYTE(qGreen(colour)), BYTE(qBlue(colour))});
    result.pixels.resize(std::size_t(result.width) * std::size_t(result.height));
    // QImage pads each scan line to a multiple of 4 bytes, so one copy of the whole block would
    // shift the rows: at width 5 a line takes 8 bytes there and 5 here.
    for (int y = 0; y < result.height; ++y)
        std::memcpy(result.pixels.data() + std::size_t(y) * std::size_t(result.width),
                    image.constScanLine(y), std::size_t(result.width));
    return result;
}

std::vector<BYTE> encodeIndexedPng(int width, int height, const Palette& palette,
                                   std::span<const BYTE> rows) {
    // rows must hold width x height indices, since they are copied by that count. An image too
    // large to write throws here, before any chunk is built.
    const QByteArray stream = compressRows(width, height, rows);

    std::vector<BYTE> header;
    putBigEndian32(header, std::uint32_t(width));
    putBigEndian32(header, std::uint32_t(height));
    const BYTE layout[5] = {8, PNG_INDEXED, 0, 0, 0}; // depth, type, deflate, filters, no interlace
    header.insert(header.end(), layout, layout + 5);

    std::vector<BYTE> colours;
    // Three bytes an entry, 768 in all; peFlags has no place in a PLTE chunk.
    for (const PALETTEENTRY& entry : palette)
        colours.insert(colours.end(), {entry.peRed, entry.peGreen, entry.peBlue});

    std::vector<BYTE> png(PNG_SIGNATURE, PNG_SIGNATURE + 8);
    // PNG fixes this order: IHDR first, PLTE before IDAT, IEND last.
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "PLTE", colours.data(), colours.size());
    putChunk(png, "IDAT", reinterpret_cast<const BYTE*>(stream.constData()),
             std::size_t(stream.size()));
    putChunk(png, "IEND", nullptr, 0);
    return png;
}
