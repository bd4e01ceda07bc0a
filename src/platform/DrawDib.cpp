// CDC::DrawDib: the 1:1 draw of an 8-bit bitmap, converting indices through its colour table.

#include "platform/DC.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using ColorLookup = std::array<std::uint32_t, PALETTE_SIZE>;

// The surface pixel (0x00RRGGBB) of every index.
ColorLookup surfaceColors(const RGBQUAD* colors) {
    ColorLookup lookup;
    for (int k = 0; k < PALETTE_SIZE; ++k) {
        lookup[k] = (std::uint32_t(colors[k].rgbRed) << 16) |
                    (std::uint32_t(colors[k].rgbGreen) << 8) | colors[k].rgbBlue;
    }
    return lookup;
}

void convertRow(std::uint32_t* dst, const BYTE* src, int count, const ColorLookup& lookup) {
    for (int i = 0; i < count; ++i)
        dst[i] = lookup[src[i]];
}

} // namespace

void CDC::DrawDib(int x, int y, int width, int height, const BYTE* bits, const RGBQUAD* colors) {
    if (width <= 0 || height <= 0)
        return;
    // The bitmap's place in device coordinates, clipped once; 64-bit so that no far-off
    // position or large size can overflow.
    const CRect clip = drawable();
    std::int64_t left = std::int64_t(x) + m_ptViewportOrg.x;
    std::int64_t top = std::int64_t(y) + m_ptViewportOrg.y;
    std::int64_t visibleLeft = std::max<std::int64_t>(left, clip.left);
    std::int64_t visibleTop = std::max<std::int64_t>(top, clip.top);
    std::int64_t visibleRight = std::min<std::int64_t>(left + width, clip.right);
    std::int64_t visibleBottom = std::min<std::int64_t>(top + height, clip.bottom);
    if (visibleLeft >= visibleRight || visibleTop >= visibleBottom)
        return;

    touch(CRect(int(visibleLeft), int(visibleTop), int(visibleRight), int(visibleBottom)));
    const ColorLookup lookup = surfaceColors(colors);
    int count = int(visibleRight - visibleLeft);
    std::size_t column = std::size_t(visibleLeft - left);
    // A row whose indices are those of the row above (as the rows of a magnified cell are) is a
    // copy of that row's colours: comparing bytes costs less than converting them.
    const BYTE* above = nullptr;
    for (int deviceY = int(visibleTop); deviceY < int(visibleBottom); ++deviceY) {
        // Rows are stored bottom-up: bitmap row j is stored row height - 1 - j.
        std::size_t storedRow = std::size_t(top + height - 1 - deviceY);
        const BYTE* src = bits + storedRow * std::size_t(width) + column;
        std::uint32_t* row = m_surface.Row(deviceY) + visibleLeft;
        if (above && std::memcmp(src, above, std::size_t(count)) == 0)
            std::memcpy(row, m_surface.Row(deviceY - 1) + visibleLeft, std::size_t(count) * 4);
        else
            convertRow(row, src, count, lookup);
        above = src;
    }
}
