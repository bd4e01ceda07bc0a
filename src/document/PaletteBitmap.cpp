/*
 * Looks for the palette bitmap through an ordered list of places and loads its colours. The search
 * and the error message build their list with the same function, so the message names the places
 * the search tries. When the search finds nothing it yields the bare name, and the reader tests
 * that path again before loading, so that a missing bitmap gets the longer message.
 */
#include "document/PaletteBitmap.h"

#include "core/Dib.h"
#include "platform/File.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

std::filesystem::path programFolder() {
    std::error_code error;
    // With the error_code overload a failed read gives an empty path instead of throwing.
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

std::vector<std::filesystem::path> paletteBitmapPlaces() {
    std::vector<std::filesystem::path> places = {PALETTE_BITMAP_NAME};
    // Without a known program folder its two places would be taken from the current folder.
    if (const std::filesystem::path program = programFolder(); !program.empty()) {
        places.push_back(program / PALETTE_BITMAP_NAME);
        // Folded as text, without asking the disk, so the path is listed even where no such folder
        // exists.
        places.push_back(
            (program / VOMRA_DATA_DIR_FROM_PROGRAM / PALETTE_BITMAP_NAME).lexically_normal());
    }
    places.push_back(std::filesystem::path(VOMRA_DATA_DIR) / PALETTE_BITMAP_NAME);
    return places;
}

// A missing bitmap names every place it was looked for in, the current folder's as a full path.
[[noreturn]] void throwPaletteBitmapMissing() {
    std::string places;
    for (const auto& place : paletteBitmapPlaces()) {
        std::error_code error;
        places += "\n" + std::filesystem::absolute(place, error).lexically_normal().string();
    }
    throw CFileException(CFileException::fileNotFound, PALETTE_BITMAP_NAME, ENOENT,
                         "찾아본 곳:" + places, "Looked for in:" + places);
}

} // namespace

std::string paletteBitmapPath() {
    for (const auto& place : paletteBitmapPlaces()) {
        std::error_code error;
        // A folder of that name, or a place that cannot be queried, is passed over and the search
        // goes on.
        if (std::filesystem::is_regular_file(place, error))
            return place.string();
    }
    return PALETTE_BITMAP_NAME;
}

bool readPaletteBitmap(PALETTEENTRY* entries) {
    const std::string path = paletteBitmapPath();
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throwPaletteBitmapMissing();
    CDib bitmap;
    bitmap.Load(path);
    // Tested before the copy, so entries is untouched when this returns false.
    if (bitmap.GetNumColors() != PALETTE_SIZE)
        return false;
    bitmap.GetColors(0, PALETTE_SIZE, entries);
    return true;
}
