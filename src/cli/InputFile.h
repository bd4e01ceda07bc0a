#pragma once
// The input files that vomra-spr reads whole: palette files, the JSON of an export and images.
// Each kind has a bound on its length, so that a file far larger than any of its kind is refused
// before it is read.

#include <QByteArray>

#include <cstdint>
#include <string>

// 256 colours take a few kilobytes in any of the palette formats; a bitmap of this size still
// holds a palette drawn as large swatches.
constexpr std::uint64_t MAX_PALETTE_FILE_BYTES = std::uint64_t(8) << 20;
// The JSON of an export of 100 sprites takes under 50 KB; this leaves twenty times as much for
// other spacing and the order of its fields.
constexpr std::uint64_t MAX_SET_META_BYTES = std::uint64_t(1) << 20;
// An image file is streamed through its decoder; no image the tool takes needs more bytes
// (2^27 pixels of 16-bit RGBA are 1 GiB as they stand).
constexpr std::uint64_t MAX_IMAGE_FILE_BYTES = (std::uint64_t(1) << 31) - 1;

// The whole of the file at path, read through CFile: no more bytes than the file's length when it
// was opened, and a file longer than limit is refused unread. CliError (bad input) names the file
// when it cannot be read or is too long; kind names what it is read as ("a palette file").
QByteArray readInputFile(const std::string& path, std::uint64_t limit, const std::string& kind);

// CliError (bad input) naming the file when it is longer than limit; CFileException when it
// cannot be opened.
void checkInputLength(const std::string& path, std::uint64_t limit, const std::string& kind);
