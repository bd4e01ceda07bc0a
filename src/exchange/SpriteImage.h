#pragma once
// The rules by which an image becomes a sprite and a sprite an image file, the same in the
// editor and in vomra-spr: how large a sprite's image may be, the names of a frames folder, the
// centre the JSON beside the images gives, and the palette an image brings.

#include "document/SprStore.h"
#include "exchange/SetMeta.h"
#include "imageio/DecodedImage.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ByteSink;

// The longest side a sprite may have: its width and height are 16-bit.
constexpr int MAX_IMAGE_SIDE = 65535;
// The most pixels an image may have (2^27, about 11585 x 11585), so that a small damaged file
// cannot make the reader take the memory a huge image would.
constexpr std::uint64_t MAX_IMAGE_PIXELS = std::uint64_t(1) << 27;

// Whether an image of size has no more than MAX_IMAGE_PIXELS pixels, so that an import can read
// it back: a sheet larger than that is refused, and every sprite exported on its own instead.
bool fitsOneImage(CSize size);

// The JSON of a frames folder, beside the images of its sprites.
inline constexpr const char* FRAMES_META_NAME = "sprites.json";
// The image name of sprite index in a frames folder: 000.png, 001.png, ...
std::string frameName(std::size_t index);
// The image of each sprite in a frames folder, empty for a sprite with no pixels: no image format
// holds one of width or height 0.
std::vector<std::string> frameNames(std::span<const SprRecord> sprites);

// Sprite index of store as an 8-bit palette PNG of the store's palette, its rows taken from
// pixels; the sprite has pixels there and a width and height of at least 1.
void writeSpritePng(ByteSink& sink, const SprStore& store, const SpritePixels& pixels,
                    std::size_t index);

// ExchangeError (sideTooLong) naming name when a side of the image is longer than a sprite's.
void checkSpriteSides(const DecodedImage& image, const std::string& name);
// ExchangeError (sizeDiffers) naming name when the JSON of metaName gives its sprite another size.
void checkMetaSize(const DecodedImage& image, const SpriteMeta& meta, const std::string& name,
                   const std::string& metaName);

// The colours of the image's table, black past its end.
std::array<PALETTEENTRY, PALETTE_SIZE> paletteOf(const DecodedImage& image);

// Whether the image is a palette image whose colour table agrees with palette, entry for entry
// as far as the table goes: its indices mean the same colours in the set.
bool coloursAgree(const DecodedImage& image, const std::array<PALETTEENTRY, PALETTE_SIZE>& palette);

// What becomes of an image whose colours are not the set's: its indices kept as they are (also
// when the set's palette becomes the image's), or each pixel mapped to the nearest colour of the
// set's palette, as vomra-spr import --remap does. An image without a palette is always mapped.
enum class PaletteChoice { keepIndices, takeImagePalette, mapColours };

// The image's pixels, top row first, as indices of palette, the set's palette once the choice
// has been carried out.
std::vector<BYTE> spriteIndices(DecodedImage image,
                                const std::array<PALETTEENTRY, PALETTE_SIZE>& palette,
                                PaletteChoice choice);

// A sprite of width x height pixels, centred where meta says when there is one.
SprRecord spriteRecord(int width, int height, SprPixels pixels, const SpriteMeta* meta);
