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

#include "document/SprStore.h"
#include "platform/Types.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The JSON of an export of 100 sprites takes under 50 KB; this leaves twenty times as much for
// other spacing and the order of its fields.
constexpr std::uint64_t MAX_SET_META_BYTES = std::uint64_t(1) << 20;

// The sheet form, which is also what `info --json` reports.
nlohmann::json sheetMetaJson(const SprStore& store);
// files: the image of each sprite, empty for a sprite with no pixels.
nlohmann::json framesMetaJson(const SprStore& store, const std::vector<std::string>& files);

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

    // The sprite whose "file" is fileName, or null.
    const SpriteMeta* spriteOfFile(const std::string& fileName) const;
};

// The JSON text of name read into its typed form; ExchangeError naming name and what is wrong
// for JSON that is damaged or does not describe 1 to 100 sprites.
SetMeta parseSetMeta(std::span<const BYTE> text, const std::string& name);
