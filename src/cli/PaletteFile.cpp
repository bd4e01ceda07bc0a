#include "cli/PaletteFile.h"

#include "cli/CliError.h"
#include "cli/InputFile.h"
#include "cli/Notes.h"
#include "imageio/CountText.h"

#include <algorithm>

namespace {

// A set has no transparency, and the run says so where the palette had colours that are not
// opaque; a palette of fewer colours than a set's is padded with black, as a short colour table
// of an image is, and the run says so too.
Palette paddedPalette(const std::string& name, const PaletteFileColours& file) {
    if (file.notOpaque > 0)
        note(name + ": " +
             (file.notOpaque == 1 ? "1 colour is"
                                  : std::to_string(file.notOpaque) + " colours are") +
             " not opaque in the palette; a set has no transparency, so they are taken as opaque");
    const std::size_t count = file.colours.size();
    if (count < std::size_t(PALETTE_SIZE))
        note(name + ": holds " + countText(count, "colour") +
             "; the palette is padded with black from entry " + std::to_string(count) + " on");
    Palette palette{};
    std::copy(file.colours.begin(), file.colours.end(), palette.begin());
    return palette;
}

} // namespace

PaletteFormat paletteFormatOf(const std::string& path) {
    if (isStandardStream(path))
        return PaletteFormat::gimp;
    if (const std::optional<PaletteFormat> format = paletteFormatOfName(path))
        return *format;
    failUsage(path +
              ": a palette file is written here, so the name must end in .gpl, .pal or .bmp");
}

// The file is read once, within the bound of its kind, and its contents tell its format.
Palette readPaletteFile(const std::string& path) {
    const std::vector<BYTE> bytes = readInputFile(path, MAX_PALETTE_FILE_BYTES, "a palette file");
    const std::string name = inputName(path);
    try {
        return paddedPalette(name, decodePaletteFile(bytes, name));
    } catch (const PaletteFileError& error) {
        throw CliError(ExitStatus::badInput, error.what());
    }
}
