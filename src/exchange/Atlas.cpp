/*
 * Turns a sprite set into a sheet with its JSON, and reads such a pair back into a set. On the way
 * out, atlasLayout decides which part of each sprite is kept and where it lies; atlasSheet and
 * atlasJson both take that layout, so image and text agree only when given the same one, made from
 * the same store. On the way in, parseAtlas checks the JSON alone, then atlasSet checks its
 * rectangles against the sheet and cuts out the sprites. A frame's place in the list is its
 * sprite's index throughout.
 */
#include "exchange/Atlas.h"

#include "document/SheetLayout.h"
#include "exchange/JsonReader.h"
#include "exchange/JsonText.h"
#include "exchange/RectPacker.h"
#include "exchange/SpriteImage.h"
#include "platform/Version.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

using json = nlohmann::json;

// Written for a sprite that no sequence gives a duration; AtlasFrameMeta starts from the same 100
// when an atlas has none.
constexpr int DEFAULT_DURATION = 100;

// The bounding box of the sprite's pixels that are not transparent; a sprite that has pixels but
// none of them visible keeps its top-left pixel, so that every frame with pixels has some.
CRect visibleBounds(const SprRecord& sprite, const SpritePixels& pixels, std::size_t index,
                    BYTE transparent) {
    const auto visible = [transparent](BYTE value) { return value != transparent; };
    const int width = sprite.width;
    // The box starts inside out, left at the width and right at 0, so that the first row with a
    // visible pixel sets every side through min and max.
    CRect box(width, sprite.height, 0, 0);
    for (int y = 0; y < sprite.height; ++y) {
        const BYTE* row = pixels.Row(index, y);
        const BYTE* first = std::find_if(row, row + width, visible);
        if (first == row + width)
            continue;
        // Searching backwards as far as first must succeed, because first itself is visible.
        // base() turns the reverse iterator into the position just past the last visible pixel:
        // with pixels visible at 2 and 5, first is 2 and last is 6, a width of 4.
        const BYTE* last = std::find_if(std::make_reverse_iterator(row + width),
                                        std::make_reverse_iterator(first), visible)
                               .base();
        box = CRect(std::min(box.left, int(first - row)), std::min(box.top, y),
                    std::max(box.right, int(last - row)), y + 1);
    }
    // If no row had a visible pixel the box is still inside out, which counts as empty, and the
    // top-left pixel stands in for it.
    return box.IsRectEmpty() ? CRect(0, 0, 1, 1) : box;
}

// A sprite without pixels (a side of 0) has a frame of 0 x 0, which lies inside any sheet; it is
// trimmed unless it is 0 x 0, so that engines take its size from sourceSize.
CRect sourceOf(const SprRecord& sprite, const SpritePixels& pixels, std::size_t index,
               const AtlasOptions& options) {
    // Holds has to be asked before visibleBounds runs, since Row may be called only for a sprite
    // whose pixels are there.
    if (sprite.width == 0 || sprite.height == 0 || !pixels.Holds(index))
        return CRect();
    if (options.trim)
        return visibleBounds(sprite, pixels, index, options.transparent);
    return CRect(0, 0, sprite.width, sprite.height);
}

json rect(CPoint corner, CSize size) {
    return {{"x", corner.x}, {"y", corner.y}, {"w", size.cx}, {"h", size.cy}};
}

json extent(CSize size) {
    return {{"w", size.cx}, {"h", size.cy}};
}

// The centre in units of the side; a side of 0 counts as 1.
double fraction(std::int32_t centre, int side) {
    // A centre may lie outside its sprite: 10 on a side of 8 gives 1.25. AtlasReader::centre
    // multiplies by the same side and rounds, which brings back 10, so both must treat a side of 0
    // alike.
    return double(centre) / double(std::max(side, 1));
}

// The duration of each sprite: the one the first sequence showing it gives it.
std::vector<int> durationsOf(const SprSequences& sequences, std::size_t count) {
    // 0 marks a sprite that has no duration yet, so the first sequence to give one wins. A
    // negative sprite number becomes a huge std::size_t and fails the test against count, as does
    // one past the set.
    std::vector<int> durations(count, 0);
    for (const SprSequence& sequence : sequences)
        for (const SequenceFrame& frame : sequence.frames)
            if (std::size_t(frame.sprite) < count && durations[std::size_t(frame.sprite)] == 0)
                durations[std::size_t(frame.sprite)] = frame.duration;
    for (int& duration : durations)
        duration = duration == 0 ? DEFAULT_DURATION : duration;
    return durations;
}

