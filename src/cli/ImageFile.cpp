#include "cli/ImageFile.h"

#include "cli/CliError.h"
#include "cli/InputFile.h"
#include "cli/Notes.h"
#include "imageio/ImageError.h"
#include "imageio/ImageReader.h"
#include "platform/File.h"

namespace {

// A stream is read on past its first bytes only when they are the signature of a PNG or a BMP.
std::uint64_t imageStreamLength(std::span<const BYTE> start) {
    constexpr std::size_t SIGNATURE_BYTES = 8;
    if (start.size() < SIGNATURE_BYTES)
        return SIGNATURE_BYTES;
    return detectImageFormat(start) ? WHOLE_INPUT : start.size();
}

} // namespace

// A stream is taken whole first: the decoders check every declared size against the length.
DecodedImage readImageFile(const std::string& path) {
    try {
        if (isStreamInput(path)) {
            const std::vector<BYTE> bytes =
                readInputFile(path, MAX_IMAGE_FILE_BYTES, "an image", imageStreamLength);
            return readImage(bytes, inputName(path), MAX_IMAGE_PIXELS);
        }
        warnOfUnfinishedSave(path);
        CFile file(path, CFile::modeRead);
        checkInputLength(file, MAX_IMAGE_FILE_BYTES, "an image");
        return readImage(file, MAX_IMAGE_PIXELS);
    } catch (const ImageError& error) {
        throw CliError(ExitStatus::badInput, englishText(error));
    } catch (const CFileException& error) {
        throw CliError(ExitStatus::badInput, describeFileError(error));
    }
}
