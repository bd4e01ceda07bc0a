/*
 * Turns a set into JSON and JSON back into a checked SetMeta. On the way out, the sheet and frames
 * forms share spriteObject and paletteArray and differ in what they add to each sprite; jsonBytes
 * then makes the text. On the way in, readSetMeta runs a MetaReader, which parses the whole text
 * and passes each value it uses through readList or readInt. The first fault throws, so a caller
 * never gets a half-filled SetMeta. The "sheet" and "index" members are written but not read back.
 */
#include "cli/SetMeta.h"

#include "cli/CliError.h"
#include "cli/InputFile.h"
#include "cli/SheetImage.h"
#include "document/SheetLayout.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

QJsonArray pair(int a, int b) {
    return QJsonArray{a, b};
}

QJsonObject spriteObject(const SprRecord& sprite, int index) {
    return {{"index", index},
            {"width", sprite.width},
            {"height", sprite.height},
            {"centre", pair(sprite.centerX, sprite.centerY)}};
}

// Reads the JSON of path into its typed form, naming the place of every fault.
class MetaReader {
public:
    explicit MetaReader(std::string path) : m_path(std::move(path)) {}

    SetMeta read() {
        const QJsonObject root = parse();
        SetMeta meta;
        const QJsonValue sprites = root.value("sprites");
        // A missing key gives an undefined value, which is no array, so it fails here just as an
        // empty list does.
        if (!sprites.isArray() || sprites.toArray().isEmpty())
            fail("\"sprites\" is not a list of sprites");
        if (sprites.toArray().size() > SPR_MAX_SPRITES)
            fail("more than " + std::to_string(SPR_MAX_SPRITES) + " sprites");
        // The count read so far is the index of the next sprite, so order in the list decides
        // which sprite is meant.
        for (const QJsonValue& sprite : sprites.toArray())
            meta.sprites.push_back(readSprite(sprite, int(meta.sprites.size())));
        // Without a palette the flags stay unset; one that is there, even as null, must be
        // complete.
        if (root.contains("palette"))
            meta.flags = readFlags(root.value("palette"));
        return meta;
    }

private:
    QJsonObject parse() {
        const std::vector<BYTE> text =
            readInputFile(m_path, MAX_SET_META_BYTES, "the JSON of a set");
        QJsonParseError error;
        // fromRawData wraps the bytes without copying them, so text has to outlive the parse.
        const QJsonDocument document = QJsonDocument::fromJson(
            QByteArray::fromRawData(reinterpret_cast<const char*>(text.data()),
                                    qsizetype(text.size())),
            &error);
        if (document.isNull())
            fail("damaged JSON: " + error.errorString().toStdString() + " at byte " +
                 std::to_string(error.offset));
        if (!document.isObject())
            fail("not a JSON object");
        return document.object();
    }

    SpriteMeta readSprite(const QJsonValue& value, int index) {
        const std::string where = "sprite " + std::to_string(index);
        // A value of another type gives an empty object here, and the check below throws before it
        // is used.
        const QJsonObject sprite = value.toObject();
        if (!value.isObject())
            fail(where + " is not an object");
        SpriteMeta meta;
        meta.width = readInt(sprite.value("width"), 0, MAX_IMAGE_SIDE, where + " width");
        meta.height = readInt(sprite.value("height"), 0, MAX_IMAGE_SIDE, where + " height");
        // readList has proved the length, so both elements can be indexed. A centre may lie
        // outside its sprite or be negative, hence the full 32-bit range.
        const QJsonArray centre = readList(sprite.value("centre"), 2, where + " centre");
        meta.centreX = readInt(centre[0], std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max(), where + " centre x");
        meta.centreY = readInt(centre[1], std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max(), where + " centre y");
        // Either coordinate alone asks for a place, and the absent one then fails in readInt, so a
        // place is never half given.
        if (sprite.contains("x") || sprite.contains("y"))
            meta.place = CPoint(readInt(sprite.value("x"), 0,
                                        std::numeric_limits<std::int32_t>::max(), where + " x"),
                                readInt(sprite.value("y"), 0,
                                        std::numeric_limits<std::int32_t>::max(), where + " y"));
        if (sprite.contains("file")) {
            if (!sprite.value("file").isString())
                fail(where + " file is not a name");
            meta.file = sprite.value("file").toString().toStdString();
        }
        return meta;
    }

