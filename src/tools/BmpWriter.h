#pragma once
// Writes the 8-bit BMP files the tools make: uncompressed, a full 256-entry colour table, rows
// stored bottom-up and padded to a multiple of 4 bytes, as every BMP reader expects.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct BmpColour {
    std::uint8_t red, green, blue;
};

// pixels: width x height colour indices, top row first.
std::vector<std::uint8_t> encodeBitmap(int width, int height,
                                       const std::array<BmpColour, 256>& colours,
                                       std::span<const std::uint8_t> pixels);

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
