// The sequence preview: the order it plays the picked sprites in, its speed in timer ticks, Play
// and Stop, and what closing one leaves the document and the other previews with. The tests
// stop each preview's own timer and give it its ticks themselves.

#include "DialogResponder.h"
#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/PlayDlg.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

constexpr int SPRITES = 6;
constexpr int SPRITE_SIZE = 6;

// Sprite k is filled with palette index 40 * k + 7.
int fillOf(int sprite) {
    return 40 * sprite + 7;
}

class PlayDlgTest : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        for (int k = 0; k < SPRITES; ++k) {
            static int fill;
            fill = fillOf(k);
            appendSprite(SPRITE_SIZE, SPRITE_SIZE, [](int, int) { return fill; });
        }
        doc()->m_nRedraw = REDRAW_REBUILD;
        flushPendingPaints();
    }

    void TearDown() override {
        for (CPlayDlg* preview : openPreviews())
            DialogDriver(preview->GetSafeHwnd()).press(IDC_CLOSE);
    }

    // Opens one more preview through the command and stops its timer.
    CPlayDlg* openPreview() {
        const std::vector<CPlayDlg*> before = openPreviews();
        frame()->OnCommand(ID_PLAY_SEQUENCE);
        for (CPlayDlg* preview : openPreviews())
            if (std::find(before.begin(), before.end(), preview) == before.end()) {
                preview->KillTimer(1);
                return preview;
            }
        ADD_FAILURE() << "no preview opened";
        return nullptr;
    }

    static std::vector<CPlayDlg*> openPreviews() {
        std::vector<CPlayDlg*> previews;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* preview = dynamic_cast<CPlayDlg*>(CWnd::FromHandle(window)))
                previews.push_back(preview);
        return previews;
    }

    // The sprite whose colour the preview shows at the frame's place, or -1 for none.
    int shownSprite(CPlayDlg* preview) const {
        const QPoint at(preview->m_rcPreview.left + 85, preview->m_rcPreview.top + 40);
        const QRgb shown = preview->GetSafeHwnd()->grab().toImage().pixel(at) & 0xFFFFFF;
        for (int k = 0; k < SPRITES; ++k) {
            const PALETTEENTRY& c = doc()->m_palEntries[std::size_t(fillOf(k))];
            if (shown == (qRgb(c.peRed, c.peGreen, c.peBlue) & 0xFFFFFF))
                return k;
        }
        return -1;
    }

    // The sprites shown by the next frames, one timer tick apiece (the slider set to 1), with
    // the preview erased before each: -1 where a tick shows nothing.
    std::vector<int> nextFrames(CPlayDlg* preview, int frames) {
        preview->m_slider.SetPos(1);
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            preview->Invalidate(true);
            preview->OnTimer(1);
            shown.push_back(shownSprite(preview));
        }
        return shown;
    }

    static void click(CPlayDlg* preview, int item) {
        DialogDriver(preview->GetSafeHwnd()).clickItem(IDC_LIST, item);
    }
    static void press(CPlayDlg* preview, int button) {
        DialogDriver(preview->GetSafeHwnd()).press(button);
    }
};

using Frames = std::vector<int>;

} // namespace

TEST_F(PlayDlgTest, OpensStoppedWithTheSetsNumbersAtTheStartSpeed) {
    CPlayDlg* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsWindowVisible());
    ASSERT_EQ(preview->m_list.GetCount(), SPRITES);
    auto* list = qobject_cast<QListWidget*>(DialogDriver(preview->GetSafeHwnd()).control(IDC_LIST));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < SPRITES; ++i) {
        EXPECT_EQ(list->item(i)->text(), QString::number(i));
        EXPECT_EQ(preview->m_list.GetSel(i), 0);
    }
    EXPECT_EQ(preview->m_slider.GetPos(), 5);
    EXPECT_EQ(preview->m_rcPreview, CRect(180, 10, 350, 130)); // control 1040, in pixels
    EXPECT_EQ(nextFrames(preview, 2), Frames({-1, -1}));
}

TEST_F(PlayDlgTest, PlaysThePickedSpritesInTheOrderTheyWerePicked) {
    CPlayDlg* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    press(preview, IDC_PLAY);
    EXPECT_EQ(nextFrames(preview, 2), Frames({0, 0})) << "nothing picked shows sprite 0";

    for (int item : {3, 1, 4})
        click(preview, item);
    EXPECT_EQ(preview->m_bPlaying, 0);
    EXPECT_EQ(nextFrames(preview, 1), Frames({-1})) << "picking stops playback";
    press(preview, IDC_PLAY);
    EXPECT_EQ(nextFrames(preview, 7), Frames({3, 1, 4, 3, 1, 4, 3}));

    click(preview, 1); // while playing: stops and rewinds
    EXPECT_EQ(nextFrames(preview, 1), Frames({-1}));
    press(preview, IDC_PLAY);
    EXPECT_EQ(nextFrames(preview, 5), Frames({3, 4, 3, 4, 3}));

    for (int item : {3, 4})
        click(preview, item);
    EXPECT_EQ(preview->m_nCount, 0);
    press(preview, IDC_PLAY);
    EXPECT_EQ(nextFrames(preview, 2), Frames({0, 0})) << "an emptied sequence shows sprite 0";
}

