#include "document/SprStore.h"

#include "FileSizeLimit.h"
#include "TempDir.h"
#include "core/Dib.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <numeric>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pixels count up from firstPixel and wrap after 255, so sprite(2, 3, 1, 2) holds 1 to 6.
// Different start values keep the sprites of one set apart.
SprRecord sprite(int width, int height, int centerX, int centerY, int firstPixel = 1) {
    SprRecord record;
    record.used = 1;
    record.width = std::uint16_t(width);
    record.height = std::uint16_t(height);
    record.centerX = centerX;
    record.centerY = centerY;
    record.pixels.resize(std::size_t(width) * height);
    std::iota(record.pixels.begin(), record.pixels.end(), BYTE(firstPixel));
    return record;
}

// Every byte of every entry differs from its neighbours, flags included.
std::array<PALETTEENTRY, PALETTE_SIZE> patternPalette() {
    std::array<PALETTEENTRY, PALETTE_SIZE> palette;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        palette[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 3), BYTE(i * 7 + 1)};
    return palette;
}

// The last index is the count less one, so the list must not be empty: zero sprites would wrap it
// to 65535.
SprStore storeOf(std::initializer_list<SprRecord> sprites) {
    SprStore store;
    store.filePalette = patternPalette();
    store.lastIndex = std::uint16_t(sprites.size() - 1);
    std::copy(sprites.begin(), sprites.end(), store.records.begin());
    return store;
}

// Four bytes an entry, flags included, which makes 1024 for the whole palette.
Bytes paletteBytes(const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
    Bytes bytes;
    for (const PALETTEENTRY& e : palette)
        bytes.insert(bytes.end(), {e.peRed, e.peGreen, e.peBlue, e.peFlags});
    return bytes;
}

// The one 2 x 3 sprite with rows [1 2], [3 4], [5 6] and centre (1, 2), without its palette.
const Bytes EXAMPLE_SPRITE_BYTES = {
    0x00, 0x00,                                     // last index
    0x01, 0x00, 0x00, 0x00,                         // used
    0x02, 0x00, 0x03, 0x00,                         // width, height
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // centre x, centre y
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06,             // rows, top row first
};

Bytes exampleFile() {
    Bytes bytes = EXAMPLE_SPRITE_BYTES;
    Bytes palette = paletteBytes(patternPalette());
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    return bytes;
}

SprStore exampleStore() {
    return storeOf({sprite(2, 3, 1, 2)});
}

// A store full of data that no test file holds, so that any change by a refused read shows.
SprStore occupiedStore() {
    SprStore store =
        storeOf({sprite(4, 4, 9, 9, 100), sprite(1, 2, -3, 7, 200), sprite(5, 1, 0, 0, 50)});
    // Lies past the last index of 2, so a change outside the set shows as well.
    store.records[60] = sprite(3, 3, 1, 1, 77);
    for (PALETTEENTRY& e : store.filePalette)
        e.peFlags = 0xEE;
    return store;
}

// Lists one level only and by name, which is enough to reveal a temporary file left beside the
// target.
std::set<std::string> folderEntries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Low byte first, as the format stores its numbers: 100 becomes 64 00 in hexadecimal.
void poke16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = BYTE(value);
    bytes[offset + 1] = BYTE(value >> 8);
}

// The low half goes first, so 0x80000000 is stored as 00 00 00 80.
void poke32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    poke16(bytes, offset, std::uint16_t(value));
    poke16(bytes, offset + 2, std::uint16_t(value >> 16));
}

TEST(SprStoreTest, WritesTheExampleSetByteForByte) {
    TempDir dir;
    exampleStore().Write(dir.file("one.spr"));

    Bytes written = readBytes(dir.file("one.spr"));
    // 2 for the last index, 16 for the header, 6 pixels and 1024 for the palette.
    EXPECT_EQ(written.size(), 1048u);
    EXPECT_EQ(written, exampleFile());
}

TEST(SprStoreTest, ReadsTheExampleFileAndItsBytes) {
    TempDir dir;
    writeBytes(dir.file("one.spr"), exampleFile());

    SprStore store;
    store.Read(dir.file("one.spr"));
    EXPECT_EQ(store, exampleStore());

    SprStore parsed;
    parsed.Parse(exampleFile(), "one.spr");
    EXPECT_EQ(parsed, exampleStore());
}

