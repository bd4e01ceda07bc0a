#pragma once
// The images vomra-spr reads: PNG or BMP, decoded exactly by vomra_imageio. A palette image
// keeps its indices as the file numbers them; any other kind comes as RGBA pixels, which only
// import --remap takes.

#include "imageio/DecodedImage.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <string>

using Palette = std::array<PALETTEENTRY, PALETTE_SIZE>;

// The longest side a sprite may have: its width and height are 16-bit.
constexpr int MAX_IMAGE_SIDE = 65535;
// The most pixels an image may have (2^27, about 11585 x 11585), so that a small damaged file
// cannot make the reader take the memory a huge image would.
constexpr std::uint64_t MAX_IMAGE_PIXELS = std::uint64_t(1) << 27;

// Reads the PNG or BMP at path (or on standard input for "-", or from a FIFO). One that cannot be
// read, is damaged, is longer than any image file the tool takes or has more than MAX_IMAGE_PIXELS
// pixels throws CliError (bad input) naming the file and the reason.
DecodedImage readImageFile(const std::string& path);
