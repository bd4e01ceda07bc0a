// readPaletteFile on any bytes: a GIMP or JASC palette of at most 256 colours (fewer are padded
// with black) or an 8-bit bitmap of 256 colours is read; everything else is refused with
// CliError.

#include "FuzzInput.h"

#include "cli/CliError.h"
#include "cli/PaletteFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        readPaletteFile(writeInputFile("input.pal", data, size));
    } catch (const CliError&) {
    }
    return 0;
}