// The bytes of the file a store writes, field by field as the format lays them out.
Bytes formatBytes(const SprStore& store) {
    Bytes bytes;
    // Puts out the lowest `size` bytes of the value, low byte first. Negative centres arrive
    // converted to unsigned, so -1 becomes four bytes of FF.
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(BYTE(value >> (8 * i)));
    };
    put(store.lastIndex, 2);
    // The last index is inclusive. Records are taken straight from 0 upwards, so this holds only
    // for stores without an unused record among them.
    for (int i = 0; i <= store.lastIndex; ++i) {
        const SprRecord& r = store.records[std::size_t(i)];
        put(std::uint32_t(r.used), 4);
        put(r.width, 2);
        put(r.height, 2);
        put(std::uint32_t(r.centerX), 4);
        put(std::uint32_t(r.centerY), 4);
        bytes.insert(bytes.end(), r.pixels.begin(), r.pixels.end());
    }
    const Bytes palette = paletteBytes(store.filePalette);
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    return bytes;
}

// Sprites smaller than, as large as and larger than one system write of the file, in between
// small ones, so that the written file crosses every boundary of the writes.
TEST(SprStoreTest, ALargeSetIsWrittenByteForByte) {
    TempDir dir;
    const int chunkSide = int(std::sqrt(double(CFile::WRITE_CHUNK)));
    // The sprite of chunkSide x chunkSide fills one write exactly only if the chunk size is a
    // perfect square. Should the constant change to another value, this stops the test before it
    // loses its meaning.
    ASSERT_EQ(std::size_t(chunkSide) * chunkSide, CFile::WRITE_CHUNK);
    const SprStore store =
        storeOf({sprite(3, 2, 1, 1), sprite(chunkSide, chunkSide, 5, 5, 9), sprite(1, 1, 0, 0),
                 sprite(chunkSide + 1, chunkSide, -1, 2, 3), sprite(chunkSide - 1, chunkSide, 0, 0),
                 sprite(0, 0, 0, 0), sprite(300, 300, 7, 7, 250), sprite(2, 2, 0, 0)});
    store.Write(dir.file("large.spr"));
    EXPECT_EQ(readBytes(dir.file("large.spr")), formatBytes(store));
}

TEST(SprStoreTest, RoundTripKeepsSizesCentresPixelsAndFlags) {
    TempDir dir;
    // The centres include both ends of the signed 32-bit range. The lowest is written as a
    // subtraction because 2147483648 does not fit an int, so its negation would not be an int
    // either.
    const SprStore original =
        storeOf({sprite(3, 5, -1, 70000), sprite(1, 1, 0, -2147483647 - 1), sprite(0, 0, 4, 4),
                 sprite(7, 2, 2147483647, 3, 250), sprite(13, 1, 6, 0), sprite(200, 3, 100, 1)});
    original.Write(dir.file("set.spr"));

    // Records above the last sprite are not part of the file and keep what they held.
    SprStore store;
    store.records[90] = sprite(2, 2, 5, 5);
    SprStore expected = original;
    expected.records[90] = store.records[90];
    store.Read(dir.file("set.spr"));
    EXPECT_EQ(store, expected);
}

TEST(SprStoreTest, EmptySetIsOneBlockWithoutPixels) {
    TempDir dir;
    // An empty set still has last index 0 and one header, with a size of 0 x 0.
    const SprStore empty = storeOf({sprite(0, 0, 0, 0)});
    empty.Write(dir.file("empty.spr"));
    EXPECT_EQ(readBytes(dir.file("empty.spr")).size(), 2u + 16u + 1024u);

    SprStore store;
    store.Read(dir.file("empty.spr"));
    EXPECT_EQ(store, empty);
}

TEST(SprStoreTest, BlocksNotMarkedUsedAreReadAsUsed) {
    for (std::uint32_t used : {0u, 2u, 0xFFFFFFFFu, 0x80000000u}) {
        SCOPED_TRACE(used);
        TempDir dir;
        Bytes bytes = exampleFile();
        // Offset 2 is the used field of the first sprite, right after the last index.
        poke32(bytes, 2, used);
        writeBytes(dir.file("odd.spr"), bytes);

        SprStore store;
        store.Read(dir.file("odd.spr"));
        // The example store has used set to 1, so equality also proves that the odd value is
        // replaced and not kept.
        EXPECT_EQ(store, exampleStore());
    }
}

