// vomra-spr run as a user runs it: in a folder of its own, judged by its exit status, what it
// prints and the files it leaves.

#include "cli/Commands.h"
#include "document/SheetLayout.h"
#include "document/SprStore.h"
#include "exchange/FramesFolder.h"
#include "platform/File.h"

#include "InProcess.h"
#include "ProgramRun.h"
#include "StderrCapture.h"
#include "TempDir.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Entry i: (i, 255 - i, 3i, 7i + 1), every byte taken modulo 256, so every entry differs.
std::array<PALETTEENTRY, PALETTE_SIZE> samplePalette() {
    std::array<PALETTEENTRY, PALETTE_SIZE> palette;
    // Entry 7 comes out as (7, 248, 21, 50) and entry 255 as (255, 0, 253, 250), since 3 * 255 =
    // 765 and 7 * 255 + 1 = 1786 wrap. Other tests spell out these values, so a new formula here
    // means new numbers there. The fourth byte is the entry's flags, which an image's colour table
    // does not carry.
    for (int i = 0; i < PALETTE_SIZE; ++i)
        palette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(3 * i), BYTE(7 * i + 1)};
    return palette;
}

// Each colour is its own index as a grey, with flags of 0. An image in this palette could as well
// be stored as plain greyscale, so it shows whether the tool keeps a real palette.
std::array<PALETTEENTRY, PALETTE_SIZE> greyRamp() {
    std::array<PALETTEENTRY, PALETTE_SIZE> palette;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        palette[std::size_t(i)] = {BYTE(i), BYTE(i), BYTE(i), 0};
    return palette;
}

// Pixel i is i * seed modulo 256, row by row: seed 1 on 16 x 16 gives every index once, and seed
// 255 counts down as 0, 255, 254. Width and height must fit 16 bits, and a size of 0 x 0 leaves
// the pixel list empty.
SprRecord sprite(int width, int height, int centreX, int centreY, int seed) {
    SprRecord record{1, std::uint16_t(width), std::uint16_t(height), centreX, centreY, {}};
    for (int i = 0; i < width * height; ++i)
        record.pixels.push_back(BYTE(i * seed));
    return record;
}

// Two rows of sprites, one wider than the editor's 1000-pixel sheet, a sprite with no pixels,
// negative centres, and pixels of index 0 and 255.
SprStore sampleSet(const std::array<PALETTEENTRY, PALETTE_SIZE>& palette = samplePalette()) {
    // The order matters to other tests: sprite 2 has no pixels and so gets no frame image, sprite
    // 6 is the first of the second sheet row, and sprite 7 stands behind it.
    SprStore store;
    const SprRecord sprites[] = {
        {1, 2, 3, 1, 2, {0, 255, 1, 2, 254, 0}},
        sprite(7, 4, -3, 9, 37),
        sprite(0, 0, 0, 0, 1),
        sprite(3, 5, 0, 0, 255),
        sprite(16, 16, 100, -100, 1),
        sprite(5, 1, 2, 0, 91),
        sprite(1100, 2, 550, 1, 3),
        sprite(9, 9, 4, 4, 5),
    };
    std::copy(std::begin(sprites), std::end(sprites), store.records.begin());
    // This is the index of the last sprite, not the count: 7 for these eight. Code that walks the
    // set therefore goes to lastIndex + 1.
    store.lastIndex = std::size(sprites) - 1;
    store.filePalette = palette;
    return store;
}

SprStore emptySet() {
    SprStore store;
    // Record 0 is marked as used but gets no size and no pixels, so the set holds a palette and
    // nothing to draw.
    store.records[0].used = 1;
    store.filePalette = samplePalette();
    return store;
}

// Only red, green and blue go into the table. The flags are dropped and qRgb makes every colour
// opaque, so palettes that differ only in their flags give equal tables.
QList<QRgb> colourTable(const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
    QList<QRgb> table;
    for (const PALETTEENTRY& entry : palette)
        table.push_back(qRgb(entry.peRed, entry.peGreen, entry.peBlue));
    return table;
}

// An image with every index 0 to 255 once, in reading order.
QImage everyIndex(const QList<QRgb>& table) {
    // Index i lies at column i % 16 and row i / 16, so index 17 is at (1, 1). For this format
    // setPixel takes an index into the table rather than a colour, so the table has to hold all
    // 256 entries before the loop.
    QImage image(16, 16, QImage::Format_Indexed8);
    image.setColorTable(table);
    for (int i = 0; i < 256; ++i)
        image.setPixel(i % 16, i / 16, uint(i));
    return image;
}

// A 4 x 2 BMP of `bits` bits per pixel (4 or 8) and `colours` colours (0, 16, 32, ...),
// its two rows of 4 bytes stored bottom row first.
std::vector<std::uint8_t> smallBitmap(int bits, int colours,
                                      const std::vector<std::uint8_t>& rows) {
    // The pixels start after the 14-byte file header, the 40-byte info header and 4 bytes for each
    // colour: 54 + 64 = 118 for 16 colours. Offset and file size are written as single bytes, so
    // the helper works for at most 48 colours, where the file is 254 bytes long.
    const auto offset = std::uint8_t(54 + 4 * colours);
    std::vector<std::uint8_t> bmp = {
        'B', 'M', std::uint8_t(offset + 8), 0, 0, 0, 0, 0, 0, 0, offset, 0, 0, 0};
    // The fields in order are header size 40, width 4, height 2, one plane, the bit depth, no
    // compression, 8 bytes of pixels, no resolution and the number of colours. The positive height
    // is what makes the rows run from the bottom up.
    const std::uint8_t header[40] = {
        40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, std::uint8_t(bits),    0, 0, 0,
        0,  0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(colours), 0, 0, 0,
        0,  0, 0, 0};
    bmp.insert(bmp.end(), header, header + 40);
    // A BMP stores a colour as blue, green, red and a spare byte, so these are shades of blue. The
    // byte wraps from the 17th colour on, so only up to 16 colours stay distinct.
    for (int i = 0; i < colours; ++i)
        bmp.insert(bmp.end(), {std::uint8_t(i * 16), 0, 0, 0});
    // The caller pads the rows: at 4 bits the four pixels fill two bytes and two zero bytes must
    // follow, while at 8 bits they fill the four bytes exactly.
    bmp.insert(bmp.end(), rows.begin(), rows.end());
    return bmp;
}

