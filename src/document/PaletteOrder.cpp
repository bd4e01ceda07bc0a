#include "document/PaletteOrder.h"

#include <algorithm>

namespace {

// The pixel loops are branch-free byte arithmetic, which the compiler turns into vector code, so
// that a pass over a set runs near the speed of copying it; each is also built for AVX2, taken
// where the processor has it, which does twice the bytes a step. An exchange flips the bits in
// which the two indices differ, in the pixels that hold either.
[[gnu::target_clones("avx2", "default")]] void exchangePixels(std::span<BYTE> pixels, BYTE a,
                                                              BYTE b) {
    const BYTE flip = BYTE(a ^ b);
    for (BYTE& p : pixels)
        p ^= BYTE(-BYTE((p == a) | (p == b))) & flip;
}

// A move shifts every pixel from low to high (inclusive) by shift, and the moved one by the rest
// of the way to its new place.
[[gnu::target_clones("avx2", "default")]] void
movePixels(std::span<BYTE> pixels, BYTE from, BYTE low, BYTE span, BYTE shift, BYTE rest) {
    for (BYTE& p : pixels) {
        const BYTE between = BYTE(-BYTE(BYTE(p - low) <= span));
        const BYTE moved = BYTE(-BYTE(p == from));
        p = BYTE(p + (between & shift) + (moved & rest));
    }
}

} // namespace

PaletteOrder::PaletteOrder(bool move, int from, int to)
    : m_bMove(move), m_nFrom(BYTE(from)), m_nTo(BYTE(to)) {}

PaletteOrder PaletteOrder::exchange(int a, int b) {
    return {false, a, b};
}

PaletteOrder PaletteOrder::move(int from, int to) {
    return {true, from, to};
}

BYTE PaletteOrder::placeOf(BYTE index) const {
    if (index == m_nFrom)
        return m_nTo;
    if (!m_bMove)
        return index == m_nTo ? m_nFrom : index;
    if (m_nFrom < m_nTo && index > m_nFrom && index <= m_nTo)
        return BYTE(index - 1);
    if (m_nFrom > m_nTo && index >= m_nTo && index < m_nFrom)
        return BYTE(index + 1);
    return index;
}

PaletteOrder PaletteOrder::inverse() const {
    return {m_bMove, m_nTo, m_nFrom};
}

void PaletteOrder::apply(PaletteEntries& entries) const {
    const PaletteEntries before = entries;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        entries[placeOf(BYTE(i))] = before[std::size_t(i)];
}

void PaletteOrder::apply(std::span<BYTE> pixels) const {
    if (keepsAll())
        return;
    if (!m_bMove) {
        exchangePixels(pixels, m_nFrom, m_nTo);
        return;
    }
    const BYTE low = std::min(m_nFrom, m_nTo);
    const BYTE high = std::max(m_nFrom, m_nTo);
    const BYTE shift = m_nFrom < m_nTo ? BYTE(-1) : BYTE(1);
    movePixels(pixels, m_nFrom, low, BYTE(high - low), shift, BYTE(m_nTo - m_nFrom - shift));
}

std::array<BYTE, PALETTE_SIZE> firstOfEachColor(const PaletteEntries& entries) {
    std::array<BYTE, PALETTE_SIZE> first{};
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        const PALETTEENTRY& e = entries[std::size_t(i)];
        int j = 0;
        while (entries[std::size_t(j)].peRed != e.peRed ||
               entries[std::size_t(j)].peGreen != e.peGreen ||
               entries[std::size_t(j)].peBlue != e.peBlue)
            ++j;
        first[std::size_t(i)] = BYTE(j);
    }
    return first;
}
