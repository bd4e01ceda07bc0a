#include "imageio/Remap.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

bool sameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// The entry nearest to colour; the lowest index on a tie.
BYTE nearestEntry(PaletteColours palette, const PALETTEENTRY& colour) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        const PALETTEENTRY& entry = palette[std::size_t(i)];
        const int dr = entry.peRed - colour.peRed;
        const int dg = entry.peGreen - colour.peGreen;
        const int db = entry.peBlue - colour.peBlue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return BYTE(best);
}

// Pictures repeat their colours, neighbouring pixels above all, so the index found for a colour
// is kept in a small table of recent colours, one slot for each hash of a colour; a colour
// whose slot holds another is looked up again.
std::vector<BYTE> remapPixels(const std::vector<Rgba>& pixels, PaletteColours palette) {
    struct Slot {
        std::uint32_t colour = 0xFFFFFFFF; // no 24-bit colour
        BYTE index = 0;
    };
    constexpr std::uint32_t SLOT_BITS = 16;
    std::vector<Slot> recent(std::size_t(1) << SLOT_BITS);
    std::vector<BYTE> indices;
    indices.reserve(pixels.size());
    for (const Rgba& pixel : pixels) {
        const auto colour = std::uint32_t(pixel.r) << 16 | std::uint32_t(pixel.g) << 8 | pixel.b;
        // Fibonacci hashing: the top bits of the colour times 2^32 / golden ratio.
        Slot& slot = recent[(colour * 2654435761u) >> (32 - SLOT_BITS)];
        if (slot.colour != colour)
            slot = {colour, nearestEntry(palette, {pixel.r, pixel.g, pixel.b, 0})};
        indices.push_back(slot.index);
    }
    return indices;
}

// Each index through its colour; an index past the table (which the readers refuse) as black.
std::vector<BYTE> remapIndices(DecodedImage image, PaletteColours palette) {
    const std::array<BYTE, PALETTE_SIZE> map = nearestEntries(image.colours, palette);
    for (BYTE& pixel : image.indices)
        pixel = map[pixel];
    return std::move(image.indices);
}

} // namespace

std::array<BYTE, PALETTE_SIZE> nearestEntries(std::span<const PALETTEENTRY> colours,
                                              PaletteColours palette) {
    std::array<BYTE, PALETTE_SIZE> map{};
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = nearestEntry(palette, i < colours.size() ? colours[i] : PALETTEENTRY{});
    return map;
}

std::size_t firstDifferingColour(std::span<const PALETTEENTRY> colours, PaletteColours palette) {
    std::size_t i = 0;
    while (i < colours.size() && i < palette.size() && sameColour(colours[i], palette[i]))
        ++i;
    return i;
}

std::vector<BYTE> remapImage(DecodedImage image, PaletteColours palette) {
    if (image.model != ColourModel::indexed)
        return remapPixels(image.rgba, palette);
    if (firstDifferingColour(image.colours, palette) == image.colours.size())
        return std::move(image.indices);
    return remapIndices(std::move(image), palette);
}
