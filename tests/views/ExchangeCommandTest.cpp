// Images in and out of the editor: Import as new sprites (one undo step, the hot-spots of the JSON
// beside them, one question about palettes that differ), Export of the same bytes vomra-spr
// writes, refusals that add nothing, and files dropped on the sheet.

#include "DialogResponder.h"
#include "EditorFixture.h"
#include "FileDialogResponder.h"
#include "ProgramRun.h"

#include "document/AtlasExport.h"
#include "document/SprDoc.h"
#include "imageio/ByteSink.h"
#include "imageio/PngWriter.h"
#include "platform/Ids.h"
#include "platform/Resource.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"

#include <QImage>
#include <QWidget>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using Palette = std::array<PALETTEENTRY, PALETTE_SIZE>;

// Every entry a colour of its own: (i, 255 - i, 3i), flags 7i + 1.
Palette distinctPalette() {
    Palette palette;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        palette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(3 * i), BYTE(7 * i + 1)};
    return palette;
}

Palette reversed(Palette palette) {
    std::reverse(palette.begin(), palette.end());
    return palette;
}

void writePng(const std::string& path, int width, int height, const Palette& palette,
              const std::vector<BYTE>& pixels) {
    MemorySink png;
    writeIndexedPng(png, width, height, palette, pixels);
    writeBytes(path, png.bytes());
}

class ImageExchange : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        doc()->m_palEntries = distinctPalette();
        doc()->applyPaletteColors(doc()->m_palEntries.data());
    }

    std::vector<BYTE> spritePixels(int index) const {
        const CDib& image = doc()->m_dibSprite[std::size_t(index)];
        std::vector<BYTE> pixels;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                pixels.push_back(*image.GetPixelAddress(x, y));
        return pixels;
    }
};

// A set as vomra-spr exports it, imported and exported again by the editor: every file the
// same, byte for byte, the sprites centred as the JSON says.
TEST_F(ImageExchange, ImportThenExportGivesTheBytesOfVomraSpr) {
    SprStore set;
    set.records[0] = {1, 2, 3, 1, 2, {0, 255, 1, 2, 254, 0}};
    set.records[1] = {1, 7, 4, -3, 9, SprPixels(28, 37)};
    set.records[2] = {1, 40, 33, 100, -100, SprPixels(40 * 33, 200)};
    set.lastIndex = 2;
    set.filePalette = reversed(distinctPalette());
    set.Write(m_dir.file("set.spr"));
    fs::create_directory(m_dir.file("tool-atlas"));
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"export", "set.spr", "--frames", "tool"},
          std::vector<std::string>{"export", "set.spr", "--sheet", "tool-sheet.png"},
          std::vector<std::string>{"export", "set.spr", "--atlas", "tool-atlas/a.json", "--sheet",
                                   "tool-atlas/a.png", "--trim", "--pack"}})
        ASSERT_EQ(runProgram(VOMRA_SPR_TOOL, words, m_dir.path()).status, 0);

    // The chooser takes several files at once.
    answerNextFileDialog("\"" + m_dir.file("tool/000.png") + "\" \"" + m_dir.file("tool/001.png") +
                         "\" \"" + m_dir.file("tool/002.png") + "\"");
    answerNextDialog([](DialogDriver& dialog) { dialog.press(IDC_CHOICE_2); });
    frame()->OnCommand(ID_IMPORT_IMAGES);
    ASSERT_EQ(doc()->spriteCount(), 3);
    EXPECT_EQ(doc()->m_palEntries, set.filePalette);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc()->m_store.records[std::size_t(i)].centerX,
                  set.records[std::size_t(i)].centerX);
        EXPECT_EQ(doc()->m_store.records[std::size_t(i)].centerY,
                  set.records[std::size_t(i)].centerY);
        const SprPixels& written = set.records[std::size_t(i)].pixels;
        EXPECT_EQ(spritePixels(i), std::vector<BYTE>(written.begin(), written.end()));
    }

    fs::create_directory(m_dir.file("editor"));
    doc()->exportFrames(m_dir.file("editor"));
    doc()->exportSheet(m_dir.file("editor-sheet.png"));
    EXPECT_EQ(namesIn(m_dir.file("editor")), namesIn(m_dir.file("tool")));
    for (const std::string& name : namesIn(m_dir.file("tool")))
        EXPECT_EQ(readBytes(m_dir.file("editor/" + name)), readBytes(m_dir.file("tool/" + name)))
            << name;
    EXPECT_EQ(readBytes(m_dir.file("editor-sheet.png")), readBytes(m_dir.file("tool-sheet.png")));
    fs::create_directory(m_dir.file("editor-atlas"));
    exportAtlas(*doc(), m_dir.file("editor-atlas/a.png"), {});
    for (const char* name : {"a.png", "a.json"})
        EXPECT_EQ(readBytes(m_dir.file(std::string("editor-atlas/") + name)),
                  readBytes(m_dir.file(std::string("tool-atlas/") + name)))
            << name;
    doc()->m_nCurSprite = 1;
    doc()->exportSprite(m_dir.file("one.png"));
    EXPECT_EQ(readBytes(m_dir.file("one.png")), readBytes(m_dir.file("tool/001.png")));
}

