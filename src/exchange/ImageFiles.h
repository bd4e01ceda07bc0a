#pragma once
// The images the editor imports, read from their files with what the JSON of a frames folder
// beside them says of them, before anything of the set changes.

#include "exchange/SetMeta.h"
#include "imageio/DecodedImage.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ImportedImage {
    std::string path;
    DecodedImage image;
    std::optional<SpriteMeta> meta; // the sprite the folder's FRAMES_META_NAME gives this file
    // The palette's flags bytes that JSON gives, which no image carries.
    std::optional<std::array<BYTE, PALETTE_SIZE>> flags;
};

// The FRAMES_META_NAME of folder when it has one (a folder without it has no hot-spots to give);
// CFileException or ExchangeError, as below, when it cannot be read or is damaged.
std::optional<SetMeta> readFolderMeta(const std::filesystem::path& folder);

// Each file through the strict readers, and the FRAMES_META_NAME of each folder once. The first
// fault ends it: CFileException for a file that cannot be read, ImageError for one that is no
// image the readers take, ExchangeError for damaged JSON, an image larger than a sprite, or one
// whose size is not the one its JSON gives.
std::vector<ImportedImage> readImportedImages(const std::vector<std::string>& paths);