TEST(SprStoreTest, BytesAfterThePaletteAreIgnored) {
    TempDir dir;
    Bytes bytes = exampleFile();
    bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0x00});
    writeBytes(dir.file("tail.spr"), bytes);

    SprStore store;
    store.Read(dir.file("tail.spr"));
    EXPECT_EQ(store, exampleStore());
}

// The bytes this process has taken from files by reading them so far.
std::uint64_t bytesReadByProcess() {
    // The kernel counts in rchar what read calls return, even when the data comes from its cache.
    // Reading this file adds to the count too, so a difference between two calls includes a little
    // of the measuring itself.
    std::ifstream io("/proc/self/io");
    for (std::string field; io >> field;) {
        std::uint64_t value = 0;
        io >> value;
        if (field == "rchar:")
            return value;
    }
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// 2 GiB of zeros: the count, one empty block and the palette, which are all a read takes of it.
TEST(SprStoreTest, AHugeFileOfZerosIsAOneSpriteSetReadNoFurtherThanItsPalette) {
    TempDir dir;
    const std::string path = dir.file("zeros.spr");
    writeBytes(path, {});
    // Extends the file with zeros without writing them out, so on a file system with sparse files
    // it takes hardly any disk space.
    std::filesystem::resize_file(path, std::uintmax_t(2) << 30);

    SprStore expected = storeOf({sprite(0, 0, 0, 0)});
    expected.filePalette = {};
    SprStore store = occupiedStore();
    const std::uint64_t before = bytesReadByProcess();
    store.Read(path);
    const std::uint64_t taken = bytesReadByProcess() - before;

    // The set needs 2 + 16 + 1024 = 1042 bytes. The limit of 64 KiB leaves room for read buffering
    // and for the counter's own reads, yet is far below the 2 GiB of the file.
    EXPECT_LT(taken, 64u << 10);
    expected.records[1] = store.records[1]; // records past the set keep what they held
    expected.records[2] = store.records[2];
    expected.records[60] = store.records[60];
    EXPECT_EQ(store, expected);
}

TEST(SprStoreTest, WriteSkipsRecordsNotInUseAndWalksOn) {
    TempDir dir;
    SprStore gapped = storeOf({sprite(1, 1, 0, 0), sprite(2, 3, 1, 2), sprite(2, 1, 5, 6, 40)});
    gapped.records[0].used = 0;
    // Means two sprites to write, not a stop at record 1: with record 0 skipped, the walk goes on
    // to record 2 to make up the number. The file must equal that of the same two sprites stored
    // without a gap.
    gapped.lastIndex = 1;
    gapped.Write(dir.file("gapped.spr"));

    storeOf({sprite(2, 3, 1, 2), sprite(2, 1, 5, 6, 40)}).Write(dir.file("packed.spr"));
    EXPECT_EQ(readBytes(dir.file("gapped.spr")), readBytes(dir.file("packed.spr")));
}

TEST(SprStoreTest, WriteRefusesARecordTableThatCannotFillTheFile) {
    struct Case {
        const char* what;
        void (*damage)(SprStore&);
    };
    // Each case damages a valid two-sprite store in one way. The first needs 100 records in use
    // but has 99, and the second needs three but has two, so in both the walk runs out of records.
    const Case cases[] = {
        {"a record not in use pushes the walk past record 99",
         [](SprStore& s) {
             for (int i = 0; i < SPR_MAX_SPRITES; ++i)
                 s.records[i] = sprite(1, 1, 0, 0);
             s.lastIndex = 99;
             s.records[40].used = 0;
         }},
        {"last index names more records than are in use", [](SprStore& s) { s.lastIndex = 2; }},
        {"last index 100", [](SprStore& s) { s.lastIndex = 100; }},
        {"pixel buffer shorter than width x height",
         [](SprStore& s) { s.records[1].pixels.pop_back(); }},
        {"pixel buffer longer than width x height",
         [](SprStore& s) { s.records[0].pixels.push_back(9); }},
        {"pixels missing, as on a record that was never prepared",
         [](SprStore& s) { s.records[1].pixels.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("old.spr");
        writeBytes(path, exampleFile());
        SprStore store = storeOf({sprite(2, 2, 0, 0), sprite(3, 1, 0, 0)});
        c.damage(store);

        try {
            store.Write(path);
            ADD_FAILURE() << "the write was not refused";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::invalidFile);
            EXPECT_EQ(e.m_strFileName, path);
            EXPECT_FALSE(e.m_strDetail.empty());
        }
        // The refusal must leave the file that was already there byte for byte, with nothing new
        // beside it.
        EXPECT_EQ(readBytes(path), exampleFile());
        EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{"old.spr"});
    }
}

// A two-sprite file, 2 x 3 and 3 x 1, and the sizes of its fields in file order.
const std::size_t TWO_SPRITE_FIELDS[] = {2, 4, 2, 2, 4, 4, 6, 4, 2, 2, 4, 4, 3, 1024};

Bytes twoSpriteFile() {
    TempDir dir;
    storeOf({sprite(2, 3, 1, 2), sprite(3, 1, 0, 0, 7)}).Write(dir.file("two.spr"));
    return readBytes(dir.file("two.spr"));
}

// One bad file: `what` labels it in the test output, and `cause` is what each way of reading it
// must report.
struct DamagedFile {
    std::string what;
    Bytes bytes;
    CFileException::Cause cause;
};

std::vector<DamagedFile> damagedFiles() {
    const Bytes whole = twoSpriteFile();
    std::vector<DamagedFile> files;
    std::size_t boundary = 0;
    for (std::size_t field : TWO_SPRITE_FIELDS) {
        files.push_back({"cut at byte " + std::to_string(boundary),
                         Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(boundary)),
                         CFileException::endOfFile});
        boundary += field;
    }
    files.push_back({"palette one byte short", Bytes(whole.begin(), whole.end() - 1),
                     CFileException::endOfFile});
    Bytes patched = whole;
    poke16(patched, 0, 100);
    files.push_back({"last index 100", patched, CFileException::invalidFile});
    poke16(patched, 0, 65535);
    files.push_back({"last index 65535", patched, CFileException::invalidFile});
    patched = whole;
    poke16(patched, 6, 65535);
    poke16(patched, 8, 65535);
    files.push_back({"sprite 0 claims 65535 x 65535", patched, CFileException::endOfFile});
    // An image whose first two bytes read as a count no set can have.
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    files.push_back({"a PNG image", png, CFileException::invalidFile});
    patched = whole;
    poke16(patched, 0, 2);
    files.push_back({"a third sprite read from the palette", patched, CFileException::endOfFile});
    return files;
}

