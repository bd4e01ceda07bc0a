// Add, Set centre, the colour pick and the information panel, answered through the dialogs' real
// controls.

#include "DialogResponder.h"
#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QTest>
#include <QWidget>

namespace {

// Drives the sprite commands and the information panel of a real editor window through their own
// controls, then checks the document, the panel's readouts and the message boxes collected in
// m_messages. A modal dialog holds up the call that opens it, so a test first arms an answer with
// answerNextDialog and only then runs the command or presses the panel button; the checks after
// that call see the finished result. Paints are flushed only where a test needs them, which lets
// other checks look at the redraw mode still waiting in m_nRedraw.
class SpriteCommand : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        flushPendingPaints(); // the first paint of the sheet brings up the panel
    }

    // Builds a new driver from the panel's window at each call, so it relies on the paint in SetUp
    // having created that window.
    DialogDriver panel() const { return DialogDriver(doc()->m_infoPanel.GetSafeHwnd()); }
    QString readout(int id) const { return panel().text(id); }

    // Arms the answer before running the command, because OnCommand returns only once the dialog
    // has closed. The sizes are text, as typed into the fields.
    void addSprite(const char* width, const char* height) {
        answerNextDialog([=](DialogDriver& dialog) {
            dialog.type(IDC_WIDTH, width);
            dialog.type(IDC_HEIGHT, height);
            dialog.press(IDOK);
        });
        frame()->OnCommand(ID_ADD_SPRITE);
    }
};

// Whether control has its dialog's keyboard focus (an edit with an up-down has it in its text
// part).
bool hasFocus(const QWidget* control) {
    const QWidget* focus = control->window()->focusWidget();
    return focus != nullptr && (focus == control || control->isAncestorOf(focus));
}

// Tab pressed in dialog.
void pressTab(const DialogDriver& dialog) {
    QTest::keyClick(dialog.window()->focusWidget(), Qt::Key_Tab);
}

} // namespace

TEST_F(SpriteCommand, AddOpensAtThirtyTwoAndAppendsABlankSprite) {
    answerNextDialog([](DialogDriver& dialog) {
        EXPECT_EQ(dialog.text(IDC_WIDTH), "32");
        EXPECT_EQ(dialog.text(IDC_HEIGHT), "32");
        // The width has the focus, so that digits typed at once go there, and Tab goes on to
        // the height before the buttons.
        EXPECT_TRUE(hasFocus(dialog.control(IDC_WIDTH)));
        pressTab(dialog);
        EXPECT_TRUE(hasFocus(dialog.control(IDC_HEIGHT)));
        dialog.press(IDOK);
    });
    frame()->OnCommand(ID_ADD_SPRITE);
    EXPECT_EQ(doc()->m_nLastSprite, 0);
    EXPECT_EQ(doc()->m_store.records[0].width, 32);
    EXPECT_EQ(doc()->m_bHasSprites, 1);

    addSprite("50", "40");
    const SprRecord& rec = doc()->m_store.records[1];
    EXPECT_EQ(doc()->m_nCurSprite, 1);
    EXPECT_EQ(rec.used, 1);
    EXPECT_EQ(rec.width, 50);
    EXPECT_EQ(rec.height, 40);
    EXPECT_EQ(rec.centerX, 0);
    EXPECT_EQ(doc()->m_dibSprite[1].GetWidth() * doc()->m_dibSprite[1].GetHeight(), 2000);
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_REBUILD);
    EXPECT_EQ(readout(IDC_WIDTH), "50");
    EXPECT_EQ(readout(IDC_HEIGHT), "40");
    EXPECT_EQ(readout(IDC_CENTER_X), "0");
}

TEST_F(SpriteCommand, SizesOutsideTheRangeKeepTheDialogOpen) {
    // One value just above 32..200, one just below it and one that is no number, since the last
    // gets a message of its own.
    for (const char* bad : {"201", "31", "abc"}) {
        answerNextDialog([bad](DialogDriver& dialog) {
            dialog.type(IDC_HEIGHT, bad);
            dialog.press(IDOK);
            EXPECT_TRUE(dialog.isOpen());
            // The focus goes back to the rejected field, here the height, although the width comes
            // first in the dialog.
            EXPECT_EQ(dialog.window()->focusWidget(), dialog.control(IDC_HEIGHT));
            // Without this Cancel the dialog would stay open and the OnCommand call below would
            // not return.
            dialog.press(IDCANCEL);
        });
        // Emptied in each round so that texts[0] is the message of this value and not of the one
        // before.
        m_messages.texts.clear();
        frame()->OnCommand(ID_ADD_SPRITE);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts[0], std::string(bad) == "abc"
                                           ? "정수를 입력하십시오."
                                           : "32와(과) 200 사이의 정수를 입력하십시오.");
    }
    EXPECT_EQ(doc()->m_bHasSprites, 0); // cancelled each time
    EXPECT_EQ(readout(IDC_WIDTH), "0");
}

