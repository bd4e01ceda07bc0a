/*
 * Finds the palette bitmap by trying a list of places in order and loads its colours. The list is
 * built afresh on each call, and the first regular file in it wins.
 */
#include "document/PaletteBitmap.h"

#include "core/Dib.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

std::filesystem::path programFolder() {
    std::error_code error;
    // On Linux this link names the running executable, whatever the current folder is.
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

} // namespace

std::string paletteBitmapPath() {
    std::vector<std::filesystem::path> candidates = {PALETTE_BITMAP_NAME};
    // Without a known program folder its two places would be taken from the current folder.
    if (const std::filesystem::path program = programFolder(); !program.empty()) {
        candidates.push_back(program / PALETTE_BITMAP_NAME);
        // Folds any ".." in the joined path by text alone, without consulting the disk.
        candidates.push_back(
            (program / VOMRA_DATA_DIR_FROM_PROGRAM / PALETTE_BITMAP_NAME).lexically_normal());
    }
    candidates.push_back(std::filesystem::path(VOMRA_DATA_DIR) / PALETTE_BITMAP_NAME);
    for (const auto& candidate : candidates) {
        // With an error code the test does not throw on a file system error, and the search goes
        // on.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
    }
    return PALETTE_BITMAP_NAME;
}

bool readPaletteBitmap(PALETTEENTRY* entries) {
    CDib bitmap;
    bitmap.Load(paletteBitmapPath());
    // Checked before the copy, so entries stays untouched when the count differs.
    if (bitmap.GetNumColors() != PALETTE_SIZE)
        return false;
    bitmap.GetColors(0, PALETTE_SIZE, entries);
    return true;
}