// What each answer to the one question does, and that the import is one step of the history.
TEST_F(ImageExchange, ThePaletteChoicesOverATableOfImages) {
    const Palette set = distinctPalette();
    writePng(m_dir.file("same.png"), 2, 2, set, {0, 1, 2, 255});
    writePng(m_dir.file("other.png"), 2, 2, reversed(set), {0, 1, 2, 255});
    QImage rgb(2, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(5, 250, 15));  // entry 5
    rgb.setPixel(1, 0, qRgb(201, 54, 90)); // nearest entry 201 (201, 54, 603 mod 256 = 91)
    rgb.save(QString::fromStdString(m_dir.file("rgb.png")));
    Palette taken = reversed(set);
    for (std::size_t i = 0; i < taken.size(); ++i)
        taken[i].peFlags = set[i].peFlags;

    const struct {
        const char* file;
        int answer; // the button of the question, 0 when none is asked, IDOK for the note
        std::vector<BYTE> pixels;
        Palette palette;
    } cases[] = {
        {"same.png", 0, {0, 1, 2, 255}, set},
        {"other.png", IDC_CHOICE_1, {0, 1, 2, 255}, set},
        {"other.png", IDC_CHOICE_2, {0, 1, 2, 255}, taken},
        {"other.png", IDC_CHOICE_3, {255, 254, 253, 0}, set},
        {"rgb.png", IDOK, {5, 201}, set},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " answered " + std::to_string(c.answer));
        m_messages.texts.clear();
        if (c.answer >= int(IDC_CHOICE_1))
            answerNextDialog([&](DialogDriver& dialog) { dialog.press(c.answer); });
        sheet()->ImportImages({m_dir.file(c.file)});
        ASSERT_EQ(doc()->spriteCount(), 1);
        EXPECT_EQ(spritePixels(0), c.pixels);
        EXPECT_EQ(doc()->m_palEntries, c.palette);
        EXPECT_EQ(m_messages.texts.size(), c.answer == IDOK ? 1u : 0u);
        doc()->undo();
        EXPECT_EQ(doc()->spriteCount(), 0);
        EXPECT_EQ(doc()->m_palEntries, set);
    }

    answerNextDialog([](DialogDriver& dialog) { dialog.press(IDCANCEL); });
    sheet()->ImportImages({m_dir.file("same.png"), m_dir.file("other.png")});
    EXPECT_EQ(doc()->spriteCount(), 0);
}

// A palette of 16 colours fills the first 16 entries and keeps the rest, which other sprites may
// use; of several images whose palettes disagree none can give its palette, which the question
// says, naming them, with that answer disabled.
TEST_F(ImageExchange, TakingAShortOrDisagreeingImagePalette) {
    const Palette set = distinctPalette();
    const auto writeShort = [this](const std::string& name, int shift) {
        QImage image(2, 1, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < 16; ++i)
            table.push_back(qRgb(i + shift, 100, 200));
        image.setColorTable(table);
        image.setPixel(0, 0, 3);
        image.setPixel(1, 0, 15);
        ASSERT_TRUE(image.save(QString::fromStdString(m_dir.file(name))));
    };
    writeShort("sixteen.png", 0);
    writeShort("shifted.png", 1);
    Palette taken = set;
    for (int i = 0; i < 16; ++i)
        taken[std::size_t(i)] = {BYTE(i), 100, 200, set[std::size_t(i)].peFlags};

    QString question;
    answerNextDialog([&](DialogDriver& dialog) {
        question = dialog.text(IDC_CHOICE_TEXT);
        EXPECT_TRUE(dialog.control(IDC_CHOICE_2)->isEnabled());
        dialog.press(IDC_CHOICE_2);
    });
    sheet()->ImportImages({m_dir.file("sixteen.png")});
    EXPECT_TRUE(question.contains("그림 팔레트 사용: 'sixteen.png'의 색 16개로 0~15번을 바꿉니다.\n"
                                  "16~255번은 지금 색 그대로 둡니다."))
        << question.toStdString();
    EXPECT_EQ(doc()->m_palEntries, taken);
    EXPECT_EQ(spritePixels(0), (std::vector<BYTE>{3, 15}));
    doc()->undo();

    answerNextDialog([&](DialogDriver& dialog) {
        question = dialog.text(IDC_CHOICE_TEXT);
        EXPECT_FALSE(dialog.control(IDC_CHOICE_2)->isEnabled());
        dialog.press(IDC_CHOICE_1);
    });
    sheet()->ImportImages({m_dir.file("sixteen.png"), m_dir.file("shifted.png")});
    EXPECT_TRUE(
        question.contains("그림마다 팔레트가 달라 그림 팔레트는 쓸 수 없습니다(shifted.png)."))
        << question.toStdString();
    EXPECT_EQ(doc()->m_palEntries, set);
    EXPECT_EQ(doc()->spriteCount(), 2);
}

