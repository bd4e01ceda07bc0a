#pragma once
// libpng under our own error handling, for the PNG reader and writer: nothing of libpng's
// reaches standard error. Its error handler ends the libpng call with a longjmp back into
// `guarded`, which returns false; the caller then throws. A longjmp skips destructors, so a
// step run under `guarded`, and every callback libpng calls, holds no object with a destructor
// while libpng runs: what a step needs is allocated before it.

#include "imageio/ImageError.h"

#include <png.h>

#include <csetjmp>
#include <exception>
#include <string>

// What the handlers and callbacks of one libpng struct leave behind when they end a call.
struct PngFailure {
    char message[256] = {};     // libpng's account of its error
    std::exception_ptr pending; // an exception of our own callback's work (the input, a sink)

    // Throws the pending exception if there is one, else an ImageError of libpng's account.
    [[noreturn]] void raise(ImageError::Reason reason, const std::string& fileName) const;
};

// The handlers to create a libpng struct with, its error pointer a PngFailure.
[[noreturn]] void onPngError(png_structp png, png_const_charp message);
void onPngWarning(png_structp png, png_const_charp message);

// Runs step with libpng's errors caught; false when libpng ended it with one.
template <class Step> bool guarded(png_structp png, const Step& step) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    step();
    return true;
}

// Runs the work of a callback that libpng called; an exception it throws is kept in failure and
// ends the libpng call as an error would.
template <class Work> void runCallback(png_structp png, PngFailure& failure, const Work& work) {
    try {
        work();
        return;
    } catch (...) {
        failure.pending = std::current_exception();
    }
    png_error(png, "stopped by a callback");
}