TEST_F(SpriteCommand, UpDownWrapsAroundAtBothEnds) {
    answerNextDialog([](DialogDriver& dialog) {
        // The field opens at 32, the bottom of the range, so one step down lands on 200 and one
        // step up from there returns to 32.
        dialog.stepUpDown(IDC_WIDTH, -1);
        EXPECT_EQ(dialog.text(IDC_WIDTH), "200");
        dialog.stepUpDown(IDC_WIDTH, 1);
        EXPECT_EQ(dialog.text(IDC_WIDTH), "32");
        dialog.press(IDCANCEL);
    });
    frame()->OnCommand(ID_ADD_SPRITE);
}

TEST_F(SpriteCommand, TheHundredAndFirstSpriteIsRefused) {
    // Fills the set up to the last index, SPR_MAX_SPRITES - 1; the check at the end expects that
    // index unchanged.
    for (int i = 0; i < SPR_MAX_SPRITES; ++i)
        appendSprite(32, 32, [](int, int) { return 1; });
    m_messages.texts.clear();
    frame()->OnCommand(ID_ADD_SPRITE); // no dialog: a dialog would wait here for an answer
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(doc()->m_nLastSprite, SPR_MAX_SPRITES - 1);
}

// The centre dialog opens on the current centre with the focus in its X field, Tab goes to Y
// before the buttons, and it takes what its up-down controls reach: 0 to the sprite's size.
TEST_F(SpriteCommand, CentreDialogOpensOnTheCentreAndTakesWhatItsUpDownsReach) {
    appendSprite(200, 120, [](int, int) { return 1; });
    doc()->m_store.records[0].centerX = 7;
    doc()->m_store.records[0].centerY = 9;
    answerNextDialog([](DialogDriver& dialog) {
        EXPECT_EQ(dialog.text(IDC_WIDTH), "7");
        EXPECT_EQ(dialog.text(IDC_HEIGHT), "9");
        EXPECT_TRUE(hasFocus(dialog.control(IDC_WIDTH)));
        pressTab(dialog);
        EXPECT_TRUE(hasFocus(dialog.control(IDC_HEIGHT)));
        dialog.type(IDC_WIDTH, "0");
        dialog.stepUpDown(IDC_WIDTH, -1); // wraps to the top of 0..200
        EXPECT_EQ(dialog.text(IDC_WIDTH), "200");
        dialog.type(IDC_HEIGHT, "121");
        dialog.press(IDOK);
        EXPECT_TRUE(dialog.isOpen());
        dialog.type(IDC_WIDTH, "100");
        dialog.type(IDC_HEIGHT, "120");
        dialog.press(IDOK);
    });
    frame()->OnCommand(ID_SET_CENTER);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], "0와(과) 120 사이의 정수를 입력하십시오.");
    EXPECT_EQ(doc()->m_store.records[0].centerX, 100);
    EXPECT_EQ(doc()->m_store.records[0].centerY, 120);
    EXPECT_EQ(readout(IDC_CENTER_X), "100");
    EXPECT_EQ(readout(IDC_CENTER_Y), "120");
}

TEST_F(SpriteCommand, CentreOnAnEmptySetShowsTheMessage) {
    // The flag is set by hand while record 0 still has no size. No answer is armed, because the
    // command is expected to show its message instead of the dialog.
    doc()->m_bHasSprites = 1; // as after opening a file of one empty sprite
    frame()->OnCommand(ID_SET_CENTER);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], "중심좌표를 지정할 스프라이트가 없습니다.");
    EXPECT_EQ(readout(IDC_CENTER_X), "0");
}

TEST_F(SpriteCommand, PaletteReadoutsChangeFormAfterTheFirstSelectionChange) {
    // The dialog opens on the colour being replaced, so entry 37 is what its first readout must
    // name.
    doc()->m_nColor1 = 37;
    const PALETTEENTRY e = doc()->m_palEntries[37];
    const PALETTEENTRY f = doc()->m_palEntries[38];
    answerNextDialog([&](DialogDriver& dialog) {
        EXPECT_EQ(dialog.text(IDC_WIDTH), QString("NUM: 37 R:%1 G:%2 B:%3")
                                              .arg(e.peRed).arg(e.peGreen).arg(e.peBlue));
        dialog.clickItem(IDC_LIST, 38);
        // After a selection change the numbers are padded to three places: a red of 5 reads "R:
        // 5", where the first form gives "R:5".
        EXPECT_EQ(dialog.text(IDC_WIDTH), QString::asprintf("NUM: 38 R:%3d G:%3d B:%3d",
                                                            f.peRed, f.peGreen, f.peBlue));
        dialog.press(IDOK);
    });
    panel().press(IDC_COLOR1);
    EXPECT_EQ(doc()->m_nColor1, 38);
    EXPECT_EQ(doc()->m_nColor2, 0);
    EXPECT_EQ(doc()->m_infoPanel.m_btnColor1.m_nIndex, 38);
}