json frameJson(const SprRecord& sprite, const AtlasFrame& frame, int duration) {
    const CSize size = frame.source.Size();
    const json pivot = {{"x", fraction(sprite.centerX, sprite.width)},
                        {"y", fraction(sprite.centerY, sprite.height)}};
    // corner is a place on the sheet and source a place in the sprite; both rectangles share the
    // one size, because frames are never scaled or rotated. Comparing source with the whole
    // sprite, rather than looking at the trim option, leaves a frame marked untrimmed when
    // trimming found nothing to cut.
    return {{"frame", rect(frame.corner, size)},
            {"rotated", false},
            {"trimmed", frame.source != CRect(0, 0, sprite.width, sprite.height)},
            {"spriteSourceSize", rect(frame.source.TopLeft(), size)},
            {"sourceSize", extent(CSize(sprite.width, sprite.height))},
            {"pivot", pivot},
            {"anchor", pivot},
            {"duration", duration}};
}

// Whether the frames show consecutive sprites in rising order, as a tag's from and to can express:
// 4, 5, 6 is a run, while 4, 5, 5 and 6, 5, 4 are not.
bool isRun(const SprSequence& sequence) {
    for (std::size_t k = 0; k < sequence.frames.size(); ++k)
        if (sequence.frames[k].sprite != sequence.frames[0].sprite + int(k))
            return false;
    return true;
}

json frameTagsJson(const SprSequences& sequences) {
    json tags = json::array();
    for (const SprSequence& sequence : sequences) {
        if (!isRun(sequence))
            continue;
        // Both ends are sprite indices and belong to the tag. modeOf reads the direction and the
        // repeat back, so a change to these words has to be made there too.
        json tag = {
            {"name", sequence.name},
            {"from", sequence.frames.front().sprite},
            {"to", sequence.frames.back().sprite},
            {"direction", sequence.mode == SequenceMode::pingPong ? "pingpong" : "forward"}};
        if (sequence.mode == SequenceMode::once)
            tag["repeat"] = "1";
        tags.push_back(std::move(tag));
    }
    return tags;
}

json animationsJson(const SprSequences& sequences) {
    json animations = json::object();
    for (const SprSequence& sequence : sequences) {
        json names = json::array();
        for (const SequenceFrame& frame : sequence.frames)
            names.push_back(frameName(std::size_t(frame.sprite)));
        // The object is keyed by name, so a later sequence of the same name replaces an earlier
        // one here, and the order of the sequences is lost to name order.
        animations[sequence.name] = std::move(names);
    }
    return animations;
}

} // namespace

AtlasLayout atlasLayout(const SprStore& store, const SpritePixels& pixels,
                        const AtlasOptions& options) {
    const std::span<const SprRecord> sprites = spritesOf(store);
    AtlasLayout layout;
    // The sources come first, for every sprite, since both ways of placing the frames below depend
    // on them; the corners are filled in afterwards.
    for (std::size_t i = 0; i < sprites.size(); ++i)
        layout.frames.push_back({sourceOf(sprites[i], pixels, i, options), CPoint()});
    if (!options.pack) {
        layout.sheet = sheetCanvasSize(store);
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const CPoint position = sheetPosition(sprites, SHEET_COLUMNS, int(i));
            const CRect& source = layout.frames[i].source;
            // Adding the source's offset keeps trimmed pixels where they would lie untrimmed: a
            // sprite at (40, 0) trimmed by 1 on the left and 2 at the top gets the corner (41, 2).
            layout.frames[i].corner = CPoint(position.x + source.left, position.y + source.top);
        }
        return layout;
    }
    // Sizes are collected in sprite order, and places[i] is taken as the corner of sizes[i]. Only
    // the trimmed sizes are packed, so trimming can make the sheet smaller.
    std::vector<CSize> sizes;
    for (const AtlasFrame& frame : layout.frames)
        sizes.push_back(frame.source.Size());
    RectPacking packing = packRectangles(sizes, options.padding, options.powerOfTwo);
    layout.sheet = packing.sheet;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        layout.frames[i].corner = packing.places[i];
    return layout;
}

SheetImage atlasSheet(const SprStore& store, const SpritePixels& pixels, const AtlasLayout& layout,
                      const AtlasOptions& options) {
    std::vector<SheetImage::Piece> pieces;
    // Each piece keeps its sprite's index, by which its pixels are found, so the layout needs a
    // frame for every sprite of this store.
    for (std::size_t i = 0; i < spritesOf(store).size(); ++i)
        pieces.push_back({i, layout.frames[i].source, layout.frames[i].corner});
    return SheetImage(layout.sheet, std::move(pieces), options.transparent, pixels);
}

