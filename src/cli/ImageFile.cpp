#include "cli/ImageFile.h"

#include "cli/CliError.h"
#include "cli/InputFile.h"
#include "imageio/ImageError.h"
#include "imageio/ImageReader.h"
#include "platform/File.h"

DecodedImage readImageFile(const std::string& path) {
    try {
        checkInputLength(path, MAX_IMAGE_FILE_BYTES, "an image");
        return readImage(path, MAX_IMAGE_PIXELS);
    } catch (const ImageError& error) {
        throw CliError(ExitStatus::badInput, englishText(error));
    } catch (const CFileException& error) {
        throw CliError(ExitStatus::badInput, describeFileError(error));
    }
}
