#include "cli/PaletteFile.h"

#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/InputFile.h"
#include "cli/Notes.h"
#include "core/Dib.h"
#include "imageio/BmpWriter.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>

namespace {

constexpr const char* GIMP_MAGIC = "GIMP Palette";
constexpr const char* JASC_MAGIC = "JASC-PAL";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// The text of a palette file, without the UTF-8 byte order mark that some editors put first.
std::string_view textOf(const std::vector<BYTE>& bytes) {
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
        failInput(name, "line " + std::to_string(lineNumber) + ": not a colour of " +
                            (channels == 4 ? "four" : "three") + " numbers 0 to 255");
    return {{BYTE(numbers[0]), BYTE(numbers[1]), BYTE(numbers[2]), 0}, numbers[3] == 255};
}

// A text palette of fewer colours than a set's is padded with black, as a short colour table of
// an image is, and the run says so on standard error; one of more is refused.
Palette fromColours(const std::string& name, const std::vector<PALETTEENTRY>& colours) {
    if (colours.size() > std::size_t(PALETTE_SIZE))
        failInput(name,
                  "holds " + std::to_string(colours.size()) + " colours; a set's palette has 256");
    if (colours.size() < std::size_t(PALETTE_SIZE))
        note(name + ": holds " + std::to_string(colours.size()) +
             " colours; the palette is padded with black from entry " +
             std::to_string(colours.size()) + " on");
    Palette palette{};
    std::copy(colours.begin(), colours.end(), palette.begin());
    return palette;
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
    failInput(name, "line " + std::to_string(lineNumber) + ": Channels is neither RGB nor RGBA");
}

// A set has no transparency: the alpha of an RGBA palette is dropped, and said so where a colour
// is not opaque.
Palette readGimp(const std::string& name, const std::vector<std::string>& lines) {
    std::vector<PALETTEENTRY> colours;
    int channels = 3;
    std::size_t seeThrough = 0;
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
        colours.push_back(colour.colour);
        seeThrough += colour.opaque ? 0 : 1;
    }
    if (seeThrough > 0)
        note(name + ": " +
             (seeThrough == 1 ? "1 colour is" : std::to_string(seeThrough) + " colours are") +
             " not opaque in the palette; a set has no transparency, so they are taken as opaque");
    return fromColours(name, colours);
}

Palette readJasc(const std::string& name, const std::vector<std::string>& lines) {
    if (lines.size() < 3 || lines[1] != "0100")
        failInput(name, "damaged JASC palette header");
    std::vector<PALETTEENTRY> colours;
    for (std::size_t i = 3; i < lines.size(); ++i)
        if (!lines[i].empty())
            colours.push_back(parseColour(name, lines[i], int(i) + 1, 3).colour);
    if (std::to_string(colours.size()) != lines[2])
        failInput(name, "its header counts " + lines[2] + " colours but it holds " +
                            std::to_string(colours.size()));
    return fromColours(name, colours);
}

// Holds the text of the message box that CDib shows for a file it refuses, while it lives.
class RefusalRecorder {
public:
    RefusalRecorder()
        : m_previous(setMessageBoxPresenter([this](const std::string& text, UINT) {
              m_text = text;
              return IDOK;
          })) {}
    ~RefusalRecorder() { setMessageBoxPresenter(std::move(m_previous)); }
    RefusalRecorder(const RefusalRecorder&) = delete;
    RefusalRecorder& operator=(const RefusalRecorder&) = delete;
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    MessageBoxPresenter m_previous;
};

// Reads the colour table of an 8-bit bitmap the way the editor reads its palette bitmap.
Palette readBitmap(const std::string& name, const std::vector<BYTE>& bytes) {
    RefusalRecorder refusal;
    CDib bitmap;
    bitmap.Load(bytes);
    if (bitmap.GetNumColors() != PALETTE_SIZE)
        failInput(name,
                  refusal.text().empty() ? "not an 8-bit bitmap with 256 colours" : refusal.text());
    Palette palette;
    bitmap.GetColors(0, PALETTE_SIZE, palette.data());
    return palette;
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

std::vector<BYTE> encodeGimp(const Palette& palette, const std::string& name) {
    std::string text = std::string(GIMP_MAGIC) + "\nName: " + oneLine(name) + "\nColumns: 16\n#\n";
    for (std::size_t i = 0; i < palette.size(); ++i)
        text += colourLine(palette[i], "%3d %3d %3d") + "\tIndex " + std::to_string(i) + "\n";
    return bytesOf(text);
}

std::vector<BYTE> encodeJasc(const Palette& palette) {
    std::string text = std::string(JASC_MAGIC) + "\r\n0100\r\n256\r\n";
    for (const PALETTEENTRY& entry : palette)
        text += colourLine(entry, "%d %d %d") + "\r\n";
    return bytesOf(text);
}

} // namespace

PaletteFormat paletteFormatOf(const std::string& path) {
    if (isStandardStream(path))
        return PaletteFormat::gimp;
    const std::string extension = extensionOf(path);
    if (extension == ".bmp")
        return PaletteFormat::bitmap;
    if (extension == ".gpl")
        return PaletteFormat::gimp;
    if (extension == ".pal")
        return PaletteFormat::jasc;
    failUsage(path +
              ": a palette file is written here, so the name must end in .gpl, .pal or .bmp");
}

// The file is read once, within the bound of its kind, and its contents tell its format.
Palette readPaletteFile(const std::string& path) {
    const std::vector<BYTE> bytes = readInputFile(path, MAX_PALETTE_FILE_BYTES, "a palette file");
    const std::string name = inputName(path);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return readBitmap(name, bytes);
    const std::vector<std::string> lines = linesOf(textOf(bytes));
    if (!lines.empty() && lines[0] == GIMP_MAGIC)
        return readGimp(name, lines);
    if (!lines.empty() && lines[0] == JASC_MAGIC)
        return readJasc(name, lines);
    failInput(name, "not a palette file (an 8-bit BMP, a GIMP .gpl or a JASC .pal)");
}

std::vector<BYTE> encodePaletteFile(PaletteFormat format, const Palette& palette,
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