// The pixels of an image, top row first, as a file holds them.
SprPixels rowsOf(const CDib& image) {
    // Goes row by row through GetPixelAddress because the rows of a bitmap in memory are padded to
    // four bytes and need not lie top row first.
    SprPixels rows;
    for (int y = 0; y < image.GetHeight(); ++y)
        rows.insert(rows.end(), image.GetPixelAddress(0, y),
                    image.GetPixelAddress(0, y) + image.GetWidth());
    return rows;
}

// Images that no test file holds, so that any change by a refused read shows.
void occupyImages(std::span<CDib, SPR_MAX_SPRITES> images) {
    const PALETTEENTRY colours[PALETTE_SIZE] = {{1, 2, 3, 0}};
    // Two images fall within the two-sprite files and one far beyond them. At 4 pixels wide the
    // rows have no padding, so 12 bytes fill all three.
    for (int i : {0, 1, 70}) {
        images[std::size_t(i)].Create(4, 3, colours);
        std::fill_n(images[std::size_t(i)].GetBits(), 12, BYTE(i + 5));
    }
}

using Images = std::array<CDib, SPR_MAX_SPRITES>;
using ReadWay = std::function<void(SprStore&, Images&)>;

// Reading the file, parsing its bytes and reading the file into images refuse it alike, with the
// same cause and detail.
TEST(SprStoreTest, DamagedFilesAreRefusedAndLeaveTheStoreAsItWas) {
    ASSERT_EQ(twoSpriteFile().size(),
              std::accumulate(std::begin(TWO_SPRITE_FIELDS), std::end(TWO_SPRITE_FIELDS), 0u));
    Images untouched;
    occupyImages(untouched);
    for (const DamagedFile& file : damagedFiles()) {
        SCOPED_TRACE(file.what);
        TempDir dir;
        const std::string path = dir.file("damaged.spr");
        writeBytes(path, file.bytes);
        const std::pair<const char*, ReadWay> ways[] = {
            {"Read", [&](SprStore& store, Images&) { store.Read(path); }},
            {"Parse", [&](SprStore& store, Images&) { store.Parse(file.bytes, path); }},
            {"Read into images",
             [&](SprStore& store, Images& images) { store.Read(path, images); }},
            {"Read fields", [&](SprStore& store, Images&) { store.ReadFields(path); }},
        };
        std::vector<std::string> details;
        for (const auto& [name, read] : ways) {
            SCOPED_TRACE(name);
            SprStore store = occupiedStore();
            Images images;
            occupyImages(images);
            try {
                read(store, images);
                ADD_FAILURE() << "the file was not refused";
            } catch (const CFileException& e) {
                EXPECT_EQ(e.m_cause, file.cause);
                EXPECT_EQ(e.m_strFileName, path);
                EXPECT_FALSE(e.m_strDetail.empty());
                details.push_back(e.m_strDetail);
            }
            EXPECT_EQ(store, occupiedStore());
            for (std::size_t i = 0; i < images.size(); ++i)
                EXPECT_EQ(rowsOf(images[i]), rowsOf(untouched[i])) << "image " << i;
        }
        ASSERT_EQ(details.size(), 4u);
        for (const std::string& detail : details)
            EXPECT_EQ(detail, details[0]);
    }
}

