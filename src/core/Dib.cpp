#include "core/Dib.h"

#include "platform/DC.h"
#include "platform/File.h"
#include "platform/Memory.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The BMP headers are read by copying their bytes straight into the structures.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr WORD BITMAP_FILE_TYPE = 0x4D42; // "BM"
constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::size_t COLOR_TABLE_SIZE = PALETTE_SIZE * sizeof(RGBQUAD);
// A pixel block this large, about to be written whole, is most likely fresh from the system: its
// pages are backed in one go rather than by a page fault each. A smaller one mostly reuses pages
// the heap holds already, for which asking would cost more than it saves.
constexpr std::size_t BACKED_AT_ONCE_BYTES = std::size_t(256) << 10;
// Blocks cut from a DibMemory start on a cache line, where the kernel copies a read fastest.
constexpr std::size_t CACHE_LINE_BYTES = 64;

// The length of the colour table that a header declares.
int declaredColorCount(const BITMAPINFOHEADER& header) {
    if (header.biClrUsed != 0)
        return int(header.biClrUsed);
    return header.biBitCount <= 8 ? 1 << header.biBitCount : 0;
}

// The info header of a file that is an 8-bit BMP whose info header and full 256-entry colour
// table both lie inside it; nothing for any other file.
std::optional<BITMAPINFOHEADER> indexedBitmapHeader(std::span<const BYTE> file) {
    BITMAPINFOHEADER header;
    if (file.size() < FILE_HEADER_SIZE + sizeof header)
        return std::nullopt;
    WORD type;
    std::memcpy(&type, file.data(), sizeof type);
    std::memcpy(&header, file.data() + FILE_HEADER_SIZE, sizeof header);
    bool complete = header.biSize >= sizeof header &&
                    FILE_HEADER_SIZE + header.biSize + COLOR_TABLE_SIZE <= file.size();
    if (type != BITMAP_FILE_TYPE || !complete || header.biBitCount != 8 ||
        declaredColorCount(header) != PALETTE_SIZE)
        return std::nullopt;
    return header;
}

// Entries first to first + count - 1 of a colour table into the red, green and blue of entries.
void copyColors(const RGBQUAD* table, int first, int count, PALETTEENTRY* entries) {
    for (int k = first; k < first + count; ++k) {
        entries[k].peRed = table[k].rgbRed;
        entries[k].peGreen = table[k].rgbGreen;
        entries[k].peBlue = table[k].rgbBlue;
    }
}

std::vector<BYTE> readWholeFile(const std::string& path) {
    CFile file(path, CFile::modeRead);
    std::vector<BYTE> bytes(file.GetLength());
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    return bytes;
}

} // namespace

void CDib::FreeBits::operator()(BYTE* bits) const noexcept {
    if (from)
        from->giveBack(bits, size);
    else
        std::free(bits);
}

DibMemory::DibMemory(std::size_t bytes) : m_block(std::make_shared<LargeBlock>(bytes)) {}

DibMemory::~DibMemory() = default;

std::size_t DibMemory::BlockBytes(std::size_t count) {
    return (count + CACHE_LINE_BYTES - 1) & ~(CACHE_LINE_BYTES - 1);
}

BYTE* DibMemory::Cut(std::size_t count) {
    const std::size_t room = BlockBytes(count);
    if (room > m_block->size() - m_used)
        return nullptr;
    BYTE* const block = reinterpret_cast<BYTE*>(m_block->data()) + m_used;
    m_used += room;
    return block;
}

CDib::CDib() = default;

CDib::~CDib() = default;

// Assigned rather than reset, so that the pages of a block cut from a DibMemory go with it.
void CDib::Release() {
    m_pInfo.reset();
    m_pBits = Bits();
    m_nBitsSize = 0;
}

bool CDib::Create(int width, int height, const PALETTEENTRY* entries) {
    return Allocate(width, height, entries, true);
}

bool CDib::CreateForOverwrite(int width, int height, const PALETTEENTRY* entries) {
    return Allocate(width, height, entries, false);
}

bool CDib::CreateForOverwrite(int width, int height, const PALETTEENTRY* entries,
                              DibMemory& memory) {
    Release();
    if (width <= 0 || height <= 0)
        return Allocate(width, height, entries, false);
    const std::size_t size = std::size_t(width) * std::size_t(height);
    BYTE* const block = memory.Cut(size);
    if (!block)
        return Allocate(width, height, entries, false);
    return Adopt(width, height, entries,
                 Bits(block, FreeBits{memory.m_block, DibMemory::BlockBytes(size)}));
}

bool CDib::Allocate(int width, int height, const PALETTEENTRY* entries, bool blank) {
    Release();
    if (width < 0 || height < 0)
        return false;
    const std::size_t size = std::size_t(width) * std::size_t(height);
    // A blank block comes from calloc as fresh zero pages, which take neither time nor memory
    // until they are written: a canvas costs nothing before something is drawn on it.
    const std::size_t bytes = std::max<std::size_t>(size, 1);
    Bits bits(static_cast<BYTE*>(blank ? std::calloc(bytes, 1) : std::malloc(bytes)));
    if (!bits)
        return false;
    if (!blank && size >= BACKED_AT_ONCE_BYTES)
        backPagesNow(bits.get(), size);
    return Adopt(width, height, entries, std::move(bits));
}

