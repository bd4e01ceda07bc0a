// Atlases for game engines: every set comes back from its sheet and JSON, trimmed or not, packed
// or not, in either form; the packer keeps frames apart and inside the sheet; a damaged atlas is
// refused naming its place.

#include "exchange/Atlas.h"
#include "exchange/ExchangeError.h"
#include "exchange/JsonText.h"
#include "exchange/RectPacker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The span only borrows the string's memory. A temporary passed straight into a parse call is
// fine, since it lives until that full expression ends, but the span must not be stored beyond it.
std::span<const BYTE> bytesOf(const std::string& text) {
    return {reinterpret_cast<const BYTE*>(text.data()), text.size()};
}

// A sprite of width x height whose pixels are transparent (index t) outside the box given, and
// count up from 1 inside it.
SprRecord sprite(int width, int height, CPoint centre, CRect box = {}, BYTE t = 0) {
    // The pixels start out as width x height copies of t, so a default box, which is empty, leaves
    // the sprite wholly transparent. A side of 0 gives no pixels at all.
    SprRecord record{.used = 1,
                     .width = std::uint16_t(width),
                     .height = std::uint16_t(height),
                     .centerX = centre.x,
                     .centerY = centre.y,
                     .pixels = SprPixels(std::size_t(width) * std::size_t(height), t)};
    // Index t is stepped over, so no pixel inside the box is transparent and the trimmed box is
    // exactly the box given. With t = 9 the box holds 1 to 8, then 10, 10, 11 and so on.
    BYTE next = 1;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            record.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                next == t ? ++next : next++;
    return record;
}

// The list must hold at least one sprite, because lastIndex is its size less one and would wrap to
// 65535 for none. The sprites are moved into the front of the records; those behind them keep
// their defaults and still take part when whole stores are compared.
SprStore storeOf(std::vector<SprRecord> sprites) {
    SprStore store;
    // Each palette entry differs from the others in its first two bytes, so an entry that moved or
    // lost a channel shows up in a comparison.
    for (int i = 0; i < PALETTE_SIZE; ++i)
        store.filePalette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), BYTE(i % 3)};
    store.lastIndex = std::uint16_t(sprites.size() - 1);
    std::move(sprites.begin(), sprites.end(), store.records.begin());
    return store;
}

// The sheet's indices, drawn row by row as the PNG writer is given them.
std::vector<BYTE> drawn(const SheetImage& sheet) {
    // Row y starts at y times the sheet's width, and drawRow is handed a span of exactly one row.
    // The result has no padding between rows, which is the form atlasSet is given below.
    std::vector<BYTE> pixels(std::size_t(sheet.size().cx) * std::size_t(sheet.size().cy));
    for (int y = 0; y < sheet.size().cy; ++y)
        sheet.drawRow(y, std::span(pixels).subspan(std::size_t(y) * std::size_t(sheet.size().cx),
                                                   std::size_t(sheet.size().cx)));
    return pixels;
}

