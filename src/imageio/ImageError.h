#pragma once
// The one failure of the image readers and the PNG writer: a reason, the file it concerns and
// the numbers the reason speaks of. The reason and the numbers are kept apart from any wording,
// so that each language of the program words them its own way.

#include "platform/Language.h"

#include <cstdint>
#include <exception>
#include <string>

// The numbers of a refusal; a reason uses the ones its comment names and leaves the others 0.
struct ImageNumbers {
    std::int64_t x = 0, y = 0;          // a pixel, top row 0
    std::int64_t width = 0, height = 0; // the size the file declares
    int bitsPerPixel = 0;               // as the file stores its pixels
    std::uint64_t value = 0;            // the index, field or byte count the reason is about
    std::uint64_t limit = 0;            // what value, or the size, should have stayed within
    constexpr bool operator==(const ImageNumbers&) const = default;
};

class ImageError : public std::exception {
public:
    enum class Reason {
        notAnImage,          // neither a PNG nor a BMP signature
        truncated,           // value: the file's length; limit: the length its header gives, if any
        tooManyPixels,       // width, height; limit: the most pixels the caller takes
        sizePastFile,        // width, height; limit: the file's length, too short for such pixels
        damagedPng,          // the detail is libpng's own account
        indexPastPalette,    // x, y: the first such pixel in row order; value: its index;
                             // limit: the number of colours
        unsupportedHeader,   // value: the BMP info header's size
        badPlanes,           // value: the BMP's plane count, which must be 1
        unsupportedBitCount, // bitsPerPixel
        unsupportedCompression,  // value: the BMP compression code; bitsPerPixel
        badDimensions,           // width, height: no pixels, or too many to count
        colourTableTooLong,      // value: colours the BMP declares; bitsPerPixel
        badColourMasks,          // the BMP's colour masks overlap, have gaps or exceed the pixel
        pixelOffsetInsideHeader, // value: the BMP's pixel offset; limit: where its colours end
        pixelOffsetPastFile,     // value: the BMP's pixel offset; limit: the file's length
        imageSizePastFile,       // value: the BMP's image size; limit: bytes from the pixels on
        topDownRle,              // a run-length BMP stored top row first
        rleRowOverrun,           // x, y: where a run of value pixels starts; width
        rleImageOverrun,         // run-length data go on after the last row
        rleDeltaPastImage,       // x, y: where a delta leads; width, height
        writeFailed,             // libpng could not write; the detail is its own account
    };

    ImageError(Reason reason, std::string fileName, ImageNumbers numbers = {},
               std::string detail = {});

    const char* what() const noexcept override { return m_text.c_str(); }

    Reason reason;
    std::string fileName; // the path, or the name the caller gave the bytes
    ImageNumbers numbers;
    std::string detail; // libpng's words for damagedPng and writeFailed; empty otherwise

private:
    std::string m_text;
};

// "FILE: what is wrong", in English.
std::string englishText(const ImageError& error);
// "'FILE': 무엇이 잘못되었는지", in Korean as the editor's file messages are; the BMP faults of one
// kind share a sentence.
std::string koreanText(const ImageError& error);
// What is wrong alone, without the file's name, in the language.
std::string reasonOf(const ImageError& error, TextLanguage language);
// The text of the language: englishText or koreanText.
std::string describe(const ImageError& error, TextLanguage language);