// A colour edit shows at once everywhere; OK keeps it as one step, Cancel puts every copy of the
// palette back.
TEST_F(SpriteCommand, AColourEditReachesEveryCopyOfThePaletteAndCancelPutsItBack) {
    appendSprite(4, 4, [](int, int) { return 5; });
    appendSprite(4, 4, [](int, int) { return 5; });
    const PALETTEENTRY before = doc()->m_palEntries[5];
    const PALETTEENTRY red{255, 0, 0, before.peFlags};
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        answerNextDialog([&](DialogDriver& dialog) {
            answerNextColorDialog(QColor(255, 0, 0));
            dialog.doubleClickItem(IDC_LIST, 5);
            PALETTEENTRY shown;
            doc()->m_palette.GetPaletteEntries(5, 1, &shown);
            EXPECT_EQ(shown, red); // while the dialog is open
            EXPECT_EQ(doc()->m_nRedraw, REDRAW_PALETTE);
            dialog.press(ok ? IDOK : IDCANCEL);
        });
        panel().press(IDC_COLOR2);

        const PALETTEENTRY expected = ok ? red : before;
        PALETTEENTRY logical;
        doc()->m_palette.GetPaletteEntries(5, 1, &logical);
        EXPECT_EQ(logical, expected);
        const RGBQUAD table{expected.peBlue, expected.peGreen, expected.peRed, 0};
        for (const CDib* dib : {&doc()->sheetCanvas(), &doc()->zoomCanvas(), &doc()->m_dibSprite[0],
                                &doc()->m_dibSprite[1]})
            EXPECT_EQ(dib->GetColorTable()[5], table);
        EXPECT_EQ(doc()->m_palEntries[5], expected);
        EXPECT_EQ(doc()->m_nColor2, ok ? 5 : 0);
        EXPECT_EQ(doc()->m_nColor1, 0);
        EXPECT_EQ(doc()->m_history.CanUndo(), ok);
    }
    flushPendingPaints();
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_NORMAL);
}

// Colour edits one after another in one dialog are one step; a swap between them parts them.
// The chooser starts from the entry's colour, so that a small change of it is a small move.
TEST_F(SpriteCommand, TheColourChooserOpensOnTheEntrysColour) {
    appendSprite(4, 4, [](int, int) { return 5; });
    const PALETTEENTRY entry = doc()->m_palEntries[40];
    QColor opening;
    answerNextDialog([&](DialogDriver& dialog) {
        answerNextColorDialog(std::nullopt, &opening);
        dialog.doubleClickItem(IDC_LIST, 40);
        dialog.press(IDCANCEL);
    });
    panel().press(IDC_COLOR1);
    EXPECT_EQ(opening, QColor(entry.peRed, entry.peGreen, entry.peBlue));
}

// Colour edits one after another in one dialog are one step; a swap between them parts them.
TEST_F(SpriteCommand, ColourEditsInARowAreOneStep) {
    // Each row holds the indices 5, 6, 7 and 8, so the entries edited and swapped below are in
    // use.
    appendSprite(4, 4, [](int x, int) { return 5 + x; });
    const auto before = doc()->m_palEntries;
    answerNextDialog([&](DialogDriver& dialog) {
        for (int entry : {5, 6}) {
            answerNextColorDialog(QColor(255, 0, entry));
            dialog.doubleClickItem(IDC_LIST, entry);
        }
        // Swap waits for a second entry: 6 is still selected from the last edit, and the click on
        // 7 completes the exchange.
        dialog.press(IDC_PALETTE_SWAP);
        dialog.clickItem(IDC_LIST, 7);
        answerNextColorDialog(QColor(0, 255, 0));
        dialog.doubleClickItem(IDC_LIST, 7);
        dialog.press(IDOK);
    });
    panel().press(IDC_COLOR2);

    int steps = 0;
    for (; doc()->m_history.CanUndo(); ++steps)
        doc()->undo();
    // The edits of 5 and 6 make one step, the swap the second and the edit of 7 the third.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(doc()->m_palEntries, before);
}

