#include "imageio/PngSupport.h"

#include <cstdio>

void PngFailure::raise(ImageError::Reason reason, const std::string& fileName) const {
    if (pending)
        std::rethrow_exception(pending);
    throw ImageError(reason, fileName, {}, message);
}

void onPngError(png_structp png, png_const_charp message) {
    auto& failure = *static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure.message, sizeof failure.message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped. The reader makes an error of every one that concerns the file (benign
// errors, checksums) and skips every chunk it does not read; the writer, given only what its
// checks let through, has none that concern the image.
void onPngWarning(png_structp, png_const_charp) {}
