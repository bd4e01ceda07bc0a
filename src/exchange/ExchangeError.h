#pragma once
// The one failure of the exchange of sets with image files: the JSON that travels with exported
// images, and an image that cannot become a sprite. The reason and its numbers are kept apart
// from any wording, so that the command-line tool words them in English and the editor in Korean.

#include "platform/File.h"

#include <cstdint>
#include <exception>
#include <string>

// The numbers of a refusal; a reason uses the ones its comment names and leaves the others 0.
struct ExchangeNumbers {
    std::int64_t index = 0; // the sprite, or the palette entry
    std::int64_t low = 0, high = 0;
    std::int64_t value = 0, limit = 0;
    std::int64_t width = 0, height = 0;
    std::int64_t metaWidth = 0, metaHeight = 0;
    std::int64_t frame = 0; // the frame of the sequence index names
};

class ExchangeError : public std::exception {
public:
    enum class Reason {
        damagedJson,     // detail: the parser's account; value: the byte it stopped at
        numberTooLarge,  // detail: the parser's account of a number past what a double holds
        jsonTooLong,     // value: the file's length; limit: the longest JSON of a set taken
        notAnObject,     // the JSON is no object
        noSpriteList,    // "sprites" is missing, empty or no list
        tooManySprites,  // limit: the most sprites a set holds
        spriteNotObject, // index: the sprite
        notANumber,      // part, index; low, high: the whole numbers it may be
        notAList,        // part, index; value: the length it must have
        fileNotAName,    // index: the sprite whose "file" is no string
        sideTooLong,     // width, height; limit: the longest side a sprite may have
        sizeDiffers,     // width, height; metaWidth, metaHeight as detail (the JSON's name) gives
        // The sequences kept beside a set; index: the sequence.
        noSequenceList,      // "sequences" is missing or no list
        sequenceNotObject,   // index
        sequenceUnnamed,     // index: its "name" is missing, empty or no string
        sequenceNameTwice,   // index: the second sequence of the name detail gives
        sequenceModeUnknown, // index: its "mode" is none of "loop", "pingpong", "once"
        noFrameList,         // index: its "frames" is missing, empty or no list
        frameNotObject,      // index, frame
        // An atlas; index: the frame, in the order the atlas lists its frames.
        noAtlasFrames,        // "frames" is missing, empty, or no list or object
        atlasFrameNotObject,  // index
        notARealNumber,       // part, index: a number that does not fit where it stands
        atlasFrameRotated,    // index: a frame turned on the sheet, which no sprite is
        atlasFrameOutside,    // index; detail: the sheet it lies outside of
        atlasTrimOutside,     // index: spriteSourceSize reaches past sourceSize
        animationFrameUnknown // detail: the animation that lists a frame the atlas has not
    };
    // What notANumber and notAList are about.
    // The four numbers of a palette entry are its red, green, blue and flags parts.
    enum class Part {
        width,
        height,
        centre,
        centreX,
        centreY,
        x,
        y,
        palette,
        paletteEntry,
        paletteRed,
        paletteGreen,
        paletteBlue,
        paletteFlags,
        frameSprite,   // index: the sequence, frame: its frame
        frameDuration, // index: the sequence, frame: its frame
        atlasField     // index: the atlas frame; detail: the field ("spriteSourceSize.w")
    };

    ExchangeError(Reason reason, std::string fileName, ExchangeNumbers numbers = {},
                  Part part = Part::width, std::string detail = {});

    const char* what() const noexcept override { return m_text.c_str(); }

    Reason reason;
    std::string fileName;
    ExchangeNumbers numbers;
    Part part;
    std::string detail;

private:
    std::string m_text;
};

// "FILE: what is wrong" in English, or "'FILE': ..." in Korean as the editor's file messages are.
std::string describe(const ExchangeError& error, TextLanguage language);
