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
#include <type_traits>
#include <utility>
#include <vector>

class CDib;
class SpritePixels;

constexpr int SPR_MAX_SPRITES = 100;

// The allocator of a sprite's pixels. Its vectors leave the elements they grow by unset, so that
// a read fills a sprite's pixels straight from the file without clearing them first. One made
// over a slice of a buffer hands its vector that slice, once, and keeps the buffer alive until the
// vector lets the slice go: a set read whole from a file keeps every sprite's pixels where the
// read put them. All other storage comes from the heap, copies of a vector included.
template <typename T> class PixelAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    PixelAllocator() = default;
    PixelAllocator(std::shared_ptr<T[]> buffer, T* slice, std::size_t count)
        : m_buffer(std::move(buffer)), m_slice(slice), m_sliceCount(count) {}

    T* allocate(std::size_t count) {
        if (m_buffer && !m_sliceTaken && count <= m_sliceCount) {
            m_sliceTaken = true;
            return m_slice;
        }
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* at, std::size_t count) {
        if (m_buffer && at == m_slice)
            m_buffer.reset();
        else
            std::allocator<T>().deallocate(at, count);
    }
    PixelAllocator select_on_container_copy_construction() const { return {}; }

    template <typename U> void construct(U* at) { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    bool operator==(const PixelAllocator& other) const { return m_buffer == other.m_buffer; }

private:
    std::shared_ptr<T[]> m_buffer;
    T* m_slice = nullptr;
    std::size_t m_sliceCount = 0;
    bool m_sliceTaken = false;
};

using SprPixels = std::vector<BYTE, PixelAllocator<BYTE>>;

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
    // The same with each sprite's pixels taken from pixels, a block at a time.
    void Write(const std::string& path, const SpritePixels& pixels) const;
    // The bytes Write would put in the file, in memory; refused as Write refuses the store, with
    // nameForMessages as the file named.
    std::vector<BYTE> Bytes(const std::string& nameForMessages) const;
    // The same with each sprite's pixels taken from pixels.
    std::vector<BYTE> Bytes(const std::string& nameForMessages, const SpritePixels& pixels) const;
    // Reads the file at path into the store: the sprite count, the blocks and the palette; what
    // follows them is ignored. A file that cannot be read or breaks the format throws
    // CFileException and leaves the store as it was. The records' pixels stay in the buffer the
    // file was read into, which is freed when the last of them lets go of its pixels.
    void Read(const std::string& path);
    // The same, but the pixels of block i go into images[i], made in the file's colours, and the
    // records keep no pixels; the images past the set are left empty. The fields are read first,
    // then the pixels, by a few threads at once for a large set. A refused file, or one whose
    // images memory cannot hold (which throws std::bad_alloc), leaves the store and the images as
    // they were.
    void Read(const std::string& path, std::span<CDib, SPR_MAX_SPRITES> images);
    // The same, but only the fields are read: the records keep no pixels, whose bytes are passed
    // over in the file, so that a file is known to be a set at the cost of its headers. It is
    // refused exactly as Read refuses it.
    void ReadFields(const std::string& path);
    // The same for the bytes of a whole file in memory; nameForMessages is the file name that a
    // refusal's CFileException carries.
    void Parse(std::span<const BYTE> bytes, const std::string& nameForMessages);

    bool operator==(const SprStore&) const = default;
};

// Where the writers of a store (the set file, its images) take each sprite's pixels: from the
// records, or from images that hold them as the editor does, so that a write reads them where
// they are instead of from a copy of the whole set.
class SpritePixels {
public:
    // The pixels of each record.
    explicit SpritePixels(const SprStore& store) : m_store(&store) {}
    // The pixels of record i are those of images[i], which has the record's size.
    SpritePixels(const SprStore& store, std::span<const CDib, SPR_MAX_SPRITES> images)
        : m_store(&store), m_images(images) {}
    // The pixels of record i are the width x height bytes at blocks[i], rows bottom-up as an
    // image holds them; a null block holds none.
    SpritePixels(const SprStore& store, std::span<const BYTE* const, SPR_MAX_SPRITES> blocks)
        : m_store(&store), m_blocks(blocks) {}

    // Whether sprite index has its width x height pixels here.
    bool Holds(std::size_t index) const;
    // Row y of sprite index, top row first: its width bytes. Only for a sprite it holds.
    const BYTE* Row(std::size_t index, int y) const;
    // How far each row of sprite index lies from the one above it: Row(index, y) is
    // Row(index, 0) + y * RowStep(index).
    std::ptrdiff_t RowStep(std::size_t index) const;

private:
    const SprStore* m_store;
    std::span<const CDib> m_images;
    std::span<const BYTE* const> m_blocks;
};

// A copy of the pixels that a write of a set takes from its images, each sprite's block as its
// image holds it: so that the set can be written while its images change, at the cost of one
// copy of each block.
class HeldPixels {
public:
    HeldPixels() = default;
    HeldPixels(const HeldPixels&) = delete;
    HeldPixels& operator=(const HeldPixels&) = delete;
    HeldPixels(HeldPixels&&) = default;
    HeldPixels& operator=(HeldPixels&&) = default;

    // Copies the blocks of the sprites a write of store takes from images, into the memory of
    // the copy before where it is large enough: memory written before takes them faster than new
    // memory. A sprite whose image does not hold its size gets no block, so that a write of the
    // store with these pixels is refused as it would be with the images.
    void Take(const SprStore& store, std::span<const CDib, SPR_MAX_SPRITES> images);
    // The pixels taken, for a write of the store they were taken for.
    SpritePixels Pixels(const SprStore& store) const { return SpritePixels(store, m_blocks); }

private:
    std::vector<BYTE> m_bytes;
    std::array<const BYTE*, SPR_MAX_SPRITES> m_blocks{};
};

// The length of the set file whose first bytes are start, as far as they tell it: the end of the
// first field they do not hold yet, or the length of the whole set once they hold every block's
// size. A sprite count that no set has ends it at the count.
std::uint64_t sprFileLength(std::span<const BYTE> start);
