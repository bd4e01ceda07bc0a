/*
 * Holds the steps that exports and imports of single sprite images share. On the way out it names
 * the frames and writes a sprite's rows as a PNG. On the way in, a decoded image is checked
 * against the side limit and the JSON's size, its colours are compared with the set's palette, and
 * its pixels become indices and then a record. The side check has to come before the record is
 * made, because the record narrows the sides to 16 bits.
 */
#include "exchange/SpriteImage.h"

#include "exchange/ExchangeError.h"
#include "imageio/PngWriter.h"
#include "imageio/Remap.h"

#include <algorithm>
#include <cstdio>
#include <utility>

bool fitsOneImage(CSize size) {
    // Multiplied in 64 bits, as the product can pass the range of int. 11585 x 11585 is 134212225
    // and fits under 134217728; 11586 x 11586 is 134235396 and does not.
    return std::uint64_t(size.cx) * std::uint64_t(size.cy) <= MAX_IMAGE_PIXELS;
}

std::string frameName(std::size_t index) {
    char name[32];
    // Three digits are a minimum: 7 gives 007.png and 1000 gives 1000.png. The buffer has room for
    // the longest 64-bit number.
    std::snprintf(name, sizeof name, "%03zu.png", index);
    return name;
}

std::vector<std::string> frameNames(std::span<const SprRecord> sprites) {
    // One name for each sprite, empty ones included, so that a name's position stays the sprite's
    // index.
    std::vector<std::string> names(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i].width != 0 && sprites[i].height != 0)
            names[i] = frameName(i);
    return names;
}

void writeSpritePng(ByteSink& sink, const SprStore& store, const SpritePixels& pixels,
                    std::size_t index) {
    const SprRecord& sprite = store.records[index];
    PngWriter writer(sink, sprite.width, sprite.height, store.filePalette);
    for (int y = 0; y < sprite.height; ++y)
        writer.writeRow({pixels.Row(index, y), sprite.width});
    writer.finish();
}

void checkSpriteSides(const DecodedImage& image, const std::string& name) {
    if (image.width > MAX_IMAGE_SIDE || image.height > MAX_IMAGE_SIDE)
        throw ExchangeError(
            ExchangeError::Reason::sideTooLong, name,
            {.limit = MAX_IMAGE_SIDE, .width = image.width, .height = image.height});
}

void checkMetaSize(const DecodedImage& image, const SpriteMeta& meta, const std::string& name,
                   const std::string& metaName) {
    if (image.width != meta.width || image.height != meta.height)
        throw ExchangeError(ExchangeError::Reason::sizeDiffers, name,
                            {.width = image.width,
                             .height = image.height,
                             .metaWidth = meta.width,
                             .metaHeight = meta.height},
                            ExchangeError::Part::width, metaName);
}

std::array<PALETTEENTRY, PALETTE_SIZE> paletteOf(const DecodedImage& image) {
    // Starts as zeros, which gives black with flags 0 wherever the table ends early. The image may
    // have at most PALETTE_SIZE colours, or the copy would run past the array.
    std::array<PALETTEENTRY, PALETTE_SIZE> palette{};
    std::copy(image.colours.begin(), image.colours.end(), palette.begin());
    return palette;
}

bool coloursAgree(const DecodedImage& image,
                  const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
    // firstDifferingColour gives the table's length when no entry differs, so a short table can
    // agree with a longer palette.
    return image.model == ColourModel::indexed &&
           firstDifferingColour(image.colours, palette) == image.colours.size();
}

std::vector<BYTE> spriteIndices(DecodedImage image,
                                const std::array<PALETTEENTRY, PALETTE_SIZE>& palette,
                                PaletteChoice choice) {
    // The two other choices both keep the indices; with takeImagePalette the caller passes the
    // palette already replaced. The image comes by value so that its pixels can be moved out and
    // not copied.
    if (choice == PaletteChoice::mapColours || image.model != ColourModel::indexed)
        return remapImage(std::move(image), palette);
    return std::move(image.indices);
}

// width and height must be in 0 to MAX_IMAGE_SIDE, since 65536 would be stored as 0. Without meta
// the centre is (0, 0).
SprRecord spriteRecord(int width, int height, SprPixels pixels, const SpriteMeta* meta) {
    return {.used = 1,
            .width = std::uint16_t(width),
            .height = std::uint16_t(height),
            .centerX = meta ? meta->centreX : 0,
            .centerY = meta ? meta->centreY : 0,
            .pixels = std::move(pixels)};
}