// Regression: select-all changed every item in one notification, and with no caret item yet it
// put -1 into the sequence, which playback then read as a sprite index.
TEST_F(PlayDlgTest, SelectAllIsNoKeyOfTheList) {
    CPlayDlg* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    QTest::keyClick(DialogDriver(preview->GetSafeHwnd()).control(IDC_LIST), Qt::Key_A,
                    Qt::ControlModifier);
    EXPECT_EQ(preview->m_nCount, 0);
    for (int i = 0; i < SPRITES; ++i)
        EXPECT_EQ(preview->m_list.GetSel(i), 0);
    press(preview, IDC_PLAY);
    EXPECT_EQ(nextFrames(preview, 1), Frames({0}));
}

// The previews go with the main window (the leak check of the sanitised build sees any left).
TEST_F(PlayDlgTest, OpenPreviewsGoWithTheMainWindow) {
    ASSERT_NE(openPreview(), nullptr);
    ASSERT_NE(openPreview(), nullptr);
    closeEditor();
    EXPECT_TRUE(openPreviews().empty());
}

TEST_F(PlayDlgTest, StopThenPlayGoesOnAfterTheLastFrameShown) {
    CPlayDlg* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    for (int item : {0, 1, 2})
        click(preview, item);
    press(preview, IDC_PLAY);
    EXPECT_EQ(nextFrames(preview, 2), Frames({0, 1}));
    press(preview, IDC_STOP);
    EXPECT_EQ(nextFrames(preview, 3), Frames({-1, -1, -1}));
    press(preview, IDC_PLAY);
    EXPECT_EQ(nextFrames(preview, 2), Frames({2, 0}));
}

TEST_F(PlayDlgTest, TheSliderGivesTheTicksPerFrameAndTheCountRunsWhileStopped) {
    CPlayDlg* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    for (int ticksPerFrame : {1, 5, 10}) {
        SCOPED_TRACE(ticksPerFrame);
        preview->m_slider.SetPos(ticksPerFrame);
        press(preview, IDC_PLAY);
        preview->m_nTick = 0;
        std::vector<int> framesAt; // the ticks, counted from 1, that showed a frame
        for (int tick = 1; tick <= 2 * ticksPerFrame; ++tick) {
            preview->Invalidate(true);
            preview->OnTimer(1);
            if (shownSprite(preview) != -1)
                framesAt.push_back(tick);
        }
        EXPECT_EQ(framesAt, Frames({ticksPerFrame, 2 * ticksPerFrame}));

        press(preview, IDC_STOP);
        for (int tick = 0; tick < ticksPerFrame; ++tick)
            preview->OnTimer(1);
        press(preview, IDC_PLAY);
        preview->Invalidate(true);
        preview->OnTimer(1);
        EXPECT_EQ(shownSprite(preview), 0) << "the first tick after Play shows a frame";
        press(preview, IDC_STOP);
    }
}

TEST_F(PlayDlgTest, TwoPreviewsPlayApartAndClosingOneRebuildsTheViews) {
    CPlayDlg* first = openPreview();
    frame()->SetActiveView(editor());
    CPlayDlg* second = openPreview();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    for (int item : {1, 2})
        click(first, item);
    click(second, 5);
    press(first, IDC_PLAY);
    press(second, IDC_PLAY);
    EXPECT_EQ(nextFrames(first, 3), Frames({1, 2, 1}));
    EXPECT_EQ(nextFrames(second, 2), Frames({5, 5}));

    doc()->m_bHasSprites = 0;
    doc()->m_nRedraw = REDRAW_NORMAL;
    clearPixels(doc()->m_dibZoom);
    QPointer<QWidget> firstWindow = first->GetSafeHwnd();
    press(first, IDC_CLOSE);
    EXPECT_TRUE(firstWindow.isNull());
    EXPECT_EQ(doc()->m_bHasSprites, 1);
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_REBUILD);
    flushPendingPaints(); // the sheet rebuilds the current sprite's zoom canvas, the editor shows
                          // it
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_NORMAL);
    EXPECT_EQ(*doc()->m_dibZoom.GetPixelAddress(0, 0), fillOf(SPRITES - 1));

    EXPECT_EQ(openPreviews(), std::vector<CPlayDlg*>{second});
    EXPECT_EQ(nextFrames(second, 2), Frames({5, 5}));
}

// Entries picked before New or an undone Add name sprites the set no longer has: they show
// sprite 0.
TEST_F(PlayDlgTest, EntriesWhoseSpriteLeftTheSetShowSpriteZero) {
    doc()->addSprite(SPRITE_SIZE, SPRITE_SIZE); // sprite 6, all index 0
    CPlayDlg* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    for (int item : {6, 2})
        click(preview, item);
    press(preview, IDC_PLAY);
    frame()->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(doc()->m_nLastSprite, SPRITES - 1);
    EXPECT_EQ(nextFrames(preview, 4), Frames({0, 2, 0, 2}));
    frame()->OnCommand(ID_FILE_NEW);
    EXPECT_EQ(nextFrames(preview, 2), Frames({-1, -1})); // the empty sprite 0 shows nothing
}