json atlasJson(const SprStore& store, const SprSequences& sequences, const AtlasLayout& layout,
               const AtlasOptions& options, const std::string& imageName) {
    const std::span<const SprRecord> sprites = spritesOf(store);
    const std::vector<int> durations = durationsOf(sequences, sprites.size());
    // A hash is a JSON object, whose keys are kept sorted, so its frames are read back in name
    // order; an array keeps the order of the sprites and carries each name inside its frame.
    json frames = options.form == AtlasForm::hash ? json::object() : json::array();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        json frame = frameJson(sprites[i], layout.frames[i], durations[i]);
        if (options.form == AtlasForm::hash) {
            frames[frameName(i)] = std::move(frame);
            continue;
        }
        frame["filename"] = frameName(i);
        frames.push_back(std::move(frame));
    }
    json meta = {{"app", "Vomra"},
                 {"version", VOMRA_VERSION},
                 {"image", imageName},
                 {"format", "I8"},
                 {"size", extent(layout.sheet)},
                 {"scale", "1"},
                 {"frameTags", frameTagsJson(sequences)}};
    // The sequences exactly, in the layout of the file beside a set and by its own writer: a
    // sprite may show for different times in two of them, and a mode other than ping-pong
    // reaches frame tags only for runs.
    if (!sequences.empty())
        meta["sequences"] = sequencesJson(sequences);
    // The list is written whole as soon as one entry has flags, because the reader takes a value
    // for each of the PALETTE_SIZE entries; without the list it leaves them all 0.
    if (std::ranges::any_of(store.filePalette, [](const PALETTEENTRY& e) { return e.peFlags; })) {
        json flags = json::array();
        for (const PALETTEENTRY& entry : store.filePalette)
            flags.push_back(entry.peFlags);
        meta["paletteFlags"] = std::move(flags);
    }
    return {{"frames", std::move(frames)},
            {"animations", animationsJson(sequences)},
            {"meta", std::move(meta)}};
}

namespace {

// The frames of an atlas written by Vomra or by another tool: spriteSourceSize and sourceSize
// may be missing for a frame that is not trimmed, and the hot-spot is read from pivot, or else
// from anchor, or else is the top-left corner.
class AtlasReader : JsonReader {
public:
    explicit AtlasReader(std::string name) : JsonReader(std::move(name)) {}

    AtlasMeta read(std::span<const BYTE> text) const {
        const json root = parseObject(text);
        AtlasMeta atlas;
        // The frames have to be read before the sequences, which refer to them by name or are
        // checked against their number.
        readFrames(member(root, "frames"), atlas.frames);
        const json& meta = member(root, "meta");
        const json& sequences = member(meta, "sequences");
        // The exact sequences win over the animations when both are present. They are wrapped in
        // an object under their own key so that the parser of the sequence file can take them as
        // they are.
        atlas.sequences =
            sequences.is_null()
                ? readSequences(member(root, "animations"), member(meta, "frameTags"), atlas.frames)
                : parseSequencesFile(jsonBytes({{"sequences", sequences}}), name(),
                                     int(atlas.frames.size()));
        if (const json& flags = member(meta, "paletteFlags"); !flags.is_null()) {
            // This check has to come before the loop, which indexes the list at every palette
            // entry without asking for its length.
            readList(flags, PALETTE_SIZE, Part::palette, 0);
            for (std::size_t i = 0; i < PALETTE_SIZE; ++i)
                atlas.flags[i] =
                    BYTE(readInt(flags[i], 0, 255, Part::paletteFlags, {.index = std::int64_t(i)}));
        }
        return atlas;
    }

private:
    void readFrames(const json& frames, std::vector<AtlasFrameMeta>& out) const {
        // An empty list is refused here because atlasSet takes the last index as the number of
        // frames less one.
        if (!(frames.is_object() || frames.is_array()) || frames.empty())
            fail(Reason::noAtlasFrames);
        // atlasSet stores frame i in records[i] without a check of its own, so this limit is what
        // keeps it inside the array.
        if (frames.size() > std::size_t(SPR_MAX_SPRITES))
            fail(Reason::tooManySprites, {.limit = SPR_MAX_SPRITES});
        for (auto item = frames.begin(); item != frames.end(); ++item) {
            const std::int64_t index = std::int64_t(out.size());
            if (!item->is_object())
                fail(Reason::atlasFrameNotObject, {.index = index});
            const json& fileName = member(*item, "filename");
            // key() is asked for only in an object, as an array's items have none. An array frame
            // without a text filename is still read, under an empty name.
            std::string name = frames.is_object()     ? item.key()
                               : fileName.is_string() ? fileName.get<std::string>()
                                                      : std::string();
            out.push_back(readFrame(*item, index, std::move(name)));
        }
    }

