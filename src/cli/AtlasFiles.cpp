/*
 * Checks the atlas options of a command line and reads the JSON files that accompany a set or a
 * sheet. An option given without the one it depends on is refused before any value is converted,
 * so it is not silently ignored. Both readers load the text under a size limit, parse it, and turn
 * ExchangeError into a CliError with the bad input status, which leaves callers one kind of
 * failure to handle.
 */
#include "cli/AtlasFiles.h"

#include "cli/CliError.h"
#include "cli/InputFile.h"
#include "cli/StandardStream.h"
#include "exchange/ExchangeError.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

// The switches and options that only an atlas takes, and those only a packed one does.
constexpr const char* ATLAS_ONLY[] = {"--format", "--trim", "--pack", "--transparent"};
constexpr const char* PACK_ONLY[] = {"--padding", "--power-of-two"};

// The sequences of a set and an atlas are far smaller than the JSON of a set may be.
constexpr std::uint64_t MAX_ATLAS_FILE_BYTES = MAX_SET_META_BYTES;

// Asks for the name both as a switch and as an option with a value, so one list can mix --trim
// with --format.
bool given(const CommandLine& line, const char* name) {
    return line.has(name) || line.value(name).has_value();
}

// The whole text must be the number: "8px" parses as 8 but stops before the end, "+8" does not
// parse, and a number too big for int comes back as a fault. All are refused like a value outside
// low to high, both of which are allowed. The absent value is returned without a range check.
int wholeNumber(const CommandLine& line, const char* name, int low, int high, int absent) {
    const std::optional<std::string> text = line.value(name);
    if (!text)
        return absent;
    int number = 0;
    const char* end = text->data() + text->size();
    const auto [stop, fault] = std::from_chars(text->data(), end, number);
    if (fault != std::errc() || stop != end || number < low || number > high)
        failUsage(std::string(name) + " takes a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not " + *text);
    return number;
}

// The comparison is exact, so "Hash" is refused; without the option the form is hash.
AtlasForm formOf(const CommandLine& line) {
    const std::string form = line.value("--format").value_or("hash");
    if (form != "hash" && form != "array")
        failUsage("--format takes hash or array, not " + form);
    return form == "hash" ? AtlasForm::hash : AtlasForm::array;
}

} // namespace

AtlasOptions atlasOptions(const CommandLine& line) {
    for (const char* name : ATLAS_ONLY)
        if (given(line, name) && !line.value("--atlas"))
            failUsage(std::string(name) + " goes with --atlas");
    // Testing against --pack is enough, because the loop above has already tied --pack to --atlas.
    // So --padding 2 alone fails here, while --pack --padding 2 without --atlas fails above.
    for (const char* name : PACK_ONLY)
        if (given(line, name) && !line.has("--pack"))
            failUsage(std::string(name) + " goes with --pack");
    AtlasOptions options;
    options.form = formOf(line);
    options.trim = line.has("--trim");
    options.pack = line.has("--pack");
    options.padding = wholeNumber(line, "--padding", 0, MAX_ATLAS_PADDING, 0);
    options.powerOfTwo = line.has("--power-of-two");
    // The upper bound of 255 is what keeps the narrowing to BYTE from losing anything.
    options.transparent = BYTE(wholeNumber(line, "--transparent", 0, 255, 0));
    return options;
}

std::optional<std::string> sequencesFileBeside(const std::string& setPath) {
    if (isStandardStream(setPath))
        return std::nullopt;
    const std::string path = sequencesPathOf(setPath);
    // With an error_code, exists returns false instead of throwing, so a path that cannot be
    // examined counts as having no sequences.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return std::nullopt;
    return path;
}

SprSequences readSequencesBeside(const std::string& setPath, int spriteCount) {
    const std::optional<std::string> path = sequencesFileBeside(setPath);
    if (!path)
        return {};
    const std::vector<BYTE> text =
        readInputFile(*path, MAX_ATLAS_FILE_BYTES, "the sequences of a set");
    try {
        return parseSequencesFile(text, *path, spriteCount);
    } catch (const ExchangeError& error) {
        throw CliError(ExitStatus::badInput, error.what());
    }
}

AtlasMeta readAtlas(const std::string& path) {
    const std::vector<BYTE> text = readInputFile(path, MAX_ATLAS_FILE_BYTES, "an atlas");
    try {
        return parseAtlas(text, inputName(path));
    } catch (const ExchangeError& error) {
        throw CliError(ExitStatus::badInput, error.what());
    }
}
