// vomra-spr import: indexed images into a set, index for index; other images with --remap.

#include "cli/AtlasFiles.h"
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/ImagesAhead.h"
#include "cli/InputFile.h"
#include "cli/Notes.h"
#include "cli/PaletteFile.h"
#include "exchange/ExchangeError.h"
#include "exchange/SpriteImage.h"
#include "imageio/CountText.h"
#include "imageio/Remap.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <utility>

namespace {

constexpr const char* USAGE = "import IMAGE... -o OUT.spr [--meta sprites.json] "
                              "[--palette FILE] [--remap]\n"
                              "       vomra-spr import --sheet SHEET.png --meta OUT.json "
                              "-o OUT.spr [--palette FILE] [--remap]\n"
                              "       vomra-spr import --sheet SHEET.png --atlas IN.json "
                              "-o OUT.spr [--palette FILE] [--remap]";

std::string colourText(const PALETTEENTRY& entry) {
    return "(" + std::to_string(entry.peRed) + ", " + std::to_string(entry.peGreen) + ", " +
           std::to_string(entry.peBlue) + ")";
}

// Images taken as they stand: palette images of any depth, whose indices are exact. Every other
// kind needs --remap.
bool takenAsItStands(const DecodedImage& image) {
    return image.model == ColourModel::indexed;
}

std::string kindText(const DecodedImage& image) {
    const std::string bits =
        " (" + countText(std::uint64_t(image.bitsPerPixel), "bit") + " per pixel)";
    switch (image.model) {
    case ColourModel::indexed:
        return "a " + std::to_string(1 << image.bitsPerPixel) + "-colour image" + bits;
    case ColourModel::grey:
        return "a grey image" + bits;
    case ColourModel::greyAlpha:
        return "a grey image with alpha" + bits;
    case ColourModel::rgb:
        return "a true-colour image" + bits;
    case ColourModel::rgba:
        break;
    }
    return "a true-colour image with alpha" + bits;
}

std::string listText(const std::vector<BYTE>& indices) {
    std::string text;
    for (BYTE index : indices)
        text += (text.empty() ? "" : ", ") + std::to_string(index);
    return text;
}

// A set has no transparency: what the image says of it is reported, never silently dropped.
void noteTransparency(const std::string& name, const DecodedImage& image) {
    const std::vector<BYTE> translucent = image.translucentIndices();
    const std::size_t seeThrough = std::size_t(std::count_if(
        image.rgba.begin(), image.rgba.end(), [](const Rgba& pixel) { return pixel.a != 255; }));
    std::string said;
    if (const std::optional<BYTE> index = image.transparentIndex();
        index && translucent.size() == 1)
        said = "index " + std::to_string(*index) + " is transparent in the image";
    else if (!translucent.empty())
        said = "indices " + listText(translucent) + " are not opaque in the image";
    else if (seeThrough > 0)
        said = std::to_string(seeThrough) +
               (seeThrough == 1 ? " pixel is not opaque" : " pixels are not opaque") +
               " in the image";
    if (!said.empty())
        note(name + ": " + said +
             "; a set has no transparency, so those pixels are taken as opaque");
}

// The palette image's indices as indices of the set's palette. An image whose colour table
// agrees with the palette, entry for entry as far as the table goes, keeps its indices; one
// that does not is refused, or with --remap has each index mapped to the nearest colour.
std::vector<BYTE> paletteIndices(const std::string& name, DecodedImage image,
                                 const Palette& palette, bool remap) {
    const std::size_t differing = firstDifferingColour(image.colours, palette);
    if (differing == image.colours.size())
        return std::move(image.indices);
    if (!remap)
        failInput(name, "its palette differs from the set's (entry " + std::to_string(differing) +
                            " is " + colourText(image.colours[differing]) + ", not " +
                            colourText(palette[differing]) +
                            "); --remap maps it to the nearest colours");
    return remapImage(std::move(image), palette);
}

// Gathers what an import reads, in the order it decides the set: the palette first.
class SetBuilder {
public:
    explicit SetBuilder(const CommandLine& line) : m_remap(line.has("--remap")) {
        if (std::optional<std::string> meta = line.value("--meta")) {
            m_metaName = inputName(*meta);
            m_meta = readSetMeta(*meta);
        }
        if (std::optional<std::string> palette = line.value("--palette"))
            m_palette = readPaletteFile(*palette);
    }