// Sprites whose rows the reader takes in several bands, the last one short, next to sprites with
// no pixels, in a set large enough to be read by several threads at once (rows of 1001 bytes tell
// a band put 261 rows off): each image holds its sprite's rows in the set's colours, and the
// images past the set are let go.
TEST(SprStoreTest, ReadingIntoImagesGivesEverySpriteItsPixelsAndColours) {
    TempDir dir;
    const std::string path = dir.file("bands.spr");
    const SprStore written =
        storeOf({sprite(3, 2, 1, 1), sprite(65535, 9, 0, 0, 17), sprite(7, 40000, 3, 3, 200),
                 sprite(0, 0, 0, 0), sprite(5, 0, 0, 0), sprite(0, 5, 0, 0), sprite(1, 1, 0, 0),
                 sprite(1001, 3000, 0, 0, 5), sprite(1001, 3000, 0, 0, 6),
                 sprite(1001, 3000, 0, 0, 7)});
    written.Write(path);

    SprStore store = occupiedStore();
    Images images;
    occupyImages(images);
    store.Read(path, images);

    SprStore expected = written;
    for (int i = 0; i <= written.lastIndex; ++i) {
        SCOPED_TRACE(i);
        SprPixels& pixels = expected.records[std::size_t(i)].pixels;
        const CDib& image = images[std::size_t(i)];
        EXPECT_EQ(image.GetWidth(), expected.records[std::size_t(i)].width);
        EXPECT_EQ(image.GetHeight(), expected.records[std::size_t(i)].height);
        EXPECT_TRUE(rowsOf(image) == pixels);
        pixels = {};
        std::array<PALETTEENTRY, PALETTE_SIZE> colours{};
        image.GetColors(0, PALETTE_SIZE, colours.data());
        for (std::size_t c = 0; c < colours.size(); ++c)
            colours[c].peFlags = written.filePalette[c].peFlags;
        EXPECT_EQ(colours, written.filePalette);
    }
    EXPECT_EQ(images[70].GetBits(), nullptr);
    expected.records[60] = store.records[60]; // records past the set keep what they held
    EXPECT_EQ(store, expected);
}

