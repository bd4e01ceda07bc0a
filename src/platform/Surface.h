#pragma once
// A 32-bit pixel surface (0x00RRGGBB): what a view shows on the screen, and what CDC draws on.

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CSurface {
public:
    CSurface() = default;
    CSurface(int width, int height, std::uint32_t fill = 0);

    // Gives the surface a new size, every pixel set to fill.
    void Resize(int width, int height, std::uint32_t fill = 0);
    // Moves the pixels so that pixel (x, y) shows what (x + dx, y + dy) showed; |dx| and |dy|
    // are smaller than the surface. The uncovered strips hold stale pixels for the caller to
    // repaint. The rows are a window on a buffer with room on either side, so a move costs no
    // copy until the window reaches an end of that room.
    void Scroll(int dx, int dy);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    CRect Bounds() const { return {0, 0, m_width, m_height}; }
    std::uint32_t* Row(int y) { return m_pixels.data() + m_first + rowStart(y); }
    const std::uint32_t* Row(int y) const { return m_pixels.data() + m_first + rowStart(y); }
    std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }

private:
    std::size_t rowStart(int y) const { return std::size_t(y) * std::size_t(m_width); }
    std::size_t count() const { return rowStart(m_height); }

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
    std::size_t m_first = 0; // where pixel (0, 0) lies in m_pixels
};

// The surface pixel that shows a plain RGB colour reference.
constexpr std::uint32_t surfaceColor(COLORREF c) {
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           GetBValue(c);
}
