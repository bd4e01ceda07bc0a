#include "imageio/PaletteFile.h"

#include "imageio/FileName.h"

#include "imageio/BmpWriter.h"
#include "imageio/ImageError.h"
#include "imageio/ImageReader.h"
#include "platform/File.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>

namespace {

using Reason = PaletteFileError::Reason;

constexpr const char* GIMP_MAGIC = "GIMP Palette";
constexpr const char* JASC_MAGIC = "JASC-PAL";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// The text of a palette file, without the UTF-8 byte order mark that some editors put first.
std::string_view textOf(std::span<const BYTE> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(UTF8_BOM))
        text.remove_prefix(UTF8_BOM.size());
    return text;
}

// The lines of a text, without their line ends. LF, CR LF and a lone CR each end a line, so
// that a carriage return can neither hide a colour inside a line nor run two lines into one.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A colour line: red, green, blue and, where the palette has an alpha channel, alpha, each 0 to
// 255, at the start of the line; anything after them is the colour's name.
struct ColourLine {
    PALETTEENTRY colour;
    bool opaque;
};

ColourLine parseColour(const std::string& name, const std::string& line, int lineNumber,
                       int channels) {
    std::istringstream in(line);
    int numbers[4] = {-1, -1, -1, 255};
    for (int i = 0; i < channels; ++i)
        in >> numbers[i];
    if (!in || *std::min_element(numbers, numbers + 4) < 0 ||
        *std::max_element(numbers, numbers + 4) > 255)
        throw PaletteFileError(Reason::badColour, name, {.line = lineNumber, .channels = channels});
    return {{BYTE(numbers[0]), BYTE(numbers[1]), BYTE(numbers[2]), 0}, numbers[3] == 255};
}

// A set's palette has room for 256 colours.
PaletteFileColours checkedColours(const std::string& name, PaletteFileColours file) {
    if (file.colours.size() > std::size_t(PALETTE_SIZE))
        throw PaletteFileError(Reason::tooManyColours, name, {.count = file.colours.size()});
    return file;
}

// "Channels: RGB" or "Channels: RGBA": how many numbers each colour line that follows has.
int channelCount(const std::string& name, const std::string& line, int lineNumber) {
    std::istringstream in(line.substr(std::strlen("Channels:")));
    std::string channels, rest;
    in >> channels >> rest;
    if (channels == "RGB" && rest.empty())
        return 3;
    if (channels == "RGBA" && rest.empty())
        return 4;
    throw PaletteFileError(Reason::badChannels, name, {.line = lineNumber});
}

PaletteFileColours readGimp(const std::string& name, const std::vector<std::string>& lines) {
    PaletteFileColours file;
    int channels = 3;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int lineNumber = int(i) + 1;
        const bool header = startsWith(line, "Name:") || startsWith(line, "Columns:");
        if (header || line.find_first_not_of(" \t") == std::string::npos || line[0] == '#')
            continue;
        if (startsWith(line, "Channels:")) {
            channels = channelCount(name, line, lineNumber);
            continue;
        }
        const ColourLine colour = parseColour(name, line, lineNumber, channels);
        file.colours.push_back(colour.colour);
        file.notOpaque += colour.opaque ? 0 : 1;
    }
    return checkedColours(name, std::move(file));
}

PaletteFileColours readJasc(const std::string& name, const std::vector<std::string>& lines) {
    if (lines.size() < 3 || lines[1] != "0100")
        throw PaletteFileError(Reason::damagedJascHeader, name);
    PaletteFileColours file;
    for (std::size_t i = 3; i < lines.size(); ++i)
        if (!lines[i].empty())
            file.colours.push_back(parseColour(name, lines[i], int(i) + 1, 3).colour);
    if (std::to_string(file.colours.size()) != lines[2])
        throw PaletteFileError(Reason::jascCountDiffers, name,
                               {.count = file.colours.size(), .declared = lines[2]});
    return checkedColours(name, std::move(file));
}

