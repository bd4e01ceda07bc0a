// readImage on any bytes that start as a PNG. The input is refused with ImageError, or read: a
// palette image has a colour for every index and, written again with PngWriter, reads back as
// the same indices and colours; any other kind has one RGBA pixel for each of its pixels.

#include "imageio/ByteSink.h"
#include "imageio/ImageError.h"
#include "imageio/ImageReader.h"
#include "imageio/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint64_t MAX_PIXELS = 1 << 20;

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::abort();
}

void checkRoundTrip(const DecodedImage& image) {
    std::array<PALETTEENTRY, PALETTE_SIZE> palette{};
    std::copy(image.colours.begin(), image.colours.end(), palette.begin());
    MemorySink sink;
    writeIndexedPng(sink, image.width, image.height, palette, image.indices);
    const DecodedImage back = readImage(sink.bytes(), "written", MAX_PIXELS);
    if (back.indices != image.indices ||
        !std::equal(image.colours.begin(), image.colours.end(), back.colours.begin()))
        fail("a palette image does not read back as written\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const BYTE> bytes(data, size);
    if (detectImageFormat(bytes) != ImageFormat::png)
        return -1; // the BMP reader has a target of its own
    DecodedImage image;
    try {
        image = readImage(bytes, "input", MAX_PIXELS);
    } catch (const ImageError&) {
        return 0;
    }
    const std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
    if (image.model != ColourModel::indexed) {
        if (image.rgba.size() != pixels || !image.indices.empty())
            fail("an RGBA image of the wrong size\n");
        return 0;
    }
    if (image.indices.size() != pixels || image.alpha.size() > image.colours.size() ||
        std::any_of(image.indices.begin(), image.indices.end(),
                    [&](BYTE index) { return index >= image.colours.size(); }))
        fail("a palette image with pixels or alpha past its colours\n");
    checkRoundTrip(image);
    return 0;
}
