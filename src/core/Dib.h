#pragma once
// CDib: an 8-bit bitmap of palette indices with a 256-entry colour table. Pixels are stored
// bottom-up, rows exactly width bytes apart; every coordinate given to it is top-down, (0, 0)
// being the top-left pixel. The transfer routines copy and rescale indices between bitmaps.

#include "platform/Object.h"
#include "platform/Types.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

class CDC;
class LargeBlock;

// Memory that the pixel blocks of several bitmaps are cut from, one after the other, for bitmaps
// made together and written whole next: the sprites of a set read from a file. The whole pages of
// each block go back to the system when its bitmap lets it go, and the rest with the last of them.
class DibMemory {
public:
    // Room for blocks of bytes in all, each rounded up to whole cache lines (BlockBytes);
    // throws std::bad_alloc when memory cannot hold them.
    explicit DibMemory(std::size_t bytes);
    ~DibMemory();
    DibMemory(const DibMemory&) = delete;
    DibMemory& operator=(const DibMemory&) = delete;

    // The room a block of count bytes takes.
    static std::size_t BlockBytes(std::size_t count);

private:
    friend class CDib;
    // The next count bytes, or null when fewer are left.
    BYTE* Cut(std::size_t count);

    std::shared_ptr<LargeBlock> m_block;
    std::size_t m_used = 0;
};

// The key of a transfer that copies every pixel.
constexpr int BLIT_OPAQUE = -1;

class CDib : public CObject {
public:
    CDib();
    ~CDib() override;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // A blank bitmap (every pixel 0) whose colour table holds the colours of entries[0..255].
    // A negative size, or one that memory cannot hold, gives false and an empty bitmap.
    bool Create(int width, int height, const PALETTEENTRY* entries);
    // The same with the pixels left unset, for a caller that writes every one of them next.
    bool CreateForOverwrite(int width, int height, const PALETTEENTRY* entries);
    // The same with the pixel block cut from memory, or from the heap where memory has no room
    // left for it.
    bool CreateForOverwrite(int width, int height, const PALETTEENTRY* entries, DibMemory& memory);
    // Reads an 8-bit BMP with a full 256-entry colour table. A file that is none shows
    // "Not a bitmap file" and leaves the bitmap empty; one that cannot be opened throws
    // CFileException. The pixel block holds what the file has after the colour table, which
    // may be less than the header claims.
    void Load(const std::string& path);
    // The same for the bytes of a whole file in memory.
    void Load(std::span<const BYTE> file);

    int GetWidth() const;
    int GetHeight() const;
    int GetNumColors() const;
    int GetImageSize() const;
    RGBQUAD* GetColorTable();
    const RGBQUAD* GetColorTable() const;
    BYTE* GetBits();
    const BYTE* GetBits() const;
    // Null outside the bitmap, and for a pixel beyond the pixel block that exists.
    BYTE* GetPixelAddress(int x, int y);
    const BYTE* GetPixelAddress(int x, int y) const;

    // Shows nothing for an empty bitmap or one whose pixel block is shorter than its size.
    void Draw(CDC* dc, int x, int y) const;
    void GetColors(int first, int count, PALETTEENTRY* entries) const;
    void SetColors(const PALETTEENTRY* entries);

    // Transfers from this bitmap into dst. Both rectangles must lie inside their bitmaps;
    // key BLIT_OPAQUE copies every pixel, an index 0..255 leaves dst unchanged under it.
    void CopyTo(CDib& dst, int dstX, int dstY, int width, int height, int srcX, int srcY,
                int key) const;
    void ScaleTo(CDib& dst, int dstX, int dstY, int dstWidth, int dstHeight, int srcX, int srcY,
                 int srcWidth, int srcHeight, int key) const;
    void Scale2xTo(CDib& dst, int dstX, int dstY, int srcX, int srcY, int srcWidth, int srcHeight,
                   int key) const;

    // Exchanges the two bitmaps, pixels and colours, without copying either.
    friend void swap(CDib& a, CDib& b) noexcept;

private:
    struct Info {
        BITMAPINFOHEADER header;
        RGBQUAD colors[PALETTE_SIZE];
    };
    // The pixel block comes from the C allocator, so that a blank one can be had from calloc, or
    // is cut from the large block of a DibMemory, whose pages it gives back.
    struct FreeBits {
        std::shared_ptr<LargeBlock> from; // null for a block of the C allocator
        std::size_t size;                 // the room the block takes there, when it has some
        void operator()(BYTE* bits) const noexcept;
    };
    using Bits = std::unique_ptr<BYTE[], FreeBits>;
    void Release();
    bool Allocate(int width, int height, const PALETTEENTRY* entries, bool blank);
    bool Adopt(int width, int height, const PALETTEENTRY* entries, Bits bits);
    bool HoldsAllPixels() const;

    std::unique_ptr<Info> m_pInfo; // null while the bitmap is empty
    Bits m_pBits;                  // the pixel block as it was created or read
    std::size_t m_nBitsSize = 0;   // its length in bytes
};

// The colours of an 8-bit BMP file that Load takes into the red, green and blue of
// entries[0..255], the flags left as they are; false for a file that Load refuses, which shows
// nothing here. The pixels are not read.
bool readBitmapColors(std::span<const BYTE> file, PALETTEENTRY* entries);

// Sets every pixel of the bitmap to index 0.
void clearPixels(CDib& dib);

// Whether the rectangle lies wholly inside the bitmap, as the transfer routines require.
bool fitsInside(const CDib& dib, const CRect& rect);
