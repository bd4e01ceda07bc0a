#pragma once
// A set put into a document the way the editor holds one it has shown: written to a file, opened
// from it, both canvases made at their start-up sizes, the sheet drawn and the zoom set.

#include "document/SprDoc.h"

void openShown(CSprDoc& doc, const SprStore& set, int zoom);
