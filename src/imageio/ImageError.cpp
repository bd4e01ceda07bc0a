/*
 * Turns an ImageError into text, in English or Korean. The constructor stores the fields and then
 * builds the English sentence from them once, which is what what() returns. Texts asked for later
 * through describe, reasonOf, englishText or koreanText are built afresh from the public fields.
 * Each language has its own switch over the reason, so a new Reason needs a case in both, and the
 * code that throws must fill in the numbers those cases print.
 */
#include "imageio/ImageError.h"

#include "imageio/CountText.h"

namespace {

// Keeps the minus sign of a negative width or height. An int argument converts equally well to
// either overload and would be ambiguous, so bitsPerPixel is cast before it is passed.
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

// English wording as a fragment without a full stop, to follow "FILE: ". There is no default case,
// so a compiler can warn of a Reason left out; the return after the switch serves only values
// outside the enum.
std::string reasonText(const ImageError& error) {
    using Reason = ImageError::Reason;
    const ImageNumbers& at = error.numbers;
    switch (error.reason) {
    case Reason::notAnImage:
        return "not a PNG or BMP image";
    case Reason::truncated:
        // A limit of 0 means the header gave no length, and the middle clause is dropped. With
        // value 1 and limit 54 the text is "the file ends after 1 byte, before the 54 its header
        // gives; it is cut short".
        return "the file ends after " + countText(at.value, "byte") +
               (at.limit ? ", before the " + n(at.limit) + " its header gives" : std::string()) +
               "; it is cut short";
    case Reason::tooManyPixels:
        return "the image is " + size(at) + "; at most " + n(at.limit) + " pixels are taken";
    case Reason::sizePastFile:
        return "the header declares " + size(at) + ", more than a file of " +
               countText(at.limit, "byte") + " can hold";
    case Reason::damagedPng:
        return "damaged PNG: " + error.detail;
    case Reason::indexPastPalette:
        // The limit is a count while the index starts at 0, so index 16 is already past a palette
        // of 16 colours.
        return "the pixel at " + point(at.x, at.y) + " has index " + n(at.value) + ", past the " +
               countText(at.limit, "colour") + " of the image's palette";
    case Reason::unsupportedHeader:
        return "a BMP info header of " + n(at.value) +
               " bytes; those of 12, 40, 108 and 124 are read";
    case Reason::badPlanes:
        return "a BMP of " + countText(at.value, "plane") + "; a bitmap has 1";
    case Reason::unsupportedBitCount:
        return "a BMP of " + countText(std::uint64_t(at.bitsPerPixel), "bit") +
               " per pixel; 1, 4, 8, 16, 24 and 32 are read";
    case Reason::unsupportedCompression:
        return "BMP compression " + n(at.value) + " with " +
               countText(std::uint64_t(at.bitsPerPixel), "bit") + " per pixel is not read";
    case Reason::badDimensions:
        return "the BMP declares " + size(at) + ", a size no image has";
    case Reason::colourTableTooLong:
        return "the BMP declares " + countText(at.value, "colour") + ", more than " +
               countText(std::uint64_t(at.bitsPerPixel), "bit") + " per pixel can index";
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
        // For example, 5 pixels from x = 14 in a row of 16 would reach column 18, past the last
        // column, 15.
        return "a run of " + countText(at.value, "pixel") + " at " + point(at.x, at.y) +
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

std::string pixels(const ImageNumbers& at) {
    return n(at.width) + " x " + n(at.height) + " 픽셀";
}

std::string bits(const ImageNumbers& at) {
    return "픽셀당 " + n(std::int64_t(at.bitsPerPixel)) + "비트";
}

// Korean wording as whole sentences with their full stops, unlike the English fragments. Several
// reasons share a sentence, so some numbers appear only in the English text.
std::string koreanReason(const ImageError& error) {
    using Reason = ImageError::Reason;
    const ImageNumbers& at = error.numbers;
    switch (error.reason) {
    case Reason::notAnImage:
        return "PNG나 BMP 그림이 아닙니다.";
    case Reason::truncated:
        return "파일이 " + n(at.value) + "바이트에서 끝나 잘려 있습니다.";
    case Reason::tooManyPixels:
        return "그림이 " + pixels(at) + "입니다. 그림은 " + n(at.limit) + " 픽셀까지 읽습니다.";
    case Reason::sizePastFile:
    case Reason::badDimensions:
        return "헤더의 크기(" + pixels(at) + ")가 잘못되었습니다.";
    case Reason::damagedPng:
        // The detail stays in libpng's own words, untranslated.
        return "PNG가 손상되었습니다(" + error.detail + ").";
    case Reason::indexPastPalette:
        // Both particle forms, 이 and 가, are given because the right one depends on how the number
        // before them is pronounced.
        return point(at.x, at.y) + " 픽셀의 인덱스 " + n(at.value) + "이(가) 그림 팔레트의 " +
               n(at.limit) + "색을 넘습니다.";
    case Reason::unsupportedHeader:
    case Reason::badPlanes:
    case Reason::unsupportedBitCount:
    case Reason::unsupportedCompression:
        return "읽을 수 없는 종류의 BMP입니다(" + bits(at) + ").";
    case Reason::colourTableTooLong:
    case Reason::badColourMasks:
    case Reason::pixelOffsetInsideHeader:
    case Reason::pixelOffsetPastFile:
    case Reason::imageSizePastFile:
        return "BMP의 헤더가 손상되었습니다.";
    case Reason::topDownRle:
    case Reason::rleRowOverrun:
    case Reason::rleImageOverrun:
    case Reason::rleDeltaPastImage:
        return "BMP의 압축된 픽셀이 손상되었습니다.";
    case Reason::writeFailed:
        return "PNG를 쓸 수 없습니다(" + error.detail + ").";
    }
    return "읽을 수 없는 그림입니다.";
}

} // namespace

// englishText reads this object while it is still being built. That works because m_text is
// declared last in the class, and members are initialised in declaration order; moving it above
// the others would read unset fields. Changing a public field afterwards does not change what().
ImageError::ImageError(Reason reason_, std::string fileName_, ImageNumbers numbers_,
                       std::string detail_)
    : reason(reason_), fileName(std::move(fileName_)), numbers(numbers_),
      detail(std::move(detail_)), m_text(englishText(*this)) {}

std::string englishText(const ImageError& error) {
    return error.fileName + ": " + reasonText(error);
}

std::string koreanText(const ImageError& error) {
    return "'" + error.fileName + "': " + koreanReason(error);
}

// Suits callers that put the reason into a message already naming the file, as readBitmap does for
// a palette BMP.
std::string reasonOf(const ImageError& error, TextLanguage language) {
    return language == TextLanguage::english ? reasonText(error) : koreanReason(error);
}

std::string describe(const ImageError& error, TextLanguage language) {
    return language == TextLanguage::english ? englishText(error) : koreanText(error);
}
