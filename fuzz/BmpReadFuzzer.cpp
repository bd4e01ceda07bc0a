// readImage on any bytes that start as a BMP, once from memory and once from a file: both give
// the same image, or the same refusal (its reason and numbers). A palette image has a colour
// for every index.

#include "FuzzInput.h"

#include "imageio/ImageError.h"
#include "imageio/ImageReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <variant>

namespace {

constexpr std::uint64_t MAX_PIXELS = 1 << 20;

using Outcome = std::variant<DecodedImage, ImageError>;

template <class Read> Outcome outcome(const Read& read) {
    try {
        return read();
    } catch (const ImageError& error) {
        return error;
    }
}

bool sameRefusal(const ImageError& a, const ImageError& b) {
    return a.reason == b.reason && a.numbers == b.numbers;
}

bool same(const Outcome& a, const Outcome& b) {
    if (a.index() != b.index())
        return false;
    if (const auto* image = std::get_if<DecodedImage>(&a))
        return *image == std::get<DecodedImage>(b);
    return sameRefusal(std::get<ImageError>(a), std::get<ImageError>(b));
}

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const BYTE> bytes(data, size);
    if (detectImageFormat(bytes) != ImageFormat::bmp)
        return -1; // the PNG reader has a target of its own
    const Outcome fromMemory = outcome([&] { return readImage(bytes, "input", MAX_PIXELS); });
    const std::string& path = writeInputFile("input.bmp", data, size);
    if (!same(fromMemory, outcome([&] { return readImage(path, MAX_PIXELS); })))
        fail("the same BMP reads one way from memory and another from a file\n");
    const auto* image = std::get_if<DecodedImage>(&fromMemory);
    if (image && std::any_of(image->indices.begin(), image->indices.end(),
                             [&](BYTE index) { return index >= image->colours.size(); }))
        fail("a palette image with an index past its colours\n");
    return 0;
}
