/*
 * Opens or wraps the input, recognises its format by the first bytes and passes it to the matching
 * decoder. The three readImage overloads differ only in where the bytes come from and meet in
 * readInput. The check functions at the end are shared by the decoders and throw an ImageError
 * that carries the numbers of the refusal.
 */
#include "imageio/ImageReader.h"

#include "imageio/FormatReaders.h"
#include "imageio/ImageError.h"
#include "imageio/ImageInput.h"
#include "platform/File.h"

#include <algorithm>

namespace {

constexpr BYTE PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr BYTE BMP_SIGNATURE[] = {'B', 'M'};

bool startsWith(std::span<const BYTE> bytes, std::span<const BYTE> signature) {
    // The length is tested first, since std::equal would read past the end of a shorter input.
    return bytes.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin());
}

DecodedImage readInput(ImageInput& input, std::uint64_t maxPixels) {
    // ahead() consumes nothing, so the decoder still starts at the signature.
    const std::optional<ImageFormat> format = detectImageFormat(input.ahead());
    if (format == ImageFormat::png)
        return readPng(input, maxPixels);
    if (format == ImageFormat::bmp)
        return readBmp(input, maxPixels);
    throw ImageError(ImageError::Reason::notAnImage, input.name());
}

} // namespace

std::optional<ImageFormat> detectImageFormat(std::span<const BYTE> start) {
    if (startsWith(start, PNG_SIGNATURE))
        return ImageFormat::png;
    if (startsWith(start, BMP_SIGNATURE))
        return ImageFormat::bmp;
    return std::nullopt;
}

DecodedImage readImage(const std::string& path, std::uint64_t maxPixels) {
    CFile file(path, CFile::modeRead);
    return readImage(file, maxPixels);
}

DecodedImage readImage(CFile& file, std::uint64_t maxPixels) {
    ImageInput input(file);
    return readInput(input, maxPixels);
}

DecodedImage readImage(std::span<const BYTE> bytes, const std::string& name,
                       std::uint64_t maxPixels) {
    ImageInput input(bytes, name);
    return readInput(input, maxPixels);
}

void checkPixelCount(const ImageInput& input, std::int64_t width, std::int64_t height,
                     std::uint64_t maxPixels) {
    // Expects a width and height that are not negative and whose product fits 64 bits; a product
    // equal to the limit is accepted.
    if (std::uint64_t(width) * std::uint64_t(height) > maxPixels)
        throw ImageError(ImageError::Reason::tooManyPixels, input.name(),
                         {.width = width, .height = height, .limit = maxPixels});
}

void checkSizeFits(const ImageInput& input, std::int64_t width, std::int64_t height,
                   std::uint64_t rowBytes, std::uint64_t available, std::uint64_t expansion) {
    // rowBytes x height > most, worked out without a product that could overflow.
    const std::uint64_t most =
        available > UINT64_MAX / expansion ? UINT64_MAX : available * expansion;
    // Rounding down in the division loses nothing, as height is whole: with 1050 bytes at most and
    // rows of 100, 10 rows pass and 11 are refused. The test for 0 guards the division.
    if (rowBytes > 0 && std::uint64_t(height) > most / rowBytes)
        throw ImageError(ImageError::Reason::sizePastFile, input.name(),
                         {.width = width, .height = height, .limit = input.length()});
}

void checkIndices(const ImageInput& input, const DecodedImage& image) {
    const std::size_t colours = image.colours.size();
    // At 4 bits per pixel a table of 16 colours covers every index, so the scan is skipped; with
    // 10 colours, indices 10 to 15 must be looked for.
    if (colours >= std::size_t(1) << image.bitsPerPixel)
        return; // every index the pixels can hold has a colour
    const auto bad = std::find_if(image.indices.begin(), image.indices.end(),
                                  [colours](BYTE index) { return index >= colours; });
    if (bad == image.indices.end())
        return;
    // The offset becomes a point by the row width: offset 23 in an image 10 wide is x 3, y 2.
    const auto at = std::uint64_t(bad - image.indices.begin());
    throw ImageError(ImageError::Reason::indexPastPalette, input.name(),
                     {.x = std::int64_t(at % std::uint64_t(image.width)),
                      .y = std::int64_t(at / std::uint64_t(image.width)),
                      .value = *bad,
                      .limit = colours});
}
