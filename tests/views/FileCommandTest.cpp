// Open, Save and Save As of SPR files through the file chooser, and what a file that cannot be
// read or written leaves behind.

#include "EditorFixture.h"
#include "FileDialogResponder.h"
#include "FileSizeLimit.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>

namespace {

// The helpers drive the real menu commands. The chooser is modal, so its answer has to be queued
// before the command is sent; OnCommand returns once the chooser has been answered.
class FileCommand : public EditorFixture {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs on an
    // editor that did not start.
    void SetUp() override { ASSERT_TRUE(startEditor()); }

    // A set of three sprites with distinct sizes, pixels, centres and palette flags.
    void makeThreeSprites() {
        // Gives the values 1 to 6 row by row, so a shifted or transposed pixel shows, and none
        // equals the sheet's background of 0.
        appendSprite(3, 2, [](int x, int y) { return 1 + x + 3 * y; });
        appendSprite(33, 17, [](int x, int y) { return (x * 7 + y) % 256; });
        appendSprite(40, 40, [](int x, int y) { return x == y ? 200 : 16; });
        // The fields are written directly, past the document's own methods, so the redraw has to
        // be requested by hand below. The negative centerY makes the byte comparisons cover a
        // signed centre.
        doc()->m_store.records[1].centerX = 12;
        doc()->m_store.records[1].centerY = -3;
        doc()->m_palEntries[5].peFlags = 0x42;
        doc()->m_nRedraw = REDRAW_REBUILD;
    }
    void saveAs(const std::string& path) {
        answerNextFileDialog(path);
        frame()->OnCommand(ID_SAVE_SPR_AS);
    }
    void open(const std::string& path) {
        answerNextFileDialog(path);
        frame()->OnCommand(ID_OPEN_SPR);
    }
};

} // namespace

TEST_F(FileCommand, SaveOfANeverSavedSetAsksAndCancelKeepsTheName) {
    makeThreeSprites();
    // An empty answer stands for Cancel: no file may appear and the default name must stay, so
    // that the second Save below asks again.
    answerNextFileDialog(std::nullopt);
    frame()->OnCommand(ID_SAVE_SPR);
    EXPECT_EQ(doc()->m_strFileName, "SPR.SPR");
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("SPR.SPR")));

    const std::string a = m_dir.file("a.spr");
    answerNextFileDialog(a);
    frame()->OnCommand(ID_SAVE_SPR);
    EXPECT_EQ(doc()->m_strFileName, a);
    EXPECT_TRUE(std::filesystem::exists(a));
}

// Open mine, paint, Save As a copy, paint again, close and save: the copy takes both edits and
// mine stays as it was opened.
TEST_F(FileCommand, SaveAsMakesTheNewFileTheSetsFile) {
    makeThreeSprites();
    const std::string mine = m_dir.file("mine.spr");
    const std::string copy = m_dir.file("mine-copy.spr");
    saveAs(mine);
    const std::vector<std::uint8_t> mineBytes = readBytes(mine);

    doc()->addSprite(4, 4);
    saveAs(copy);
    EXPECT_EQ(doc()->m_strFileName, copy);
    // The set must be unmodified here, so that the question answered on closing comes from the 5 x
    // 5 sprite added next.
    EXPECT_FALSE(doc()->IsModified());

    doc()->addSprite(5, 5);
    // Queued before closing, because closing with unsaved changes asks whether to save, and Yes
    // writes to the file the set now belongs to.
    m_answers.push_back(IDYES);
    closeEditor();
    EXPECT_EQ(readBytes(mine), mineBytes);
    // The two added sprites bring 4 x 4 = 16 and 5 x 5 = 25 pixel bytes. The comparison is strict
    // because their records take space as well.
    EXPECT_GT(readBytes(copy).size(), mineBytes.size() + 16u + 25u);
}