// The colour table of a palette BMP of any depth, 2 to 256 colours as it declares them, read by
// the image reader, whose reason a BMP it refuses is refused with.
PaletteFileColours readBitmap(const std::string& name, std::span<const BYTE> bytes) {
    DecodedImage image;
    try {
        image = readImage(bytes, name, MAX_PALETTE_FILE_BYTES * 8);
    } catch (const ImageError& error) {
        throw PaletteFileError(Reason::notABitmap, name,
                               {.because = reasonOf(error, TextLanguage::english),
                                .becauseKorean = reasonOf(error, TextLanguage::korean)});
    }
    if (image.model != ColourModel::indexed)
        throw PaletteFileError(Reason::noColourTable, name,
                               {.count = std::uint64_t(image.bitsPerPixel)});
    return checkedColours(name, {std::move(image.colours)});
}

std::vector<BYTE> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string colourLine(const PALETTEENTRY& entry, const char* format) {
    char line[32];
    std::snprintf(line, sizeof line, format, entry.peRed, entry.peGreen, entry.peBlue);
    return line;
}

// The name on one line: each control character, line ends included, becomes a space.
std::string oneLine(std::string name) {
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    return name;
}

std::vector<BYTE> encodeGimp(std::span<const PALETTEENTRY, PALETTE_SIZE> palette,
                             const std::string& name) {
    std::string text = std::string(GIMP_MAGIC) + "\nName: " + oneLine(name) + "\nColumns: 16\n#\n";
    for (std::size_t i = 0; i < palette.size(); ++i)
        text += colourLine(palette[i], "%3d %3d %3d") + "\tIndex " + std::to_string(i) + "\n";
    return bytesOf(text);
}

std::vector<BYTE> encodeJasc(std::span<const PALETTEENTRY, PALETTE_SIZE> palette) {
    std::string text = std::string(JASC_MAGIC) + "\r\n0100\r\n256\r\n";
    for (const PALETTEENTRY& entry : palette)
        text += colourLine(entry, "%d %d %d") + "\r\n";
    return bytesOf(text);
}

} // namespace

std::optional<PaletteFormat> paletteFormatOfName(const std::string& path) {
    const std::string extension = extensionOf(path);
    if (extension == ".bmp")
        return PaletteFormat::bitmap;
    if (extension == ".gpl")
        return PaletteFormat::gimp;
    if (extension == ".pal")
        return PaletteFormat::jasc;
    return std::nullopt;
}

// The contents tell the format, whatever the name says.
PaletteFileColours decodePaletteFile(std::span<const BYTE> bytes, const std::string& name) {
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return readBitmap(name, bytes);
    const std::vector<std::string> lines = linesOf(textOf(bytes));
    if (!lines.empty() && lines[0] == GIMP_MAGIC)
        return readGimp(name, lines);
    if (!lines.empty() && lines[0] == JASC_MAGIC)
        return readJasc(name, lines);
    throw PaletteFileError(Reason::notAPaletteFile, name);
}

PaletteFileColours readPaletteColours(const std::string& path) {
    CFile file(path, CFile::modeRead);
    const std::uint64_t length = file.GetLength();
    if (length > MAX_PALETTE_FILE_BYTES)
        throw PaletteFileError(Reason::tooLong, path, {.count = length});
    std::vector<BYTE> bytes(static_cast<std::size_t>(length));
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    return decodePaletteFile(bytes, path);
}

std::vector<BYTE> encodePaletteFile(PaletteFormat format,
                                    std::span<const PALETTEENTRY, PALETTE_SIZE> palette,
                                    const std::string& name) {
    switch (format) {
    case PaletteFormat::gimp:
        return encodeGimp(palette, name);
    case PaletteFormat::jasc:
        return encodeJasc(palette);
    case PaletteFormat::bitmap:
        break;
    }
    return encodeSwatchBitmap(palette);
}
