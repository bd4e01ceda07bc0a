/*
 * Keeps pens, brushes and palettes as plain values inside their objects, so creating one again
 * overwrites the old state without a DeleteObject first. Palette reads and writes share one range
 * clip and leave the entry count alone; only CreatePalette and DeleteObject change it.
 */
#include "platform/Gdi.h"

#include <algorithm>

bool CPen::CreatePen(int style, int /*width*/, COLORREF color) {
    // Stored unchecked: IsNull compares with PS_NULL alone, so every other style counts as a
    // visible pen.
    m_nStyle = style;
    m_color = color;
    return true;
}

bool CPen::DeleteObject() {
    m_nStyle = PS_NULL;
    m_color = 0;
    return true;
}

bool CBrush::CreateSolidBrush(COLORREF color) {
    m_bHollow = false;
    m_color = color;
    return true;
}

bool CBrush::DeleteObject() {
    m_bHollow = true;
    m_color = 0;
    return true;
}

bool CPalette::CreatePalette(const LOGPALETTE* logPalette) {
    // A refused call leaves the earlier entries in place.
    if (!logPalette || logPalette->palNumEntries == 0)
        return false;
    // The record holds at most PALETTE_SIZE entries whatever its count says.
    std::size_t count = std::min<std::size_t>(logPalette->palNumEntries, PALETTE_SIZE);
    m_entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + count);
    return true;
}

bool CPalette::DeleteObject() {
    m_entries.clear();
    return true;
}

namespace {

// How many of count entries from start lie inside a palette of size entries.
std::size_t entriesInRange(std::size_t size, UINT start, UINT count) {
    // Testing start first keeps the unsigned size - start from wrapping. With 16 entries, start 10
    // and count 20 give 6; start 16 gives 0.
    return start < size ? std::min<std::size_t>(count, size - start) : 0;
}

} // namespace

UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
    std::size_t n = entriesInRange(m_entries.size(), start, count);
    std::copy_n(entries, n, m_entries.begin() + start);
    return UINT(n);
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
    std::size_t n = entriesInRange(m_entries.size(), start, count);
    std::copy_n(m_entries.begin() + start, n, entries);
    return UINT(n);
}
