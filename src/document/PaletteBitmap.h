#pragma once
// The palette bitmap, "kelbrix.bmp": the 256 colours the program starts with.

#include "platform/Types.h"

#include <string>

inline constexpr const char* PALETTE_BITMAP_NAME = "kelbrix.bmp";

// Where the palette bitmap is read from: the current folder first, then the folder of the
// program, then the data folder of the installed tree the program is in (share/vomra beside its
// bin folder), then the data folder the build was configured to install into. When it is in none
// of them, the bare name, so that reading it reports the file as missing.
std::string paletteBitmapPath();

// Reads the colours of the palette bitmap into the red, green and blue of entries[0..255]; the
// flags are left as they are. False, after the bitmap's own message, when the file is not an
// 8-bit bitmap with 256 colours; a file that cannot be read throws CFileException, which for a
// bitmap in none of the places lists them all.
bool readPaletteBitmap(PALETTEENTRY* entries);
