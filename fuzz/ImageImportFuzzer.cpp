// The import of one image, as "vomra-spr import IMAGE -o OUT.spr --dry-run" runs it: the PNG
// or BMP header check, the decode and the conversion into a set whose palette is the image's.
// Every input is either refused with CliError or becomes a set.

#include "FuzzInput.h"

#include "cli/CliError.h"
#include "cli/Commands.h"

#include <QtGlobal>

#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The dry run lists what it would write; the fuzzer's own reports go to standard error.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    // The decoders' warnings on damaged images would drown the fuzzer's own reports.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> words = {writeInputFile("input.img", data, size), "-o",
                                            scratchPath("output.spr"), "--dry-run"};
    try {
        runImport(CommandLine(words, {{"--dry-run"}, {"-o"}}));
    } catch (const CliError&) {
    }
    return 0;
}
