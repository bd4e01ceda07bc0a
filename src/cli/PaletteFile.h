#pragma once
// Palette files: an 8-bit BMP with a 256-entry colour table (read as the editor reads its
// palette bitmap), a GIMP palette (.gpl) and a JASC palette (.pal). None of them carries the
// flags byte of an entry: reading gives flags 0, writing drops them.

#include "cli/ImageFile.h"

#include <string>
#include <vector>

enum class PaletteFormat { bitmap, gimp, jasc };

// The format that the name's extension (.bmp, .gpl, .pal, in any letter case) asks for, and a
// GIMP palette for standard output ("-"); CliError (bad usage) for any other name.
PaletteFormat paletteFormatOf(const std::string& path);

// Reads the 256 colours of a palette file, whichever of the three formats its contents are (a
// UTF-8 byte order mark before a text palette is passed over). A text palette of fewer colours
// is padded with black (flags 0), with a note on standard error; the alpha of a GIMP palette of
// RGBA colours is dropped, with a note where a colour is not opaque.
// A file of another kind, a bitmap of another number of colours or a text palette of more
// throws CliError (bad input).
Palette readPaletteFile(const std::string& path);

std::vector<BYTE> encodePaletteFile(PaletteFormat format, const Palette& palette,
                                    const std::string& name);
