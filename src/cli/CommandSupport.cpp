/*
 * Holds the steps commands share around their real work: usage checks, loading a set, planning
 * outputs and fingerprinting a palette. The checks throw CliError with the bad usage status, while
 * a set that cannot be read ends as bad input. Both set readers go through readSetWith and differ
 * only in the function they pass for named files.
 */
#include "cli/CommandSupport.h"

#include "cli/CliError.h"
#include "cli/InputFile.h"
#include "cli/Notes.h"
#include "platform/File.h"

#include <QCryptographicHash>

#include <algorithm>
#include <utility>

void expectOperands(const CommandLine& line, std::size_t min, std::size_t max, const char* usage) {
    const std::size_t count = line.operands().size();
    if (count < min || count > max)
        failUsage(std::string("usage: vomra-spr ") + usage);
}

// The result is never empty, because CommandLine refuses an option with an empty value.
std::string requiredOption(const CommandLine& line, const char* name) {
    std::optional<std::string> value = line.value(name);
    if (!value)
        failUsage(std::string(name) + " is required (see --help)");
    return *value;
}

// The standard stream is dealt with first, as "-" has no extension to compare. The comparison
// itself is exact, so extension must be given as extensionOf returns it, such as ".png".
void expectExtension(const std::string& path, const char* extension, const char* kind,
                     StandardOutput standardOutput) {
    if (isStandardStream(path) && standardOutput == StandardOutput::taken)
        return;
    if (isStandardStream(path))
        failUsage(path + ": " + kind +
                  " is not written to standard output; name a file ending in " + extension);
    if (extensionOf(path) != extension)
        failUsage(path + ": " + kind + " is written here, so the name must end in " + extension);
}

void expectStandardInputOnce(const std::vector<std::string>& inputs) {
    if (std::count(inputs.begin(), inputs.end(), STANDARD_STREAM) > 1)
        failUsage("- names standard input more than once; it can be read only once");
}

namespace {

// A file is read by readFile, a stream whole; either is refused as a CliError.
template <typename ReadFile> SprStore readSetWith(const std::string& path, ReadFile readFile) {
    SprStore store;
    try {
        if (isStreamInput(path))
            store.Parse(readInputFile(path, MAX_SET_STREAM_BYTES, "a set", sprFileLength),
                        inputName(path));
        else {
            warnOfUnfinishedSave(path);
            readFile(store, path);
        }
    } catch (const CFileException& error) {
        // Only CFileException is translated; a CliError thrown inside the block passes through
        // with its own status.
        throw CliError(ExitStatus::badInput, describeFileError(error));
    }
    return store;
}

} // namespace

SprStore readSet(const std::string& path) {
    return readSetWith(path, [](SprStore& store, const std::string& file) { store.Read(file); });
}

// For a stream the function passed here is not called and the set is parsed whole, so callers must
// not count on the pixels being absent.
SprStore readSetFields(const std::string& path) {
    return readSetWith(path,
                       [](SprStore& store, const std::string& file) { store.ReadFields(file); });
}

// The inputs should name every file the command read; the atlas export adds the sequences file to
// the set's path for this reason.
OutputPlan planOutputs(const CommandLine& line, std::vector<std::string> inputs) {
    return OutputPlan(std::move(inputs), line.has("--force"), line.has("--dry-run"));
}

std::string paletteDigest(const Palette& palette) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const PALETTEENTRY& entry : palette) {
        // The fields are copied one by one in a fixed order, so the digest does not depend on the
        // struct's layout. Flags count too: palettes with equal colours but different flags
        // differ.
        const char bytes[4] = {char(entry.peRed), char(entry.peGreen), char(entry.peBlue),
                               char(entry.peFlags)};
        // The explicit length matters: a view made from the array alone would end at the first
        // zero byte, and black would add nothing.
        hash.addData(QByteArrayView(bytes, 4));
    }
    return hash.result().toHex().toStdString();
}