// The writers take the pixels from images, or from a copy of the images taken into the memory of
// a copy of another set, as they take them from the records: the same bytes, rows across the
// boundaries of the file's system writes included.
TEST(SprStoreTest, WritingFromImagesGivesTheBytesOfTheRecords) {
    TempDir dir;
    const int chunkSide = int(std::sqrt(double(CFile::WRITE_CHUNK)));
    const SprStore written = storeOf(
        {sprite(3, 2, 1, 1), sprite(chunkSide + 1, chunkSide, -1, 2, 3), sprite(0, 0, 0, 0),
         sprite(5, 0, 0, 0), sprite(0, 5, 0, 0), sprite(65535, 20, 0, 0, 17), sprite(1, 1, 0, 0)});
    written.Write(dir.file("records.spr"));
    const Bytes expected = readBytes(dir.file("records.spr"));
    SprStore store;
    Images images;
    store.Read(dir.file("records.spr"), images);
    const SpritePixels pixels(store, images);

    store.Write(dir.file("images.spr"), pixels);
    EXPECT_EQ(readBytes(dir.file("images.spr")), expected);
    EXPECT_EQ(written.Bytes("set"), expected);
    EXPECT_EQ(store.Bytes("set", pixels), expected);

    const SprStore smaller = storeOf({sprite(2, 2, 0, 0, 5)});
    const SprStore larger = storeOf({sprite(65535, 40, 0, 0, 6), sprite(2, 2, 0, 0, 7)});
    for (const SprStore* before : {&smaller, &larger}) {
        SprStore other;
        Images otherImages;
        before->Write(dir.file("other.spr"));
        other.Read(dir.file("other.spr"), otherImages);
        HeldPixels held;
        held.Take(other, otherImages);
        held.Take(store, images);
        store.Write(dir.file("held.spr"), held.Pixels(store));
        EXPECT_EQ(readBytes(dir.file("held.spr")), expected);
    }
}

// An image of another size than its record is refused as a pixel buffer of another size is.
TEST(SprStoreTest, WritingFromImagesRefusesAnImageOfAnotherSize) {
    const PALETTEENTRY colours[PALETTE_SIZE] = {};
    const std::pair<int, int> sizes[] = {{3, 2}, {2, 3}, {0, 0}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        TempDir dir;
        const std::string path = dir.file("old.spr");
        writeBytes(path, exampleFile());
        const SprStore store = storeOf({sprite(1, 1, 0, 0), sprite(2, 2, 0, 0)});
        Images images;
        images[0].Create(1, 1, colours);
        if (width != 0)
            images[1].Create(width, height, colours);
        const SpritePixels pixels(store, images);
        EXPECT_THROW(store.Bytes("set", pixels), CFileException);
        HeldPixels held;
        held.Take(store, images);
        EXPECT_THROW(store.Bytes("set", held.Pixels(store)), CFileException);
        try {
            store.Write(path, pixels);
            ADD_FAILURE() << "the write was not refused";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::invalidFile);
            EXPECT_FALSE(e.m_strDetail.empty());
        }
        EXPECT_EQ(readBytes(path), exampleFile());
    }
}

// How much of a set arriving as a stream is waited for: the end of the first field its first
// bytes do not hold, pixels passed over, or the whole set once they hold every field.
TEST(SprStoreTest, TheFileLengthIsTheEndOfTheFirstFieldNotYetHeld) {
    const Bytes whole = twoSpriteFile(); // 2, then 16 + 6, then 16 + 3, then 1024
    const std::pair<std::size_t, std::uint64_t> cases[] = {
        {0, 2},   {1, 2},     {2, 18},    {17, 18},     {18, 40},    {23, 40},
        {39, 40}, {40, 1067}, {42, 1067}, {1066, 1067}, {1067, 1067}};
    for (const auto& [held, length] : cases)
        EXPECT_EQ(sprFileLength({whole.data(), held}), length) << held << " bytes held";
    Bytes patched = whole;
    poke16(patched, 0, 100);
    EXPECT_EQ(sprFileLength(patched), 2u) << "a count no set has";
    patched = whole;
    poke16(patched, 6, 65535);
    poke16(patched, 8, 65535);
    EXPECT_EQ(sprFileLength(patched), 2 + 16 + 65535ull * 65535 + 16)
        << "a sprite of 65535 x 65535";
}