// The sets go through the whole chain in memory: layout, sheet, JSON text, parsed atlas, then a
// set again. "s.png" and "s.json" are only names here; the test writes neither file. The layout
// and the options must be the same for the sheet and the JSON, or the rectangles would not match
// the pixels.
TEST(Atlas, EverySetComesBackFromItsSheetAndJson) {
    // The first set has a sprite with a margin on every side, hot-spots outside their sprites, and
    // sequences that are not in alphabetical order and use a frame twice. The second mixes sprites
    // that trim to nothing or have no area with one that is fully visible, so the empty ones must
    // not shift the numbering.
    const struct {
        const char* name;
        SprStore store;
        SprSequences sequences;
    } sets[] = {
        {"sizes, a margin to trim, centres outside",
         storeOf({sprite(8, 8, {4, 7}, CRect(1, 2, 6, 5)),
                  sprite(3, 17, {-20, 40}, CRect(0, 0, 3, 17)),
                  sprite(40, 1, {39, -1}, CRect(10, 0, 11, 1))}),
         {{"walk", SequenceMode::pingPong, {{0, 80}, {1, 120}}},
          {"hit", SequenceMode::once, {{2, 30}}},
          {"mixed", SequenceMode::loop, {{2, 30}, {0, 80}, {2, 30}}}}},
        {"empty sprites: none visible, width 0, 0 x 0",
         storeOf({sprite(5, 4, {2, 2}), sprite(0, 7, {3, -3}), sprite(0, 0, {-1, -1}),
                  sprite(2, 2, {1, 1}, CRect(0, 0, 2, 2))}),
         {}},
        {"one sprite of 0 x 0", storeOf({sprite(0, 0, {0, 0})}), {}},
    };
    for (const auto& set : sets)
        for (const bool trim : {false, true})
            for (const bool pack : {false, true})
                for (const AtlasForm form : {AtlasForm::hash, AtlasForm::array}) {
                    // With three sets and two values each of trim, pack and form, 24 combinations
                    // run through the same checks; the trace tells which one failed.
                    SCOPED_TRACE(std::string(set.name) + (trim ? ", trimmed" : "") +
                                 (pack ? ", packed" : "") +
                                 (form == AtlasForm::array ? ", array" : ""));
                    // The transparent index 0 is the one sprite() fills with by default, so
                    // trimming cuts just the margins around the boxes. Padding is asked for only
                    // when packing.
                    const AtlasOptions options{.form = form,
                                               .trim = trim,
                                               .pack = pack,
                                               .padding = pack ? 2 : 0,
                                               .powerOfTwo = false,
                                               .transparent = 0};
                    const AtlasLayout layout =
                        atlasLayout(set.store, SpritePixels(set.store), options);
                    const std::vector<BYTE> sheet =
                        drawn(atlasSheet(set.store, SpritePixels(set.store), layout, options));
                    const std::vector<BYTE> text =
                        jsonBytes(atlasJson(set.store, set.sequences, layout, options, "s.png"));
                    const AtlasMeta atlas = parseAtlas(text, "s.json");
                    const SprStore back = atlasSet(atlas, sheet, layout.sheet, 0,
                                                   set.store.filePalette, "s.json", "s.png");
                    // Whole records are compared, so after trimming the cut margins must be filled
                    // with index 0 again, and size and centre must be those of the untrimmed
                    // sprite.
                    EXPECT_EQ(back.lastIndex, set.store.lastIndex);
                    EXPECT_EQ(back.records, set.store.records);
                    EXPECT_EQ(back.filePalette, set.store.filePalette);
                    EXPECT_EQ(atlas.sequences, set.sequences);
                }
}

// The transparent index is 9 rather than 0, so a trim that always cut index 0 would find no margin
// here and keep the full 10 x 6.
TEST(Atlas, TrimKeepsTheVisibleBoxAndCutsTheTransparentIndex) {
    const SprStore store = storeOf({sprite(10, 6, {5, 5}, CRect(2, 1, 7, 4), 9)});
    const AtlasOptions options{.trim = true, .transparent = 9};
    const AtlasLayout layout = atlasLayout(store, SpritePixels(store), options);
    EXPECT_EQ(layout.frames[0].source, CRect(2, 1, 7, 4));
    // The JSON returned by atlasJson is a temporary, so the frame is copied out of it before it
    // goes. Looking it up by "000.png" also shows that the form left at its default is the object
    // keyed by name, not the list.
    const nlohmann::json frame =
        atlasJson(store, {}, layout, options, "s.png")["frames"]["000.png"];
    // CRect's right and bottom are exclusive: the box (2, 1, 7, 4) is 7 - 2 = 5 wide and 4 - 1 = 3
    // high.
    EXPECT_EQ(frame["spriteSourceSize"], nlohmann::json::parse(R"({"x":2,"y":1,"w":5,"h":3})"));
    EXPECT_EQ(frame["sourceSize"], nlohmann::json::parse(R"({"w":10,"h":6})"));
    EXPECT_EQ(frame["trimmed"], true);
    // The pivot is a fraction of the untrimmed size: 5 / 10 = 0.5 and 5 / 6 = 0.8333333333333334.
    // Measured in the trimmed box, x would be (5 - 2) / 5 = 0.6 instead.
    EXPECT_EQ(frame["pivot"], nlohmann::json::parse(R"({"x":0.5,"y":0.8333333333333334})"));
}