class CliTest : public ::testing::Test {
protected:
    // Makes one good set and one good image, then inputs that each break a single rule. Tests name
    // these files by their bare names, and one test lists the whole folder, so a file added here
    // has to be added to that list too.
    void SetUp() override {
        sampleSet().Write(file("set.spr"));
        std::vector<std::uint8_t> damaged = readBytes(file("set.spr"));
        // One byte short is the smallest cut, so a reader that checks only the start of the file
        // would miss it.
        damaged.resize(damaged.size() - 1);
        writeBytes(file("damaged.spr"), damaged);
        everyIndex(colourTable(samplePalette())).save(QString::fromStdString(file("a.png")));
        // Index i now has the colour of entry 255 - i, while the pixels keep their indices. The
        // file therefore uses the same colours as a.png in another order.
        QList<QRgb> reversed = colourTable(samplePalette());
        std::reverse(reversed.begin(), reversed.end());
        everyIndex(reversed).save(QString::fromStdString(file("reversed.png")));
        everyIndex(colourTable(samplePalette()))
            .convertToFormat(QImage::Format_RGB32)
            .save(QString::fromStdString(file("rgb.png")));
        // One bit per pixel: an image with a colour table, but not one of 256 colours.
        QImage mono(8, 8, QImage::Format_Mono);
        mono.fill(1);
        mono.save(QString::fromStdString(file("mono.png")));
        // Two pixels share each byte, so the bottom row reads 0, 1, 2, 3 and the top row 4, 5, 6,
        // 7. Every index is within the table; what is refused is the 16-colour format.
        writeBytes(file("sixteen.bmp"), smallBitmap(4, 16, {0x01, 0x23, 0, 0, 0x45, 0x67, 0, 0}));
        // The table has 16 colours, so 15 is the last valid index. The first four bytes are the
        // bottom row, which puts the 17 at column 2 of row 1, the (2, 1) that the error message
        // must name.
        writeBytes(file("past.bmp"), smallBitmap(8, 16, {0, 1, 17, 0, 1, 1, 1, 1}));
        // A sprite's width is a 16-bit number, at most 65535, so this image is readable but cannot
        // become a sprite.
        QImage wide(70000, 1, QImage::Format_Indexed8);
        wide.setColorTable(colourTable(samplePalette()));
        wide.fill(0);
        wide.save(QString::fromStdString(file("huge.png")));
        std::vector<std::uint8_t> crc = readBytes(file("a.png"));
        crc[30] ^= 0xff; // in the CRC of IHDR
        writeBytes(file("crc.png"), crc);
        QList<QRgb> seeThrough = colourTable(samplePalette());
        // The colour stays that of entry 7 and only the alpha becomes 0, so the image differs from
        // a.png in nothing but one transparent index.
        seeThrough[7] = qRgba(7, 248, 21, 0);
        everyIndex(seeThrough).save(QString::fromStdString(file("clear.png")));
        // An object that stops inside its first key, so it cannot be parsed at all.
        writeBytes(file("bad.json"), {'{', '"'});
        // Each sprite has the greatest width a record can hold, and all three share one sheet row:
        // 5 + 3 * (65535 + 5) = 196625. The set itself is valid; only its sheet cannot be made.
        SprStore wideSet; // a sheet of 196625 x 1000 pixels, past what an image may have
        for (std::size_t i = 0; i < 3; ++i)
            wideSet.records[i] = sprite(65535, 1, 0, 0, 1);
        wideSet.lastIndex = 2;
        wideSet.Write(file("wide.spr"));
    }

    std::string file(const std::string& name) const { return m_dir.file(name); }
    std::vector<std::string> names() const { return namesIn(m_dir.path()); }

    // The tool runs with the test's folder as its working folder, so the words can use relative
    // names and the messages repeat them as given.
    ProgramRun run(const std::vector<std::string>& words) const {
        return runProgram(VOMRA_SPR_TOOL, words, m_dir.path());
    }

    // A bash script in the test's folder, in which $T is the tool.
    ProgramRun runScript(const std::string& script) const {
        // The status of a pipeline in bash is that of its last command. When an earlier command in
        // the pipe fails, the test sees it only through the files it compares or the text it looks
        // for.
        return runProgram("bash", {"-c", script}, m_dir.path(),
                          {std::string("T=") + VOMRA_SPR_TOOL});
    }

    // Every file of the folder with its bytes.
    std::map<std::string, std::vector<std::uint8_t>> contents() const {
        // The walk goes into subfolders but records regular files only. A FIFO is skipped, as
        // reading one could block, and a symbolic link to a file appears with its target's bytes.
        // An empty folder leaves no trace here, so tests that care about folders check names or
        // existence as well.
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir.path()))
            if (entry.is_regular_file())
                files[entry.path().string()] = readBytes(entry.path().string());
        return files;
    }

    // The PNG images of a folder, in name order.
    std::vector<std::string> imagesIn(const std::string& folder) const {
        // A directory walk has no fixed order, so the paths are sorted. The frame names are padded
        // with zeros, so name order is sprite order, which an import with JSON needs. The JSON
        // beside the images is left out by its extension.
        std::vector<std::string> images;
        for (const auto& entry : fs::directory_iterator(file(folder)))
            if (entry.path().extension() == ".png")
                images.push_back(entry.path().string());
        std::sort(images.begin(), images.end());
        return images;
    }

    // What a folder holds, below it: each entry's path with what it is, a file's bytes, a
    // link's target.
    std::map<std::string, std::string> treeOf(const std::string& folder) const {
        std::map<std::string, std::string> tree;
        for (const auto& entry : fs::recursive_directory_iterator(file(folder))) {
            std::string& what = tree[fs::relative(entry.path(), file(folder)).string()];
            if (entry.is_symlink()) {
                what = "link to " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_directory()) {
                what = "folder";
            } else {
                const std::vector<std::uint8_t> bytes = readBytes(entry.path().string());
                what.assign(bytes.begin(), bytes.end());
            }
        }
        return tree;
    }

    // What a user keeps in a frames folder beside an export: a note, a sub-folder with a file, a
    // link and a dangling one, and a frame that no sprites.json there lists.
    void keepOwnFiles(const std::string& folder) const {
        writeBytes(file(folder + "/notes.txt"), {'n', 'o', 't', 'e'});
        fs::create_directory(file(folder + "/art"));
        writeBytes(file(folder + "/art/hero.xcf"), {'a', 'r', 't'});
        fs::create_symlink("notes.txt", file(folder + "/notes-link"));
        fs::create_symlink("nowhere", file(folder + "/dangling"));
        writeBytes(file(folder + "/050.png"), {5, 0});
    }

    // words run in a child process after prepare, killed at the step-th step of putting its
    // frames folder in place; false when the run ended before that step, which it must with 0.
    bool killedExport(const std::vector<std::string>& words, int step,
                      const std::function<void()>& prepare) const {
        prepare();
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
            FramesFolder::setStepHook([step, taken = 0]() mutable {
                if (++taken == step)
                    ::raise(SIGKILL);
            });
            ::_exit(runTool(words));
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status))
            return true;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        return false;
    }

    // No hidden folder or record of an export is left beside the test's files.
    bool nothingHiddenLeft() const {
        const std::vector<std::string> all = names();
        return std::none_of(all.begin(), all.end(),
                            [](const std::string& name) { return name.starts_with(".vomra-"); });
    }

    SprStore readSet(const std::string& name) const {
        SprStore store;
        store.Read(file(name));
        return store;
    }

private:
    TempDir m_dir;
};

} // namespace

