#include "imageio/ImageError.h"

namespace {

std::string n(std::int64_t number) {
    return std::to_string(number);
}

std::string n(std::uint64_t number) {
    return std::to_string(number);
}

std::string size(const ImageNumbers& at) {
    return n(at.width) + " x " + n(at.height) + " pixels";
}

std::string point(std::int64_t x, std::int64_t y) {
    return "(" + n(x) + ", " + n(y) + ")";
}

std::string reasonText(const ImageError& error) {
    using Reason = ImageError::Reason;
    const ImageNumbers& at = error.numbers;
    switch (error.reason) {
    case Reason::notAnImage:
        return "not a PNG or BMP image";
    case Reason::truncated:
        return "the file ends after " + n(at.value) + " bytes" +
               (at.limit ? ", before the " + n(at.limit) + " its header gives" : std::string()) +
               "; it is cut short";
    case Reason::tooManyPixels:
        return "the image is " + size(at) + "; at most " + n(at.limit) + " pixels are taken";
    case Reason::sizePastFile:
        return "the header declares " + size(at) + ", more than a file of " + n(at.limit) +
               " bytes can hold";
    case Reason::damagedPng:
        return "damaged PNG: " + error.detail;
    case Reason::indexPastPalette:
        return "the pixel at " + point(at.x, at.y) + " has index " + n(at.value) + ", past the " +
               n(at.limit) + " colours of the image's palette";
    case Reason::unsupportedHeader:
        return "a BMP info header of " + n(at.value) +
               " bytes; those of 12, 40, 108 and 124 are read";
    case Reason::badPlanes:
        return "a BMP of " + n(at.value) + " planes; a bitmap has 1";
    case Reason::unsupportedBitCount:
        return "a BMP of " + n(std::int64_t(at.bitsPerPixel)) +
               " bits per pixel; 1, 4, 8, 16, 24 and 32 are read";
    case Reason::unsupportedCompression:
        return "BMP compression " + n(at.value) + " with " + n(std::int64_t(at.bitsPerPixel)) +
               " bits per pixel is not read";
    case Reason::badDimensions:
        return "the BMP declares " + size(at) + ", a size no image has";
    case Reason::colourTableTooLong:
        return "the BMP declares " + n(at.value) + " colours, more than " +
               n(std::int64_t(at.bitsPerPixel)) + " bits per pixel can index";
    case Reason::badColourMasks:
        return "the BMP's colour masks overlap, have gaps or lie outside the pixel";
    case Reason::pixelOffsetInsideHeader:
        return "the BMP's pixels start at byte " + n(at.value) +
               ", inside its header and colours, which end at byte " + n(at.limit);
    case Reason::pixelOffsetPastFile:
        return "the BMP's pixels start at byte " + n(at.value) + ", past the end of the " +
               n(at.limit) + "-byte file";
    case Reason::imageSizePastFile:
        return "the BMP's header gives " + n(at.value) + " bytes of pixels, but only " +
               n(at.limit) + " follow";
    case Reason::topDownRle:
        return "a run-length BMP stored top row first, which the format does not allow";
    case Reason::rleRowOverrun:
        return "a run of " + n(at.value) + " pixels at " + point(at.x, at.y) +
               " goes past the end of its row of " + n(at.width);
    case Reason::rleImageOverrun:
        return "the run-length data go on after the last row";
    case Reason::rleDeltaPastImage:
        return "a run-length delta leads to " + point(at.x, at.y) + ", outside the " + size(at) +
               " of the image";
    case Reason::writeFailed:
        return "the PNG could not be written: " + error.detail;
    }
    return "unreadable image";
}

} // namespace

ImageError::ImageError(Reason reason_, std::string fileName_, ImageNumbers numbers_,
                       std::string detail_)
    : reason(reason_), fileName(std::move(fileName_)), numbers(numbers_),
      detail(std::move(detail_)), m_text(englishText(*this)) {}

std::string englishText(const ImageError& error) {
    return error.fileName + ": " + reasonText(error);
}