    // Images in the given order, one sprite each; with the JSON, sprites that have no pixels
    // take no image, and each image must have its sprite's size (and name, where it has one).
    void addImages(const std::vector<std::string>& paths) {
        if (paths.size() > std::size_t(SPR_MAX_SPRITES))
            throw CliError(ExitStatus::badInput, std::to_string(paths.size()) +
                                                     " images: a set holds at most " +
                                                     std::to_string(SPR_MAX_SPRITES) + " sprites");
        ImagesAhead images(paths);
        if (!m_meta) {
            for (std::size_t i = 0; i < paths.size(); ++i)
                addImage(paths[i], images.take(i), nullptr);
            return;
        }
        std::size_t next = 0;
        for (const SpriteMeta& sprite : m_meta->sprites) {
            if (sprite.width == 0 || sprite.height == 0)
                m_sprites.push_back(spriteRecord(sprite.width, sprite.height, {}, &sprite));
            else if (next < paths.size()) {
                addImage(paths[next], images.take(next), &sprite);
                ++next;
            } else
                failInput(m_metaName, "lists more sprites with pixels than the " +
                                          countText(paths.size(), "image") + " given");
        }
        if (next != paths.size())
            failInput(m_metaName, "lists " + countText(next, "sprite") +
                                      " with pixels, fewer than the " +
                                      countText(paths.size(), "image") + " given");
    }

    // Every sprite of the JSON cut from its rectangle of the sheet image read from path.
    void addSheet(const std::string& path, DecodedImage image) {
        const std::string name = inputName(path);
        const int width = image.width;
        const int height = image.height;
        const std::vector<BYTE> sheet = setIndices(name, std::move(image));
        for (std::size_t i = 0; i < m_meta->sprites.size(); ++i) {
            const SpriteMeta& sprite = m_meta->sprites[i];
            if (!sprite.place)
                failInput(m_metaName, "sprite " + std::to_string(i) + " has no x and y");
            if (std::int64_t(sprite.place->x) + sprite.width > width ||
                std::int64_t(sprite.place->y) + sprite.height > height)
                failInput(m_metaName, "sprite " + std::to_string(i) + " lies outside " + name);
            const CRect area(*sprite.place, CSize(sprite.width, sprite.height));
            SprPixels pixels(std::size_t(sprite.width) * std::size_t(sprite.height));
            for (int y = area.top; y < area.bottom; ++y)
                std::copy_n(sheet.begin() + std::ptrdiff_t(y) * width + area.left, sprite.width,
                            pixels.begin() + std::ptrdiff_t(y - area.top) * sprite.width);
            m_sprites.push_back(
                spriteRecord(sprite.width, sprite.height, std::move(pixels), &sprite));
        }
    }

    // The set of an atlas, its sprites cut from the sheet read from path; what a trim cut off
    // becomes the index the sheet makes transparent (0 when it makes none).
    SprStore takeAtlasStore(const std::string& path, DecodedImage image, const AtlasMeta& atlas,
                            const std::string& atlasName) {
        const std::string name = inputName(path);
        const CSize size(image.width, image.height);
        const BYTE transparent = image.transparentIndex().value_or(0);
        const std::vector<BYTE> sheet = setIndices(name, std::move(image), Transparency::expected);
        return atlasSet(atlas, sheet, size, transparent, *m_palette, atlasName, name);
    }

    // The set, which takes the sprites' pixels over.
    SprStore takeStore() {
        SprStore store;
        store.filePalette = m_palette.value_or(Palette{});
        if (m_meta && m_meta->flags)
            for (std::size_t i = 0; i < store.filePalette.size(); ++i)
                store.filePalette[i].peFlags = (*m_meta->flags)[i];
        store.lastIndex = std::uint16_t(m_sprites.size() - 1);
        std::move(m_sprites.begin(), m_sprites.end(), store.records.begin());
        return store;
    }

private:
    // An image from standard input has no file name for the JSON to match.
    void addImage(const std::string& path, DecodedImage image, const SpriteMeta* meta) {
        const std::string name = inputName(path);
        checkSpriteSides(image, name);
        if (meta)
            checkMetaSize(image, *meta, name, m_metaName);
        const std::string fileName = std::filesystem::path(path).filename().string();
        if (meta && !meta->file.empty() && !isStandardStream(path) && meta->file != fileName)
            failInput(name, "comes where " + m_metaName + " expects " + meta->file);
        const int width = image.width;
        const int height = image.height;
        const std::vector<BYTE> pixels = setIndices(name, std::move(image));
        m_sprites.push_back(
            spriteRecord(width, height, SprPixels(pixels.begin(), pixels.end()), meta));
    }

