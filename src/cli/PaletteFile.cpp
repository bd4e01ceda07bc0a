#include "cli/PaletteFile.h"

#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/InputFile.h"
#include "core/Dib.h"
#include "imageio/BmpWriter.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

constexpr const char* GIMP_MAGIC = "GIMP Palette";
constexpr const char* JASC_MAGIC = "JASC-PAL";

// The lines of a text, without their line ends. LF, CR LF and a lone CR each end a line, so
// that a carriage return can neither hide a colour inside a line nor run two lines into one.
std::vector<std::string> linesOf(const QByteArray& text) {
    std::vector<std::string> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        lines.emplace_back(text.constData() + start, std::size_t(end - start));
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Three numbers 0 to 255 at the start of a line; anything after them is a colour's name.
PALETTEENTRY parseColour(const std::string& path, const std::string& line, int lineNumber) {
    std::istringstream in(line);
    int red = -1, green = -1, blue = -1;
    in >> red >> green >> blue;
    if (!in || std::min({red, green, blue}) < 0 || std::max({red, green, blue}) > 255)
        failInput(path, "line " + std::to_string(lineNumber) +
                            ": not a colour of three numbers 0 to 255");
    return {BYTE(red), BYTE(green), BYTE(blue), 0};
}

// A text palette of fewer colours than a set's is padded with black, as a short colour table of
// an image is, and the run says so on standard error; one of more is refused.
Palette fromColours(const std::string& path, const std::vector<PALETTEENTRY>& colours) {
    if (colours.size() > std::size_t(PALETTE_SIZE))
        failInput(path,
                  "holds " + std::to_string(colours.size()) + " colours; a set's palette has 256");
    if (colours.size() < std::size_t(PALETTE_SIZE))
        std::fprintf(stderr,
                     "vomra-spr: note: %s: holds %zu colours; the palette is padded with black "
                     "from entry %zu on\n",
                     path.c_str(), colours.size(), colours.size());
    Palette palette{};
    std::copy(colours.begin(), colours.end(), palette.begin());
    return palette;
}

Palette readGimp(const std::string& path, const std::vector<std::string>& lines) {
    std::vector<PALETTEENTRY> colours;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool header = startsWith(line, "Name:") || startsWith(line, "Columns:");
        if (header || line.find_first_not_of(" \t") == std::string::npos || line[0] == '#')
            continue;
        colours.push_back(parseColour(path, line, int(i) + 1));
    }
    return fromColours(path, colours);
}

Palette readJasc(const std::string& path, const std::vector<std::string>& lines) {
    if (lines.size() < 3 || lines[1] != "0100")
        failInput(path, "damaged JASC palette header");
    std::vector<PALETTEENTRY> colours;
    for (std::size_t i = 3; i < lines.size(); ++i)
        if (!lines[i].empty())
            colours.push_back(parseColour(path, lines[i], int(i) + 1));
    if (std::to_string(colours.size()) != lines[2])
        failInput(path, "its header counts " + lines[2] + " colours but it holds " +
                            std::to_string(colours.size()));
    return fromColours(path, colours);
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
Palette readBitmap(const std::string& path) {
    RefusalRecorder refusal;
    CDib bitmap;
    try {
        bitmap.Load(path);
    } catch (const CFileException& error) {
        throw CliError(ExitStatus::badInput, describeFileError(error));
    }
    if (bitmap.GetNumColors() != PALETTE_SIZE)
        failInput(path,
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

// The file is read once, within the bound of its kind; a bitmap is then read again as the editor
// reads its palette bitmap.
Palette readPaletteFile(const std::string& path) {
    const QByteArray bytes = readInputFile(path, MAX_PALETTE_FILE_BYTES, "a palette file");
    if (bytes.startsWith("BM"))
        return readBitmap(path);
    const std::vector<std::string> lines = linesOf(bytes);
    if (!lines.empty() && lines[0] == GIMP_MAGIC)
        return readGimp(path, lines);
    if (!lines.empty() && lines[0] == JASC_MAGIC)
        return readJasc(path, lines);
    failInput(path, "not a palette file (an 8-bit BMP, a GIMP .gpl or a JASC .pal)");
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
