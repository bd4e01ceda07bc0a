#pragma once
// The images vomra-spr reads: PNG or BMP, decoded exactly by vomra_imageio. A palette image
// keeps its indices as the file numbers them; any other kind comes as RGBA pixels, which only
// import --remap takes.

#include "exchange/SpriteImage.h"
#include "imageio/DecodedImage.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <string>

using Palette = std::array<PALETTEENTRY, PALETTE_SIZE>;

// Reads the PNG or BMP at path (or on standard input for "-", or from a FIFO). One that cannot be
// read, is damaged, is longer than any image file the tool takes or has more than MAX_IMAGE_PIXELS
// pixels throws CliError (bad input) naming the file and the reason.
DecodedImage readImageFile(const std::string& path);
