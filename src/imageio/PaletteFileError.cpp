/*
 * Turns a refused palette file into a message for the user. The constructor stores the reason,
 * file name and detail, then has paletteFileErrorText word them in English once, so that what()
 * only hands out finished text. A Korean message is made on request from the same stored fields.
 * Both paths go through reasonWording, which builds the two languages together and leaves the
 * choice to its caller.
 */
#include "imageio/PaletteFileError.h"

#include "imageio/CountText.h"

#include <utility>

namespace {

std::string n(std::uint64_t number) {
    return std::to_string(number);
}

// What is wrong, in both languages side by side, so that neither can miss a reason.
struct Wording {
    std::string english;
    std::string korean;
};

Wording reasonWording(const PaletteFileError& error) {
    using Reason = PaletteFileError::Reason;
    const PaletteFileDetail& at = error.detail;
    const std::string line = std::to_string(at.line);
    switch (error.reason) {
    case Reason::notAPaletteFile:
        return {"not a palette file (an 8-bit BMP, a GIMP .gpl or a JASC .pal)",
                "팔레트 파일(8비트 BMP, GIMP .gpl, JASC .pal)이 아닙니다."};
    case Reason::notABitmap:
        // The cause comes already worded from whoever throws; if it is left empty, the message
        // ends at the colon.
        return {"not a bitmap file that can be read: " + at.because,
                "읽을 수 있는 BMP 파일이 아닙니다: " + at.becauseKorean};
    case Reason::noColourTable:
        return {"a BMP of " + countText(at.count, "bit") + " a pixel, which has no colour table",
                "픽셀당 " + n(at.count) + "비트의 BMP라서 색 표가 없습니다."};
    case Reason::badColour:
        // Only 4 reads as four; any other value, the default 0 included, reads as three.
        return {"line " + line + ": not a colour of " + (at.channels == 4 ? "four" : "three") +
                    " numbers 0 to 255",
                line + "번째 줄이 0~255의 수 " + (at.channels == 4 ? "네" : "세") +
                    " 개로 된 색이 아닙니다."};
    case Reason::badChannels:
        return {"line " + line + ": Channels is neither RGB nor RGBA",
                line + "번째 줄의 Channels가 RGB도 RGBA도 아닙니다."};
    case Reason::damagedJascHeader:
        return {"damaged JASC palette header", "JASC 팔레트의 머리글이 손상되었습니다."};
    case Reason::jascCountDiffers:
        // declared is compared as text, so "1" gives "1 colour" but "01" gives "01 colours".
        return {"its header counts " + at.declared + (at.declared == "1" ? " colour" : " colours") +
                    " but it holds " + n(at.count),
                "머리글에는 색이 " + at.declared + "개라고 되어 있지만 " + n(at.count) +
                    "개가 들어 있습니다."};
    case Reason::tooManyColours:
        return {"holds " + n(at.count) + " colours; a set's palette has 256",
                "색이 " + n(at.count) + "개입니다. 팔레트에는 256개까지만 들어갑니다."};
    case Reason::noColours:
        return {"holds no colours", "색이 하나도 없습니다."};
    case Reason::tooLong:
        return {"is " + n(at.count) + " bytes long, longer than any palette file of 256 colours",
                "파일 크기가 " + n(at.count) + "바이트로, 팔레트 파일로는 너무 큽니다."};
    }
    // Reached only by a value that is none of the enumerators.
    return {"unreadable palette file", "팔레트 파일을 읽을 수 없습니다."};
}

} // namespace

// m_text must stay declared after the other three members: members are initialised in declaration
// order, and its wording reads them through *this.
PaletteFileError::PaletteFileError(Reason reason_, std::string fileName_, PaletteFileDetail detail_)
    : reason(reason_), fileName(std::move(fileName_)), detail(std::move(detail_)),
      m_text(paletteFileErrorText(*this, TextLanguage::english)) {}

std::string paletteFileErrorText(const PaletteFileError& error, TextLanguage language) {
    const Wording reason = reasonWording(error);
    if (language == TextLanguage::english)
        return error.fileName + ": " + reason.english;
    return "'" + error.fileName + "': 팔레트로 불러올 수 없습니다.\n" + reason.korean;
}