bool CDib::Adopt(int width, int height, const PALETTEENTRY* entries, Bits bits) {
    // Running out of memory is an answer of Create, not an exception.
    std::unique_ptr<Info> info(new (std::nothrow) Info{});
    if (!info)
        return false;
    info->header = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER),
                                    .biWidth = width,
                                    .biHeight = height,
                                    .biPlanes = 1,
                                    .biBitCount = 8,
                                    .biClrUsed = PALETTE_SIZE};
    m_pInfo = std::move(info);
    m_pBits = std::move(bits);
    m_nBitsSize = std::size_t(width) * std::size_t(height);
    SetColors(entries);
    return true;
}

void CDib::Load(const std::string& path) {
    Load(readWholeFile(path));
}

void CDib::Load(std::span<const BYTE> file) {
    Release();
    std::optional<BITMAPINFOHEADER> header = indexedBitmapHeader(file);
    if (!header) {
        AfxMessageBox("Not a bitmap file", MB_OK);
        return;
    }
    std::size_t tableOffset = FILE_HEADER_SIZE + header->biSize;
    std::size_t pixelOffset = tableOffset + COLOR_TABLE_SIZE;
    const std::size_t bitsSize = file.size() - pixelOffset;
    Bits bits(static_cast<BYTE*>(std::malloc(std::max<std::size_t>(bitsSize, 1))));
    if (!bits)
        throw std::bad_alloc();
    std::memcpy(bits.get(), file.data() + pixelOffset, bitsSize);
    m_pInfo = std::make_unique<Info>();
    m_pInfo->header = *header;
    std::memcpy(m_pInfo->colors, file.data() + tableOffset, COLOR_TABLE_SIZE);
    m_pBits = std::move(bits);
    m_nBitsSize = bitsSize;
    m_pInfo->header.biSizeImage = DWORD(GetImageSize());
    m_pInfo->header.biClrUsed = DWORD(declaredColorCount(m_pInfo->header));
}

int CDib::GetWidth() const {
    return m_pInfo ? m_pInfo->header.biWidth : 0;
}

int CDib::GetHeight() const {
    return m_pInfo ? m_pInfo->header.biHeight : 0;
}

int CDib::GetNumColors() const {
    return m_pInfo ? declaredColorCount(m_pInfo->header) : 0;
}

int CDib::GetImageSize() const {
    if (!m_pInfo)
        return 0;
    const BITMAPINFOHEADER& header = m_pInfo->header;
    if (header.biSizeImage != 0)
        return int(header.biSizeImage);
    // Unsigned, so that a file's outsized claims wrap instead of overflowing.
    return int(DWORD(header.biWidth) * DWORD(header.biHeight));
}

RGBQUAD* CDib::GetColorTable() {
    return m_pInfo ? m_pInfo->colors : nullptr;
}

const RGBQUAD* CDib::GetColorTable() const {
    return m_pInfo ? m_pInfo->colors : nullptr;
}

BYTE* CDib::GetBits() {
    return m_pBits.get();
}

const BYTE* CDib::GetBits() const {
    return m_pBits.get();
}

const BYTE* CDib::GetPixelAddress(int x, int y) const {
    int width = GetWidth();
    int height = GetHeight();
    if (x < 0 || x >= width || y < 0 || y >= height)
        return nullptr;
    std::size_t offset = std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x);
    return offset < m_nBitsSize ? m_pBits.get() + offset : nullptr;
}

BYTE* CDib::GetPixelAddress(int x, int y) {
    return const_cast<BYTE*>(std::as_const(*this).GetPixelAddress(x, y));
}

bool CDib::HoldsAllPixels() const {
    int width = GetWidth();
    int height = GetHeight();
    return m_pInfo && width >= 0 && height >= 0 &&
           std::size_t(width) * std::size_t(height) <= m_nBitsSize;
}

void CDib::Draw(CDC* dc, int x, int y) const {
    if (HoldsAllPixels())
        dc->DrawDib(x, y, GetWidth(), GetHeight(), m_pBits.get(), m_pInfo->colors);
}

void CDib::GetColors(int first, int count, PALETTEENTRY* entries) const {
    if (m_pInfo)
        copyColors(m_pInfo->colors, first, count, entries);
}

void CDib::SetColors(const PALETTEENTRY* entries) {
    if (!m_pInfo)
        return;
    for (int k = 0; k < PALETTE_SIZE; ++k) {
        RGBQUAD& color = m_pInfo->colors[k];
        color.rgbBlue = entries[k].peBlue;
        color.rgbGreen = entries[k].peGreen;
        color.rgbRed = entries[k].peRed;
    }
}

bool readBitmapColors(std::span<const BYTE> file, PALETTEENTRY* entries) {
    const std::optional<BITMAPINFOHEADER> header = indexedBitmapHeader(file);
    if (!header)
        return false;
    RGBQUAD table[PALETTE_SIZE];
    std::memcpy(table, file.data() + FILE_HEADER_SIZE + header->biSize, COLOR_TABLE_SIZE);
    copyColors(table, 0, PALETTE_SIZE, entries);
    return true;
}

void clearPixels(CDib& dib) {
    if (BYTE* bits = dib.GetBits())
        std::fill_n(bits, std::size_t(dib.GetWidth()) * std::size_t(dib.GetHeight()), BYTE(0));
}

bool fitsInside(const CDib& dib, const CRect& rect) {
    return rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right &&
           rect.top <= rect.bottom && rect.right <= dib.GetWidth() &&
           rect.bottom <= dib.GetHeight();
}

void swap(CDib& a, CDib& b) noexcept {
    std::swap(a.m_pInfo, b.m_pInfo);
    std::swap(a.m_pBits, b.m_pBits);
    std::swap(a.m_nBitsSize, b.m_nBitsSize);
}
