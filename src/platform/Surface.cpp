#include "platform/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CSurface::CSurface(int width, int height, std::uint32_t fill) {
    Resize(width, height, fill);
}

void CSurface::Resize(int width, int height, std::uint32_t fill) {
    // A view whose client area has collapsed asks for a negative size; it gets an empty surface.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.assign(count(), fill);
    m_first = 0;
}

// The pixels are one run of rows, so moving the window by dy rows and dx columns moves every
// kept pixel to its place at once; a pixel pushed past the end of its row lands in the next
// one, in the uncovered columns. Once the window would leave the buffer, the kept pixels go to
// the middle of it: a surface that scrolls holds twice its pixels, and copies them once every
// so many moves in one direction.
void CSurface::Scroll(int dx, int dy) {
    const auto shift = std::ptrdiff_t(dy) * m_width + dx;
    const auto size = std::ptrdiff_t(count());
    const auto moved = std::ptrdiff_t(m_first) + shift;
    if (moved >= 0 && moved + size <= std::ptrdiff_t(m_pixels.size())) {
        m_first = std::size_t(moved);
        return;
    }
    if (m_pixels.size() < 2 * count())
        m_pixels.resize(2 * count());
    const std::size_t middle = (m_pixels.size() - count()) / 2;
    // Window pixel i shows what window pixel i + shift showed, for the i where that lay inside.
    const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, -shift);
    const std::ptrdiff_t end = std::min(size, size - shift);
    if (first < end)
        std::memmove(m_pixels.data() + middle + first, m_pixels.data() + (moved + first),
                     std::size_t(end - first) * sizeof(std::uint32_t));
    m_first = middle;
}
