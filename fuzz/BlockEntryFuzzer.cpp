// readBlockEntry on any bytes, as a paste meets them on the clipboard. They are refused, or
// taken as a block whose indices are all the bytes after the header and the palette.

#include "document/BlockEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::variant<BlockEntry, BlockEntryFault> read = readBlockEntry({data, size});
    const BlockEntry* entry = std::get_if<BlockEntry>(&read);
    if (!entry)
        return 0;
    const std::size_t pixels = std::size_t(entry->width) * std::size_t(entry->height);
    if (pixels == 0 || entry->indices.size() != pixels ||
        !std::equal(entry->indices.begin(), entry->indices.end(), data + (size - pixels))) {
        std::fputs("a block was taken that is not the entry's pixels\n", stderr);
        std::abort();
    }
    return 0;
}
