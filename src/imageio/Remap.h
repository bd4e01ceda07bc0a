#pragma once
// Mapping an image's colours onto a 256-colour palette: each colour takes the entry nearest to
// it in red, green and blue (the smallest sum of squared differences), the lowest index on a
// tie. Alpha plays no part: a set has no transparency, so every pixel counts as opaque.

#include "imageio/DecodedImage.h"
#include "platform/Types.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

using PaletteColours = std::span<const PALETTEENTRY, PALETTE_SIZE>;

// The first entry of colours that differs from the palette's in red, green or blue; the number
// of colours when none does.
std::size_t firstDifferingColour(std::span<const PALETTEENTRY> colours, PaletteColours palette);

// For each index of colours, the entry of palette nearest to its colour; an index past colours
// counts as black.
std::array<BYTE, PALETTE_SIZE> nearestEntries(std::span<const PALETTEENTRY> colours,
                                              PaletteColours palette);

// The image's pixels, top row first, as indices of the palette. A palette image whose colour
// table agrees with the palette as far as the table goes keeps its indices; in every other
// image each pixel takes the entry nearest its colour.
std::vector<BYTE> remapImage(DecodedImage image, PaletteColours palette);