// An atlas of another tool: a list of frames with no sizes but their rectangles, the hot-spot as
// anchor only, and sequences only as animations, timed by the frames, moded by frame tags.
TEST(Atlas, ReadsAnotherToolsAtlasWithAnimationsAndTags) {
    const std::string text = R"({"frames": [
        {"filename": "run0", "frame": {"x": 0, "y": 0, "w": 4, "h": 2}, "anchor": {"x": 0.5, "y": 1},
         "duration": 70},
        {"filename": "run1", "frame": {"x": 4, "y": 0, "w": 4, "h": 2}, "trimmed": false,
         "spriteSourceSize": {"x": 0, "y": 0, "w": 4, "h": 2}, "sourceSize": {"w": 4, "h": 2}},
        {"filename": "hit", "frame": {"x": 0, "y": 2, "w": 2, "h": 2}, "duration": 30}],
      "animations": {"run": ["run0", "run1"], "hit": ["hit", "run0"], "idle": ["run1"]},
      "meta": {"frameTags": [{"name": "run", "from": 0, "to": 1, "direction": "pingpong"},
                             {"name": "idle", "from": 1, "to": 1, "repeat": "1"}]}})";
    const AtlasMeta atlas = parseAtlas(bytesOf(text), "a.json");
    ASSERT_EQ(atlas.frames.size(), 3u);
    // The anchor (0.5, 1) is scaled by the 4 x 2 frame, which gives the hot-spot (2, 2).
    EXPECT_EQ(atlas.frames[0].centre, CPoint(2, 2));
    EXPECT_EQ(atlas.frames[2].frame, CRect(0, 2, 2, 4));
    // Without a sourceSize the frame's own 2 x 2 rectangle counts as the whole sprite.
    EXPECT_EQ(atlas.frames[2].sourceSize, CSize(2, 2));
    // The names come in alphabetical order, not as in the text, because nlohmann::json keeps
    // object keys sorted. run1 has no duration and gets 100. "run" takes its mode from the tag's
    // direction, "idle" plays once because its tag repeats 1 time, and "hit" has no tag and loops.
    const SprSequences expected{{"hit", SequenceMode::loop, {{2, 30}, {0, 70}}},
                                {"idle", SequenceMode::once, {{1, 100}}},
                                {"run", SequenceMode::pingPong, {{0, 70}, {1, 100}}}};
    EXPECT_EQ(atlas.sequences, expected);
}

// Frames of a packed sheet lie inside it, padding apart, in a sheet that is no larger than twice
// their area; with powerOfTwo both sides are powers of two.
TEST(RectPacker, FramesLieInsideAndApartInASmallSheet) {
    // The sizes are spread out but the same on every run: widths from 1 to 61, heights from 1 to
    // 47. For i = 2 they are 1 + 74 % 61 = 14 and 1 + 106 % 47 = 13.
    std::vector<CSize> sizes;
    for (int i = 0; i < 100; ++i)
        sizes.emplace_back(1 + (i * 37) % 61, 1 + (i * 53) % 47);
    // A frame without width takes no room, yet it must still get a place within the sheet.
    sizes.emplace_back(0, 9);
    for (const int padding : {0, 3})
        for (const bool powerOfTwo : {false, true}) {
            SCOPED_TRACE("padding " + std::to_string(padding) + (powerOfTwo ? ", 2^n" : ""));
            const RectPacking packing = packRectangles(sizes, padding, powerOfTwo);
            std::int64_t area = 0;
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                const CRect a(packing.places[i], sizes[i]);
                area += std::int64_t(a.Width()) * a.Height();
                EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= packing.sheet.cx &&
                            a.bottom <= packing.sheet.cy);
                for (std::size_t j = 0; j < i; ++j) {
                    const CRect b(packing.places[j], sizes[j]);
                    // A rectangle without area can satisfy the strict comparisons below while
                    // lying in the middle of another frame, so it would be reported although it
                    // covers no pixel.
                    if (a.IsRectEmpty() || b.IsRectEmpty())
                        continue;
                    // Two frames are too close only if they come within the padding on both axes;
                    // a full gap on one axis is enough. With padding 3 and b.right = 10, a.left =
                    // 13 passes, since 13 < 13 is false, and 12 does not.
                    EXPECT_FALSE(a.left < b.right + padding && b.left < a.right + padding &&
                                 a.top < b.bottom + padding && b.top < a.bottom + padding)
                        << i << " and " << j;
                }
            }
            const std::int64_t sheet = std::int64_t(packing.sheet.cx) * packing.sheet.cy;
            // The sheet must stay under 1.25 times the area of the frames. This is checked only
            // without padding and with free sides, since gaps and rounding up to powers of two add
            // area that `area` does not count.
            if (!powerOfTwo && padding == 0)
                EXPECT_LT(sheet, area * 5 / 4);
            // A power of two has a single bit set, so n & (n - 1) clears it to 0: 64 & 63 is 0, 96
            // & 95 is 64. A side of 0 would pass too, but the check that frames lie inside rules
            // it out.
            if (powerOfTwo)
                EXPECT_TRUE((packing.sheet.cx & (packing.sheet.cx - 1)) == 0 &&
                            (packing.sheet.cy & (packing.sheet.cy - 1)) == 0);
        }
}

