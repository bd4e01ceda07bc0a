// The exchange of sprites with image files: images imported as new sprites in one step, and the
// current sprite, every sprite or the sheet exported as 8-bit palette PNGs with the full palette,
// the same bytes as vomra-spr writes for the same set.

#include "document/SprDoc.h"

#include "document/AtlasExport.h"
#include "exchange/Atlas.h"
#include "exchange/FramesFolder.h"
#include "exchange/JsonText.h"
#include "exchange/SheetImage.h"
#include "exchange/SpriteImage.h"
#include "imageio/ByteSink.h"
#include "imageio/ImageError.h"
#include "platform/File.h"
#include "platform/Language.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The images of an import, and the set's count, current sprite and palette as they are on the
// other side of the step.
class ImportStep final : public EditStep {
public:
    // Made holding the state after the import: sprites first to first + count - 1 added, the
    // last of them current.
    ImportStep(int first, int count)
        : EditStep(first + count - 1), m_nFirst(std::size_t(first)), m_records(std::size_t(count)),
          m_images(std::size_t(count)), m_nLastSprite(first + count - 1), m_bHasSprites(1),
          m_nCurSprite(first + count - 1) {}

    SprRecord& Record(int i) { return m_records[std::size_t(i)]; }
    CDib& Image(int i) { return m_images[std::size_t(i)]; }
    std::array<PALETTEENTRY, PALETTE_SIZE>& Entries() { return m_entries; }

    void Swap(CSprDoc& doc) override {
        for (std::size_t i = 0; i < m_records.size(); ++i) {
            std::swap(doc.m_store.records[m_nFirst + i], m_records[i]);
            swap(doc.m_dibSprite[m_nFirst + i], m_images[i]);
        }
        std::swap(doc.m_nLastSprite, m_nLastSprite);
        std::swap(doc.m_bHasSprites, m_bHasSprites);
        std::swap(doc.m_nCurSprite, m_nCurSprite);
        std::swap(doc.m_palEntries, m_entries);
    }
    std::size_t Bytes() const override {
        std::size_t bytes = sizeof *this;
        for (const CDib& image : m_images)
            bytes += std::size_t(image.GetWidth()) * image.GetHeight();
        return bytes;
    }

private:
    std::size_t m_nFirst;
    std::vector<SprRecord> m_records;
    std::vector<CDib> m_images;
    std::array<PALETTEENTRY, PALETTE_SIZE> m_entries{};
    int m_nLastSprite;
    int m_bHasSprites;
    int m_nCurSprite;
};

using WriteBytes = std::function<void(ByteSink&)>;

// Writes path through a CMirrorFile, so that a failed export leaves what was there as it was;
// the PNG writer's own failure is reported as the file's.
void writeFile(const std::string& path, const WriteBytes& write) {
    CMirrorFile file(path);
    FileSink sink(file);
    try {
        write(sink);
    } catch (const ImageError& error) {
        throw CFileException(CFileException::genericException, path, 0,
                             describe(error, textLanguage()));
    }
    file.Close();
}

} // namespace

// A short colour table fills the first entries only, as a short palette file does: the set's
// other entries, which its sprites may use, keep their colours.
TakenPalette takenPalette(const std::vector<ImportedImage>& images,
                          const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
    TakenPalette taken{nullptr, palette};
    const auto differs = [&palette](const ImportedImage& imported) {
        return imported.image.model == ColourModel::indexed &&
               !coloursAgree(imported.image, palette);
    };
    const auto source = std::ranges::find_if(images, differs);
    if (source == images.end())
        return taken;
    taken.source = &*source;
    const std::vector<PALETTEENTRY>& colours = source->image.colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        taken.entries[i] = colours[i];
        taken.entries[i].peFlags = source->flags ? (*source->flags)[i] : palette[i].peFlags;
    }
    return taken;
}

int CSprDoc::spriteCount() const {
    const SprRecord& first = m_store.records[0];
    return first.width != 0 && first.height != 0 ? m_nLastSprite + 1 : 0;
}

