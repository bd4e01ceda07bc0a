#pragma once
// The one failure of the palette-file readers: a reason, the file it concerns and what in it the
// reason speaks of. The reason is kept apart from its wording, so that the editor words it in
// Korean and vomra-spr in English.

#include "platform/File.h"

#include <cstdint>
#include <exception>
#include <string>

// What a reason speaks of; a reason uses the fields its comment names and leaves the others.
struct PaletteFileDetail {
    int line = 0;            // the line of a text palette, first line 1
    int channels = 0;        // the numbers each colour of that palette has: 3, or 4 with alpha
    std::uint64_t count = 0; // the colours, or the bytes, the reason is about
    std::string declared{};  // the count a JASC header gives, as it stands there
    std::string because{};   // why a BMP cannot be read, in English, and in Korean below
    std::string becauseKorean{};
};

class PaletteFileError : public std::exception {
public:
    enum class Reason {
        notAPaletteFile,   // none of the three formats
        notABitmap,        // it starts as a BMP, but cannot be read as one: because says why
        noColourTable,     // a BMP of count bits a pixel, which has colours but no table of them
        badColour,         // line: not channels numbers 0 to 255
        badChannels,       // line: a Channels line that is neither RGB nor RGBA
        damagedJascHeader, // a JASC palette without its version or its count line
        jascCountDiffers,  // declared; count: the colours the palette holds
        tooManyColours,    // count: more than a set's 256
        noColours,         // a palette of no colours, which the editor does not take
        tooLong,           // count: the file's length, past MAX_PALETTE_FILE_BYTES
    };

    PaletteFileError(Reason reason, std::string fileName, PaletteFileDetail detail = {});

    // The English text.
    const char* what() const noexcept override { return m_text.c_str(); }

    Reason reason;
    std::string fileName; // the path, or the name the caller gave the bytes
    PaletteFileDetail detail;

private:
    std::string m_text;
};

// "FILE: what is wrong" in English; in Korean the file in quotes, as the editor's other messages
// name files, that it cannot be loaded and, on the next line, why.
std::string paletteFileErrorText(const PaletteFileError& error, TextLanguage language);