    AtlasFrameMeta readFrame(const json& value, std::int64_t index, std::string name) const {
        // Rotated frames are refused because atlasSet copies rows straight across, without turning
        // them. A missing key is not equal to true and passes.
        if (member(value, "rotated") == true)
            fail(Reason::atlasFrameRotated, {.index = index});
        AtlasFrameMeta frame;
        frame.name = std::move(name);
        const json& rect = member(value, "frame");
        frame.frame = CRect(CPoint(field(rect, "x", INT32_MAX, "frame.x", index),
                                   field(rect, "y", INT32_MAX, "frame.y", index)),
                            CSize(field(rect, "w", MAX_IMAGE_SIDE, "frame.w", index),
                                  field(rect, "h", MAX_IMAGE_SIDE, "frame.h", index)));
        // A frame without sourceSize is taken as the whole sprite; the value is replaced below
        // when the key is there.
        frame.sourceSize = frame.frame.Size();
        if (const json& trim = member(value, "spriteSourceSize"); !trim.is_null())
            frame.offset = CPoint(field(trim, "x", MAX_IMAGE_SIDE, "spriteSourceSize.x", index),
                                  field(trim, "y", MAX_IMAGE_SIDE, "spriteSourceSize.y", index));
        if (const json& source = member(value, "sourceSize"); !source.is_null())
            frame.sourceSize = CSize(field(source, "w", MAX_IMAGE_SIDE, "sourceSize.w", index),
                                     field(source, "h", MAX_IMAGE_SIDE, "sourceSize.h", index));
        // This keeps the copy in atlasSet inside the sprite's own pixels: an offset of 4 with a
        // width of 5 ends at 9 and is refused for a sprite 8 wide.
        if (frame.offset.x + frame.frame.Width() > frame.sourceSize.cx ||
            frame.offset.y + frame.frame.Height() > frame.sourceSize.cy)
            fail(Reason::atlasTrimOutside, {.index = index});
        // A pivot that is present is used alone: if its x or y is missing, the frame is refused
        // rather than completed from the anchor.
        const json& pivot =
            member(value, "pivot").is_null() ? member(value, "anchor") : member(value, "pivot");
        const char* key = member(value, "pivot").is_null() ? "anchor" : "pivot";
        if (!pivot.is_null())
            frame.centre = CPoint(
                centre(member(pivot, "x"), frame.sourceSize.cx, key + std::string(".x"), index),
                centre(member(pivot, "y"), frame.sourceSize.cy, key + std::string(".y"), index));
        if (const json& duration = member(value, "duration"); !duration.is_null())
            frame.duration = readInt(duration, MIN_FRAME_DURATION, MAX_FRAME_DURATION,
                                     Part::atlasField, {.index = index}, "duration");
        return frame;
    }

    int field(const json& object, const char* key, std::int64_t high, const char* where,
              std::int64_t index) const {
        return readInt(member(object, key), 0, high, Part::atlasField, {.index = index}, where);
    }

    // The hot-spot in pixels from its fraction of the side (a side of 0 counts as 1), rounded.
    std::int32_t centre(const json& value, int side, const std::string& where,
                        std::int64_t index) const {
        // Anything that is not a number becomes NaN, so that one test below refuses it together
        // with values out of range. For a number, 1.25 on a side of 8 gives 10 and -0.5 gives -4.
        const double pixels =
            value.is_number() ? std::round(value.get<double>() * std::max(side, 1)) : std::nan("");
        // The test is written as a negated range because every comparison with NaN is false. It
        // must precede the cast, which is undefined for a double that does not fit the integer.
        if (!(pixels >= double(INT32_MIN) && pixels <= double(INT32_MAX)))
            fail(Reason::notARealNumber, {.index = index}, Part::atlasField, where);
        return std::int32_t(pixels);
    }