TEST_F(SpriteCommand, ZoomChoiceRebuildsOnlyWhenTheSetHasSprites) {
    panel().chooseItem(IDC_ZOOM, 2);
    EXPECT_EQ(doc()->m_nZoom, 3);
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_EMPTY);

    appendSprite(4, 4, [](int, int) { return 9; });
    doc()->m_nRedraw = REDRAW_REBUILD; // shown at zoom 3 first
    doc()->UpdateAllViews(nullptr);
    flushPendingPaints();
    ASSERT_EQ(*doc()->zoomCanvas().GetPixelAddress(11, 11), 9);
    panel().chooseItem(IDC_ZOOM, 4);
    EXPECT_EQ(doc()->m_nZoom, 5);
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_REBUILD);
    EXPECT_EQ(*doc()->zoomCanvas().GetPixelAddress(11, 11), 0);
    flushPendingPaints();
    EXPECT_EQ(*doc()->zoomCanvas().GetPixelAddress(19, 19), 9);
    EXPECT_EQ(*doc()->zoomCanvas().GetPixelAddress(20, 0), 0);
}

// A sprite that does not fit the zoom canvas at the chosen zoom shows at less, and the box says
// so; the next sprite that fits shows at the chosen zoom again.
TEST_F(SpriteCommand, ZoomBoxShowsTheZoomTheSpriteIsShownAt) {
    appendSprite(40, 40, [](int, int) { return 9; });
    appendSprite(300, 300, [](int, int) { return 9; });
    doc()->m_nRedraw = REDRAW_REBUILD;
    doc()->UpdateAllViews(nullptr);
    flushPendingPaints();
    // 300 x 8 = 2400 pixels is too large, while 300 x 6 = 1800 fits. Only the box shows the lower
    // zoom; m_nZoom keeps the chosen 8.
    EXPECT_EQ(panel().text(IDC_ZOOM), "6x");
    EXPECT_EQ(doc()->m_nZoom, 8);
    // Clicking inside the first sprite selects it, and its 40 x 8 = 320 pixels fit at the chosen
    // zoom.
    click(sheet(), sheetClient(doc()->GetSheetPos(0) + CPoint(5, 5)));
    flushPendingPaints();
    EXPECT_EQ(panel().text(IDC_ZOOM), "8x");
}

TEST_F(SpriteCommand, PanelStartsAtTheScreenCornerWithItsDefaultsAndNewEmptiesIt) {
    QWidget* window = doc()->m_infoPanel.GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(0, 0));
    // A tool window that leaves the focus where it was (the offscreen platform activates every
    // window it shows, so the request is what can be checked here).
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(panel().text(IDC_ZOOM), "8x");
    EXPECT_EQ(panel().text(IDC_BRUSH_SIZE), "1");
    EXPECT_EQ(readout(IDC_CURSOR_X), "-"); // painted in the empty mode

    appendSprite(4, 4, [](int, int) { return 9; });
    frame()->OnCommand(ID_FILE_NEW);
    // New blanks the readouts at once, without a paint; an empty text differs from the "-" and "0"
    // seen elsewhere on an empty set.
    for (int id : {IDC_WIDTH, IDC_HEIGHT, IDC_CENTER_X, IDC_CENTER_Y, IDC_CURSOR_X, IDC_CURSOR_Y,
                   IDC_COLOR_INDEX, IDC_RED, IDC_GREEN, IDC_BLUE})
        EXPECT_EQ(readout(id), "") << id;
}

TEST_F(SpriteCommand, AClosedPanelComesBackWithTheNextPaintOfTheSheet) {
    QWidget* window = doc()->m_infoPanel.GetSafeHwnd();
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Scrolling is just a way to make the sheet paint again. The same window pointer is checked
    // afterwards, so closing must hide the panel without destroying it.
    sheet()->ScrollToPosition(CPoint(5, 5));
    flushPendingPaints();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SpriteCommand, AboutBoxShowsTheProgramAndClosesWithItsButton) {
    answerNextDialog([](DialogDriver& dialog) {
        EXPECT_EQ(dialog.window()->windowTitle(), "About Vomra...");
        EXPECT_TRUE(dialog.window()->findChildren<QWidget*>().size() > 0);
        bool named = false;
        // Looks through the labels by text, and the match is exact, leading space included.
        for (QLabel* label : dialog.window()->findChildren<QLabel*>())
            named = named || label->text() == " Vomra 1.0 Beta2";
        EXPECT_TRUE(named);
        EXPECT_EQ(dialog.text(IDOK), "확인");
        dialog.press(IDOK);
    });
    frame()->OnCommand(ID_APP_ABOUT);
}
