#pragma once
// Palette files: a palette BMP, whose colour table may hold fewer than 256 colours, a GIMP
// palette (.gpl) and a JASC palette (.pal). None of them carries the flags byte of
// an entry: reading gives flags 0, writing drops them. Every refusal is a PaletteFileError.

#include "imageio/PaletteFileError.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class PaletteFormat { bitmap, gimp, jasc };

// 256 colours take a few kilobytes in any of the formats; a bitmap of this size still holds a
// palette drawn as large swatches.
constexpr std::uint64_t MAX_PALETTE_FILE_BYTES = std::uint64_t(8) << 20;

// The colours of a palette file in its order, at most 256 and each with flags 0, and how many
// of them a GIMP palette of RGBA colours gave an alpha below opaque (the alpha is dropped: a set
// has no transparency). A text palette may hold fewer than 256 colours, or none; what fills the
// rest is the caller's choice.
struct PaletteFileColours {
    std::vector<PALETTEENTRY> colours;
    std::size_t notOpaque = 0;
};

// The format that the name's extension asks for (.bmp, .gpl, .pal, in any letter case); none for
// any other name.
std::optional<PaletteFormat> paletteFormatOfName(const std::string& path);

// The colours of the bytes of a palette file, whichever of the three formats they are (a UTF-8
// byte order mark before a text palette is passed over). name is the file the refusals name.
PaletteFileColours decodePaletteFile(std::span<const BYTE> bytes, const std::string& name);

// The same for the file at path, read once. A file that cannot be read throws CFileException;
// one longer than MAX_PALETTE_FILE_BYTES is refused unread.
PaletteFileColours readPaletteColours(const std::string& path);

// name: a GIMP palette's Name line, on one line whatever control characters it holds.
std::vector<BYTE> encodePaletteFile(PaletteFormat format,
                                    std::span<const PALETTEENTRY, PALETTE_SIZE> palette,
                                    const std::string& name);
