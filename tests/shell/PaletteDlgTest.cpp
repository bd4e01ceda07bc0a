// The palette dialog's tools, used through its real controls: the selected entry's usage, the
// crossed-out unused cells, exchange and move armed by their buttons, merging the entries of equal
// colours, and Cancel taking back what the dialog changed.

#include "DialogResponder.h"
#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "platform/View.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/PaletteDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>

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
    // The stroke passes (10, 9) of the cell; (5, 5) is only ever its fill.
    return shown.pixel(at + QPoint(10, 9)) != shown.pixel(at + QPoint(5, 5));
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
