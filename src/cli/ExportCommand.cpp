// vomra-spr export: a set as one sheet image or as one image per sprite, with the JSON that
// brings it back.

#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/SetMeta.h"
#include "cli/SheetImage.h"
#include "imageio/ByteSink.h"
#include "imageio/PngWriter.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* USAGE = "export FILE.spr --sheet OUT.png [--meta OUT.json] | --frames DIR";

// The image name of sprite index in a frames folder: 000.png, 001.png, ...
std::string frameName(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "%03zu.png", index);
    return name;
}

std::vector<BYTE> encodeIndexedPng(int width, int height, const Palette& palette,
                                   std::span<const BYTE> pixels) {
    MemorySink sink;
    writeIndexedPng(sink, width, height, palette, pixels);
    return sink.bytes();
}

void planSheet(OutputPlan& plan, const SprStore& store, const CommandLine& line) {
    const SheetImage sheet = drawSheet(store);
    plan.addFile(*line.value("--sheet"),
                 encodeIndexedPng(sheet.size.cx, sheet.size.cy, store.filePalette, sheet.rows));
    if (std::optional<std::string> meta = line.value("--meta"))
        plan.addFile(*meta, jsonBytes(sheetMetaObject(store)));
}

// A sprite with no pixels has no image: no image format holds one of width or height 0.
void planFrames(OutputPlan& plan, const SprStore& store, const std::string& folder) {
    plan.setFolder(folder);
    const std::span<const SprRecord> sprites = spritesOf(store);
    std::vector<std::string> files(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SprRecord& sprite = sprites[i];
        if (sprite.pixels.empty())
            continue;
        files[i] = frameName(i);
        plan.addFile(
            (std::filesystem::path(folder) / files[i]).string(),
            encodeIndexedPng(sprite.width, sprite.height, store.filePalette, sprite.pixels));
    }
    plan.addFile((std::filesystem::path(folder) / "sprites.json").string(),
                 jsonBytes(framesMetaObject(store, files)));
}

} // namespace

void runExport(const CommandLine& line) {
    expectOperands(line, 1, 1, USAGE);
    const std::optional<std::string> frames = line.value("--frames");
    if (line.value("--sheet").has_value() == frames.has_value())
        failUsage(std::string("give one of --sheet and --frames; usage: vomra-spr ") + USAGE);
    if (frames && line.value("--meta"))
        failUsage("--meta goes with --sheet; --frames always writes DIR/sprites.json");

    const std::string& path = line.operands()[0];
    const SprStore store = readSet(path);
    OutputPlan plan = planOutputs(line, {path});
    if (frames)
        planFrames(plan, store, *frames);
    else
        planSheet(plan, store, line);
    plan.commit();
}
