// The JSON beside exported images must stay byte for byte what vomra-spr has always written, so
// that a folder exported before and after compares equal and scripts that diff them keep working.

#include "exchange/JsonText.h"
#include "exchange/SetMeta.h"
#include "exchange/SheetImage.h"
#include "exchange/SpriteImage.h"

#include "TempDir.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Three sprites, one without pixels and one with a negative centre; entry i of the palette is
// (i, 255 - i, 3i, 7i + 1), so every flags byte differs from its neighbours'.
SprStore smallSet() {
    SprStore store;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        store.filePalette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(3 * i), BYTE(7 * i + 1)};
    store.records[0] = {1, 2, 3, 1, 2, {0, 255, 1, 2, 254, 0}};
    store.records[1] = {1, 0, 0, 0, 0, {}};
    store.records[2] = {1, 4, 1, -3, 7, {9, 8, 7, 6}};
    store.lastIndex = 2;
    return store;
}

std::vector<std::uint8_t> stored(const char* name) {
    return readBytes(std::string(VOMRA_EXCHANGE_DATA) + "/" + name);
}

TEST(JsonText, MetaIsTheTextVomraSprHasAlwaysWritten) {
    const SprStore store = smallSet();
    EXPECT_EQ(frameNames(spritesOf(store)), (std::vector<std::string>{"000.png", "", "002.png"}));
    EXPECT_EQ(jsonBytes(framesMetaJson(store, frameNames(spritesOf(store)))), stored("frames.json"));
    EXPECT_EQ(jsonBytes(sheetMetaJson(store)), stored("sheet.json"));
}

// The forms no meta of a set holds today (empty lists and objects, escapes, nesting) as Qt's
// indented writer prints them, which the tool used before.
TEST(JsonText, WritesEveryFormAsQtsIndentedWriter) {
    const char* const cases[] = {
        R"({})",
        R"({"a": []})",
        R"({"a": {}, "b": [[], {}], "c": [[1, [2]], {"d": {"e": []}}]})",
        R"({"z": 1, "a": -2147483648, "m": 4294967295})",
        R"({"s": "quote \" backslash \\ slash / tab \t nl \n cr \r bs \b ff \f one \u0001 del \u007f"})",
        R"({"k\"ey": "Korean 스프라이트 é", "": ""})",
        R"({"t": true, "f": false, "n": null})",
    };
    for (const char* text : cases) {
        const std::string expected = QJsonDocument::fromJson(text).toJson().toStdString();
        const std::vector<BYTE> written = jsonBytes(nlohmann::json::parse(text));
        EXPECT_EQ(std::string(written.begin(), written.end()), expected) << text;
    }
}

} // namespace
