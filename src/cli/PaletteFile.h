#pragma once
// The palette files of vomra-spr: the readers and writers of vomra_imageio, read from a file or
// a stream and worded in English, a short palette padded with black.

#include "cli/ImageFile.h"
#include "imageio/PaletteFile.h"

#include <string>

// The format that the name's extension (.bmp, .gpl, .pal, in any letter case) asks for, and a
// GIMP palette for standard output ("-"); CliError (bad usage) for any other name.
PaletteFormat paletteFormatOf(const std::string& path);

// Reads the 256 colours of a palette file, whichever of the three formats its contents are. A
// text palette of fewer colours is padded with black (flags 0), with a note on standard error;
// the alpha of a GIMP palette of RGBA colours is dropped, with a note where a colour is not
// opaque. A file that cannot be read or that the reader refuses throws CliError (bad input).
Palette readPaletteFile(const std::string& path);