TEST_F(FileCommand, OpenThenSaveGivesBackTheSameBytesFromEitherPane) {
    makeThreeSprites();
    const std::string original = m_dir.file("three.spr");
    saveAs(original);
    // Empties the editor first, so the checks of the first round cannot pass on what was left in
    // memory.
    frame()->OnCommand(ID_FILE_NEW);

    // The casts give the list one common element type. By the second round the set's name is
    // again.spr, so the name check shows that this open took effect too.
    for (CView* pane : {static_cast<CView*>(editor()), static_cast<CView*>(sheet())}) {
        frame()->SetActiveView(pane);
        open(original);
        EXPECT_EQ(doc()->m_strFileName, original);
        EXPECT_EQ(doc()->m_nCurSprite, 0);
        EXPECT_EQ(doc()->m_nLastSprite, 2);
        EXPECT_EQ(doc()->m_bHasSprites, 1);
        // Checked before pending paints are flushed, while the request for a rebuild is still
        // standing.
        EXPECT_EQ(doc()->m_nRedraw, REDRAW_REBUILD);
        EXPECT_EQ(doc()->m_palEntries[5].peFlags, 0x42);
        EXPECT_EQ(doc()->m_store.records[1].centerX, 12);
        // Laid out on a cleared sheet canvas, from its origin.
        EXPECT_EQ(sheet()->GetScrollPosition(), CPoint(0, 0));
        // Sprite 0 starts at (5, 5), where its pattern gives 1. It is 3 wide and followed by a gap
        // of 5, so sprite 1 starts at x = 13; x = 14 is its second pixel, 1 * 7 + 0 = 7. (4, 4)
        // lies in the margin.
        EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(5, 5), 1);
        EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(14, 5), 7);
        EXPECT_EQ(*doc()->sheetCanvas().GetPixelAddress(4, 4), 0);

        const std::string again = m_dir.file("again.spr");
        saveAs(again);
        EXPECT_EQ(readBytes(again), readBytes(original));
    }
}

TEST_F(FileCommand, AnEmptySetSavedAndOpenedEnablesTheSpriteCommands) {
    const std::string path = m_dir.file("empty.spr");
    saveAs(path);
    EXPECT_EQ(std::filesystem::file_size(path), 2u + 16u + 1024u);
    open(path);
    EXPECT_EQ(doc()->m_bHasSprites, 1);
    EXPECT_TRUE(frame()->QueryCommandState(ID_MOVE_UP).m_bEnabled);
}

TEST_F(FileCommand, ADamagedFileIsRefusedAndChangesNothing) {
    makeThreeSprites();
    // Lets the sheet be painted before its canvas is copied, so a later difference can only come
    // from the refused open.
    flushPendingPaints();
    const std::string name = m_dir.file("mine.spr");
    saveAs(name);
    const std::vector<std::uint8_t> sheetBefore(doc()->sheetCanvas().GetBits(),
                                                doc()->sheetCanvas().GetBits() + 1000 * 1000);

    std::vector<std::uint8_t> damaged = readBytes(name);
    damaged.resize(damaged.size() - 100); // the palette is cut short
    const std::string bad = m_dir.file("bad.spr");
    writeBytes(bad, damaged);
    m_messages.texts.clear();
    open(bad);

    // Fatal on a mismatch, because the next line indexes the list. It was cleared just before the
    // open, so the count covers that command alone.
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_NE(m_messages.texts[0].find("bad.spr"), std::string::npos);
    EXPECT_EQ(doc()->m_strFileName, name);
    EXPECT_EQ(doc()->m_nLastSprite, 2);
    EXPECT_EQ(doc()->m_store.records[1].width, 33);
    EXPECT_EQ(doc()->m_palEntries[5].peFlags, 0x42);
    EXPECT_TRUE(std::equal(sheetBefore.begin(), sheetBefore.end(), doc()->sheetCanvas().GetBits()));
    EXPECT_EQ(readBytes(bad), damaged);
}

TEST_F(FileCommand, AFailedSaveReportsAndLeavesTheOldFile) {
    makeThreeSprites();
    const std::string name = m_dir.file("kept.spr");
    saveAs(name);
    const std::vector<std::uint8_t> before = readBytes(name);
    // Makes the set in memory differ from kept.spr, so a save that touched the old file would show
    // in the byte comparison.
    appendSprite(10, 10, [](int, int) { return 1; });

    m_messages.texts.clear();
    saveAs(m_dir.file("missing-folder/x.spr"));
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_NE(m_messages.texts[0].find("missing-folder/x.spr"), std::string::npos);
    EXPECT_EQ(readBytes(name), before);

    // The disk fills up while the set is written over the old file: the old file stays.
    doc()->m_strFileName = name;
    {
        // Half the old size makes the write fail partway, not at the start. The block ends the
        // limit before the files are read back.
        FileSizeLimit limit(before.size() / 2);
        frame()->OnCommand(ID_SAVE_SPR);
    }
    ASSERT_EQ(m_messages.texts.size(), 2u);
    EXPECT_NE(m_messages.texts[1].find("kept.spr"), std::string::npos);
    EXPECT_EQ(readBytes(name), before);
    // No partly written file may stay behind under a name containing ".kept.spr". The file itself
    // has no leading dot, so it does not match.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".kept.spr"), std::string::npos);
}

