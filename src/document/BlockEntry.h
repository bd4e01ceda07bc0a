#pragma once
// The program's own clipboard entry: one block of palette indices with the palette of the set
// it was copied from, so that a block goes from one running editor to another index for index.
// docs/clipboard-block.md gives its layout. The bytes come from outside the program, so the
// reader takes nothing on trust.

#include "core/Dib.h"
#include "platform/Types.h"

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

inline constexpr const char* BLOCK_ENTRY_TYPE = "application/x-vomra-block";
inline constexpr std::uint16_t BLOCK_ENTRY_VERSION = 1;

// The entry of all of image's pixels, with the palette's colours.
std::vector<BYTE> writeBlockEntry(const CDib& image,
                                  std::span<const PALETTEENTRY, PALETTE_SIZE> palette);

struct BlockEntry {
    int width = 0;
    int height = 0;
    std::vector<BYTE> indices; // width x height, top row first
};

enum class BlockEntryFault {
    damaged,      // not the layout: signature, size or length
    laterVersion, // written by a later version of the program, in a layout this one cannot read
};

// The block the bytes hold. Its palette is passed over: a paste keeps the indices, as a block
// captured in one sprite keeps them in another.
std::variant<BlockEntry, BlockEntryFault> readBlockEntry(std::span<const BYTE> bytes);
