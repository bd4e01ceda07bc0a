// The palette dialog's tools, used through its real controls: the selected entry's usage, the
// crossed-out unused cells, exchange and move armed by their buttons, merging the entries of equal
// colours, loading and saving palette files, and Cancel taking back what the dialog changed.

#include "DialogResponder.h"
#include "EditorFixture.h"
#include "FileDialogResponder.h"
#include "ProgramRun.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "platform/View.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/PaletteDlg.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>

#include <filesystem>
#include <vector>

namespace {

// Every sprite's picture as the colours its pixels show, with the palette and the pixels.
struct SetPicture {
    std::vector<std::vector<COLORREF>> colors;
    std::vector<std::vector<BYTE>> pixels;
    std::array<PALETTEENTRY, PALETTE_SIZE> palette{};
};

class PaletteDialog : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        flushPendingPaints(); // the first paint of the sheet brings up the panel
        doc()->m_bShowCenter = 0; // the marks of the centres, (0, 0), would cover the pixels shown
        appendSprite(4, 4, [](int x, int) { return x == 0 ? 7 : 1; });
        appendSprite(4, 4, [](int, int) { return 1; });
        appendSprite(4, 4, [](int x, int y) { return x + y == 0 ? 7 : 2; });
        doc()->m_nRedraw = REDRAW_REBUILD;
        doc()->UpdateAllViews(nullptr);
    }

    void pickColor1(std::function<void(DialogDriver&)> answer) {
        answerNextDialog(std::move(answer));
        DialogDriver(doc()->m_infoPanel.GetSafeHwnd()).press(IDC_COLOR1);
    }

    // Gives the set the palette, once the panes show its sprites.
    void usePalette(const std::array<PALETTEENTRY, PALETTE_SIZE>& palette) {
        flushPendingPaints();
        doc()->m_palEntries = palette;
        doc()->applyPaletteColors(palette.data());
        doc()->UpdateAllViews(nullptr);
    }

    SetPicture picture() const {
        SetPicture set;
        set.palette = doc()->m_palEntries;
        for (int i = 0; i <= doc()->m_nLastSprite; ++i) {
            const CDib& image = doc()->m_dibSprite[std::size_t(i)];
            const BYTE* bits = image.GetBits();
            const std::size_t count = std::size_t(image.GetWidth()) * image.GetHeight();
            set.pixels.emplace_back(bits, bits + count);
            auto& colors = set.colors.emplace_back();
            for (std::size_t k = 0; k < count; ++k) {
                const PALETTEENTRY& e = set.palette[bits[k]];
                colors.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
            }
        }
        return set;
    }
};

QListWidget* listOf(const DialogDriver& dialog) {
    return qobject_cast<QListWidget*>(dialog.control(IDC_LIST));
}

// Whether cell i of the list, as it shows now, has its stroke from corner to corner.
bool crossedOut(QListWidget& list, int i) {
    list.scrollToItem(list.item(i));
    const QImage shown = list.viewport()->grab().toImage();
    const QPoint at = list.visualItemRect(list.item(i)).topLeft();
    // The stroke passes (8, 7) of the cell; (4, 4) is only ever its fill.
    return shown.pixel(at + QPoint(8, 7)) != shown.pixel(at + QPoint(4, 4));
}

} // namespace

