// CDC::DrawDib: the 1:1 draw of an 8-bit bitmap, converting indices through its colour table;
// CDC::DrawMagnified, the draw of 32-bit pixels magnified by a whole factor; and
// CDC::DrawDibMagnified, the two at once, with a grid's lines if asked.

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
    const std::int64_t left = std::int64_t(x) + m_ptViewportOrg.x;
    const std::int64_t top = std::int64_t(y) + m_ptViewportOrg.y;
    const CRect visible = visiblePart(left, top, width, height);
    if (visible.IsRectEmpty())
        return;

    touch(visible);
    const ColorLookup lookup = surfaceColors(colors);
    const int count = visible.Width();
    const std::size_t column = std::size_t(visible.left - left);
    // A row whose indices are those of the row above (as the rows of a magnified cell are) is a
    // copy of that row's colours: comparing bytes costs less than converting them.
    const BYTE* above = nullptr;
    for (int deviceY = visible.top; deviceY < visible.bottom; ++deviceY) {
        // Rows are stored bottom-up: bitmap row j is stored row height - 1 - j.
        const std::size_t storedRow = std::size_t(top + height - 1 - deviceY);
        const BYTE* src = bits + storedRow * std::size_t(width) + column;
        std::uint32_t* row = m_surface.Row(deviceY) + visible.left;
        if (above && std::memcmp(src, above, std::size_t(count)) == 0)
            std::memcpy(row, m_surface.Row(deviceY - 1) + visible.left, std::size_t(count) * 4);
        else
            convertRow(row, src, count, lookup);
        above = src;
    }
}

// The part of width x height at device (left, top) that the clip lets through, empty when none;
// in 64 bits, as a magnified picture may reach past what an int holds.
CRect CDC::visiblePart(std::int64_t left, std::int64_t top, std::int64_t width,
                       std::int64_t height) const {
    const CRect clip = drawable();
    const std::int64_t visibleLeft = std::max<std::int64_t>(left, clip.left);
    const std::int64_t visibleTop = std::max<std::int64_t>(top, clip.top);
    const std::int64_t visibleRight = std::min<std::int64_t>(left + width, clip.right);
    const std::int64_t visibleBottom = std::min<std::int64_t>(top + height, clip.bottom);
    if (visibleLeft >= visibleRight || visibleTop >= visibleBottom)
        return CRect();
    return CRect(int(visibleLeft), int(visibleTop), int(visibleRight), int(visibleBottom));
}

void CDC::DrawMagnified(int x, int y, const CSurface& pixels, int zoom) {
    if (zoom <= 0 || pixels.Width() <= 0 || pixels.Height() <= 0)
        return;
    const std::int64_t left = std::int64_t(x) + m_ptViewportOrg.x;
    const std::int64_t top = std::int64_t(y) + m_ptViewportOrg.y;
    const CRect visible = visiblePart(left, top, std::int64_t(pixels.Width()) * zoom,
                                      std::int64_t(pixels.Height()) * zoom);
    if (visible.IsRectEmpty())
        return;
    const std::int64_t visibleLeft = visible.left;
    const std::int64_t visibleTop = visible.top;
    const std::int64_t visibleBottom = visible.bottom;

    touch(visible);
    const std::size_t count = std::size_t(visible.Width());
    for (std::int64_t deviceY = visibleTop; deviceY < visibleBottom; ++deviceY) {
        std::uint32_t* row = m_surface.Row(int(deviceY)) + visibleLeft;
        // The rows of one pixel after its first are copies of it.
        if (deviceY > visibleTop && (deviceY - top) % zoom != 0) {
            std::memcpy(row, m_surface.Row(int(deviceY) - 1) + visibleLeft, count * 4);
            continue;
        }
        const std::uint32_t* src = pixels.Row(int((deviceY - top) / zoom));
        if (zoom == 1) {
            std::memcpy(row, src + (visibleLeft - left), count * 4);
            continue;
        }
        // Pixel by pixel: the first one shown may be cut on the left, the last on the right.
        std::int64_t column = (visibleLeft - left) / zoom;
        int repeat = int(zoom - (visibleLeft - left) % zoom);
        for (std::size_t i = 0; i < count; ++column, repeat = zoom) {
            const std::uint32_t color = src[column];
            for (const std::size_t end = std::min(count, i + std::size_t(repeat)); i < end; ++i)
                row[i] = color;
        }
    }
}

// Each row of squares is made once, its first row being a line where there are lines: the rows
// after are copies of it, so every pixel is written once and each index converted once a row.
void CDC::DrawDibMagnified(int x, int y, int width, int height, const BYTE* bits,
                           const RGBQUAD* colors, int zoom, bool lines) {
    if (width <= 0 || height <= 0 || zoom <= 0)
        return;
    const std::int64_t left = std::int64_t(x) + m_ptViewportOrg.x;
    const std::int64_t top = std::int64_t(y) + m_ptViewportOrg.y;
    const CRect visible =
        visiblePart(left, top, std::int64_t(width) * zoom, std::int64_t(height) * zoom);
    if (visible.IsRectEmpty())
        return;
    const std::int64_t visibleLeft = visible.left;
    const std::int64_t visibleTop = visible.top;
    const std::int64_t visibleBottom = visible.bottom;

    touch(visible);
    const ColorLookup lookup = surfaceColors(colors);
    const std::uint32_t line = resolve(m_pPen->GetColor());
    const std::size_t count = std::size_t(visible.Width());
    const std::uint32_t* made = nullptr; // the row of squares last made
    for (std::int64_t deviceY = visibleTop; deviceY < visibleBottom; ++deviceY) {
        std::uint32_t* row = m_surface.Row(int(deviceY)) + visibleLeft;
        const std::int64_t inSquare = (deviceY - top) % zoom;
        if (lines && inSquare == 0) {
            std::fill(row, row + count, line);
            made = nullptr;
            continue;
        }
        if (made && inSquare != 0) {
            std::memcpy(row, made, count * 4);
            continue;
        }
        // Rows are stored bottom-up: bitmap row j is stored row height - 1 - j.
        const std::size_t storedRow = std::size_t(height - 1 - (deviceY - top) / zoom);
        const BYTE* src = bits + storedRow * std::size_t(width);
        // Square by square: the first one shown may be cut on the left, the last on the right.
        std::int64_t column = (visibleLeft - left) / zoom;
        std::int64_t into = (visibleLeft - left) % zoom;
        for (std::size_t i = 0; i < count; ++column, into = 0) {
            const std::uint32_t color = lookup[src[column]];
            const std::size_t end = std::min(count, i + std::size_t(zoom - into));
            if (lines && into == 0)
                row[i++] = line;
            for (; i < end; ++i)
                row[i] = color;
        }
        made = row;
    }
}
