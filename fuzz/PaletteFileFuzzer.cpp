// decodePaletteFile on any bytes: a GIMP or JASC palette of at most 256 colours or an 8-bit
// bitmap of 256 colours is read, everything else is refused with PaletteFileError. What is read
// comes back the same from each format it is written in.

#include "imageio/PaletteFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PaletteFileColours file;
    try {
        file = decodePaletteFile({data, size}, "input.pal");
    } catch (const PaletteFileError&) {
        return 0;
    }
    if (file.colours.size() > PALETTE_SIZE || file.notOpaque > file.colours.size())
        std::abort();
    std::array<PALETTEENTRY, PALETTE_SIZE> palette{};
    std::copy(file.colours.begin(), file.colours.end(), palette.begin());
    for (PaletteFormat format : {PaletteFormat::bitmap, PaletteFormat::gimp, PaletteFormat::jasc}) {
        const std::vector<BYTE> written = encodePaletteFile(format, palette, "fuzz");
        const PaletteFileColours again = decodePaletteFile(written, "written");
        if (!std::equal(again.colours.begin(), again.colours.end(), palette.begin(), palette.end()))
            std::abort();
    }
    return 0;
}