// Each of these is refused with one message that names the file, and no image of the import is
// added, the good one before it neither.
TEST_F(ImageExchange, ARefusedFileAddsNothingAndIsOneMessage) {
    const Palette set = distinctPalette();
    writePng(m_dir.file("good.png"), 2, 2, set, {0, 1, 2, 3});
    std::vector<std::uint8_t> cut = readBytes(m_dir.file("good.png"));
    cut.resize(cut.size() - 20);
    writeBytes(m_dir.file("cut.png"), cut);
    writeBytes(m_dir.file("text.png"), {'h', 'e', 'l', 'l', 'o'});
    fs::create_directory(m_dir.file("sized"));
    writePng(m_dir.file("sized/000.png"), 2, 2, set, {0, 1, 2, 3});
    writeBytes(m_dir.file("sized/sprites.json"),
               {std::begin(R"({"sprites": [{"width": 3, "height": 2, "centre": [0, 0],
                               "file": "000.png"}]})"),
                std::end(R"({"sprites": [{"width": 3, "height": 2, "centre": [0, 0],
                               "file": "000.png"}]})") -
                    1});
    fs::create_directory(m_dir.file("damaged"));
    writePng(m_dir.file("damaged/000.png"), 2, 2, set, {0, 1, 2, 3});
    writeBytes(m_dir.file("damaged/sprites.json"), {'{', '"'});

    const struct {
        std::string file;
        std::string named; // in the message
    } cases[] = {
        {"cut.png", "cut.png"},
        {"text.png", "text.png"},
        {"missing.png", "missing.png"},
        {"sized/000.png", "000.png"},
        {"damaged/000.png", "sprites.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_messages.texts.clear();
        sheet()->ImportImages({m_dir.file("good.png"), m_dir.file(c.file)});
        EXPECT_EQ(doc()->spriteCount(), 0);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_NE(m_messages.texts[0].find(c.named), std::string::npos) << m_messages.texts[0];
    }
}

TEST_F(ImageExchange, NoMoreThanAHundredSprites) {
    writePng(m_dir.file("a.png"), 1, 1, distinctPalette(), {7});
    for (int i = 0; i < SPR_MAX_SPRITES - 1; ++i)
        appendSprite(1, 1, [](int, int) { return 0; });
    sheet()->ImportImages({m_dir.file("a.png"), m_dir.file("a.png")});
    EXPECT_EQ(doc()->spriteCount(), SPR_MAX_SPRITES - 1);
    EXPECT_EQ(m_messages.texts, std::vector<std::string>{AfxLoadString(IDS_TOO_MANY_SPRITES)});
    sheet()->ImportImages({m_dir.file("a.png")});
    EXPECT_EQ(doc()->spriteCount(), SPR_MAX_SPRITES);
}

// Export as the user meets it: which of the three is asked first, the set's own file is never
// written over, and files of the same names in the folder are replaced only when the user says
// so, the user's other files kept.
TEST_F(ImageExchange, ExportAsksWhatAndNeverWritesOverTheSet) {
    const auto exportAs = [this](int choice, const std::string& path) {
        answerNextDialog([choice, path](DialogDriver& dialog) {
            answerNextFileDialog(path);
            dialog.press(choice);
        });
        frame()->OnCommand(ID_EXPORT_IMAGES);
    };
    SprStore set;
    set.records[0] = {1, 2, 1, 0, 0, {1, 2}};
    set.records[1] = {1, 1, 1, 0, 0, {3}};
    set.lastIndex = 1;
    set.Write(m_dir.file("set.png"));
    ASSERT_TRUE(doc()->OnOpenDocument(m_dir.file("set.png").c_str()));
    const std::vector<std::uint8_t> setBytes = readBytes(m_dir.file("set.png"));

    exportAs(IDC_CHOICE_1, m_dir.file("set.png"));
    EXPECT_EQ(readBytes(m_dir.file("set.png")), setBytes);
    EXPECT_EQ(m_questions, std::vector<std::string>{}); // refused before "replace?" is asked
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_NE(m_messages.texts[0].find("set.png"), std::string::npos);

    fs::create_directory(m_dir.file("out"));
    writeBytes(m_dir.file("out/001.png"), {1});
    writeBytes(m_dir.file("out/notes.txt"), {2});
    m_answers = {IDNO};
    exportAs(IDC_CHOICE_2, m_dir.file("out"));
    EXPECT_EQ(namesIn(m_dir.file("out")), (std::vector<std::string>{"001.png", "notes.txt"}));
    m_answers = {IDYES};
    exportAs(IDC_CHOICE_2, m_dir.file("out"));
    EXPECT_EQ(namesIn(m_dir.file("out")),
              (std::vector<std::string>{"000.png", "001.png", "notes.txt", "sprites.json"}));

    exportAs(IDC_CHOICE_3, m_dir.file("sheet.png"));
    EXPECT_TRUE(fs::exists(m_dir.file("sheet.png")));
    exportAs(IDC_EXPORT_ATLAS, m_dir.file("engine.png"));
    EXPECT_TRUE(fs::exists(m_dir.file("engine.png")) && fs::exists(m_dir.file("engine.json")));
}

