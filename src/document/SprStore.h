#pragma once
// The sprite table and its file mirror. An SPR file holds, little-endian: the index of the last
// sprite (2 bytes), one block per sprite (used 4, width 2, height 2, centre x 4, centre y 4,
// then width x height pixel bytes, top row first) and 256 palette entries of red, green, blue,
// flags. docs/spr-format.md gives the layout with an example.

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

class CDib;

constexpr int SPR_MAX_SPRITES = 100;

// An allocator whose vectors leave the elements they grow by unset, so that a read fills a
// sprite's pixels straight from the file without clearing them first. Elements made from a
// value are made as std::allocator makes them.
template <typename T> struct UnsetOnGrowth : std::allocator<T> {
    template <typename U> void construct(U* at) { ::new (static_cast<void*>(at)) U; }
};

using SprPixels = std::vector<BYTE, UnsetOnGrowth<BYTE>>;

struct SprRecord {
    std::int32_t used = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t centerX = 0;
    std::int32_t centerY = 0;
    // width x height palette indices, top row first: held by a set read into the records, and
    // while the editor writes its set.
    SprPixels pixels;

    bool operator==(const SprRecord&) const = default;
};

struct SprStore {
    std::array<PALETTEENTRY, PALETTE_SIZE> filePalette{};
    std::uint16_t lastIndex = 0;
    std::array<SprRecord, SPR_MAX_SPRITES> records{};

    // Replaces the file at path with the store, atomically: on a failure, which throws
    // CFileException, the file that was there is left as it was.
    void Write(const std::string& path) const;
    // Reads the file at path into the store: the sprite count, the blocks and the palette, and
    // nothing after them. A file that cannot be read or breaks the format throws CFileException
    // and leaves the store as it was. No block takes more memory than the file has bytes left.
    void Read(const std::string& path);
    // The same, but the pixels of block i go into images[i], made in the file's colours, and the
    // records keep no pixels; the images past the set are left empty. A refused file, or one
    // whose images memory cannot hold (which throws std::bad_alloc), leaves the store and the
    // images as they were.
    void Read(const std::string& path, std::span<CDib, SPR_MAX_SPRITES> images);
    // The same for the bytes of a whole file in memory; nameForMessages is the file name that a
    // refusal's CFileException carries.
    void Parse(std::span<const BYTE> bytes, const std::string& nameForMessages);

    bool operator==(const SprStore&) const = default;
};
