// The JSON beside exported images, read back: what it gives, and every fault named with its
// place, in the tool's English and the editor's Korean.

#include "exchange/ExchangeError.h"
#include "exchange/SetMeta.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::span<const BYTE> bytesOf(const std::string& text) {
    return {reinterpret_cast<const BYTE*>(text.data()), text.size()};
}

TEST(SetMeta, ReadsSpritesCentresPlacesFilesAndFlags) {
    // The flags byte cycles from 0 to 6 while the colours stay the same, so reading a colour as
    // the flags would show. The list opened here is closed by the "]}" at the end of the text
    // below.
    std::string palette = "[";
    for (int i = 0; i < PALETTE_SIZE; ++i)
        palette += std::string(i ? ", " : "") + "[1, 2, 3, " + std::to_string(i % 7) + "]";
    // 2e1 is written with an exponent but has the whole value 20, so it is accepted. One sprite
    // has a file and no place, the other a place and no file, which shows that both are optional.
    // A size of 0 x 0 is valid.
    const SetMeta meta = parseSetMeta(
        bytesOf(R"({"sprites": [{"width": 2, "height": 3, "centre": [-1, 2e1], "file": "a.png"},
                                {"width": 0, "height": 0, "centre": [0, 0], "x": 5, "y": 6}],
                    "palette": )" + palette + "]}"),
        "m.json");
    ASSERT_EQ(meta.sprites.size(), 2u);
    EXPECT_EQ(meta.sprites[0].centreX, -1);
    EXPECT_EQ(meta.sprites[0].centreY, 20);
    // The result points at the element inside meta.sprites, not at a copy, so it is usable only as
    // long as that list stays as it is. A name that no sprite has gives null.
    EXPECT_EQ(meta.spriteOfFile("a.png"), &meta.sprites[0]);
    EXPECT_EQ(meta.spriteOfFile("b.png"), nullptr);
    EXPECT_EQ(meta.sprites[1].place, CPoint(5, 6));
    // The flags are optional, so the test has to stop here rather than read through an empty
    // value.
    ASSERT_TRUE(meta.flags);
    // Entry 13 was given the flags 13 % 7 = 6.
    EXPECT_EQ((*meta.flags)[13], 6);
}

TEST(SetMeta, RefusesEveryFaultNamingItsPlace) {
    const std::string sprite = R"({"width": 1, "height": 1, "centre": [0, 0]})";
    // A set of that sprite whose palette is 256 entries of black, entry `at` replaced by `entry`.
    const auto withEntry = [&sprite](int at, const std::string& entry) {
        // The palette keeps its full 256 entries because a shorter one is refused for its length,
        // as the case with a single entry shows, before an entry could be named.
        std::string palette;
        for (int i = 0; i < PALETTE_SIZE; ++i)
            palette += (i ? ", " : "") + (i == at ? entry : std::string("[0, 0, 0, 0]"));
        return "{\"sprites\": [" + sprite + "], \"palette\": [" + palette + "]}";
    };
    // Several values sit just past their range: 65536 for a height, -1 for a colour. A sprite with
    // x but no y is refused, so a place needs both. The second sprite's fault is reported as
    // sprite 1, and the position within a palette entry decides the name: the second number is
    // green, the fourth the flags byte.
    const struct {
        std::string text;
        std::string english; // after "m.json: "
    } cases[] = {
        {"{\"", "damaged JSON: syntax error while parsing object key - invalid string: missing "
                "closing quote; last read: '\"'; expected string literal at byte 3"},
        {R"({"sprites": [{"width": 1e30013}]})", "damaged JSON: number overflow parsing '1e30013'"},
        {"[]", "not a JSON object"},
        {R"({"sprites": []})", "\"sprites\" is not a list of sprites"},
        {R"({"sprites": [7]})", "sprite 0 is not an object"},
        {R"({"sprites": [{"width": 1.5, "height": 1, "centre": [0, 0]}]})",
         "sprite 0 width is not a whole number from 0 to 65535"},
        {R"({"sprites": [{"width": 1, "height": 65536, "centre": [0, 0]}]})",
         "sprite 0 height is not a whole number from 0 to 65535"},
        {"{\"sprites\": [" + sprite + R"(, {"width": 1, "height": 1, "centre": [0]}]})",
         "sprite 1 centre is not a list of 2 numbers"},
        {R"({"sprites": [{"width": 1, "height": 1, "centre": [0, "0"]}]})",
         "sprite 0 centre y is not a whole number from -2147483648 to 2147483647"},
        {R"({"sprites": [{"width": 1, "height": 1, "centre": [0, 0], "x": 3}]})",
         "sprite 0 y is not a whole number from 0 to 2147483647"},
        {R"({"sprites": [{"width": 1, "height": 1, "centre": [0, 0], "file": 3}]})",
         "sprite 0 file is not a name"},
        {"{\"sprites\": [" + sprite + R"(], "palette": [[0, 0, 0, 0]]})",
         "palette is not a list of 256 numbers"},
        {withEntry(0, "[0, 0, 0, 300]"),
         "palette entry 0 flags byte is not a whole number from 0 to 255"},
        {withEntry(7, "[0, -1, 0, 0]"),
         "palette entry 7 green is not a whole number from 0 to 255"},
        {withEntry(9, "[0, 0]"), "palette entry 9 is not a list of 4 numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The fault leaves as an exception, so reaching the next line means that the text was
            // accepted.
            parseSetMeta(bytesOf(c.text), "m.json");
            ADD_FAILURE() << "not refused";
        } catch (const ExchangeError& error) {
            // The English text must match in full, including what the JSON library says about a
            // syntax error, so a change of wording in that library fails here too.
            EXPECT_EQ(describe(error, TextLanguage::english), "m.json: " + c.english);
            EXPECT_EQ(describe(error, TextLanguage::korean).rfind("'m.json': ", 0), 0u);
        }
    }
}

} // namespace