    // Keeps only the fourth number of each entry: [255, 0, 0, 4] gives flags 4. The three colour
    // numbers are still checked, so a damaged palette is refused though its colours are not used.
    std::array<BYTE, PALETTE_SIZE> readFlags(const QJsonValue& value) {
        const QJsonArray entries = readList(value, PALETTE_SIZE, "palette");
        std::array<BYTE, PALETTE_SIZE> flags{};
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            const std::string where = "palette entry " + std::to_string(i);
            const QJsonArray entry = readList(entries[i], 4, where);
            for (int k = 0; k < 4; ++k)
                readInt(entry[k], 0, 255, where);
            // The loop above has held the number to 0 to 255, so the cast loses nothing.
            flags[std::size_t(i)] = BYTE(entry[3].toInt());
        }
        return flags;
    }

    QJsonArray readList(const QJsonValue& value, qsizetype length, const std::string& where) {
        if (!value.isArray() || value.toArray().size() != length)
            fail(where + " is not a list of " + std::to_string(length) + " numbers");
        return value.toArray();
    }

    // JSON numbers arrive as doubles: 2.0 is taken as 2, while 2.5 and the string "2" are refused.
    // An absent value becomes NaN and fails as well. The result is cast to int, so low and high
    // must lie within its range.
    int readInt(const QJsonValue& value, std::int64_t low, std::int64_t high,
                const std::string& where) {
        const double number = value.toDouble(std::nan(""));
        if (!value.isDouble() || number != std::floor(number) || number < double(low) ||
            number > double(high))
            fail(where + " is not a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high));
        return int(number);
    }

    // Callers go on as if the value were good, so this must not return.
    [[noreturn]] void fail(const std::string& reason) const {
        failInput(inputName(m_path), reason);
    }

    std::string m_path;
};

} // namespace

// The flags must stay fourth in each entry, where readFlags looks for them.
QJsonArray paletteArray(const Palette& palette) {
    QJsonArray entries;
    for (const PALETTEENTRY& entry : palette)
        entries.append(QJsonArray{entry.peRed, entry.peGreen, entry.peBlue, entry.peFlags});
    return entries;
}

QJsonObject sheetMetaObject(const SprStore& store) {
    const std::span<const SprRecord> sprites = spritesOf(store);
    QJsonArray list;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        QJsonObject sprite = spriteObject(sprites[i], int(i));
        // drawSheet places sprites by the same call with the same column count, so x and y match
        // the pixels of the sheet.
        const CPoint corner = sheetPosition(sprites, SHEET_COLUMNS, int(i));
        sprite.insert("x", corner.x);
        sprite.insert("y", corner.y);
        list.append(sprite);
    }
    const CSize size = sheetCanvasSize(store);
    return {{"sheet", QJsonObject{{"width", size.cx}, {"height", size.cy}}},
            {"sprites", list},
            {"palette", paletteArray(store.filePalette)}};
}

// files is indexed by sprite without a check, so it needs an entry for every sprite of the set.
QJsonObject framesMetaObject(const SprStore& store, const std::vector<std::string>& files) {
    const std::span<const SprRecord> sprites = spritesOf(store);
    QJsonArray list;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        QJsonObject sprite = spriteObject(sprites[i], int(i));
        // Leaving the member out makes readSprite leave its file name empty too.
        if (!files[i].empty())
            sprite.insert("file", QString::fromStdString(files[i]));
        list.append(sprite);
    }
    return {{"sprites", list}, {"palette", paletteArray(store.filePalette)}};
}

std::vector<BYTE> jsonBytes(const QJsonObject& object) {
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return {text.begin(), text.end()};
}

SetMeta readSetMeta(const std::string& path) {
    return MetaReader(path).read();
}
