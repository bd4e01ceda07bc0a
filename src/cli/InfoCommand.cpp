// vomra-spr info: what a set holds.

#include "cli/AtlasFiles.h"
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/InputFile.h"
#include "cli/Notes.h"
#include "cli/StandardStream.h"
#include "document/SheetLayout.h"
#include "exchange/JsonText.h"
#include "exchange/Sequences.h"
#include "exchange/SetMeta.h"
#include "exchange/SheetImage.h"

#include <cstdio>

namespace {

// The sequences kept beside the set at path, as export reads them. A set read from a stream has
// none; a file of them that cannot be read is warned of, and the set is reported without them,
// as the editor opens it.
SprSequences sequencesBeside(const std::string& path, const SprStore& store) {
    if (isStreamInput(path))
        return {};
    try {
        return readSequencesBeside(path, int(spritesOf(store).size()));
    } catch (const CliError& error) {
        std::fprintf(stderr, "vomra-spr: warning: %s\n", printable(error.what()).c_str());
    }
    return {};
}

// The 256 entries only when asked for: the digest tells two palettes apart.
void printJson(const std::string& path, const SprStore& store, const SprSequences& sequences,
               bool withPalette) {
    nlohmann::json report = sheetMetaJson(store);
    if (!withPalette)
        report.erase("palette");
    report["file"] = path;
    report["count"] = spritesOf(store).size();
    report["paletteSha256"] = paletteDigest(store.filePalette);
    report["sequences"] = sequencesJson(sequences);
    const std::vector<BYTE> text = jsonBytes(report);
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// One line a sequence: its name, its mode and each frame's sprite with its time.
void printSequences(const SprSequences& sequences) {
    for (const SprSequence& sequence : sequences) {
        std::printf("sequence %s, %s:", printable(sequence.name).c_str(), modeName(sequence.mode));
        for (std::size_t i = 0; i < sequence.frames.size(); ++i)
            std::printf("%s %d for %d ms", i == 0 ? "" : ",", sequence.frames[i].sprite,
                        sequence.frames[i].duration);
        std::printf("\n");
    }
}

void printText(const std::string& path, const SprStore& store, const SprSequences& sequences) {
    const std::span<const SprRecord> sprites = spritesOf(store);
    const CSize sheet = sheetCanvasSize(store);
    std::printf("%s: %zu sprite%s, sheet %d x %d\n", printable(inputName(path)).c_str(),
                sprites.size(), sprites.size() == 1 ? "" : "s", sheet.cx, sheet.cy);
    std::printf("palette sha256 %s\n", paletteDigest(store.filePalette).c_str());
    std::printf("%5s %6s %6s %9s %9s %8s %8s\n", "index", "width", "height", "centre x", "centre y",
                "sheet x", "sheet y");
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SprRecord& sprite = sprites[i];
        const CPoint corner = sheetPosition(sprites, SHEET_COLUMNS, int(i));
        std::printf("%5zu %6d %6d %9d %9d %8d %8d\n", i, sprite.width, sprite.height,
                    sprite.centerX, sprite.centerY, corner.x, corner.y);
    }
    printSequences(sequences);
}

} // namespace

void runInfo(const CommandLine& line) {
    expectOperands(line, 1, 1, "info FILE.spr [--json [--palette]]");
    if (line.has("--palette") && !line.has("--json"))
        failUsage("--palette goes with --json");
    const std::string& path = line.operands()[0];
    const SprStore store = readSetFields(path);
    const SprSequences sequences = sequencesBeside(path, store);
    if (line.has("--json"))
        printJson(path, store, sequences, line.has("--palette"));
    else
        printText(path, store, sequences);
}