// Comparing whole files also covers what the images do not hold, such as the centres, the
// palette's flags and the sprite without pixels. Those have to come back through the JSON.
TEST_F(CliTest, ExportThenImportGivesBackTheSameSetFile) {
    const struct {
        const char* name;
        SprStore set;
        bool frames;
    } cases[] = {
        {"sheet", sampleSet(), false},
        {"frames", sampleSet(), true},
        {"grey ramp, frames", sampleSet(greyRamp()), true},
        {"empty set, sheet", emptySet(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set.Write(file("in.spr"));
        // Both leftovers of the previous case must go, since the exports and imports below run
        // without --force and would refuse an existing output.
        fs::remove_all(file("out"));
        fs::remove(file("back.spr"));
        if (c.frames) {
            ASSERT_EQ(run({"export", "in.spr", "--frames", "out"}).status, 0);
            // Seven images are passed for the eight sprites of the sample set. The JSON alone
            // tells the import about the empty one.
            EXPECT_EQ(run(std::vector<std::string>{"import"} + imagesIn("out") +
                          std::vector<std::string>{"--meta", "out/sprites.json", "-o", "back.spr"})
                          .status,
                      0);
        } else {
            // The sheet and its JSON go to a folder that must already exist, whereas a frames
            // export makes its own.
            fs::create_directory(file("out"));
            ASSERT_EQ(
                run({"export", "in.spr", "--sheet", "out/s.png", "--meta", "out/s.json"}).status,
                0);
            EXPECT_EQ(
                run({"import", "--sheet", "out/s.png", "--meta", "out/s.json", "-o", "back.spr"})
                    .status,
                0);
        }
        EXPECT_EQ(readBytes(file("back.spr")), readBytes(file("in.spr")));
    }
}

TEST_F(CliTest, TheSheetIsTheEditorsLayoutAsAnIndexedImageOfTheSetsPalette) {
    for (const auto& palette : {samplePalette(), greyRamp()}) {
        const SprStore set = sampleSet(palette);
        set.Write(file("in.spr"));
        ASSERT_EQ(run({"export", "in.spr", "--sheet", "sheet.png", "--force"}).status, 0);

        // The header bytes are read straight from the file, because a decoder may present another
        // format than the one stored. After the 8-byte signature, 8 bytes of chunk header and 8 of
        // width and height, byte 24 is the bit depth and byte 25 the colour type.
        const std::vector<std::uint8_t> png = readBytes(file("sheet.png"));
        EXPECT_EQ(png[24], 8) << "bit depth";
        EXPECT_EQ(png[25], 3) << "colour type: palette indices";
        const QImage sheet(QString::fromStdString(file("sheet.png")));
        ASSERT_EQ(sheet.format(), QImage::Format_Indexed8);
        EXPECT_EQ(sheet.colorTable(), colourTable(palette));

        // The records after lastIndex are not part of the set, so the span ends there and the
        // layout functions see just the eight sprites.
        const std::span<const SprRecord> sprites(set.records.data(), set.lastIndex + 1u);
        const CSize extent = sheetExtent(sprites, SHEET_COLUMNS);
        // The sample set needs 1124 pixels across, so the sheet grows in width while its height
        // stays at 1000. The check makes sure that the set still tests this growth.
        ASSERT_GT(extent.cx, 1000);
        EXPECT_EQ(sheet.size(), QSize(extent.cx, 1000));
        // The expected sheet is built from the set and the layout functions, not from the tool's
        // output: index 0 everywhere, then each sprite's pixels at its corner. Sprites must not
        // overlap or hide background for the two to be equal.
        QImage expected(sheet.size(), QImage::Format_Indexed8);
        expected.setColorTable(sheet.colorTable());
        expected.fill(0);
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const CPoint corner = sheetPosition(sprites, SHEET_COLUMNS, int(i));
            for (int y = 0; y < sprites[i].height; ++y)
                for (int x = 0; x < sprites[i].width; ++x)
                    expected.setPixel(corner.x + x, corner.y + y,
                                      sprites[i].pixels[std::size_t(y * sprites[i].width + x)]);
        }
        EXPECT_TRUE(sheet == expected);
    }
}

TEST_F(CliTest, ImagesOfOtherWritersKeepEveryIndex) {
    // Qt wrote both images, not the tool, so the import cannot depend on anything the tool's own
    // export might add.
    everyIndex(colourTable(samplePalette())).save(QString::fromStdString(file("a.bmp")));
    for (const char* image : {"a.png", "a.bmp"}) {
        SCOPED_TRACE(image);
        ASSERT_EQ(run({"import", image, "-o", "out.spr", "--force"}).status, 0);
        const SprStore set = readSet("out.spr");
        EXPECT_EQ(set.lastIndex, 0);
        ASSERT_EQ(set.records[0].pixels.size(), 256u);
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(set.records[0].pixels[std::size_t(i)], i);
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            PALETTEENTRY colour = samplePalette()[std::size_t(i)];
            // An image stores no flags, so the import gives every entry flags of 0. The sample
            // palette's flags are cleared here before comparing the colours.
            colour.peFlags = 0;
            EXPECT_EQ(set.filePalette[std::size_t(i)], colour);
        }
    }
}

// With --remap each pixel takes the set's entry nearest its colour: the reversed table's index
// i is the colour of entry 255 - i, and the true-colour image holds the set's colours.
TEST_F(CliTest, RemapTakesEachColourToTheSetsNearestEntry) {
    // The true-colour image has no table of its own, so its case needs this palette file to say
    // which entries the colours are matched to.
    ASSERT_EQ(run({"palette", "set.spr", "-o", "p.gpl"}).status, 0);
    const struct {
        std::vector<std::string> images;
        bool reversed;
    } cases[] = {
        {{"a.png", "reversed.png"}, true},
        {{"rgb.png", "--palette", "p.gpl"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.images));
        ASSERT_EQ(run(std::vector<std::string>{"import"} + c.images +
                      std::vector<std::string>{"-o", "out.spr", "--remap", "--force"})
                      .status,
                  0);
        const SprStore set = readSet("out.spr");
        // The image under test is the last one imported: sprite 1 in the first case, where a.png
        // comes first and supplies the set's palette, and sprite 0 in the second. In the first
        // case pixel 0 has the colour of entry 255 and so becomes 255.
        const SprPixels& pixels = set.records[set.lastIndex].pixels;
        ASSERT_EQ(pixels.size(), 256u);
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(pixels[std::size_t(i)], c.reversed ? 255 - i : i);
    }
}

