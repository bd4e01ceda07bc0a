#pragma once
// A sheet for game engines and the JSON that describes it, in the layout sprite-sheet tools and
// engines share ("JSON hash", or "JSON array" whose "frames" is a list with each frame's
// "filename"):
//
//   {"frames": {"000.png": {"frame": {"x": 0, "y": 0, "w": 5, "h": 3}, "rotated": false,
//               "trimmed": true, "spriteSourceSize": {"x": 1, "y": 2, "w": 5, "h": 3},
//               "sourceSize": {"w": 8, "h": 8}, "pivot": {"x": 0.5, "y": 1.25},
//               "anchor": {"x": 0.5, "y": 1.25}, "duration": 100}},
//    "animations": {"walk": ["000.png", "001.png"]},
//    "meta": {"app": "Vomra", "version": "...", "image": "walk.png", "format": "I8",
//             "size": {"w": 5, "h": 3}, "scale": "1",
//             "frameTags": [{"name": "walk", "from": 0, "to": 1, "direction": "forward"}]}}
//
// Each sprite is a frame, named as a frames folder names its image. The hot-spot is given in
// units of the sprite's size (pivot for one family of engines, anchor for another); a side of 0
// counts as 1 there, so that every centre comes back. A frame's duration is the one the first
// sequence showing it gives it. Every sequence is an animation; those that run over consecutive
// frames are also frame tags (a loop runs forward, "once" has "repeat": "1"). Vomra's own keys
// bring back what those cannot hold: meta "sequences" (as the file beside a set has them) and
// "paletteFlags" (the flags bytes, when one is not 0). An atlas without meta "sequences" has its
// animations read as sequences, each frame for its duration, the mode from the frame tag of
// the same name.

#include "document/SprStore.h"
#include "exchange/Sequences.h"
#include "exchange/SheetImage.h"
#include "platform/Types.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class AtlasForm { hash, array };

struct AtlasOptions {
    AtlasForm form = AtlasForm::hash;
    bool trim = false;       // each frame only the bounding box of its pixels not transparent
    bool pack = false;       // frames packed into a small sheet, else at the editor's positions
    int padding = 0;         // with pack: empty pixels between two frames
    bool powerOfTwo = false; // with pack: both sides of the sheet powers of two
    BYTE transparent = 0;    // the index that is transparent in the sheet and that trim cuts
};

constexpr int MAX_ATLAS_PADDING = 1024;

// One sprite's part of the sheet.
struct AtlasFrame {
    CRect source;  // what of the sprite the sheet holds, in its pixels: all of it unless trimmed
    CPoint corner; // where source's top-left lies on the sheet
};

struct AtlasLayout {
    CSize sheet;
    std::vector<AtlasFrame> frames; // one for each sprite of the set, in order
};

// Each sprite's pixels are those pixels gives (SpritePixels(store): the records' own).
AtlasLayout atlasLayout(const SprStore& store, const SpritePixels& pixels,
                        const AtlasOptions& options);

// The sheet of the layout, on a canvas of the transparent index; the store and the pixels must
// outlive it.
SheetImage atlasSheet(const SprStore& store, const SpritePixels& pixels, const AtlasLayout& layout,
                      const AtlasOptions& options);

// imageName: the sheet's file name, as the JSON names it.
nlohmann::json atlasJson(const SprStore& store, const SprSequences& sequences,
                         const AtlasLayout& layout, const AtlasOptions& options,
                         const std::string& imageName);

// An atlas read back: each frame's rectangle on the sheet, where it lies in its sprite, the
// sprite's size and centre.
struct AtlasFrameMeta {
    std::string name;
    CRect frame;
    CPoint offset; // spriteSourceSize's x and y
    CSize sourceSize;
    CPoint centre;
    int duration = 100;
};

struct AtlasMeta {
    std::vector<AtlasFrameMeta> frames; // in the list's order, or a hash's in name order
    SprSequences sequences;             // in name order
    std::array<BYTE, PALETTE_SIZE> flags{};
};

// The JSON text of name read into its typed form; ExchangeError naming name and the place of a
// fault, for JSON that is damaged or does not describe 1 to 100 frames.
AtlasMeta parseAtlas(std::span<const BYTE> text, const std::string& name);

// The set of the atlas: each sprite cut from its frame of the sheet (sheetSize indices of the
// set's palette, top row first), the margins a trim cut filled with transparent. ExchangeError
// naming metaName for a frame that lies outside the sheet, which sheetName names.
SprStore atlasSet(const AtlasMeta& atlas, std::span<const BYTE> sheet, CSize sheetSize,
                  BYTE transparent, const std::array<PALETTEENTRY, PALETTE_SIZE>& palette,
                  const std::string& metaName, const std::string& sheetName);
