/*
 * Describes a set as JSON, in a form for one sheet image and a form for separate frame images, and
 * reads either form back. Both writers build the same entry for a sprite and then add its place or
 * its file name. The reader accepts both forms without being told which it has: place, file and
 * palette are each optional and stay empty when absent. It takes sprites by their order in the
 * list and does not look at the written "index" or "sheet". Colours in the palette are checked,
 * but only the flags are kept.
 */
#include "exchange/SetMeta.h"

#include "document/SheetLayout.h"
#include "exchange/ExchangeError.h"
#include "exchange/JsonReader.h"
#include "exchange/SheetImage.h"
#include "exchange/SpriteImage.h"

#include <limits>
#include <utility>

namespace {

using json = nlohmann::json;

constexpr std::int64_t INT32_LOW = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t INT32_HIGH = std::numeric_limits<std::int32_t>::max();

// The part both forms share; the caller adds "x" and "y" or "file" to the object it gets back.
json spriteObject(const SprRecord& sprite, int index) {
    return {{"index", index},
            {"width", sprite.width},
            {"height", sprite.height},
            {"centre", json::array({sprite.centerX, sprite.centerY})}};
}

// Each entry becomes an array of four numbers in the order readFlags expects, with the flags byte
// last.
json paletteArray(const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
    json entries = json::array();
    for (const PALETTEENTRY& entry : palette)
        entries.push_back({entry.peRed, entry.peGreen, entry.peBlue, entry.peFlags});
    return entries;
}

// Reads the JSON of name into its typed form, naming the place of every fault.
class MetaReader : JsonReader {
public:
    using JsonReader::JsonReader;

    SetMeta read(std::span<const BYTE> text) {
        const json root = parseObject(text);
        SetMeta meta;
        const auto sprites = root.find("sprites");
        if (sprites == root.end() || !sprites->is_array() || sprites->empty())
            fail(Reason::noSpriteList);
        // The count is checked before any sprite is converted, so a list that is too long costs no
        // further work.
        if (sprites->size() > std::size_t(SPR_MAX_SPRITES))
            fail(Reason::tooManySprites, {.limit = SPR_MAX_SPRITES});
        for (const json& sprite : *sprites)
            meta.sprites.push_back(readSprite(sprite, std::int64_t(meta.sprites.size())));
        // Without a palette the flags stay unset, which a caller can tell apart from flags that
        // are all 0.
        if (const auto palette = root.find("palette"); palette != root.end())
            meta.flags = readFlags(*palette);
        return meta;
    }

private:
    SpriteMeta readSprite(const json& sprite, std::int64_t index) {
        if (!sprite.is_object())
            fail(Reason::spriteNotObject, {.index = index});
        SpriteMeta meta;
        // Zero is allowed for either side, because a sprite with no pixels is exported with its
        // size too.
        meta.width =
            readInt(member(sprite, "width"), 0, MAX_IMAGE_SIDE, Part::width, {.index = index});
        meta.height =
            readInt(member(sprite, "height"), 0, MAX_IMAGE_SIDE, Part::height, {.index = index});
        const json& centre = readList(member(sprite, "centre"), 2, Part::centre, index);
        // A centre may lie outside the sprite or be negative, so the bounds are those of the
        // 32-bit field and not the sprite's sides.
        meta.centreX = readInt(centre[0], INT32_LOW, INT32_HIGH, Part::centreX, {.index = index});
        meta.centreY = readInt(centre[1], INT32_LOW, INT32_HIGH, Part::centreY, {.index = index});
        // One coordinate is enough to have both read, so a place is never made from x or y alone.
        if (sprite.contains("x") || sprite.contains("y"))
            meta.place =
                CPoint(readInt(member(sprite, "x"), 0, INT32_HIGH, Part::x, {.index = index}),
                       readInt(member(sprite, "y"), 0, INT32_HIGH, Part::y, {.index = index}));
        if (const auto file = sprite.find("file"); file != sprite.end()) {
            if (!file->is_string())
                fail(Reason::fileNotAName, {.index = index});
            meta.file = file->get<std::string>();
        }
        return meta;
    }

    // Takes the fourth number of each entry. The three colour numbers must be in 0 to 255 as well,
    // so a damaged palette is refused even though its colours are not returned.
    std::array<BYTE, PALETTE_SIZE> readFlags(const json& value) {
        const json& entries = readList(value, PALETTE_SIZE, Part::palette, 0);
        std::array<BYTE, PALETTE_SIZE> flags{};
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            const json& entry = readList(entries[std::size_t(i)], 4, Part::paletteEntry, i);
            const Part parts[] = {Part::paletteRed, Part::paletteGreen, Part::paletteBlue,
                                  Part::paletteFlags};
            for (std::size_t k = 0; k < 4; ++k) {
                const int value = readInt(entry[k], 0, 255, parts[k], {.index = i});
                if (k == 3)
                    flags[std::size_t(i)] = BYTE(value);
            }
        }
        return flags;
    }
};

} // namespace

// Places come from sheetPosition with the same column count that SheetImage draws with; the two
// must stay the same, or the JSON would point at the wrong pixels.
json sheetMetaJson(const SprStore& store) {
    const std::span<const SprRecord> sprites = spritesOf(store);
    json list = json::array();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        json sprite = spriteObject(sprites[i], int(i));
        const CPoint corner = sheetPosition(sprites, SHEET_COLUMNS, int(i));
        sprite["x"] = corner.x;
        sprite["y"] = corner.y;
        list.push_back(std::move(sprite));
    }
    const CSize size = sheetCanvasSize(store);
    return {{"sheet", {{"width", size.cx}, {"height", size.cy}}},
            {"sprites", std::move(list)},
            {"palette", paletteArray(store.filePalette)}};
}

// files runs parallel to the sprites and must hold an entry for each of them, as frameNames
// returns it. An empty name leaves "file" out, and the reader then gives back an empty string
// again.
json framesMetaJson(const SprStore& store, const std::vector<std::string>& files) {
    const std::span<const SprRecord> sprites = spritesOf(store);
    json list = json::array();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        json sprite = spriteObject(sprites[i], int(i));
        if (!files[i].empty())
            sprite["file"] = files[i];
        list.push_back(std::move(sprite));
    }
    return {{"sprites", std::move(list)}, {"palette", paletteArray(store.filePalette)}};
}

// Names are compared exactly, and the first match wins when two sprites name the same file. The
// pointer leads into sprites, so it holds only until that vector changes or goes away.
const SpriteMeta* SetMeta::spriteOfFile(const std::string& fileName) const {
    for (const SpriteMeta& sprite : sprites)
        if (sprite.file == fileName)
            return &sprite;
    return nullptr;
}

SetMeta parseSetMeta(std::span<const BYTE> text, const std::string& name) {
    return MetaReader(name).read(text);
}