// A set has no transparency: an image's transparent index is kept as an index and said so.
TEST_F(CliTest, ATransparentIndexIsTakenAndNoted) {
    const ProgramRun result = run({"import", "clear.png", "-o", "out.spr"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("note: clear.png: index 7 is transparent"), std::string::npos)
        << result.err;
    // Pixel 7 of the image held index 7, so the note changes nothing in what is stored.
    EXPECT_EQ(readSet("out.spr").records[0].pixels[7], 7);
}

// Palette images of fewer bits a pixel (1-bit PNG, 4-bit BMP) are taken index for index, as 8-bit
// ones are, the palette black past their colour table.
TEST_F(CliTest, PaletteImagesOfFewerBitsAreTakenIndexForIndex) {
    ASSERT_EQ(run({"import", "sixteen.bmp", "-o", "four.spr"}).status, 0);
    SprStore four;
    four.Read(file("four.spr"));
    EXPECT_EQ(four.records[0].pixels, (SprPixels{4, 5, 6, 7, 0, 1, 2, 3}));
    EXPECT_EQ(four.filePalette[15], (PALETTEENTRY{0, 0, 240, 0}));
    EXPECT_EQ(four.filePalette[16], (PALETTEENTRY{0, 0, 0, 0}));

    ASSERT_EQ(run({"import", "mono.png", "-o", "one.spr"}).status, 0);
    SprStore one;
    one.Read(file("one.spr"));
    EXPECT_EQ(one.records[0].pixels, SprPixels(64, 1));
    EXPECT_EQ(one.filePalette[2], (PALETTEENTRY{0, 0, 0, 0}));
}

// What a command prints that cannot be written (a full disk) is a failed write, not a success.
TEST_F(CliTest, OutputThatCannotBeWrittenEndsWithStatus3) {
    for (const char* words : {"info set.spr", "info set.spr --json", "--help", "--version",
                              "info --help"}) {
        SCOPED_TRACE(words);
        const ProgramRun result = runScript(std::string("$T ") + words + " > /dev/full");
        EXPECT_EQ(result.status, 3);
        EXPECT_NE(result.err.find("vomra-spr: standard output: "), std::string::npos)
            << result.err;
    }
}

TEST_F(CliTest, BadUsageBadInputAndFailedWritesEndWithTheirStatus) {
    const std::vector<std::string> tooMany(101, "a.png");
    const struct {
        std::vector<std::string> words;
        int status;
        const char* named; // what the message must name
    } cases[] = {
        {{}, 1, "command"},
        {{"frobnicate"}, 1, "frobnicate"},
        {{"info", "set.spr", "--bogus"}, 1, "--bogus"},
        {{"info", "set.spr", "--palette"}, 1, "--palette goes with --json"},
        {{"import", "-", "--palette", "-", "-o", "o.spr"}, 1, "standard input more than once"},
        {{"import", "a.png", "-o", "-"}, 1, "-: a set is not written to standard output"},
        {{"export", "set.spr", "--frames", "-"}, 1, "standard output (-) is not"},
        {{"export", "set.spr", "--sheet", "-", "--meta", "-"},
         1,
         "standard output: named as two outputs"},
        {{"export", "set.spr", "--sheet", "s.png", "--frames", "f"}, 1, "--frames"},
        {{"import", "a.png"}, 1, "-o"},
        {{"palette", "set.spr", "-o", "p.txt"},
         1,
         "p.txt: a palette file is written here, so the name must end in .gpl, .pal or .bmp"},
        {{"import", "a.png", "-o", "x.png"},
         1,
         "x.png: a set is written here, so the name must end in .spr"},
        {{"set-palette", "set.spr", "p.gpl", "-o", "o.gpl"},
         1,
         "o.gpl: a set is written here, so the name must end in .spr"},
        {{"export", "set.spr", "--sheet", "out.spr"},
         1,
         "out.spr: a PNG image is written here, so the name must end in .png"},
        {{"export", "set.spr", "--sheet", "s.png", "--meta", "s.txt"},
         1,
         "s.txt: JSON is written here, so the name must end in .json"},
        {{"info", "damaged.spr"}, 2, "damaged.spr"},
        {{"export", "damaged.spr", "--frames", "f"}, 2, "damaged.spr"},
        {{"info", "missing.spr"}, 2, "missing.spr"},
        {{"info", "-"}, 2, "standard input: the file ends too early"},
        {{"import", "rgb.png", "-o", "o.spr"}, 2, "rgb.png"},
        {{"import", "crc.png", "-o", "o.spr"}, 2, "damaged PNG"},
        {{"import", "past.bmp", "-o", "o.spr"}, 2, "(2, 1) has index 17"},
        {{"import", "rgb.png", "-o", "o.spr", "--remap"}, 2, "--palette"},
        {{"import", "a.png", "reversed.png", "-o", "o.spr"}, 2, "reversed.png"},
        {{"import", "a.png", "--palette", "past.bmp", "-o", "o.spr"}, 2, "past.bmp: not a bitmap"},
        {{"import", "a.png", "--palette", "/dev/urandom", "-o", "o.spr"}, 2, "/dev/urandom"},
        {{"import", "a.png", "--meta", "/dev/zero", "-o", "o.spr"}, 2, "/dev/zero"},
        {{"import", "huge.png", "-o", "o.spr"}, 2, "65535"},
        {{"import", "set.spr", "-o", "o.spr"}, 2, "set.spr"},
        {{"import", "a.png", "--meta", "bad.json", "-o", "o.spr"}, 2, "bad.json"},
        {{"import", "--sheet", "a.png", "--meta", "bad.json", "-o", "o.spr"}, 2, "bad.json"},
        {std::vector<std::string>{"import"} + tooMany + std::vector<std::string>{"-o", "o.spr"}, 2,
         "100"},
        {{"import", "a.png", "-o", "no/such/folder/o.spr"}, 3, "o.spr"},
        {{"export", "wide.spr", "--sheet", "w.png"}, 3, "196625 x 1000 pixels"},
        {{"export", "wide.spr", "--sheet", "w.png", "--dry-run"}, 3, "196625 x 1000 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const auto before = contents();
        const ProgramRun result = run(c.words);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
            << "one line of the tool's own, nothing of a decoder's: " << result.err;
        EXPECT_EQ(contents(), before) << "a refused command writes nothing";
    }
}

// Standard input and output, through files and pipes, and FIFOs named as inputs carry what the
// same files would; a run that fails writes nothing to standard output.
TEST_F(CliTest, StandardStreamsAndFifosCarryWhatFilesWould) {
    // Plain runs with named files make the references that the scripts' results are compared with.
    // None of these names is among those the loop removes.
    ASSERT_EQ(run({"export", "set.spr", "--sheet", "s.png", "--meta", "s.json"}).status, 0);
    ASSERT_EQ(run({"palette", "set.spr", "-o", "p.gpl"}).status, 0);
    ASSERT_EQ(run({"palette", "set.spr", "-o", "p.bmp"}).status, 0);
    ASSERT_EQ(run({"import", "a.png", "-o", "a.spr"}).status, 0);
    // The shell creates the target of a redirection before the tool starts, so a failed run still
    // leaves out.png. Comparing it with an empty file shows that the tool sent nothing there.
    writeBytes(file("empty"), {});
    using Same = std::pair<const char*, const char*>; // a file the run made, the one it must equal
    // In the FIFO scripts the writer runs in the background, because opening a FIFO waits until
    // its other end is opened too. The palette piped into set-palette carries no flags, yet the
    // result equals set.spr, as the flags come from the set.
    const struct {
        const char* script;
        int status;
        std::vector<Same> same;
        const char* said; // on standard output or standard error
    } cases[] = {
        {"$T export - --sheet - <set.spr >out.png", 0, {{"out.png", "s.png"}}, ""},
        {"$T export set.spr --sheet - --meta m.json | $T import --sheet - --meta s.json -o out.spr",
         0,
         {{"m.json", "s.json"}, {"out.spr", "set.spr"}},
         ""},
        {"$T export set.spr --sheet o.png --meta - >out.json", 0, {{"out.json", "s.json"}}, ""},
        {"$T palette set.spr -o - >out.gpl", 0, {{"out.gpl", "p.gpl"}}, ""},
        {"$T palette set.spr -o - | $T set-palette set.spr - -o out.spr",
         0,
         {{"out.spr", "set.spr"}},
         ""},
        {"cat a.png | $T import - -o out.spr", 0, {{"out.spr", "a.spr"}}, ""},
        {"cat set.spr | $T info -", 0, {}, "standard input: 8 sprites"},
        {"mkfifo f.spr && (cat set.spr >f.spr &) && $T export f.spr --sheet out.png",
         0,
         {{"out.png", "s.png"}},
         ""},
        {"mkfifo f.bmp && (cat p.bmp >f.bmp &) && $T set-palette set.spr f.bmp -o out.spr",
         0,
         {{"out.spr", "set.spr"}},
         ""},
        {"$T export damaged.spr --sheet - >out.png", 2, {{"out.png", "empty"}}, "damaged.spr"},
        {"$T export set.spr --sheet - --meta no/m.json >out.png",
         3,
         {{"out.png", "empty"}},
         "m.json"},
        {"cat /dev/zero | $T import a.png --palette - -o out.spr",
         2,
         {},
         "standard input: too large for a palette file: more than 8388608 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const ProgramRun result = runScript(c.script);
        EXPECT_EQ(result.status, c.status) << result.err;
        for (const auto& [made, reference] : c.same)
            EXPECT_EQ(readBytes(file(made)), readBytes(file(reference))) << made;
        // The text may be on either stream, so both are searched together. A case with nothing to
        // say passes an empty string, which is found in any text.
        EXPECT_NE((result.out + result.err).find(c.said), std::string::npos) << result.err;
        // No script uses --force and mkfifo refuses a name that exists, so each case needs these
        // names free. Removing a file that is not there is no error.
        for (const char* name :
             {"out.png", "out.spr", "out.json", "out.gpl", "o.png", "m.json", "f.spr", "f.bmp"})
            fs::remove(file(name));
    }
}

// --quiet drops the notes and a dry run's list, never an error nor what a command prints as its
// result.
TEST_F(CliTest, AQuietRunSaysOnlyItsResultAndWhatWentWrong) {
    // A palette of a single colour, far fewer than 256, which makes the import print a note.
    const std::string shortPalette = "GIMP Palette\n1 2 3\n";
    writeBytes(file("short.gpl"), {shortPalette.begin(), shortPalette.end()});
    const struct {
        std::vector<std::string> words;
        int status;
        bool result; // what it prints on standard output is what was asked for
    } cases[] = {
        {{"import", "clear.png", "-o", "o.spr", "--force"}, 0, false}, // a note
        {{"import", "a.png", "--palette", "short.gpl", "--remap", "-o", "new.spr", "--dry-run"},
         0,
         false}, // a note and the list of outputs
        {{"info", "set.spr"}, 0, true},
        {{"palette", "set.spr", "-o", "-"}, 0, true},
        {{"import", "rgb.png", "-o", "o.spr", "--force"}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const ProgramRun said = run(c.words);
        // The same command runs a second time, so every case must be repeatable: each passes
        // --force, is a dry run or writes no file. Otherwise the quiet run could be refused for
        // the first run's output.
        const ProgramRun quiet = run(c.words + std::vector<std::string>{"--quiet"});
        // Without this, a command that prints nothing at all would pass the comparisons below and
        // prove nothing.
        EXPECT_FALSE(said.out.empty() && said.err.empty()) << "something to drop or to keep";
        EXPECT_EQ(said.status, c.status);
        EXPECT_EQ(quiet.status, c.status);
        // Standard output survives only where it is the answer that was asked for. Standard error
        // survives whole when the run failed and must be empty when it succeeded, as then it held
        // only notes.
        EXPECT_EQ(quiet.out, c.result ? said.out : "");
        EXPECT_EQ(quiet.err, c.status != 0 ? said.err : "");
    }
}

TEST_F(CliTest, ImagesMustMatchTheSpritesOfTheirJson) {
    ASSERT_EQ(run({"export", "set.spr", "--frames", "f"}).status, 0);
    // The list is taken before renamed.png is copied into the folder; taken later it would hold
    // one image too many.
    std::vector<std::string> images = imagesIn("f");
    const std::vector<std::string> meta = {"--meta", "f/sprites.json", "-o", "o.spr"};
    std::vector<std::string> swapped = images;
    std::swap(swapped[0], swapped[1]);
    std::vector<std::string> renamed = images;
    // The copy has the same bytes as the first frame, so the name is the only thing the import can
    // object to.
    fs::copy_file(images[0], file("f/renamed.png"));
    renamed[0] = file("f/renamed.png");
    const std::vector<std::string> fewer(images.begin(), images.end() - 1);
    // The four lists have two images in the wrong order, one under another name, one missing and
    // one too many. All are faults of the input, hence status 2.
    for (const auto& list : {swapped, renamed, fewer, images + std::vector<std::string>{"a.png"}})
        EXPECT_EQ(run(std::vector<std::string>{"import"} + list + meta).status, 2);
}

TEST_F(CliTest, NoCommandWritesOverItsInputsEvenWithForce) {
    ASSERT_EQ(run({"palette", "set.spr", "-o", "p.gpl"}).status, 0);
    ASSERT_EQ(run({"export", "set.spr", "--frames", "f"}).status, 0);
    fs::create_symlink(file("set.spr"), file("link.spr"));
    const std::vector<std::vector<std::string>> commands = {
        {"import", "a.spr", "-o", "a.spr"},
        {"import", "a.png", "-o", "o.spr", "--palette", "o.spr"},
        {"export", "set.png", "--sheet", "./set.png"},
        {"export", "set.json", "--sheet", "s.png", "--meta", "set.json"},
        {"set-palette", "set.spr", "p.gpl", "-o", "p.gpl"},
        {"set-palette", "set.spr", "p.gpl", "-o", "link.spr"},
        {"export", "f/007.png", "--frames", "f"}, // a frame the export writes again
        {"export", "in-link.spr", "--frames", "f"},
        {"export", "f/005.png", "--frames", "f"}, // listed by f/sprites.json, not written again
    };
    fs::copy_file(file("p.gpl"), file("o.spr"));
    // Outputs are named by what they hold, so these inputs take such names.
    fs::copy_file(file("a.png"), file("a.spr"));
    fs::copy_file(file("set.spr"), file("set.png"));
    fs::copy_file(file("set.spr"), file("set.json"));
    SprStore small;
    small.records[0] = sprite(2, 2, 0, 0, 3);
    small.Write(file("f/005.png"));
    fs::copy_file(file("set.spr"), file("f/007.png"), fs::copy_options::overwrite_existing);
    fs::create_symlink(file("f/007.png"), file("in-link.spr"));
    for (const auto& words : commands) {
        SCOPED_TRACE(testing::PrintToString(words));
        const auto before = contents();
        EXPECT_EQ(run(words + std::vector<std::string>{"--force"}).status, 1);
        EXPECT_EQ(contents(), before);
    }
}

TEST_F(CliTest, AnExistingOutputIsReplacedOnlyWithForce) {
    writeBytes(file("o.spr"), {1, 2, 3});
    EXPECT_EQ(run({"import", "a.png", "-o", "o.spr"}).status, 1);
    EXPECT_EQ(readBytes(file("o.spr")), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(run({"import", "a.png", "-o", "o.spr", "--force"}).status, 0);
    EXPECT_EQ(readSet("o.spr").records[0].width, 16);
}

// What stands at an output's path, with and without --force: the status and message, and
// whether the file the path names was written (a link stays a link, a read-only file keeps its
// mode).
TEST_F(CliTest, OutputsThatAreNoPlainFileAreRefusedAndLinksAreFollowed) {
    const std::vector<std::uint8_t> old = {1, 2, 3};
    const auto readOnly = [&] {
        writeBytes(file("o.spr"), old);
        fs::permissions(file("o.spr"), fs::perms(0444));
    };
    // The link's target is a relative name, which is looked up from the folder the link lies in.
    const auto link = [&] {
        writeBytes(file("t.spr"), old);
        fs::create_symlink("t.spr", file("o.spr"));
    };
    // A read-only file without --force ends with 3, not with the 1 of an ordinary existing file.
    // With --force it is replaced, while a FIFO or a folder is refused either way.
    const struct {
        const char* name;
        std::function<void()> make;
        bool force;
        int status;
        const char* said;
        const char* written; // the file that takes the set, or none
    } cases[] = {
        {"read-only file", readOnly, false, 3, "read-only", nullptr},
        {"read-only file, --force", readOnly, true, 0, "", "o.spr"},
        {"FIFO, --force", [&] { ::mkfifo(file("o.spr").c_str(), 0644); }, true, 3,
         "not a regular file", nullptr},
        {"folder, --force", [&] { fs::create_directory(file("o.spr")); }, true, 3,
         "not a regular file", nullptr},
        {"link to a file, --force", link, true, 0, "", "t.spr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // symlink_status looks at the link itself, so the comparison after the run would notice a
        // link that had been replaced by a plain file.
        const fs::file_status before = fs::symlink_status(file("o.spr"));
        std::vector<std::string> words = {"import", "a.png", "-o", "o.spr"};
        if (c.force)
            words.push_back("--force");
        const ProgramRun result = run(words);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        const fs::file_status after = fs::symlink_status(file("o.spr"));
        EXPECT_EQ(after.type(), before.type());
        EXPECT_EQ(after.permissions(), before.permissions());
        if (c.written) {
            EXPECT_EQ(readSet(c.written).records[0].width, 16);
        } else if (fs::is_regular_file(before)) {
            // Reached only for a regular file that had to be left alone. A FIFO could block the
            // read, and a folder has no bytes to compare.
            EXPECT_EQ(readBytes(file("o.spr")), old);
        }
        // Removing a link leaves its target in place, so t.spr is removed separately; for the
        // other cases it does not exist.
        fs::remove_all(file("o.spr"));
        fs::remove(file("t.spr"));
    }
}

// A name holding control characters reaches the terminal with them as escapes, in errors, in
// what info prints and in a dry run's list: it can neither clear the screen nor end a line.
TEST_F(CliTest, ControlCharactersInNamesAreShownAsEscapes) {
    const std::string name = "x\x1b[2Jy\nz\xc2\x9b";
    const std::string shown = "x\\x1b[2Jy\\nz\\u009b";
    fs::copy_file(file("damaged.spr"), file(name + ".spr"));
    fs::copy_file(file("set.spr"), file(name + "-ok.spr"));
    const struct {
        std::vector<std::string> words;
        std::string said; // on standard output or error
    } cases[] = {
        {{"info", name + ".spr"}, "vomra-spr: " + shown + ".spr: "},
        {{"info", name + "-ok.spr"}, shown + "-ok.spr: 8 sprites"},
        {{"palette", "set.spr", "-o", name + ".gpl", "--dry-run"}, "would write " + shown + ".gpl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        const ProgramRun result = run(c.words);
        const std::string said = result.out + result.err;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
        EXPECT_EQ(said.find("y\nz"), std::string::npos) << said;
    }
}

// A long option takes its value after "=" too, a switch takes none, and "--" makes every later
// word an operand, such as a file whose name starts with "-".
TEST_F(CliTest, OptionValuesAfterEqualsAndOperandsAfterDoubleDash) {
    fs::copy_file(file("set.spr"), file("-set.spr"));
    const struct {
        std::vector<std::string> words;
        int status;
        const char* said; // on standard error, or "" for a run that says nothing
    } cases[] = {
        {{"export", "set.spr", "--sheet=s.png", "--meta=s.json"}, 0, ""},
        {{"info", "--", "-set.spr"}, 0, ""},
        {{"palette", "-o", "p.gpl", "--", "-set.spr"}, 0, ""},
        {{"palette", "set.spr", "-o", "q.gpl", "--force=yes"}, 1, "--force takes no value"},
        {{"export", "set.spr", "--sheet="}, 1, "--sheet needs a value"},
        {{"export", "set.spr", "--sheets=t.png"}, 1, "unknown option --sheets"},
        {{"info", "-set.spr"}, 1, "unknown option -set.spr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.back());
        const ProgramRun result = run(c.words);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        if (!*c.said) {
            EXPECT_EQ(result.err, "");
        }
    }
    EXPECT_TRUE(fs::exists(file("s.png")) && fs::exists(file("s.json")));
    EXPECT_TRUE(fs::exists(file("p.gpl")));
}

// The commands of the docs' pipelines, run as they stand there, again and again: each run of the
// export into the import reads the JSON the export wrote, however the two are scheduled.
TEST_F(CliTest, ThePipelinesOfTheDocsWork) {
    std::ifstream doc(VOMRA_SPR_DOC);
    std::string line;
    while (std::getline(doc, line) && line != "## Pipelines") {
    }
    while (std::getline(doc, line) && line != "```") {
    }
    std::string script = "set -e -o pipefail\n";
    while (std::getline(doc, line) && line != "```") {
        for (std::size_t at = line.find("vomra-spr"); at != std::string::npos;
             at = line.find("vomra-spr", at))
            line.replace(at, 9, "\"$T\"");
        script += line + "\n";
    }
    ASSERT_NE(script.find("| \"$T\" import --sheet -"), std::string::npos) << script;
    fs::copy_file(file("set.spr"), file("hero.spr"));
    emptySet().Write(file("other.spr"));
    for (int run = 0; run < 15; ++run) {
        SCOPED_TRACE(run);
        for (const char* output : {"hero.png", "hero.json", "copy.spr", "other2.spr"})
            fs::remove(file(output));
        const ProgramRun result = runScript(script);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(readBytes(file("copy.spr")), readBytes(file("hero.spr")));
    }
}

TEST_F(CliTest, DryRunNamesEveryOutputAndWritesNothing) {
    ASSERT_EQ(run({"palette", "set.spr", "-o", "p.pal"}).status, 0);
    // The sheet's size follows from its second row: 5 + 1100 + 5 + 9 + 5 = 1124 across. For the
    // frames, the first, the last and the JSON stand for the whole list.
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> outputs;
    } cases[] = {
        {{"export", "set.spr", "--sheet", "s.png", "--meta", "s.json"},
         {"s.png (1124 x 1000 pixels)", "s.json"}},
        {{"export", "set.spr", "--frames", "f"}, {"f/000.png", "f/007.png", "f/sprites.json"}},
        {{"import", "a.png", "-o", "o.spr"}, {"o.spr (1298 bytes)"}},
        {{"palette", "set.spr", "-o", "p.gpl"}, {"p.gpl"}},
        {{"set-palette", "set.spr", "p.pal", "-o", "o.spr"}, {"o.spr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const auto before = contents();
        const ProgramRun result = run(c.words + std::vector<std::string>{"--dry-run"});
        EXPECT_EQ(result.status, 0);
        for (const std::string& output : c.outputs)
            EXPECT_NE(result.out.find("would write " + output), std::string::npos) << result.out;
        EXPECT_EQ(contents(), before);
        // The file comparison would not notice an empty folder, so the frames folder is checked by
        // itself.
        EXPECT_FALSE(fs::exists(file("f")));
    }
}

TEST_F(CliTest, PaletteFilesCarryTheColoursAndSetPaletteKeepsTheFlags) {
    // The set differs from the sample palette in both colours and flags, so the result shows which
    // of the two came from the palette file and which from the set.
    SprStore other = sampleSet(greyRamp());
    for (PALETTEENTRY& entry : other.filePalette)
        entry.peFlags = 0x5a;
    other.Write(file("other.spr"));
    for (const char* name : {"p.gpl", "p.pal", "p.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run({"palette", "set.spr", "-o", name, "--force"}).status, 0);
        ASSERT_EQ(run({"set-palette", "other.spr", name, "-o", "o.spr", "--force"}).status, 0);
        // The sprites and flags stay those of the other set and only the three colour bytes
        // change. The sets are compared as a whole, so an altered sprite would show too.
        SprStore expected = other;
        for (std::size_t i = 0; i < PALETTE_SIZE; ++i) {
            expected.filePalette[i] = samplePalette()[i];
            expected.filePalette[i].peFlags = 0x5a;
        }
        EXPECT_EQ(readSet("o.spr"), expected);
    }
}

TEST_F(CliTest, InfoReportsEverySpriteWithItsSheetPositionAndThePalette) {
    const ProgramRun text = run({"info", "set.spr"});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("8 sprites, sheet 1124 x 1000"), std::string::npos) << text.out;
    // The columns are index, width, height, centre and sheet position. Sprite 0 is 2 pixels wide
    // and the sheet keeps 5 pixels at its edge and between sprites, so sprite 1 starts at 5 + 2 +
    // 5 = 12, 5 down from the top.
    EXPECT_NE(text.out.find("    1      7      4        -3         9       12        5"),
              std::string::npos)
        << text.out;

    // The palette's 256 entries only when asked for; its digest always.
    for (bool withPalette : {false, true}) {
        SCOPED_TRACE(withPalette ? "--palette" : "no --palette");
        std::vector<std::string> words = {"info", "set.spr", "--json"};
        if (withPalette)
            words.push_back("--palette");
        const ProgramRun json = run(words);
        EXPECT_EQ(json.status, 0);
        const QJsonObject report =
            QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
        EXPECT_EQ(report["count"].toInt(), 8);
        const QJsonObject last = report["sprites"].toArray()[7].toObject();
        EXPECT_EQ(last["x"].toInt(), 1110); // after the 1100-pixel sprite that starts the row
        EXPECT_EQ(last["y"].toInt(), 26);   // below the first row's tallest sprite, 16 high
        EXPECT_EQ(report.contains("palette"), withPalette);
        if (withPalette) {
            // Entry 255 is the one where blue and flags wrap, to 253 and 250, so this also checks
            // that the flags are reported as unsigned bytes.
            EXPECT_EQ(report["palette"].toArray()[255].toArray(), (QJsonArray{255, 0, 253, 250}));
        }
        EXPECT_NE(text.out.find(report["paletteSha256"].toString().toStdString()),
                  std::string::npos);
    }
}

// The sequences kept beside the set, in both forms; one that cannot be read is warned of and the
// set is reported all the same, as the editor opens it.
TEST_F(CliTest, InfoListsTheSequencesKeptBesideTheSet) {
    const std::string sequences =
        R"({"sequences": [{"name": "walk", "mode": "pingpong", "frames": [{"sprite": 7, )"
        R"("duration": 100}, {"sprite": 1, "duration": 80}]}]})";
    writeBytes(file("set.spr.json"), std::vector<std::uint8_t>(sequences.begin(), sequences.end()));
    const ProgramRun text = run({"info", "set.spr"});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("sequence walk, pingpong: 7 for 100 ms, 1 for 80 ms\n"),
              std::string::npos)
        << text.out;
    const ProgramRun json = run({"info", "set.spr", "--json"});
    const QJsonArray listed = QJsonDocument::fromJson(QByteArray::fromStdString(json.out))
                                  .object()["sequences"]
                                  .toArray();
    EXPECT_EQ(QJsonDocument(listed).toJson(QJsonDocument::Compact).toStdString(),
              R"([{"frames":[{"duration":100,"sprite":7},{"duration":80,"sprite":1}],)"
              R"("mode":"pingpong","name":"walk"}])");

    writeBytes(file("set.spr.json"), {'{'});
    const ProgramRun damaged = run({"info", "set.spr", "--quiet"});
    EXPECT_EQ(damaged.status, 0);
    EXPECT_NE(damaged.err.find("warning: set.spr.json: damaged JSON"), std::string::npos)
        << damaged.err;
    EXPECT_NE(damaged.out.find("8 sprites"), std::string::npos);
    EXPECT_EQ(damaged.out.find("sequence "), std::string::npos);
}

TEST_F(CliTest, EveryCommandHasItsHelp) {
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"info", "--help"},
                                               {"export", "-h"},
                                               {"import", "--help"},
                                               {"palette", "--help"},
                                               {"set-palette", "--help"}}) {
        const ProgramRun result = run(words);
        EXPECT_EQ(result.status, 0);
        // Help for a command has to name that command in its usage line, while the general help
        // has the word COMMAND there. Help is a result, so it is looked for on standard output.
        EXPECT_NE(result.out.find("usage: vomra-spr " + (words.size() > 1 ? words[0] : "COMMAND")),
                  std::string::npos)
            << result.out;
    }
}

// A dry run ends as the real run would, in every situation an output can be in; the real run
// is made from the same situation afresh.
TEST_F(CliTest, ADryRunEndsWithTheStatusOfTheRealRun) {
    const auto none = [] {};
    const auto existing = [&] { writeBytes(file("o.spr"), {1}); };
    const auto readOnly = [&] {
        existing();
        fs::permissions(file("o.spr"), fs::perms(0444));
    };
    const auto closedFolder = [&] {
        fs::create_directory(file("closed"));
        fs::permissions(file("closed"), fs::perms(0555));
    };
    const std::vector<std::string> import = {"import", "a.png", "-o"};
    const struct {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> words;
        std::optional<int> status; // none where it hangs on the privileges of the test
    } cases[] = {
        {"new file", none, import + std::vector<std::string>{"o.spr"}, 0},
        {"existing file", existing, import + std::vector<std::string>{"o.spr"}, 1},
        {"existing file, --force", existing, import + std::vector<std::string>{"o.spr", "--force"},
         0},
        {"read-only file", readOnly, import + std::vector<std::string>{"o.spr"}, 3},
        {"read-only file, --force", readOnly, import + std::vector<std::string>{"o.spr", "--force"},
         0},
        {"missing folder", none, import + std::vector<std::string>{"no/o.spr"}, 3},
        {"folder that takes no file", closedFolder,
         import + std::vector<std::string>{"closed/o.spr"}, std::nullopt},
        {"folder in the way, --force", [&] { fs::create_directory(file("o.spr")); },
         import + std::vector<std::string>{"o.spr", "--force"}, 3},
        {"frames under missing folders", none, {"export", "set.spr", "--frames", "no/such/f"}, 0},
        {"frames under a file", existing, {"export", "set.spr", "--frames", "o.spr/f"}, 3},
        {"existing frames folder",
         [&] { fs::create_directory(file("f")); },
         {"export", "set.spr", "--frames", "f"},
         1},
        {"existing frames folder, --force",
         [&] { fs::create_directory(file("f")); },
         {"export", "set.spr", "--frames", "f", "--force"},
         0},
        {"existing frames folder with a folder of a frame's name, --force",
         [&] { fs::create_directories(file("f/007.png")); },
         {"export", "set.spr", "--frames", "f", "--force"},
         3},
        {"frames in a folder that takes no file",
         closedFolder,
         {"export", "set.spr", "--frames", "closed/f"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ProgramRun> dry;
        for (bool dryRun : {true, false}) {
            c.make();
            const ProgramRun result =
                run(dryRun ? c.words + std::vector<std::string>{"--dry-run"} : c.words);
            if (dryRun) {
                dry = result;
            } else {
                EXPECT_EQ(dry->status, result.status) << dry->err << "\n" << result.err;
            }
            if (c.status) {
                EXPECT_EQ(result.status, *c.status) << result.err;
            }
            for (const char* made : {"o.spr", "no", "closed", "f"}) {
                std::error_code error;
                fs::permissions(file(made), fs::perms::owner_all, fs::perm_options::add, error);
                fs::remove_all(file(made));
            }
        }
    }
}

// A frames export writes into a folder that is there only with --force, and then replaces only
// what the export owns: its own files and the frames the old sprites.json lists. Everything else
// stays as it was, the very same files, the folder keeps its mode and owner, and no hidden
// folder of the run is left beside it.
TEST_F(CliTest, AFramesExportWithForceReplacesOnlyWhatTheExportOwns) {
    fs::create_directory(file("f"));
    const ProgramRun refused = run({"export", "set.spr", "--frames", "f"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("f: already exists (--force replaces the export's files in it)"),
              std::string::npos)
        << refused.err;
    ASSERT_EQ(run({"export", "set.spr", "--frames", "f", "--force"}).status, 0);
    EXPECT_EQ(imagesIn("f").size(), 7u);

    SprStore small;
    small.records[0] = sprite(2, 2, 0, 0, 3);
    small.records[1] = sprite(4, 1, 1, 1, 5);
    small.lastIndex = 1;
    small.Write(file("small.spr"));
    keepOwnFiles("f");
    std::map<std::string, std::string> kept = treeOf("f");
    for (const char* owned : {"000.png", "001.png", "003.png", "004.png", "005.png", "006.png",
                              "007.png", "sprites.json"})
        kept.erase(owned);
    struct stat note {};
    ::stat(file("f/notes.txt").c_str(), &note);
    fs::permissions(file("f"), fs::perms(0750));
    const bool root = ::geteuid() == 0; // who may give the folder to another owner
    if (root) {
        ASSERT_EQ(::chown(file("f").c_str(), 65534, 65534), 0);
    }
    const ProgramRun dry = run({"export", "small.spr", "--frames", "f", "--force", "--dry-run"});
    EXPECT_NE(dry.out.find("would write into folder f\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("would remove f/003.png\n"), std::string::npos) << dry.out;
    EXPECT_EQ(dry.out.find("would remove f/050.png"), std::string::npos) << dry.out;

    ASSERT_EQ(run({"export", "small.spr", "--frames", "f", "--force"}).status, 0);
    std::map<std::string, std::string> after = treeOf("f");
    for (const char* owned : {"000.png", "001.png", "sprites.json"})
        EXPECT_EQ(after.erase(owned), 1u) << owned;
    EXPECT_EQ(after, kept);
    struct stat noteAfter {};
    ::stat(file("f/notes.txt").c_str(), &noteAfter);
    EXPECT_EQ(noteAfter.st_ino, note.st_ino);
    struct stat folder {};
    ::stat(file("f").c_str(), &folder);
    EXPECT_EQ(folder.st_mode & 07777, 0750u);
    if (root) {
        EXPECT_EQ(folder.st_uid, 65534u);
    }
    EXPECT_EQ(
        run({"import", "f/000.png", "f/001.png", "--meta", "f/sprites.json", "-o", "back.spr"})
            .status,
        0);
    EXPECT_EQ(readBytes(file("back.spr")), readBytes(file("small.spr")));
    EXPECT_TRUE(nothingHiddenLeft());
}

// A run killed at any step of putting the folder in place leaves the export's files all old or
// all new, and loses nothing of the user's: the next export beside it moves back what the killed
// one left aside, and ends with the same folder as a run that was never killed.
TEST_F(CliTest, AKilledFramesExportLosesNothingAndTheNextRunCompletesIt) {
    SprStore small;
    small.records[0] = sprite(2, 2, 0, 0, 3);
    small.Write(file("small.spr"));
    ASSERT_EQ(run({"export", "small.spr", "--frames", "new"}).status, 0);
    const auto frames = [](std::map<std::string, std::string> tree) {
        std::erase_if(tree, [](const auto& entry) {
            return entry.first != "sprites.json" && !entry.first.ends_with(".png");
        });
        tree.erase("050.png");
        return tree;
    };
    const std::map<std::string, std::string> newFrames = frames(treeOf("new"));
    const auto oldExport = [&] {
        fs::remove_all(file("f"));
        EXPECT_EQ(run({"export", "set.spr", "--frames", "f"}).status, 0);
        keepOwnFiles("f");
    };
    oldExport();
    const std::map<std::string, std::string> before = treeOf("f");
    std::map<std::string, std::string> expected = before;
    std::erase_if(expected,
                  [&](const auto& entry) { return frames(before).contains(entry.first); });
    expected.insert(newFrames.begin(), newFrames.end());

    bool conflictTried = false;
    int step = 1;
    for (; killedExport({"export", file("small.spr"), "--frames", file("f"), "--force"}, step,
                        oldExport);
         ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        const std::map<std::string, std::string> left = frames(treeOf("f"));
        EXPECT_TRUE(left == frames(before) || left == newFrames);
        if (left == newFrames && !conflictTried) {
            // The user puts another note in the folder before the next run: the old one cannot
            // go back, so it stays where the killed run left it, and the next run says where.
            conflictTried = true;
            fs::remove(file("f/notes.txt"));
            writeBytes(file("f/notes.txt"), {'n', 'e', 'w'});
            const ProgramRun next = run({"export", "small.spr", "--frames", "f", "--force"});
            EXPECT_EQ(next.status, 0);
            const std::vector<std::string> all = names();
            const auto aside = std::find_if(all.begin(), all.end(), [](const std::string& name) {
                return name.starts_with(".vomra-old-");
            });
            ASSERT_NE(aside, all.end());
            EXPECT_NE(next.err.find("/f: what could not be moved back into it is kept in "),
                      std::string::npos)
                << next.err;
            EXPECT_NE(next.err.find(*aside), std::string::npos) << next.err;
            EXPECT_EQ(readBytes(file(*aside + "/notes.txt")),
                      (std::vector<std::uint8_t>{'n', 'o', 't', 'e'}));
            for (const std::string& name : all)
                if (name.starts_with(".vomra-"))
                    fs::remove_all(file(name));
            continue;
        }
        ASSERT_EQ(run({"export", "small.spr", "--frames", "f", "--force"}).status, 0);
        EXPECT_EQ(treeOf("f"), expected);
        EXPECT_TRUE(nothingHiddenLeft());
    }
    EXPECT_TRUE(conflictTried);
    EXPECT_EQ(treeOf("f"), expected);
    EXPECT_TRUE(nothingHiddenLeft());
    EXPECT_GT(step, 10); // every step of the commit, and of the old folder's entries, was tried
}

// A killed export leaves its staged folder behind; the next export beside it removes it, but
// not one that a running export holds, nor an old folder moved aside.
TEST_F(CliTest, AFramesExportRemovesWhatKilledExportsLeftButNothingInUse) {
    // One folder for each fate: a staged one that nobody holds, a staged one in use, and an old
    // one moved aside. Each has a file in it, so removing the first takes more than deleting an
    // empty folder.
    for (const char* left : {".vomra-new-dead01", ".vomra-new-busy01", ".vomra-old-kept01"}) {
        std::filesystem::create_directory(file(left));
        writeBytes(file(left) + "/000.png", {1});
    }
    const int busy = ::open(file(".vomra-new-busy01").c_str(), O_RDONLY | O_DIRECTORY);
    // The lock stands for a running export. It belongs to the open descriptor, so that must stay
    // open until the tool has finished.
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    ASSERT_EQ(run({"export", "set.spr", "--frames", "f"}).status, 0);
    ::close(busy);
    const std::vector<std::string> all = names();
    EXPECT_EQ(std::count(all.begin(), all.end(), ".vomra-new-dead01"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), ".vomra-new-busy01"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), ".vomra-old-kept01"), 1);
}

// Wherever a frames export fails, at any write, at the flush or rename of a file, or with the
// disk full, the folder that was there stays as it was, names and bytes, the user's own files,
// folders and links too, and nothing of the run is left: neither a hidden folder nor the folders
// made for a new one.
TEST_F(CliTest, AFramesExportThatFailsLeavesEverythingAsItWas) {
    ASSERT_EQ(run({"export", "set.spr", "--frames", "f"}).status, 0);
    keepOwnFiles("f");
    const FileFaults faults[] = {
        {.failWriteNumber = 1},
        {.failWriteNumber = 2},
        {.failWriteNumber = 5},
        {.failWriteNumber = 4, .error = ENOSPC},
        {.failWriteNumber = 7, .error = ENOSPC},
        {.failFlush = true},
        {.failRename = true},
    };
    for (const char* folder : {"f", "no/such/f"}) {
        for (const FileFaults& fault : faults) {
            SCOPED_TRACE(testing::Message()
                         << folder << ", write " << fault.failWriteNumber << ", flush "
                         << fault.failFlush << ", rename " << fault.failRename);
            const auto before = contents();
            const std::vector<std::string> namesBefore = names();
            const std::map<std::string, std::string> treeBefore = treeOf("f");
            const ScopedFileFaults scoped(fault);
            const ProgramRun result =
                runInProcess({"export", file("set.spr"), "--frames", file(folder), "--force"});
            EXPECT_EQ(result.status, 3);
            EXPECT_NE(result.err.find(file(folder) + "/"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find(".vomra-"), std::string::npos) << result.err;
            EXPECT_EQ(contents(), before);
            EXPECT_EQ(names(), namesBefore);
            EXPECT_EQ(treeOf("f"), treeBefore);
        }
    }
}
