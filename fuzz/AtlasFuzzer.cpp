// parseAtlas on any bytes, and the set of what it reads cut from a sheet of 64 x 64: an atlas is
// read into its frames and sequences and cut into sprites, anything else is refused with
// ExchangeError.

#include "exchange/Atlas.h"
#include "exchange/ExchangeError.h"

#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<BYTE> sheet(64 * 64, 7);
    try {
        const AtlasMeta atlas = parseAtlas(std::span<const BYTE>(data, size), "input.json");
        atlasSet(atlas, sheet, CSize(64, 64), 0, {}, "input.json", "sheet.png");
    } catch (const ExchangeError&) {
    }
    return 0;
}
