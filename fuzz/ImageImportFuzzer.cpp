// The import of one image, as "vomra-spr import IMAGE -o OUT.spr --dry-run" runs it: the PNG
// or BMP header check, the decode and the conversion into a set whose palette is the image's.
// Every input is either refused with CliError or becomes a set; one that declares far more pixels
// than its length could fill is passed over.

#include "FuzzInput.h"

#include "cli/CliError.h"
#include "cli/Commands.h"
#include "imageio/ImageError.h"
#include "imageio/ImageReader.h"

#include <QtGlobal>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The import takes memory for the size an image declares, up to 2^27 pixels, which a few bytes
// can declare: such inputs would spend the run clearing memory instead of in the decoders and
// the import's checks. An input that declares more pixels than this for each of its bytes is
// passed over (the PNG and BMP targets read any size up to their own bound).
constexpr std::uint64_t PIXELS_PER_INPUT_BYTE = 64;

bool declaresTooManyPixels(const std::uint8_t* data, std::size_t size) {
    try {
        readImage(std::span<const BYTE>(data, size), "input", PIXELS_PER_INPUT_BYTE * size);
    } catch (const ImageError& error) {
        return error.reason == ImageError::Reason::tooManyPixels;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The dry run lists what it would write; the fuzzer's own reports go to standard error.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    // The decoders' warnings on damaged images would drown the fuzzer's own reports.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (declaresTooManyPixels(data, size))
        return -1;
    const std::vector<std::string> words = {writeInputFile("input.img", data, size), "-o",
                                            scratchPath("output.spr"), "--dry-run"};
    try {
        runImport(CommandLine(words, {{"--dry-run"}, {"-o"}}));
    } catch (const CliError&) {
    }
    return 0;
}
