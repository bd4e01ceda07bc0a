#pragma once
// The editor's sheet for game engines: the set's frames trimmed and packed into a PNG whose index
// 0 is transparent, with the atlas JSON beside it (the PNG's name with .json), the same bytes as
// `vomra-spr export --atlas OUT.json --sheet OUT.png --trim --pack` writes for the same set.

#include "exchange/Sequences.h"

#include <string>

class CSprDoc;

// The atlas written beside the sheet at pngPath.
std::string atlasPathOf(const std::string& pngPath);

// Writes both files as every export does; a failure throws CFileException naming the file.
void exportAtlas(CSprDoc& doc, const std::string& pngPath, const SprSequences& sequences);
