#include "exchange/SpriteImage.h"

#include "exchange/ExchangeError.h"
#include "exchange/SheetImage.h"

#include <algorithm>
#include <cstdio>
#include <utility>

std::string frameName(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "%03zu.png", index);
    return name;
}

std::vector<std::string> frameNames(const SprStore& store) {
    const std::span<const SprRecord> sprites = spritesOf(store);
    std::vector<std::string> names(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i)
        if (!sprites[i].pixels.empty())
            names[i] = frameName(i);
    return names;
}

void checkSpriteSides(const DecodedImage& image, const std::string& name) {
    if (image.width > MAX_IMAGE_SIDE || image.height > MAX_IMAGE_SIDE)
        throw ExchangeError(ExchangeError::Reason::sideTooLong, name,
                            {.limit = MAX_IMAGE_SIDE, .width = image.width,
                             .height = image.height});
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
    std::array<PALETTEENTRY, PALETTE_SIZE> palette{};
    std::copy(image.colours.begin(), image.colours.end(), palette.begin());
    return palette;
}

SprRecord spriteRecord(int width, int height, std::vector<BYTE> pixels, const SpriteMeta* meta) {
    return {.used = 1,
            .width = std::uint16_t(width),
            .height = std::uint16_t(height),
            .centerX = meta ? meta->centreX : 0,
            .centerY = meta ? meta->centreY : 0,
            .pixels = std::move(pixels)};
}
