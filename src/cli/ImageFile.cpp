#include "cli/ImageFile.h"

#include "cli/CliError.h"
#include "cli/InputFile.h"
#include "cli/Notes.h"
#include "imageio/ImageError.h"
#include "imageio/ImageReader.h"
#include "platform/File.h"

// A stream is taken whole first: the decoders check every declared size against the length.
DecodedImage readImageFile(const std::string& path) {
    try {
        if (isStreamInput(path)) {
            const std::vector<BYTE> bytes = readInputFile(path, MAX_IMAGE_FILE_BYTES, "an image");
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