    // A sequence for each animation, in name order, each frame showing for its frame's duration;
    // the frame tag of its name gives its mode.
    SprSequences readSequences(const json& animations, const json& tags,
                               const std::vector<AtlasFrameMeta>& frames) const {
        SprSequences sequences;
        // Animations are optional: an atlas without them gives a set without sequences, not an
        // error.
        if (!animations.is_object())
            return sequences;
        for (auto item = animations.begin(); item != animations.end(); ++item) {
            if (item.key().empty())
                fail(Reason::sequenceUnnamed, {.index = std::int64_t(sequences.size())});
            // An empty animation is refused, so every sequence made here has at least one frame.
            if (!item->is_array() || item->empty())
                fail(Reason::animationFrameUnknown, {}, Part::width, item.key());
            SprSequence sequence;
            sequence.name = item.key();
            sequence.mode = modeOf(tags, item.key());
            for (const json& name : *item) {
                // Where several frames share a name, the first is taken. An entry that is not text
                // matches no frame and ends in the refusal below.
                const auto found = std::ranges::find_if(frames, [&](const AtlasFrameMeta& frame) {
                    return name.is_string() && frame.name == name.get<std::string>();
                });
                if (found == frames.end())
                    fail(Reason::animationFrameUnknown, {}, Part::width, item.key());
                // The distance from the start of the frames is the sprite's index, as atlasSet
                // stores the frames in the same order.
                sequence.frames.push_back({int(found - frames.begin()), found->duration});
            }
            sequences.push_back(std::move(sequence));
        }
        return sequences;
    }

    // The first tag of this name decides and later ones are not looked at. Ping-pong is tested
    // before the repeat, so a ping-pong tag that also has a repeat of 1 is still read as
    // ping-pong.
    static SequenceMode modeOf(const json& tags, const std::string& name) {
        if (!tags.is_array())
            return SequenceMode::loop;
        for (const json& tag : tags) {
            if (!tag.is_object() || member(tag, "name") != name)
                continue;
            const json& direction = member(tag, "direction");
            if (direction == "pingpong" || direction == "pingpong_reverse")
                return SequenceMode::pingPong;
            const json& repeat = member(tag, "repeat");
            // The repeat is accepted as text or as a number; a missing one, or any other count,
            // means a loop.
            return repeat == "1" || repeat == 1 ? SequenceMode::once : SequenceMode::loop;
        }
        return SequenceMode::loop;
    }
};

} // namespace

AtlasMeta parseAtlas(std::span<const BYTE> text, const std::string& name) {
    return AtlasReader(name).read(text);
}

SprStore atlasSet(const AtlasMeta& atlas, std::span<const BYTE> sheet, CSize sheetSize,
                  BYTE transparent, const std::array<PALETTEENTRY, PALETTE_SIZE>& palette,
                  const std::string& metaName, const std::string& sheetName) {
    SprStore store;
    store.filePalette = palette;
    // The atlas's flags replace those that came with the palette, even where they are 0.
    for (std::size_t i = 0; i < PALETTE_SIZE; ++i)
        store.filePalette[i].peFlags = atlas.flags[i];
    // There must be at least one frame, which parseAtlas ensures; three frames give the last index
    // 2.
    store.lastIndex = std::uint16_t(atlas.frames.size() - 1);
    for (std::size_t i = 0; i < atlas.frames.size(); ++i) {
        const AtlasFrameMeta& frame = atlas.frames[i];
        const CRect& area = frame.frame;
        // The sums are made in 64 bits because x and y may be as large as INT32_MAX. Only here is
        // the sheet's size known, and the row copies below rely on this test to stay inside it.
        if (std::int64_t(area.left) + area.Width() > sheetSize.cx ||
            std::int64_t(area.top) + area.Height() > sheetSize.cy)
            throw ExchangeError(ExchangeError::Reason::atlasFrameOutside, metaName,
                                {.index = std::int64_t(i)}, ExchangeError::Part::width, sheetName);
        const CSize size = frame.sourceSize;
        // The whole sprite starts out transparent, and the rows copied next cover only the frame's
        // part of it, which leaves the trimmed margins as they should be.
        SprPixels pixels(std::size_t(size.cx) * std::size_t(size.cy), transparent);
        // Row y moves from sheet coordinates to sprite coordinates. For a frame at (10, 4) on a
        // sheet 64 wide with the offset (1, 2) in a sprite 8 wide, row 1 is read from 5 * 64 + 10
        // = 330 and written at 3 * 8 + 1 = 25.
        for (int y = 0; y < area.Height(); ++y)
            std::copy_n(sheet.begin() + std::ptrdiff_t(area.top + y) * sheetSize.cx + area.left,
                        area.Width(),
                        pixels.begin() + std::ptrdiff_t(frame.offset.y + y) * size.cx +
                            frame.offset.x);
        SpriteMeta centre;
        centre.centreX = frame.centre.x;
        centre.centreY = frame.centre.y;
        // Records past the last frame keep their defaults, with no pixels.
        store.records[i] = spriteRecord(size.cx, size.cy, std::move(pixels), &centre);
    }
    return store;
}
