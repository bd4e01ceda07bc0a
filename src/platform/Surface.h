#pragma once
// A 32-bit pixel surface (0x00RRGGBB): what a view shows on the screen, and what CDC draws on.

#include "platform/Types.h"

#include <cstdint>
#include <vector>

class CSurface {
public:
    CSurface() = default;
    CSurface(int width, int height, std::uint32_t fill = 0);

    // Gives the surface a new size, every pixel set to fill.
    void Resize(int width, int height, std::uint32_t fill = 0);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    CRect Bounds() const { return {0, 0, m_width, m_height}; }
    std::uint32_t* Row(int y) { return m_pixels.data() + std::size_t(y) * std::size_t(m_width); }
    const std::uint32_t* Row(int y) const {
        return m_pixels.data() + std::size_t(y) * std::size_t(m_width);
    }
    std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

// The surface pixel that shows a plain RGB colour reference.
constexpr std::uint32_t surfaceColor(COLORREF c) {
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           GetBValue(c);
}