    // Whether the image's transparency is worth a note: an atlas's sheet is meant to have some.
    enum class Transparency { noted, expected };

    // The image's pixels as indices of the set's palette; an image that is no palette image is
    // refused unless --remap maps its colours.
    std::vector<BYTE> setIndices(const std::string& name, DecodedImage image,
                                 Transparency transparency = Transparency::noted) {
        if (!takenAsItStands(image) && !m_remap)
            failInput(name, kindText(image) +
                                "; only indexed images are taken as they stand (--remap "
                                "maps other kinds to the set's palette)");
        if (transparency == Transparency::noted)
            noteTransparency(name, image);
        const Palette& colours = palette(name, image);
        if (image.model != ColourModel::indexed)
            return remapImage(std::move(image), colours);
        return paletteIndices(name, std::move(image), colours, m_remap);
    }

    // The set's palette: from the palette file, or else from the first image read.
    const Palette& palette(const std::string& name, const DecodedImage& image) {
        if (!m_palette && image.model != ColourModel::indexed)
            failInput(name, kindText(image) +
                                " has no palette to give the set; --palette FILE gives it one");
        if (!m_palette)
            m_palette = paletteOf(image);
        return *m_palette;
    }

    bool m_remap;
    std::string m_metaName;
    std::optional<SetMeta> m_meta;
    std::optional<Palette> m_palette;
    std::vector<SprRecord> m_sprites;
};

// The set the images make; the shared rules' refusals become the tool's. The sheet is read before
// the JSON: an export that writes both into a pipeline puts its JSON in place before the sheet's
// last byte, so an import reading the sheet from it opens the JSON only once that is there.
SprStore buildSet(const CommandLine& line, const std::optional<std::string>& sheet) {
    try {
        if (sheet) {
            DecodedImage image = readImageFile(*sheet);
            SetBuilder builder(line);
            builder.addSheet(*sheet, std::move(image));
            return builder.takeStore();
        }
        SetBuilder builder(line);
        builder.addImages(line.operands());
        return builder.takeStore();
    } catch (const ExchangeError& error) {
        throw CliError(ExitStatus::badInput, error.what());
    }
}

// The set and the sequences of an atlas and its sheet, read in the same order as a sheet and
// its JSON.
std::pair<SprStore, SprSequences> buildAtlasSet(const CommandLine& line, const std::string& sheet,
                                                const std::string& atlas) {
    try {
        DecodedImage image = readImageFile(sheet);
        const AtlasMeta meta = readAtlas(atlas);
        SetBuilder builder(line);
        return {builder.takeAtlasStore(sheet, std::move(image), meta, inputName(atlas)),
                meta.sequences};
    } catch (const ExchangeError& error) {
        throw CliError(ExitStatus::badInput, error.what());
    }
}

std::vector<std::string> inputsOf(const CommandLine& line) {
    std::vector<std::string> inputs = line.operands();
    for (const char* option : {"--sheet", "--meta", "--atlas", "--palette"})
        if (std::optional<std::string> path = line.value(option))
            inputs.push_back(*path);
    return inputs;
}

} // namespace

void runImport(const CommandLine& line) {
    const std::optional<std::string> sheet = line.value("--sheet");
    if (sheet && !line.operands().empty())
        failUsage("--sheet takes no other images; usage: vomra-spr " + std::string(USAGE));
    const std::optional<std::string> atlas = line.value("--atlas");
    if (atlas && line.value("--meta"))
        failUsage("give one of --meta and --atlas: each describes the sheet");
    if (atlas && !sheet)
        failUsage("--atlas needs --sheet, the image it describes");
    if (sheet && !line.value("--meta") && !atlas)
        failUsage("--sheet needs --meta or --atlas with the sprites' rectangles");
    if (!sheet)
        expectOperands(line, 1, std::numeric_limits<std::size_t>::max(), USAGE);
    const std::string out = requiredOption(line, "-o");
    expectExtension(out, ".spr", "a set");
    expectStandardInputOnce(inputsOf(line));

    // The sequences of an atlas are kept beside the set, as the editor keeps them.
    const auto [store, sequences] = atlas ? buildAtlasSet(line, *sheet, *atlas)
                                          : std::pair(buildSet(line, sheet), SprSequences());

    OutputPlan plan = planOutputs(line, inputsOf(line));
    plan.addSet(out, store);
    if (!sequences.empty())
        plan.addFile(sequencesPathOf(out), sequencesFileBytes(sequences));
    plan.commit();
}
