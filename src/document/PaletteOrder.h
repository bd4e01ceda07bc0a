#pragma once
// PaletteOrder: a new order of the 256 palette entries: two entries exchanged, or one entry moved
// to another place with the entries between shifting by one toward its old place. Applied to a
// palette and to every pixel that uses it, it leaves each picture as it was, because each pixel's
// index follows its entry to the entry's new place.

#include "platform/Types.h"

#include <array>
#include <span>

using PaletteEntries = std::array<PALETTEENTRY, PALETTE_SIZE>;

class PaletteOrder {
public:
    static PaletteOrder exchange(int a, int b);
    static PaletteOrder move(int from, int to);

    // The new place of the entry at index.
    BYTE placeOf(BYTE index) const;
    // The order that puts every entry back where it was.
    PaletteOrder inverse() const;
    // Whether every entry stays where it is.
    bool keepsAll() const { return m_nFrom == m_nTo; }

    // Puts every entry, all four bytes of it, at its new place.
    void apply(PaletteEntries& entries) const;
    // Gives every pixel the new place of its entry.
    void apply(std::span<BYTE> pixels) const;

private:
    PaletteOrder(bool move, int from, int to);

    bool m_bMove;
    BYTE m_nFrom;
    BYTE m_nTo;
};

// For every index, the lowest index whose entry has the same red, green and blue (the flags do
// not count): the index itself where no entry before it has its colour.
std::array<BYTE, PALETTE_SIZE> firstOfEachColor(const PaletteEntries& entries);