TEST(PaletteUsage, ListsTheSpritesAsRangesAndCountsThoseLeftOut) {
    struct Case {
        std::uint64_t pixels;
        std::vector<int> sprites;
        const char* text;
    } const cases[] = {
        {0, {}, "사용: 0"},
        {1234, {0, 3, 7}, "사용: 1234\n(스프라이트 0, 3, 7)"},
        {9, {4, 5}, "사용: 9\n(스프라이트 4, 5)"},
        {9, {4, 5, 6}, "사용: 9\n(스프라이트 4~6)"},
        {40, {0, 1, 2, 5, 7, 8, 9}, "사용: 40\n(스프라이트 0~2, 5, 7~9)"},
        {50, {0, 2, 4, 6, 8}, "사용: 50\n(스프라이트 0, 2, 4 외 2개)"},
        {4000000, {0, 1, 3, 5, 6, 7, 99}, "사용: 4000000\n(스프라이트 0, 1, 3 외 4개)"},
        {4000000,
         {0, 1, 2, 3, 50, 51, 52, 98, 99},
         "사용: 4000000\n(스프라이트 0~3, 50~52, 98 외 1개)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(usageText(c.pixels, c.sprites), c.text);
}

TEST_F(PaletteDialog, ShowsTheSelectedEntrysUsageAndCrossesOutTheUnusedCells) {
    doc()->m_nColor1 = 7;
    pickColor1([](DialogDriver& dialog) {
        EXPECT_EQ(dialog.text(IDC_PALETTE_USAGE), "사용: 5\n(스프라이트 0, 2)");
        dialog.clickItem(IDC_LIST, 1);
        EXPECT_EQ(dialog.text(IDC_PALETTE_USAGE), "사용: 28\n(스프라이트 0, 1)");
        dialog.clickItem(IDC_LIST, 3);
        EXPECT_EQ(dialog.text(IDC_PALETTE_USAGE), "사용: 0");

        QListWidget* list = listOf(dialog);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(crossedOut(*list, 0));
        dialog.press(IDC_PALETTE_UNUSED);
        for (int i : {0, 3, 8, 255})
            EXPECT_TRUE(crossedOut(*list, i)) << i;
        for (int i : {1, 2, 7})
            EXPECT_FALSE(crossedOut(*list, i)) << i;
        dialog.press(IDOK);
    });
    // The choice stays for the next time.
    pickColor1([](DialogDriver& dialog) {
        EXPECT_TRUE(crossedOut(*listOf(dialog), 3));
        dialog.press(IDC_PALETTE_UNUSED);
        EXPECT_FALSE(crossedOut(*listOf(dialog), 3));
        dialog.press(IDOK);
    });
}

// Exchange, then move, each armed by its button and done by the next entry chosen: the pixels
// follow their colours. OK keeps both as steps; Cancel takes them back, with nothing to redo.
TEST_F(PaletteDialog, SwapAndMoveWorkWithTheEntryChosenNextAndCancelTakesThemBack) {
    const SetPicture before = picture();
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        doc()->m_nColor1 = 7;
        pickColor1([&](DialogDriver& dialog) {
            dialog.press(IDC_PALETTE_SWAP);
            EXPECT_EQ(dialog.text(IDC_PALETTE_USAGE), "7번과 바꿀 항목을 누르십시오.");
            dialog.clickItem(IDC_LIST, 2);
            SetPicture swapped = picture();
            EXPECT_EQ(swapped.colors, before.colors);
            EXPECT_EQ(swapped.palette[2], before.palette[7]);
            EXPECT_EQ(swapped.palette[7], before.palette[2]);
            EXPECT_EQ(swapped.pixels[0][0], 2); // was 7
            EXPECT_EQ(dialog.text(IDC_PALETTE_USAGE), "사용: 5\n(스프라이트 0, 2)");

            dialog.press(IDC_PALETTE_MOVE); // pressed again: disarmed
            dialog.press(IDC_PALETTE_MOVE);
            dialog.press(IDC_PALETTE_MOVE);
            EXPECT_EQ(dialog.text(IDC_PALETTE_USAGE), "2번을 옮길 자리를 누르십시오.");
            dialog.clickItem(IDC_LIST, 0);
            const SetPicture moved = picture();
            EXPECT_EQ(moved.colors, before.colors);
            EXPECT_EQ(moved.palette[0], before.palette[7]);
            EXPECT_EQ(moved.palette[1], before.palette[0]);
            EXPECT_EQ(moved.palette[2], before.palette[1]);
            EXPECT_EQ(moved.palette[7], before.palette[2]);
            EXPECT_EQ(doc()->m_nRedraw, REDRAW_REBUILD); // both panes repaint from the new pixels
            dialog.press(ok ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(doc()->m_nColor1, ok ? 0 : 7);
        EXPECT_EQ(doc()->IsModified(), ok);
        EXPECT_FALSE(doc()->m_history.CanRedo());
        if (ok) {
            frame()->OnCommand(ID_EDIT_UNDO);
            frame()->OnCommand(ID_EDIT_UNDO);
        }
        EXPECT_FALSE(doc()->m_history.CanUndo());
        const SetPicture after = picture();
        EXPECT_EQ(after.pixels, before.pixels);
        EXPECT_EQ(after.palette, before.palette);
    }
}

TEST_F(PaletteDialog, MergeGivesThePixelsTheFirstEntryOfTheirColourAndReportsIt) {
    auto& palette = doc()->m_palEntries;
    for (int i = 0; i < PALETTE_SIZE; ++i)
        palette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), 0, 0};
    palette[1] = {9, 9, 9, 0};
    palette[2] = {9, 9, 9, 5}; // the flags do not count
    palette[7] = {9, 9, 9, 0};
    palette[4] = palette[3];
    doc()->applyPaletteColors(palette.data());
    const SetPicture before = picture();
    doc()->m_nColor1 = 1;
    pickColor1([&](DialogDriver& dialog) {
        dialog.press(IDC_PALETTE_MERGE);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts[0], "같은 색의 항목 3개를 앞 번호로 합쳤습니다 (픽셀 20개).\n"
                                       "2→1, 4→3, 7→1");
        const SetPicture merged = picture();
        EXPECT_EQ(merged.colors, before.colors);
        EXPECT_EQ(merged.palette, before.palette);
        EXPECT_EQ(merged.pixels[2], std::vector<BYTE>(16, 1));
        EXPECT_EQ(dialog.text(IDC_PALETTE_USAGE), "사용: 48\n(스프라이트 0~2)");

        dialog.press(IDC_PALETTE_MERGE);
        ASSERT_EQ(m_messages.texts.size(), 2u);
        EXPECT_EQ(m_messages.texts[1], "같은 색의 항목 3개는 쓰는 픽셀이 없어 바뀐 것이 없습니다.\n"
                                       "2→1, 4→3, 7→1");
        dialog.press(IDOK);
    });
    frame()->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(picture().pixels, before.pixels);
    EXPECT_FALSE(doc()->m_history.CanUndo());
}

// What the information panel's swatch of COLOR 1 or COLOR 2 shows on the screen now.
COLORREF shownSwatch(const DialogDriver& panel, int id) {
    QApplication::processEvents(); // the pending repaints
    QWidget* swatch = panel.control(id);
    const QPoint at = swatch->mapTo(panel.window(), swatch->rect().center());
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(panel.window()->winId()).toImage();
    const QRgb rgb = screen.pixel(at);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

COLORREF entryColor(const CSprDoc& doc, int index) {
    const PALETTEENTRY& e = doc.m_palEntries[std::size_t(index)];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Regression: the swatches kept the colours an undone palette change had given them.
TEST_F(PaletteDialog, TheSwatchesShowThePaletteAsUndoAndRedoChangeIt) {
    const DialogDriver panel(doc()->m_infoPanel.GetSafeHwnd());
    doc()->m_nColor1 = 7;
    pickColor1([](DialogDriver& dialog) {
        dialog.press(IDC_PALETTE_SWAP);
        dialog.clickItem(IDC_LIST, 0);
        dialog.press(IDOK);
    });
    for (UINT command : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_UNDO}) {
        frame()->OnCommand(command);
        EXPECT_EQ(shownSwatch(panel, IDC_COLOR1), entryColor(*doc(), 0)) << command;
        EXPECT_EQ(shownSwatch(panel, IDC_COLOR2), entryColor(*doc(), 0)) << command;
    }
}

namespace {

// Loads the palette file at path through the dialog's button, answering the question that
// follows with the button choice; question, when given, receives its text.
void loadPaletteFile(DialogDriver& dialog, const std::string& path, int choice,
                     QString* question = nullptr) {
    answerNextFileDialog(path);
    answerNextDialog("팔레트 불러오기", [choice, question](DialogDriver& ask) {
        if (question)
            *question = ask.text(IDC_CHOICE_TEXT);
        ask.press(choice);
    });
    dialog.press(IDC_PALETTE_LOAD);
}

std::uint32_t surfaceColor(const PALETTEENTRY& e) {
    return std::uint32_t(e.peRed) << 16 | std::uint32_t(e.peGreen) << 8 | e.peBlue;
}

} // namespace

// A file of 16 colours fills entries 0 to 15 and keeps the rest, flags and all. Keeping the
// indices changes the colours only; mapping gives each pixel the nearest colour of the new
// palette (red 1 to 9, green 2 to 4, blue 7 to 3). Either is one step that both panes show, and
// Cancel takes it back.
TEST_F(PaletteDialog, ALoadedPaletteKeepsTheIndicesOrMapsThePixelsAsOneStep) {
    std::array<PALETTEENTRY, PALETTE_SIZE> old{};
    for (int i = 0; i < PALETTE_SIZE; ++i)
        old[std::size_t(i)] = {255, 255, 255, BYTE(i % 3)};
    old[1] = {200, 0, 0, 1};
    old[2] = {0, 200, 0, 2};
    old[7] = {0, 0, 200, 0};
    usePalette(old);
    std::string gimp = "GIMP Palette\nName: sixteen\n#\n";
    std::vector<PALETTEENTRY> colours;
    for (int i = 0; i < 16; ++i)
        colours.push_back(i == 9   ? PALETTEENTRY{210, 0, 0, 0}
                          : i == 4 ? PALETTEENTRY{0, 190, 0, 0}
                          : i == 3 ? PALETTEENTRY{0, 0, 255, 0}
                                   : PALETTEENTRY{BYTE(i * 10), 50, 60, 0});
    for (const PALETTEENTRY& c : colours)
        gimp += std::to_string(c.peRed) + " " + std::to_string(c.peGreen) + " " +
                std::to_string(c.peBlue) + "\n";
    const std::string path = m_dir.file("sixteen.gpl");
    writeBytes(path, {gimp.begin(), gimp.end()});
    std::array<PALETTEENTRY, PALETTE_SIZE> loaded = old;
    for (std::size_t i = 0; i < colours.size(); ++i)
        loaded[i] = {colours[i].peRed, colours[i].peGreen, colours[i].peBlue, old[i].peFlags};
    const SetPicture before = picture();
    SetPicture mapped = before;
    for (auto& pixels : mapped.pixels)
        for (BYTE& p : pixels)
            p = p == 1 ? 9 : p == 2 ? 4 : 3;

    const struct {
        int choice;
        bool ok;
    } cases[] = {
        {IDC_PALETTE_KEEP_INDICES, true},
        {IDC_PALETTE_MAP_COLORS, true},
        {IDC_PALETTE_MAP_COLORS, false},
    };
    for (const auto& c : cases) {
        const bool map = c.choice == IDC_PALETTE_MAP_COLORS;
        SCOPED_TRACE(std::string(map ? "map" : "keep") + (c.ok ? ", OK" : ", Cancel"));
        const std::vector<std::vector<BYTE>> pixels = map ? mapped.pixels : before.pixels;
        doc()->m_nColor1 = 9;
        pickColor1([&](DialogDriver& dialog) {
            QString question;
            loadPaletteFile(dialog, path, c.choice, &question);
            EXPECT_TRUE(question.startsWith("'sixteen.gpl'의 색 16개로 0~15번을 바꿉니다.\n"
                                            "16~255번은 지금 색 그대로 둡니다.\n"))
                << question.toStdString();
            EXPECT_EQ(picture().palette, loaded);
            EXPECT_EQ(picture().pixels, pixels);
            EXPECT_EQ(dialog.text(IDC_WIDTH), "NUM:  9 R:210 G:  0 B:  0");
            // Pixel (0, 0) of the current sprite 2 in both panes: index 7, or 3 once mapped.
            const std::uint32_t shown = surfaceColor(loaded[map ? 3 : 7]);
            const CPoint corner = sheetClient(doc()->GetSheetPos(2));
            EXPECT_EQ(screenPixel(sheet(), corner.x, corner.y), shown);
            EXPECT_EQ(screenPixel(editor(), 2, 2), shown);
            dialog.press(c.ok ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(doc()->m_history.CanUndo(), c.ok);
        if (c.ok) {
            frame()->OnCommand(ID_EDIT_UNDO);
            EXPECT_EQ(picture().pixels, before.pixels);
            EXPECT_EQ(picture().palette, old);
            frame()->OnCommand(ID_EDIT_REDO);
            EXPECT_EQ(picture().pixels, pixels);
            EXPECT_EQ(picture().palette, loaded);
            frame()->OnCommand(ID_EDIT_UNDO);
        }
        EXPECT_FALSE(doc()->m_history.CanUndo());
        EXPECT_EQ(picture().pixels, before.pixels);
        EXPECT_EQ(picture().palette, old);
    }
}

// Each refusal is one message that names the file and says why; nothing changes.
TEST_F(PaletteDialog, AFileThatHoldsNoPaletteOfAtMost256ColoursIsRefused) {
    std::string tooMany = "GIMP Palette\n";
    for (int i = 0; i < PALETTE_SIZE + 1; ++i)
        tooMany += "1 2 3\n";
    const struct {
        const char* name;
        std::string contents;
        const char* reason;
        std::uintmax_t length = 0; // of the file, the contents padded with zero bytes
    } cases[] = {
        {"none.gpl", "GIMP Palette\nName: none\n#\n", "색이 하나도 없습니다."},
        {"long.gpl", tooMany, "색이 257개입니다."},
        {"line.pal", "JASC-PAL\n0100\n1\n1 2\n", "4번째 줄이 0~255의 수 세 개로 된 색이"},
        {"bad.bmp", "BM not really a bitmap",
         "읽을 수 있는 BMP 파일이 아닙니다: 파일이 22바이트에서 끝나 잘려 있습니다."},
        {"text.gpl", "hello\n", "팔레트 파일(8비트 BMP, GIMP .gpl, JASC .pal)이 아닙니다."},
        {"huge.gpl", "GIMP Palette\n", "8388609바이트로, 팔레트 파일로는 너무 큽니다.",
         (std::uintmax_t(8) << 20) + 1},
    };
    const SetPicture before = picture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.file(c.name);
        writeBytes(path, {c.contents.begin(), c.contents.end()});
        if (c.length)
            std::filesystem::resize_file(path, c.length);
        m_messages.texts.clear();
        pickColor1([&](DialogDriver& dialog) {
            answerNextFileDialog(path);
            dialog.press(IDC_PALETTE_LOAD);
            dialog.press(IDOK);
        });
        ASSERT_EQ(m_messages.texts.size(), 1u);
        const std::string& text = m_messages.texts[0];
        EXPECT_TRUE(text.starts_with("'" + path + "': 팔레트로 불러올 수 없습니다.\n")) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(picture().pixels, before.pixels);
        EXPECT_EQ(picture().palette, before.palette);
        EXPECT_FALSE(doc()->m_history.CanUndo());
    }
}

// The editor writes each format as vomra-spr writes the same set's palette, a GIMP palette named
// after the set; and reads what vomra-spr writes back into the colours, the set's flags kept.
TEST_F(PaletteDialog, PaletteFilesAreTheBytesVomraSprWritesForTheSet) {
    std::array<PALETTEENTRY, PALETTE_SIZE> palette{};
    for (int i = 0; i < PALETTE_SIZE; ++i)
        palette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i * 37), BYTE(i % 5)};
    usePalette(palette);
    answerNextFileDialog(m_dir.file("walk.spr"));
    frame()->OnCommand(ID_SAVE_SPR);
    ASSERT_EQ(doc()->m_strFileName, m_dir.file("walk.spr"));
    for (const char* extension : {"gpl", "pal", "bmp"}) {
        SCOPED_TRACE(extension);
        const std::string cli = m_dir.file(std::string("cli.") + extension);
        const ProgramRun run =
            runProgram(VOMRA_SPR_TOOL, {"palette", "walk.spr", "-o", cli}, m_dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string editor = m_dir.file(std::string("editor.") + extension);
        std::array<PALETTEENTRY, PALETTE_SIZE> grey{};
        for (std::size_t i = 0; i < grey.size(); ++i)
            grey[i] = {128, 128, 128, BYTE(i % 3)};
        pickColor1([&](DialogDriver& dialog) {
            answerNextFileDialog(editor);
            dialog.press(IDC_PALETTE_SAVE);
            EXPECT_EQ(readBytes(editor), readBytes(cli));
            usePalette(grey);
            loadPaletteFile(dialog, cli, IDC_PALETTE_KEEP_INDICES);
            dialog.press(IDOK);
        });
        std::array<PALETTEENTRY, PALETTE_SIZE> expected = palette;
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i].peFlags = grey[i].peFlags;
        EXPECT_EQ(doc()->m_palEntries, expected);
        usePalette(palette);
    }
}
