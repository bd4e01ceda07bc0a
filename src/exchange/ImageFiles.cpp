/*
 * Pairs each image with the sprite entry that the JSON in its folder holds for its file name. An
 * image passes its own size checks before that JSON is consulted, and the parsed JSON is kept for
 * later paths in the same folder. A throw discards everything read so far, so the caller gets the
 * full list or nothing.
 */
#include "exchange/ImageFiles.h"

#include "exchange/ExchangeError.h"
#include "exchange/SpriteImage.h"
#include "imageio/ImageReader.h"
#include "platform/File.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

std::optional<SetMeta> readFolderMeta(const fs::path& folder) {
    const fs::path path = folder / FRAMES_META_NAME;
    std::error_code error;
    if (!fs::exists(path, error))
        return std::nullopt;
    CFile file(path.string(), CFile::modeRead);
    if (file.GetLength() > MAX_SET_META_BYTES)
        throw ExchangeError(ExchangeError::Reason::jsonTooLong, path.string(),
                            {.value = std::int64_t(file.GetLength()),
                             .limit = std::int64_t(MAX_SET_META_BYTES)});
    std::vector<BYTE> text(std::size_t(file.GetLength()));
    // A short read would otherwise leave zero bytes at the end for the parser.
    text.resize(file.Read(text.data(), text.size()));
    return parseSetMeta(text, path.string());
}

std::vector<ImportedImage> readImportedImages(const std::vector<std::string>& paths) {
    std::map<fs::path, std::optional<SetMeta>> metas;
    std::vector<ImportedImage> images;
    for (const std::string& path : paths) {
        ImportedImage imported{path, readImage(path, MAX_IMAGE_PIXELS), std::nullopt,
                               std::nullopt};
        checkSpriteSides(imported.image, path);
        const fs::path folder = fs::path(path).parent_path();
        // Folders without JSON are remembered too, as nullopt. A bare x.png has an empty parent,
        // which stays the key while "." is the folder read.
        if (!metas.contains(folder))
            metas[folder] = readFolderMeta(folder.empty() ? fs::path(".") : folder);
        if (const std::optional<SetMeta>& meta = metas[folder])
            if (const SpriteMeta* sprite =
                    meta->spriteOfFile(fs::path(path).filename().string())) {
                checkMetaSize(imported.image, *sprite, path,
                              (folder / FRAMES_META_NAME).string());
                imported.meta = *sprite;
                imported.flags = meta->flags;
            }
        images.push_back(std::move(imported));
    }
    return images;
}
