#pragma once
// The decoders behind readImage, each given the input at the start of its file, and the checks
// they share. Every refusal is an ImageError naming the input.

#include "imageio/DecodedImage.h"

#include <cstdint>

class ImageInput;

DecodedImage readPng(ImageInput& input, std::uint64_t maxPixels);
DecodedImage readBmp(ImageInput& input, std::uint64_t maxPixels);

// Refuses a declared size over the caller's limit, before anything is allocated for it.
void checkPixelCount(const ImageInput& input, std::int64_t width, std::int64_t height,
                     std::uint64_t maxPixels);

// Refuses a declared size whose pixels, rowBytes a row, need more than the `available` bytes
// of the input hold, each of which stands for at most `expansion` bytes of pixels.
void checkSizeFits(const ImageInput& input, std::int64_t width, std::int64_t height,
                   std::uint64_t rowBytes, std::uint64_t available, std::uint64_t expansion);

// Refuses the first pixel, in row order, whose index is not in the colour table.
void checkIndices(const ImageInput& input, const DecodedImage& image);
