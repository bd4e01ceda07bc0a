/*
 * Turns an exchange failure into readable text in English or Korean. The constructor stores the
 * reason and its details, then calls describe once for the English text that what() hands out;
 * describe can be called again later for either language and works from the stored fields. It puts
 * the file name in front of a clause chosen by a switch on the reason, one switch per language.
 * Those switches share the helpers that name a sprite, palette entry, sequence or frame, so a new
 * reason needs a case in both and a new part needs one in partText.
 */
#include "exchange/ExchangeError.h"

#include <utility>

namespace {

using Reason = ExchangeError::Reason;
using Part = ExchangeError::Part;

// Kept this short because nearly every message concatenates numbers. It returns a std::string,
// which lets the + after a plain literal build a string instead of doing pointer arithmetic.
std::string n(std::int64_t number) {
    return std::to_string(number);
}

// Here index counts sequences, whereas partText reads the same field as a sprite, palette entry or
// atlas frame. The number is printed as stored, with no shift to counting from one.
std::string sequenceText(const ExchangeError& error, TextLanguage language) {
    return (language == TextLanguage::korean ? "시퀀스 " : "sequence ") + n(error.numbers.index);
}

// Needs both numbers: index for the sequence and frame for its frame. With index 2 and frame 5 the
// English text is "sequence 2 frame 5".
std::string frameText(const ExchangeError& error, TextLanguage language) {
    if (language == TextLanguage::korean)
        return sequenceText(error, language) + "의 프레임 " + n(error.numbers.frame);
    return sequenceText(error, language) + " frame " + n(error.numbers.frame);
}

std::string partText(const ExchangeError& error, TextLanguage language) {
    const bool korean = language == TextLanguage::korean;
    // Both prefixes are built from the same index before the switch, though at most one of them is
    // right for a given part. The cases pick the one that fits, and the frame and atlas cases use
    // neither.
    const std::string sprite = (korean ? "스프라이트 " : "sprite ") + n(error.numbers.index);
    const std::string entry = (korean ? "팔레트 항목 " : "palette entry ") + n(error.numbers.index);
    switch (error.part) {
    case Part::width:
        return sprite + (korean ? "의 너비" : " width");
    case Part::height:
        return sprite + (korean ? "의 높이" : " height");
    case Part::centre:
        return sprite + (korean ? "의 중심좌표" : " centre");
    case Part::centreX:
        return sprite + (korean ? "의 중심좌표 x" : " centre x");
    case Part::centreY:
        return sprite + (korean ? "의 중심좌표 y" : " centre y");
    case Part::x:
        return sprite + " x";
    case Part::y:
        return sprite + " y";
    case Part::palette:
        return korean ? "팔레트" : "palette";
    // Leaves the switch to return the bare entry text below, which also gives the function a
    // return on every path. A part added without a case would end there too and be worded as a
    // palette entry.
    case Part::paletteEntry:
        break;
    case Part::paletteRed:
        return entry + (korean ? "의 빨강" : " red");
    case Part::paletteGreen:
        return entry + (korean ? "의 초록" : " green");
    case Part::paletteBlue:
        return entry + (korean ? "의 파랑" : " blue");
    case Part::paletteFlags:
        return entry + (korean ? "의 플래그 바이트" : " flags byte");
    case Part::frameSprite:
        return frameText(error, language) + (korean ? "의 스프라이트 번호" : " sprite");
    case Part::frameDuration:
        return frameText(error, language) + (korean ? "의 시간" : " duration");
    // The index is an atlas frame here, so frameText, which would name a sequence, does not fit.
    // The field name comes untranslated from detail: index 3 with "spriteSourceSize.w" gives
    // "frame 3 spriteSourceSize.w".
    case Part::atlasField:
        return (korean ? "프레임 " : "frame ") + n(error.numbers.index) + (korean ? "의 " : " ") +
               error.detail;
    }
    return entry;
}

std::string size(std::int64_t width, std::int64_t height) {
    return n(width) + " x " + n(height);
}

// Returns a clause with no file name and no closing full stop, since describe puts the name in
// front. The Korean counterpart returns whole sentences with their full stops.
std::string englishReason(const ExchangeError& error) {
    const ExchangeNumbers& at = error.numbers;
    switch (error.reason) {
    case Reason::damagedJson:
        return "damaged JSON: " + error.detail + " at byte " + n(at.value);
    case Reason::numberTooLarge:
        return "damaged JSON: " + error.detail;
    case Reason::jsonTooLong:
        return "too large for the JSON of a set: " + n(at.value) + " bytes, at most " + n(at.limit);
    case Reason::notAnObject:
        return "not a JSON object";
    case Reason::noSpriteList:
        return "\"sprites\" is not a list of sprites";
    case Reason::tooManySprites:
        return "more than " + n(at.limit) + " sprites";
    case Reason::spriteNotObject:
        return "sprite " + n(at.index) + " is not an object";
    case Reason::notANumber:
        // Both bounds are inclusive. For paletteRed with index 5, low 0 and high 255 this reads
        // "palette entry 5 red is not a whole number from 0 to 255".
        return partText(error, TextLanguage::english) + " is not a whole number from " + n(at.low) +
               " to " + n(at.high);
    case Reason::notAList:
        // The value is the length the list must have, not the length that was found.
        return partText(error, TextLanguage::english) + " is not a list of " + n(at.value) +
               " numbers";
    case Reason::fileNotAName:
        return "sprite " + n(at.index) + " file is not a name";
    case Reason::sideTooLong:
        return size(at.width, at.height) + " pixels; a side may be at most " + n(at.limit);
    case Reason::noSequenceList:
        return "\"sequences\" is not a list of sequences";
    case Reason::sequenceNotObject:
        return sequenceText(error, TextLanguage::english) + " is not an object";
    case Reason::sequenceUnnamed:
        return sequenceText(error, TextLanguage::english) + " has no name";
    case Reason::sequenceNameTwice:
        return sequenceText(error, TextLanguage::english) + " repeats the name \"" + error.detail +
               "\"";
    case Reason::sequenceModeUnknown:
        return sequenceText(error, TextLanguage::english) +
               " mode is not \"loop\", \"pingpong\" or \"once\"";
    case Reason::noFrameList:
        return sequenceText(error, TextLanguage::english) + " frames is not a list of frames";
    case Reason::frameNotObject:
        return frameText(error, TextLanguage::english) + " is not an object";
    case Reason::noAtlasFrames:
        return "\"frames\" is not a list or an object of frames";
    case Reason::atlasFrameNotObject:
        return "frame " + n(at.index) + " is not an object";
    case Reason::notARealNumber:
        return partText(error, TextLanguage::english) + " is not a number that fits there";
    case Reason::atlasFrameRotated:
        return "frame " + n(at.index) + " is rotated on the sheet, which a sprite cannot be";
    case Reason::atlasFrameOutside:
        return "frame " + n(at.index) + " lies outside " + error.detail;
    case Reason::atlasTrimOutside:
        return "frame " + n(at.index) + " spriteSourceSize reaches past its sourceSize";
    case Reason::animationFrameUnknown:
        return "animation \"" + error.detail + "\" lists a frame that \"frames\" does not have";
    // The switch has no default, so compilers that check enum switches can report a missing case.
    // Without one, a new reason would fall out of the switch and be worded as this size mismatch.
    case Reason::sizeDiffers:
        break;
    }
    // The image's own size comes first and the recorded one second. Width 32, height 48, metaWidth
    // 32 and metaHeight 40 give "32 x 48 pixels, but", then detail, then "gives its sprite 32 x
    // 40".
    return size(at.width, at.height) + " pixels, but " + error.detail + " gives its sprite " +
           size(at.metaWidth, at.metaHeight);
}

std::string koreanReason(const ExchangeError& error) {
    const ExchangeNumbers& at = error.numbers;
    switch (error.reason) {
    case Reason::damagedJson:
        // Only the byte position is shown. The parser's account in detail is left out here and in
        // the next case, while the English text includes it.
        return "JSON이 손상되었습니다(" + n(at.value) + "번째 바이트).";
    case Reason::numberTooLarge:
        return "JSON이 손상되었습니다(너무 큰 수).";
    case Reason::jsonTooLong:
        return "세트의 JSON으로는 너무 큽니다(" + n(at.value) + "바이트, 최대 " + n(at.limit) +
               "바이트).";
    case Reason::notAnObject:
        return "JSON 객체가 아닙니다.";
    case Reason::noSpriteList:
        return "\"sprites\"가 스프라이트의 목록이 아닙니다.";
    case Reason::tooManySprites:
        return "스프라이트가 " + n(at.limit) + "개보다 많습니다.";
    case Reason::spriteNotObject:
        return "스프라이트 " + n(at.index) + "이(가) 객체가 아닙니다.";
    case Reason::notANumber:
        // The Korean subject particle depends on the sound before it, which varies with the part
        // and its number, so both forms are written as "이(가)". The same holds for the other
        // messages that end a variable piece this way.
        return partText(error, TextLanguage::korean) + "이(가) " + n(at.low) + "에서 " +
               n(at.high) + " 사이의 정수가 아닙니다.";
    case Reason::notAList:
        return partText(error, TextLanguage::korean) + "이(가) 수 " + n(at.value) +
               "개의 목록이 아닙니다.";
    case Reason::fileNotAName:
        return "스프라이트 " + n(at.index) + "의 file이 파일 이름이 아닙니다.";
    case Reason::sideTooLong:
        return "그림이 " + size(at.width, at.height) + " 픽셀입니다. 스프라이트는 한 변이 " +
               n(at.limit) + " 픽셀까지입니다.";
    case Reason::noSequenceList:
        return "\"sequences\"가 시퀀스의 목록이 아닙니다.";
    case Reason::sequenceNotObject:
        return sequenceText(error, TextLanguage::korean) + "이(가) 객체가 아닙니다.";
    case Reason::sequenceUnnamed:
        return sequenceText(error, TextLanguage::korean) + "에 이름이 없습니다.";
    case Reason::sequenceNameTwice:
        return sequenceText(error, TextLanguage::korean) + "의 이름 \"" + error.detail +
               "\"이(가) 이미 있습니다.";
    case Reason::sequenceModeUnknown:
        return sequenceText(error, TextLanguage::korean) +
               "의 mode가 \"loop\", \"pingpong\", \"once\" 중 하나가 아닙니다.";
    case Reason::noFrameList:
        return sequenceText(error, TextLanguage::korean) + "의 frames가 프레임의 목록이 아닙니다.";
    case Reason::frameNotObject:
        return frameText(error, TextLanguage::korean) + "이(가) 객체가 아닙니다.";
    case Reason::noAtlasFrames:
        return "\"frames\"가 프레임의 목록이나 객체가 아닙니다.";
    case Reason::atlasFrameNotObject:
        return "프레임 " + n(at.index) + "이(가) 객체가 아닙니다.";
    case Reason::notARealNumber:
        return partText(error, TextLanguage::korean) + "이(가) 그 자리에 맞는 수가 아닙니다.";
    case Reason::atlasFrameRotated:
        return "프레임 " + n(at.index) +
               "이(가) 시트에서 돌려져 있습니다. 스프라이트는 돌릴 수 없습니다.";
    case Reason::atlasFrameOutside:
        return "프레임 " + n(at.index) + "이(가) " + error.detail + " 밖에 있습니다.";
    case Reason::atlasTrimOutside:
        return "프레임 " + n(at.index) + "의 spriteSourceSize가 sourceSize 밖으로 나갑니다.";
    case Reason::animationFrameUnknown:
        return "애니메이션 \"" + error.detail + "\"에 \"frames\"에 없는 프레임이 있습니다.";
    // Leaves the switch for the return below, as in englishReason; the two must keep the same
    // reason as their fallback.
    case Reason::sizeDiffers:
        break;
    }
    return "그림이 " + size(at.width, at.height) + " 픽셀인데 " + error.detail +
           "에는 이 스프라이트가 " + size(at.metaWidth, at.metaHeight) + "(으)로 적혀 있습니다.";
}

} // namespace

// Members are initialised in the order the class declares them, and m_text is declared last, so
// describe already sees the other fields filled in. Moving m_text up in the class would make it
// read unset members. The text is made once, so changing a public field afterwards alters what
// describe returns but not what().
ExchangeError::ExchangeError(Reason reason_, std::string fileName_, ExchangeNumbers numbers_,
                             Part part_, std::string detail_)
    : reason(reason_), fileName(std::move(fileName_)), numbers(numbers_), part(part_),
      detail(std::move(detail_)), m_text(describe(*this, TextLanguage::english)) {}

// The only place the file name is added, so the reason functions must not repeat it. Any language
// other than Korean gets the English form.
std::string describe(const ExchangeError& error, TextLanguage language) {
    if (language == TextLanguage::korean)
        return "'" + error.fileName + "': " + koreanReason(error);
    return error.fileName + ": " + englishReason(error);
}
