// readSetMeta on any bytes: the JSON of an export is read into its sprites and palette flags,
// anything else is refused with CliError.

#include "FuzzInput.h"

#include "cli/CliError.h"
#include "cli/SetMeta.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        readSetMeta(writeInputFile("input.json", data, size));
    } catch (const CliError&) {
    }
    return 0;
}