TEST(Atlas, RefusesEveryFaultNamingItsPlace) {
    const std::string good = R"({"frame": {"x": 0, "y": 0, "w": 2, "h": 2}})";
    // `more` is put after the "frames" object, so it has to begin with its own comma.
    const auto atlas = [](const std::string& frame, const std::string& more = "") {
        return R"({"frames": {"000.png": )" + frame + "}" + more + "}";
    };
    // The messages count frames from 0 even where the JSON keys them by name. In the
    // spriteSourceSize case the 2-wide frame starts at x = 1 and so ends at 3, past the source
    // width of 2. The anchor 3e9 times a height of 2 is more than a 32-bit coordinate holds.
    const struct {
        std::string text;
        std::string english; // after "a.json: "
    } cases[] = {
        {R"({"frames": []})", "\"frames\" is not a list or an object of frames"},
        {R"({"frames": [3]})", "frame 0 is not an object"},
        {atlas(R"({"frame": {"x": 0, "y": 0, "w": 2}})"),
         "frame 0 frame.h is not a whole number from 0 to 65535"},
        {atlas(R"({"frame": {"x": 0, "y": 0, "w": 1, "h": 1}, "rotated": true})"),
         "frame 0 is rotated on the sheet, which a sprite cannot be"},
        {atlas(R"({"frame": {"x": 0, "y": 0, "w": 2, "h": 2},
                  "spriteSourceSize": {"x": 1, "y": 0}, "sourceSize": {"w": 2, "h": 2}})"),
         "frame 0 spriteSourceSize reaches past its sourceSize"},
        {atlas(R"({"frame": {"x": 0, "y": 0, "w": 2, "h": 2}, "pivot": {"x": "a", "y": 0}})"),
         "frame 0 pivot.x is not a number that fits there"},
        {atlas(R"({"frame": {"x": 0, "y": 0, "w": 2, "h": 2}, "anchor": {"x": 0, "y": 3e9}})"),
         "frame 0 anchor.y is not a number that fits there"},
        {atlas(R"({"frame": {"x": 0, "y": 0, "w": 2, "h": 2}, "duration": 0})"),
         "frame 0 duration is not a whole number from 1 to 65535"},
        {atlas(good, R"(, "animations": {"walk": ["000.png", "001.png"]})"),
         "animation \"walk\" lists a frame that \"frames\" does not have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseAtlas(bytesOf(c.text), "a.json");
            // This failure does not end the test, so the remaining cases still run. An exception
            // of another type is not caught and fails the test as a whole.
            ADD_FAILURE() << "taken";
        } catch (const ExchangeError& error) {
            EXPECT_EQ(std::string(error.what()), "a.json: " + c.english);
            // rfind with position 0 can match only at the start, so this checks the prefix and
            // leaves the Korean wording free.
            EXPECT_EQ(describe(error, TextLanguage::korean).rfind("'a.json': ", 0), 0u);
        }
    }
    // The atlas parses without complaint because its text does not say how large the sheet really
    // is. Only atlasSet, given a 2 x 1 sheet for a frame 2 high, can refuse it.
    const AtlasMeta outside = parseAtlas(bytesOf(atlas(good)), "a.json");
    try {
        atlasSet(outside, std::vector<BYTE>(2), CSize(2, 1), 0, {}, "a.json", "a.png");
        ADD_FAILURE() << "taken";
    } catch (const ExchangeError& error) {
        EXPECT_EQ(std::string(error.what()), "a.json: frame 0 lies outside a.png");
    }
}

} // namespace
