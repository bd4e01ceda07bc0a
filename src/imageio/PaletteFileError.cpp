#include "imageio/PaletteFileError.h"

#include <utility>

namespace {

std::string n(std::uint64_t number) {
    return std::to_string(number);
}

std::string englishReason(const PaletteFileError& error) {
    using Reason = PaletteFileError::Reason;
    const PaletteFileDetail& at = error.detail;
    switch (error.reason) {
    case Reason::notAPaletteFile:
        return "not a palette file (an 8-bit BMP, a GIMP .gpl or a JASC .pal)";
    case Reason::notABitmap:
        return "Not a bitmap file";
    case Reason::badColour:
        return "line " + std::to_string(at.line) + ": not a colour of " +
               (at.channels == 4 ? "four" : "three") + " numbers 0 to 255";
    case Reason::badChannels:
        return "line " + std::to_string(at.line) + ": Channels is neither RGB nor RGBA";
    case Reason::damagedJascHeader:
        return "damaged JASC palette header";
    case Reason::jascCountDiffers:
        return "its header counts " + at.declared + " colours but it holds " + n(at.count);
    case Reason::tooManyColours:
        return "holds " + n(at.count) + " colours; a set's palette has 256";
    case Reason::noColours:
        return "holds no colours";
    case Reason::tooLong:
        return "is " + n(at.count) + " bytes long, longer than any palette file of 256 colours";
    }
    return "unreadable palette file";
}

std::string koreanReason(const PaletteFileError& error) {
    using Reason = PaletteFileError::Reason;
    const PaletteFileDetail& at = error.detail;
    switch (error.reason) {
    case Reason::notAPaletteFile:
        return "팔레트 파일(8비트 BMP, GIMP .gpl, JASC .pal)이 아닙니다.";
    case Reason::notABitmap:
        return "256색 8비트 BMP 파일이 아닙니다.";
    case Reason::badColour:
        return std::to_string(at.line) + "번째 줄이 0~255의 수 " +
               (at.channels == 4 ? "네" : "세") + " 개로 된 색이 아닙니다.";
    case Reason::badChannels:
        return std::to_string(at.line) + "번째 줄의 Channels가 RGB도 RGBA도 아닙니다.";
    case Reason::damagedJascHeader:
        return "JASC 팔레트의 머리글이 손상되었습니다.";
    case Reason::jascCountDiffers:
        return "머리글에는 색이 " + at.declared + "개라고 되어 있지만 " + n(at.count) +
               "개가 들어 있습니다.";
    case Reason::tooManyColours:
        return "색이 " + n(at.count) + "개입니다. 팔레트에는 256개까지만 들어갑니다.";
    case Reason::noColours:
        return "색이 하나도 없습니다.";
    case Reason::tooLong:
        return "파일 크기가 " + n(at.count) + "바이트로, 팔레트 파일로는 너무 큽니다.";
    }
    return "팔레트 파일을 읽을 수 없습니다.";
}

} // namespace

PaletteFileError::PaletteFileError(Reason reason_, std::string fileName_, PaletteFileDetail detail_)
    : reason(reason_), fileName(std::move(fileName_)), detail(std::move(detail_)),
      m_text(paletteFileErrorText(*this, TextLanguage::english)) {}

std::string paletteFileErrorText(const PaletteFileError& error, TextLanguage language) {
    if (language == TextLanguage::english)
        return error.fileName + ": " + englishReason(error);
    return "'" + error.fileName + "': 팔레트로 불러올 수 없습니다.\n" + koreanReason(error);
}
