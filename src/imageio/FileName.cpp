/*
 * Takes the extension from a path and lowers its case for comparison.
 */
#include "imageio/FileName.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

std::string extensionOf(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}
