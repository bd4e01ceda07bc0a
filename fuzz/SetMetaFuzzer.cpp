// parseSetMeta on any bytes: the JSON of an export is read into its sprites and palette flags,
// anything else is refused with ExchangeError.

#include "exchange/ExchangeError.h"
#include "exchange/SetMeta.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        parseSetMeta(std::span<const BYTE>(data, size), "input.json");
    } catch (const ExchangeError&) {
    }
    return 0;
}
