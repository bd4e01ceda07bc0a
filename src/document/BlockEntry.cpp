/*
 * Packs a block of 8-bit pixels and a palette into a flat byte string, and unpacks it again. Both
 * directions share the constants above them: signature, three 16-bit fields, palette, then pixel
 * rows from the top. The reader checks signature, version and exact length in that order before it
 * copies a pixel.
 */
#include "document/BlockEntry.h"

#include <algorithm>

namespace {

constexpr BYTE SIGNATURE[8] = {'V', 'O', 'M', 'R', 'A', 'B', 'L', 'K'};
constexpr std::size_t HEADER_BYTES = sizeof SIGNATURE + 3 * 2; // version, width, height
constexpr std::size_t PALETTE_BYTES = 4 * PALETTE_SIZE;

// Low byte first: 300 (0x012C) goes out as 2C 01, and little16 puts it together again.
void putLittle16(std::vector<BYTE>& out, int value) {
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}

int little16(const BYTE* bytes) {
    return bytes[0] | bytes[1] << 8;
}

} // namespace

std::vector<BYTE> writeBlockEntry(const CDib& image,
                                  std::span<const PALETTEENTRY, PALETTE_SIZE> palette) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::vector<BYTE> out(std::begin(SIGNATURE), std::end(SIGNATURE));
    out.reserve(HEADER_BYTES + PALETTE_BYTES + std::size_t(width) * std::size_t(height));
    putLittle16(out, BLOCK_ENTRY_VERSION);
    putLittle16(out, width);
    putLittle16(out, height);
    for (const PALETTEENTRY& e : palette)
        out.insert(out.end(), {e.peRed, e.peGreen, e.peBlue, e.peFlags});
    for (int y = 0; y < height; ++y) {
        // Each row is looked up by its own address, so the entry does not depend on how the image
        // spaces its rows.
        const BYTE* row = image.GetPixelAddress(0, y);
        out.insert(out.end(), row, row + width);
    }
    return out;
}

std::variant<BlockEntry, BlockEntryFault> readBlockEntry(std::span<const BYTE> bytes) {
    if (bytes.size() < HEADER_BYTES ||
        !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), bytes.begin()))
        return BlockEntryFault::damaged;
    const BYTE* header = bytes.data() + sizeof SIGNATURE;
    if (little16(header) != BLOCK_ENTRY_VERSION)
        return little16(header) > BLOCK_ENTRY_VERSION ? BlockEntryFault::laterVersion
                                                      : BlockEntryFault::damaged;
    BlockEntry entry{little16(header + 2), little16(header + 4), {}};
    // Widened before multiplying, because 65535 x 65535 does not fit an int.
    const std::size_t pixels = std::size_t(entry.width) * std::size_t(entry.height);
    // A 3 x 2 block must be exactly 14 + 1024 + 6 = 1044 bytes.
    if (pixels == 0 || bytes.size() != HEADER_BYTES + PALETTE_BYTES + pixels)
        return BlockEntryFault::damaged;
    const auto start = bytes.begin() + std::ptrdiff_t(HEADER_BYTES + PALETTE_BYTES);
    entry.indices.assign(start, bytes.end());
    return entry;
}