// Every sprite exported into the editor's working folder, which holds the user's own files (the
// set's file among them) and an earlier export: only the export's files and the frames the old
// sprites.json lists are replaced, and paths relative to the working folder still lead into it.
TEST_F(ImageExchange, AFramesExportKeepsWhatItDoesNotOwn) {
    SprStore three;
    for (std::size_t i = 0; i < 3; ++i)
        three.records[i] = {1, 2, 1, 0, 0, {BYTE(i), 7}};
    three.lastIndex = 2;
    three.Write(m_dir.file("three.spr"));
    SprStore one;
    one.records[0] = {1, 1, 1, 0, 0, {9}};
    one.Write(m_dir.file("one.spr"));
    ASSERT_TRUE(doc()->OnOpenDocument(m_dir.file("three.spr").c_str()));
    ASSERT_TRUE(doc()->exportFrames(m_dir.path().string()).empty());
    writeBytes(m_dir.file("notes.txt"), {'n'});
    fs::create_directory(m_dir.file("art"));
    writeBytes(m_dir.file("art/hero.xcf"), {'a'});
    fs::create_symlink("notes.txt", m_dir.file("notes-link"));
    writeBytes(m_dir.file("050.png"), {5}); // no sprites.json lists it
    std::vector<std::string> kept = namesIn(m_dir.path());
    std::erase_if(kept,
                  [](const std::string& name) { return name == "001.png" || name == "002.png"; });

    ASSERT_TRUE(doc()->OnOpenDocument(m_dir.file("one.spr").c_str()));
    EXPECT_TRUE(doc()->exportFrames(m_dir.path().string()).empty());
    EXPECT_EQ(namesIn(m_dir.path()), kept);
    EXPECT_EQ(readBytes(m_dir.file("art/hero.xcf")), std::vector<std::uint8_t>{'a'});
    EXPECT_EQ(fs::read_symlink(m_dir.file("notes-link")), "notes.txt");
    EXPECT_EQ(readBytes(m_dir.file("050.png")), std::vector<std::uint8_t>{5});
    const std::vector<std::uint8_t> json = readBytes(m_dir.file("sprites.json"));
    EXPECT_EQ(std::string(json.begin(), json.end()).find("001.png"), std::string::npos);
    writeBytes("relative.txt", {1});
    EXPECT_TRUE(fs::exists(m_dir.file("relative.txt")));
}

// Images dropped on the sheet are imported; a set dropped there is opened.
TEST_F(ImageExchange, DroppedFilesAreImportedAndASetIsOpened) {
    writePng(m_dir.file("a.png"), 3, 1, distinctPalette(), {4, 5, 6});
    QImage bmp(2, 2, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const PALETTEENTRY& entry : distinctPalette())
        table.push_back(qRgb(entry.peRed, entry.peGreen, entry.peBlue));
    bmp.setColorTable(table);
    bmp.fill(9);
    bmp.save(QString::fromStdString(m_dir.file("b.BMP")));
    dropOnSheet({m_dir.file("a.png"), m_dir.file("b.BMP")});
    ASSERT_EQ(doc()->spriteCount(), 2);
    EXPECT_EQ(spritePixels(0), (std::vector<BYTE>{4, 5, 6}));
    EXPECT_EQ(spritePixels(1), (std::vector<BYTE>(4, 9)));

    SprStore set;
    set.records[0] = {1, 1, 1, 0, 0, {3}};
    set.Write(m_dir.file("set.spr"));
    m_answers = {IDNO}; // the imported sprites are not saved
    dropOnSheet({m_dir.file("set.spr")});
    EXPECT_EQ(doc()->m_strFileName, m_dir.file("set.spr"));
    EXPECT_EQ(doc()->spriteCount(), 1);
}

} // namespace
