// vomra-spr export: a set as one sheet image or as one image per sprite, with the JSON that
// brings it back, or as a sheet with the atlas game engines read.

#include "cli/AtlasFiles.h"
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/StandardStream.h"
#include "exchange/Atlas.h"
#include "exchange/JsonText.h"
#include "exchange/SetMeta.h"
#include "exchange/SheetImage.h"
#include "exchange/SpriteImage.h"
#include "imageio/ByteSink.h"
#include "imageio/PngWriter.h"

#include <cstdint>
#include <filesystem>

namespace {

constexpr const char* USAGE =
    "export FILE.spr --sheet OUT.png [--meta OUT.json | --atlas OUT.json] "
    "| --frames DIR";

std::string pixelCount(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Refused before anything is drawn: a sheet import could not read back. The bound also keeps
// each side far inside what a PNG and libpng's writer take.
void checkSheetSize(const std::string& path, CSize size) {
    if (!fitsOneImage(size))
        failWrite(path, "a sheet of " + pixelCount(size.cx, size.cy) + ", more than the " +
                            std::to_string(MAX_IMAGE_PIXELS) +
                            " pixels an image may have; --frames writes one image per sprite");
}

// The sheet is checked and placed now and drawn a row at a time as commit writes it.
void planSheet(OutputPlan& plan, const SprStore& store, const SheetImage& sheet,
               const CommandLine& line) {
    // runExport calls this only when --frames is absent, and its check then guarantees that
    // --sheet has a value.
    const std::string path = *line.value("--sheet");
    checkSheetSize(path, sheet.size());
    // The function runs later and holds store and sheet by reference, so both must outlive the
    // plan's commit. The JSON below is built at once instead.
    plan.addStream(
        path, pixelCount(sheet.size().cx, sheet.size().cy),
        [&store, &sheet](ByteSink& sink) { writeSheetPng(sink, sheet, store.filePalette); });
    if (std::optional<std::string> meta = line.value("--meta"))
        plan.addFile(*meta, jsonBytes(sheetMetaJson(store)));
}

void planFrames(OutputPlan& plan, const SprStore& store, const std::string& folder) {
    plan.setFolder(folder);
    const std::span<const SprRecord> sprites = spritesOf(store);
    const std::vector<std::string> files = frameNames(sprites);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SprRecord& sprite = sprites[i];
        // An empty name marks a sprite that gets no image. It keeps its place in the list, so
        // files[i] still belongs to sprites[i], and framesMetaJson receives the gaps too.
        if (files[i].empty())
            continue;
        plan.addStream((std::filesystem::path(folder) / files[i]).string(),
                       pixelCount(sprite.width, sprite.height), [&store, &sprite](ByteSink& sink) {
                           // sprite refers to a record reached through the span, not to a copy in
                           // this loop, so it is still there when the function runs after
                           // planFrames has returned. A loop local captured by reference would be
                           // gone by then.
                           writeIndexedPng(sink, sprite.width, sprite.height, store.filePalette,
                                           sprite.pixels);
                       });
    }
    plan.addFile((std::filesystem::path(folder) / FRAMES_META_NAME).string(),
                 jsonBytes(framesMetaJson(store, files)));
}

// The file name the atlas gives its sheet: the sheet's own, or for a sheet on standard output
// the atlas's with .png in place of .json.
std::string imageNameOf(const std::string& sheetPath, const std::string& atlasPath) {
    if (!isStandardStream(sheetPath))
        return std::filesystem::path(sheetPath).filename().string();
    return std::filesystem::path(atlasPath).replace_extension(".png").filename().string();
}

// The sheet laid out as the atlas options say and its JSON, with the sequences kept beside the
// set, which is an input then too.
void exportAtlas(const CommandLine& line, const std::string& path, const SprStore& store) {
    const AtlasOptions options = atlasOptions(line);
    const SprSequences sequences = readSequencesBeside(path, int(store.lastIndex) + 1);
    const AtlasLayout layout = atlasLayout(store, SpritePixels(store), options);
    const std::string sheetPath = *line.value("--sheet");
    const std::string atlasPath = *line.value("--atlas");
    checkSheetSize(sheetPath, layout.sheet);
    const SheetImage sheet = atlasSheet(store, SpritePixels(store), layout, options);
    std::vector<std::string> inputs{path};
    if (std::optional<std::string> sidecar = sequencesFileBeside(path))
        inputs.push_back(*sidecar);
    OutputPlan plan = planOutputs(line, inputs);
    plan.addStream(sheetPath, pixelCount(layout.sheet.cx, layout.sheet.cy),
                   [&store, &sheet, &options](ByteSink& sink) {
                       writeSheetPng(sink, sheet, store.filePalette, options.transparent);
                   });
    plan.addFile(atlasPath, jsonBytes(atlasJson(store, sequences, layout, options,
                                                imageNameOf(sheetPath, atlasPath))));
    plan.commit();
}

} // namespace

void runExport(const CommandLine& line) {
    expectOperands(line, 1, 1, USAGE);
    const std::optional<std::string> frames = line.value("--frames");
    if (line.value("--sheet").has_value() == frames.has_value())
        failUsage(std::string("give one of --sheet and --frames; usage: vomra-spr ") + USAGE);
    if (frames && line.value("--meta"))
        failUsage("--meta goes with --sheet; --frames always writes DIR/sprites.json");
    const std::optional<std::string> atlas = line.value("--atlas");
    if (atlas && (frames || line.value("--meta")))
        failUsage("--atlas goes with --sheet alone: it describes the sheet it lays out, which "
                  "--meta and --frames do not write");
    atlasOptions(line); // refuses the atlas's options without --atlas before any input is read
    if (frames && isStandardStream(*frames))
        failUsage("--frames writes a folder, which standard output (-) is not; --sheet - writes "
                  "the sheet there");
    if (!frames)
        expectExtension(*line.value("--sheet"), ".png", "a PNG image", StandardOutput::taken);
    for (const char* option : {"--meta", "--atlas"})
        if (std::optional<std::string> json = line.value(option))
            expectExtension(*json, ".json", "JSON", StandardOutput::taken);

    const std::string& path = line.operands()[0];
    const SprStore store = readSet(path);
    if (atlas)
        return exportAtlas(line, path, store);
    const SheetImage sheet(store);
    OutputPlan plan = planOutputs(line, {path});
    if (frames)
        planFrames(plan, store, *frames);
    else
        planSheet(plan, store, sheet, line);
    plan.commit();
}