TEST_F(FileCommand, AHundredLargeSpritesAreAllOnTheSheetAndReachable) {
    for (int i = 0; i < SPR_MAX_SPRITES; ++i) {
        // Static, so that the lambda can read it without a capture. Sprite i is filled with i + 1,
        // which identifies the last sprite on the sheet by its value.
        static int fill;
        fill = i + 1;
        appendSprite(200, 200, [](int, int) { return fill; });
    }
    const std::string path = m_dir.file("big.spr");
    saveAs(path);
    open(path);
    flushPendingPaints();
    const CDib& sheetCanvas = doc()->sheetCanvas();
    const CPoint last = doc()->GetSheetPos(SPR_MAX_SPRITES - 1);
    // Six sprites of 200 with a gap of 5 after each, plus the left margin, need 1235 pixels. These
    // size checks are fatal so that the pixel below is not read outside the canvas.
    ASSERT_GE(sheetCanvas.GetWidth(), 6 * 205 + 5);
    ASSERT_GE(sheetCanvas.GetHeight(), last.y + 205);
    EXPECT_EQ(*sheetCanvas.GetPixelAddress(last.x + 199, last.y + 199), SPR_MAX_SPRITES);
    EXPECT_EQ(sheet()->GetTotalSize(),
              CSize(sheetCanvas.GetWidth() - 1, sheetCanvas.GetHeight() - 1));

    // The last sprite can be scrolled to and selected.
    sheet()->ScrollToPosition(last);
    // The scroll comes first so that the point, the middle of the last sprite, is inside the view
    // when it is pressed.
    press(sheet(), sheetClient(last + CPoint(100, 100)), MK_LBUTTON);
    EXPECT_EQ(doc()->m_nCurSprite, SPR_MAX_SPRITES - 1);
}

TEST_F(FileCommand, TheChooserOffersSprFilesInAnyLetterCase) {
    // The chooser runs its own event loop inside OnCommand, so the checks are queued beforehand
    // and run once it is up. Rejecting it at the end lets OnCommand return.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList({"SPR Files (*.SPR)", "All Files (*)"}));
        EXPECT_FALSE(dialog->filter() & QDir::CaseSensitive);
        EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));
        // The chooser's own overwrite question is off because the editor asks it itself; otherwise
        // the user would be asked twice.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->reject();
    });
    frame()->OnCommand(ID_SAVE_SPR_AS);
}

TEST_F(FileCommand, ASpriteTooLargeForTheZoomCanvasIsShownAtALowerZoom) {
    appendSprite(300, 250, [](int x, int y) { return 1 + (x + y) % 200; });
    const std::string path = m_dir.file("large.spr");
    saveAs(path);
    open(path);
    flushPendingPaints();
    // The chosen zoom stays at 8 while zoom() gives the reduced one in use, so both are checked.
    EXPECT_EQ(doc()->m_nZoom, 8);
    EXPECT_EQ(doc()->zoom(), 6); // 300 x 6 fits 2000, 300 x 7 does not
    const CDib& zoom = doc()->zoomCanvas();
    // The top left corner of the last pixel's cell, at (1794, 1494). Its value is 1 + 548 % 200 =
    // 149.
    EXPECT_EQ(*zoom.GetPixelAddress(299 * 6, 249 * 6), 1 + (299 + 249) % 200);
}

TEST_F(FileCommand, SaveAsAsksBeforeReplacingAFileThatExists) {
    makeThreeSprites();
    const std::string b = m_dir.file("b.spr");
    saveAs(b); // a new file: no question
    EXPECT_TRUE(m_questions.empty());
    const auto first = readBytes(b);
    doc()->transformSprite(SpriteTransform::Mirror);
    saveAs(b); // answered Yes
    // Comparing the whole list also proves that the first save added no question. The text says
    // that the file already exists and asks whether to replace it.
    EXPECT_EQ(m_questions, std::vector<std::string>{b + "이(가) 이미 있습니다. 바꾸시겠습니까?"});
    EXPECT_NE(readBytes(b), first);
}

// A file without write permission is not replaced by Save: the message says so, the file and
// the unsaved changes stay.
TEST_F(FileCommand, SaveOfAReadOnlyFileSaysSoAndKeepsIt) {
    makeThreeSprites();
    const std::string path = m_dir.file("locked.spr");
    answerNextFileDialog(path);
    frame()->OnCommand(ID_SAVE_SPR);
    // Done after the first save, which has to create the file. The set has a name by then, so the
    // next Save goes straight to this path without a chooser.
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    const auto before = readBytes(path);
    doc()->transformSprite(SpriteTransform::Flip);
    frame()->OnCommand(ID_SAVE_SPR);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    // Position 0 means that the message opens with the quoted path; the sentence searched for next
    // says that the file is read-only.
    EXPECT_EQ(m_messages.texts[0].find("'" + path + "'"), 0u);
    EXPECT_NE(m_messages.texts[0].find("읽기 전용 파일입니다."), std::string::npos);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(doc()->IsModified());
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0444));
}
