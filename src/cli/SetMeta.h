#pragma once
// The JSON that travels with exported images: every sprite's size and centre (and where it
// lies on the sheet, or which image holds it) and the palette with its flags bytes, which no
// image format carries. Importing with it gives back the set that was exported.
//
//   {"sheet": {"width": 1000, "height": 1000},
//    "sprites": [{"index": 0, "x": 5, "y": 5, "width": 2, "height": 3, "centre": [1, 2]}],
//    "palette": [[red, green, blue, flags], ... 256 entries]}
//
// The frames form has "file": "000.png" in place of "x" and "y", and no "sheet".

#include "cli/ImageFile.h"
#include "document/SprStore.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

// The sheet form, which is also what `info --json` reports.
QJsonObject sheetMetaObject(const SprStore& store);
// files: the image of each sprite, empty for a sprite with no pixels.
QJsonObject framesMetaObject(const SprStore& store, const std::vector<std::string>& files);
QJsonArray paletteArray(const Palette& palette);
std::vector<BYTE> jsonBytes(const QJsonObject& object);

struct SpriteMeta {
    int width = 0;
    int height = 0;
    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
    std::optional<CPoint> place; // on the sheet, when the JSON gives it
    std::string file;            // empty when the JSON names none
};

struct SetMeta {
    std::vector<SpriteMeta> sprites;
    std::optional<std::array<BYTE, PALETTE_SIZE>> flags;
};

// CliError (bad input), naming the file and what is wrong, for JSON that is damaged or does
// not describe 1 to 100 sprites.
SetMeta readSetMeta(const std::string& path);