// The fields alone: every record's size and centre and the palette, as Read gives them, and no
// pixels.
TEST(SprStoreTest, ReadingTheFieldsGivesTheRecordsWithoutPixels) {
    TempDir dir;
    const std::string path = dir.file("fields.spr");
    const SprStore written =
        storeOf({sprite(3, 2, 1, 1), sprite(0, 0, 0, 0), sprite(7, 400, -3, 3, 200)});
    written.Write(path);
    SprStore store = occupiedStore();
    store.ReadFields(path);
    SprStore expected = written;
    for (int i = 0; i <= written.lastIndex; ++i)
        expected.records[std::size_t(i)].pixels = {};
    for (std::size_t i = std::size_t(written.lastIndex) + 1; i < SPR_MAX_SPRITES; ++i)
        expected.records[i] = store.records[i]; // records past the set keep what they held
    EXPECT_EQ(store, expected);
}

TEST(SprStoreTest, MissingFileIsReportedByName) {
    TempDir dir;
    const std::string path = dir.file("absent.spr");
    SprStore store = occupiedStore();
    try {
        store.Read(path);
        ADD_FAILURE() << "reading a missing file succeeded";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, path);
    }
    // The store held three sprites before, and a file that cannot be opened must not empty it.
    EXPECT_EQ(store, occupiedStore());
}

// Limits the size of any file this process writes, as a full disk would.
TEST(SprStoreTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    // The file would take 2 + 16 + 10000 + 16 + 2500 + 1024 = 13558 bytes, well over the limit of
    // 4096 set below.
    const SprStore big = storeOf({sprite(100, 100, 0, 0), sprite(50, 50, 1, 1)});
    struct Case {
        const char* what;
        std::string target;
        CFileException::Cause cause;
    };
    TempDir dir;
    const std::string old = dir.file("old.spr");
    writeBytes(old, exampleFile());
    writeBytes(dir.file("plain.txt"), {'x'});
    // The subfolder makes the target a folder with contents, and the loop checks after each case
    // that they are still there.
    std::filesystem::create_directories(dir.path() / "folder.spr" / "inside");
    // Taken once all fixtures exist; each failed write must leave exactly these names.
    const auto before = folderEntries(dir.path());
    const Case cases[] = {
        {"folder does not exist", dir.file("missing/new.spr"), CFileException::folderNotFound},
        {"path goes through a regular file", dir.file("plain.txt/new.spr"),
         CFileException::folderNotFound},
        {"target is a folder", dir.file("folder.spr"), CFileException::notRegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            big.Write(c.target);
            ADD_FAILURE() << "the write succeeded";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.m_strFileName, c.target);
        }
        EXPECT_EQ(folderEntries(dir.path()), before);
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.spr" / "inside"));
    }

    // The disk fills up halfway through the new contents of the old file.
    try {
        // Declared inside the try block, so it is destroyed before the checks that follow.
        FileSizeLimit limit(4096);
        big.Write(old);
        ADD_FAILURE() << "the write succeeded";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
        EXPECT_EQ(e.m_strFileName, old);
    }
    EXPECT_EQ(readBytes(old), exampleFile());
    EXPECT_EQ(folderEntries(dir.path()), before);
}

} // namespace

// A read leaves the sprites' pixels in the buffer the file was read into; each record must still
// behave as a vector of its own: copied, grown, changed and kept after the store is gone.
TEST(SprStoreTest, ReadPixelsBelongToTheirRecordAlone) {
    TempDir dir;
    const SprStore written = storeOf({sprite(3, 2, 0, 0, 1), sprite(2, 2, 0, 0, 50)});
    written.Write(dir.file("set.spr"));
    SprPixels first;
    SprPixels second;
    {
        SprStore store;
        store.Read(dir.file("set.spr"));
        // One buffer is moved out and the other copied, as both must outlive the store, which ends
        // with this block.
        first = std::move(store.records[0].pixels);
        second = store.records[1].pixels;
        // Changed after the copy was taken, so `second` must still begin with 50 at the end.
        store.records[1].pixels[0] = 99;
    }
    const SprPixels copy = first;
    // In the file the next sprite's header follows these six pixels, so growing in place would run
    // into bytes that are not this record's.
    first.push_back(7); // past the place it had in the file
    first[0] = 42;
    EXPECT_EQ(copy, written.records[0].pixels);
    // `first` is now 42, 2, 3, 4, 5, 6, 7. Without its changed first and added last pixel it must
    // match the copy without its first: 2 to 6.
    EXPECT_EQ(SprPixels(first.begin() + 1, first.end() - 1),
              SprPixels(copy.begin() + 1, copy.end()));
    EXPECT_EQ(second, written.records[1].pixels);
}
