#pragma once
// Reading PNG and BMP images exactly. The format is told by the file's first bytes, never by its
// name. A declared size is checked against the caller's limit and against what the file's length
// can hold before any pixel is allocated; a damaged or unsupported file is refused with an
// ImageError that names it, its reason and its numbers.

#include "imageio/DecodedImage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class CFile;

// The format whose signature the bytes start with; none for anything else.
std::optional<ImageFormat> detectImageFormat(std::span<const BYTE> start);

// Reads the file at path (through CFile, which throws CFileException when it cannot be read),
// taking no image of more than maxPixels pixels.
DecodedImage readImage(const std::string& path, std::uint64_t maxPixels);
// The same for a file just opened, read to the length it has now.
DecodedImage readImage(CFile& file, std::uint64_t maxPixels);

// Reads an image held in memory; name stands for it in errors ("standard input").
DecodedImage readImage(std::span<const BYTE> bytes, const std::string& name,
                       std::uint64_t maxPixels);
