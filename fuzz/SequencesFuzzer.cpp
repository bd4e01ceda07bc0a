// parseSequencesFile on any bytes: the sequences kept beside a set are read, and written and read
// back to the same sequences, or the text is refused with ExchangeError.

#include "exchange/ExchangeError.h"
#include "exchange/Sequences.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int SPRITES = 100;
    try {
        const SprSequences sequences =
            parseSequencesFile(std::span<const BYTE>(data, size), "walk.spr.json", SPRITES);
        if (parseSequencesFile(sequencesFileBytes(sequences), "again.json", SPRITES) != sequences)
            std::abort();
    } catch (const ExchangeError&) {
    }
    return 0;
}
