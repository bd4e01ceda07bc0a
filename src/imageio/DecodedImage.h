#pragma once
// An image as the readers return it. A palette image keeps its indices exactly as the file
// numbers them, with the file's own colour table; an image of any other kind comes as 8-bit
// RGBA pixels, so that the caller can refuse it or map its colours onto a palette, and says
// how the file stored it.

#include "platform/Types.h"

#include <optional>
#include <vector>

enum class ImageFormat { png, bmp };

// How the file stores its colours.
enum class ColourModel { indexed, grey, greyAlpha, rgb, rgba };

struct Rgba {
    BYTE r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba&) const = default;
};

struct DecodedImage {
    ImageFormat format = ImageFormat::png;
    ColourModel model = ColourModel::indexed;
    int bitsPerPixel =
        0; // as stored: 1, 2, 4 or 8 for indices; 24 for 8-bit RGB, 64 for 16-bit RGBA
    int width = 0;
    int height = 0;

    // Palette images (model indexed) only, all else empty.
    std::vector<PALETTEENTRY> colours; // the file's colour table, 1 to 256 entries, flags 0
    std::vector<BYTE> alpha;   // one per colour when the file gives any (PNG tRNS), else empty
    std::vector<BYTE> indices; // width x height, top row first, each below colours.size()

    // Every other model: width x height, top row first.
    std::vector<Rgba> rgba;

    bool operator==(const DecodedImage&) const = default;

    // The indices whose alpha is below 255, ascending.
    std::vector<BYTE> translucentIndices() const;
    // The index of alpha 0, when exactly one index has it.
    std::optional<BYTE> transparentIndex() const;
};
