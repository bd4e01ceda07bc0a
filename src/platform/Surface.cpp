#include "platform/Surface.h"

#include <algorithm>

CSurface::CSurface(int width, int height, std::uint32_t fill) {
    Resize(width, height, fill);
}

void CSurface::Resize(int width, int height, std::uint32_t fill) {
    // A view whose client area has collapsed asks for a negative size; it gets an empty surface.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.assign(std::size_t(m_width) * std::size_t(m_height), fill);
}