bool CSprDoc::importImages(std::vector<ImportedImage> images, PaletteChoice choice) {
    const int first = spriteCount();
    const int count = int(images.size());
    if (count == 0 || first + count > SPR_MAX_SPRITES)
        return false;
    endStroke();
    auto step = std::make_unique<ImportStep>(first, count);
    step->Entries() = choice == PaletteChoice::takeImagePalette
                          ? takenPalette(images, m_palEntries).entries
                          : m_palEntries;
    for (int i = 0; i < count; ++i) {
        ImportedImage& imported = images[std::size_t(i)];
        const int width = imported.image.width;
        const int height = imported.image.height;
        const SpriteMeta* meta = imported.meta ? &*imported.meta : nullptr;
        const std::vector<BYTE> pixels =
            spriteIndices(std::move(imported.image), step->Entries(), choice);
        createOrThrow(step->Image(i), width, height);
        for (int y = 0; y < height; ++y)
            std::memcpy(step->Image(i).GetPixelAddress(0, y),
                        pixels.data() + std::size_t(y) * width, std::size_t(width));
        step->Record(i) = spriteRecord(width, height, {}, meta);
    }
    commit(std::move(step));
    m_selection.reset(); // the selection was of the sprites before the new ones
    changed(layoutFrom(first));
    return true;
}

bool CSprDoc::isSetFile(const std::string& path) const {
    std::error_code error;
    return fs::equivalent(path, m_strFileName, error);
}

void CSprDoc::exportSprite(const std::string& path) {
    const SpritePixels pixels = PrepareStore();
    writeFile(path, [&](ByteSink& sink) {
        writeSpritePng(sink, m_store, pixels, std::size_t(m_nCurSprite));
    });
}

void CSprDoc::exportSheet(const std::string& path) {
    const SheetImage sheet(m_store, PrepareStore());
    writeFile(path, [&](ByteSink& sink) { writeSheetPng(sink, sheet, m_store.filePalette); });
}

std::string atlasPathOf(const std::string& pngPath) {
    return fs::path(pngPath).replace_extension(".json").string();
}

void exportAtlas(CSprDoc& doc, const std::string& pngPath, const SprSequences& sequences) {
    const AtlasOptions options{.trim = true, .pack = true};
    const SpritePixels pixels = doc.PrepareStore();
    const SprStore& store = doc.m_store;
    const AtlasLayout layout = atlasLayout(store, pixels, options);
    const SheetImage sheet = atlasSheet(store, pixels, layout, options);
    writeFile(pngPath, [&](ByteSink& sink) {
        writeSheetPng(sink, sheet, store.filePalette, options.transparent);
    });
    const std::vector<BYTE> json = jsonBytes(
        atlasJson(store, sequences, layout, options, fs::path(pngPath).filename().string()));
    writeFile(atlasPathOf(pngPath), [&](ByteSink& sink) { sink.write(json); });
}

// The files go into the folder's hidden stand-in, and a failure names the file of the folder.
std::vector<KeptEntries> CSprDoc::exportFrames(const std::string& folder) {
    const SpritePixels pixels = PrepareStore();
    FramesFolder staged(folder);
    const auto add = [&](const std::string& name, const WriteBytes& write) {
        try {
            writeFile((staged.path() / name).string(), write);
        } catch (const CFileException& error) {
            throw CFileException(error.m_cause, (fs::path(folder) / name).string(),
                                 error.m_lOsError, error.m_strDetail, error.m_strDetailEnglish);
        }
    };
    const std::vector<std::string> names = frameNames(spritesOf(m_store));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty())
            add(names[i], [&](ByteSink& sink) { writeSpritePng(sink, m_store, pixels, i); });
    const std::vector<BYTE> meta = jsonBytes(framesMetaJson(m_store, names));
    add(FRAMES_META_NAME, [&](ByteSink& sink) { sink.write(meta); });
    return staged.commit(true);
}
