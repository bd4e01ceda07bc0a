// The sequence preview: the order it plays the picked sprites in, its speed in timer ticks and
// each frame's time, Play and Stop, the set's stored sequences, and what closing one leaves the
// document and the other previews with. The tests
// stop each preview's own timer and give it its ticks themselves.

#include "DialogResponder.h"
#include "EditorFixture.h"
#include "MessageBoxRecorder.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/PlayDlg.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegion>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int SPRITES = 6;
constexpr int SPRITE_SIZE = 6;

// Sprite k is filled with palette index 40 * k + 7.
int fillOf(int sprite) {
    return 40 * sprite + 7;
}

// The sprites the drawing tests add have neighbouring pixels of different colours, none white.
int patternOf(int sprite, int x, int y) {
    return 16 + (7 * sprite + x + 3 * y) % 200;
}

// A sprite's size and hot-spot.
struct Frame {
    int w, h, cx, cy;
};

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
        setSpeed(preview, 1);
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            preview->Invalidate(true);
            preview->OnTimer(1);
            shown.push_back(shownSprite(preview));
        }
        return shown;
    }

    // Appends a sprite of the frame's size and hot-spot, drawn with patternOf; its index.
    int appendFrame(const Frame& f) {
        static int sprite;
        sprite = doc()->m_nLastSprite + 1;
        appendSprite(f.w, f.h, [](int x, int y) { return patternOf(sprite, x, y); });
        SprRecord& record = doc()->m_store.records[std::size_t(sprite)];
        record.centerX = f.cx;
        record.centerY = f.cy;
        return sprite;
    }

    QRgb colourOf(int index) const {
        const PALETTEENTRY& c = doc()->m_palEntries[std::size_t(index)];
        return qRgb(c.peRed, c.peGreen, c.peBlue) & 0xFFFFFF;
    }

    // A preview playing the sprites, in this order, a frame a tick.
    CPlayDlg* playing(const std::vector<int>& sprites) {
        CPlayDlg* preview = openPreview();
        if (!preview)
            return nullptr;
        for (int sprite : sprites)
            click(preview, sprite);
        press(preview, IDC_PLAY);
        setSpeed(preview, 1);
        return preview;
    }

    static QImage shownAfterTick(CPlayDlg* preview) {
        preview->OnTimer(1);
        return preview->GetSafeHwnd()->grab().toImage();
    }
    static QRgb rgbAt(const QImage& image, QPoint at) { return image.pixel(at) & 0xFFFFFF; }

    // Moves the slider to position as the user does, with the keys.
    static void setSpeed(CPlayDlg* preview, int position) {
        const DialogDriver user(preview->GetSafeHwnd());
        user.pressKey(IDC_SPEED, Qt::Key_Home);
        for (int step = 1; step < position; ++step)
            user.pressKey(IDC_SPEED, Qt::Key_Right);
        ASSERT_EQ(preview->m_slider.GetPos(), position);
    }

    // Types text over the time field's, key by key, with the preview the active window as when
    // the user types there (the main window's keys would take the digits otherwise); the main
    // window is active again after.
    void typeTime(CPlayDlg* preview, const char* text) {
        QWidget* window = preview->GetSafeHwnd();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* field = qobject_cast<QLineEdit*>(DialogDriver(window).control(IDC_FRAME_DURATION));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        frame()->GetSafeHwnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame()->GetSafeHwnd()));
    }

    static void click(CPlayDlg* preview, int item) {
        DialogDriver(preview->GetSafeHwnd()).clickItem(IDC_LIST, item);
    }
    static void press(CPlayDlg* preview, int button) {
        DialogDriver(preview->GetSafeHwnd()).press(button);
    }
    // Ticks a check box with a click, unless it is ticked already: a preview opens with the
    // options the one closed before it had.
    static void tick(CPlayDlg* preview, int box) {
        auto* check =
            qobject_cast<QAbstractButton*>(DialogDriver(preview->GetSafeHwnd()).control(box));
        ASSERT_NE(check, nullptr);
        if (!check->isChecked())
            press(preview, box);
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
        setSpeed(preview, ticksPerFrame);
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
    clearPixels(doc()->zoomCanvas());
    QPointer<QWidget> firstWindow = first->GetSafeHwnd();
    press(first, IDC_CLOSE);
    EXPECT_TRUE(firstWindow.isNull());
    EXPECT_EQ(doc()->m_bHasSprites, 1);
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_REBUILD);
    flushPendingPaints(); // the sheet rebuilds the current sprite's zoom canvas, the editor shows
                          // it
    EXPECT_EQ(doc()->m_nRedraw, REDRAW_NORMAL);
    EXPECT_EQ(*doc()->zoomCanvas().GetPixelAddress(0, 0), fillOf(SPRITES - 1));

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

// The sequence follows the sprites it names when they move or one of them goes, the list picks
// them at their new numbers, and an undo puts the sequence back.
TEST_F(PlayDlgTest, TheSequenceFollowsItsSpritesThroughDeleteMoveAndUndo) {
    CPlayDlg* preview = playing({1, 3, 4});
    ASSERT_NE(preview, nullptr);
    doc()->selectSprite(1);
    frame()->SetActiveView(sheet());
    frame()->OnCommand(ID_DELETE_SPRITE);
    EXPECT_EQ(nextFrames(preview, 3), Frames({3, 4, 3}));
    EXPECT_EQ(preview->m_list.GetCount(), SPRITES - 1);
    EXPECT_EQ(preview->m_list.GetSel(1), 0);
    EXPECT_EQ(preview->m_list.GetSel(2), 1);  // sprite 3, now the third
    frame()->OnCommand(ID_MOVE_SPRITE_LATER); // the sprite that followed the deleted one
    EXPECT_EQ(nextFrames(preview, 2), Frames({4, 3})); // playback goes on where it was
    frame()->OnCommand(ID_EDIT_UNDO);
    frame()->OnCommand(ID_EDIT_UNDO);
    preview->m_nPos = 0;
    EXPECT_EQ(nextFrames(preview, 3), Frames({1, 3, 4}));
    EXPECT_EQ(preview->m_list.GetSel(1), 1);
}

// Unticked and at 1x the preview draws as it always did: each frame at its own size with its
// top-left corner 85 right of and 40 below the preview frame's, over what the frames before it
// left and over the dialog beyond the preview frame. A change of the drawing erases all that.
TEST_F(PlayDlgTest, ByDefaultFramesGoAtAFixedOffsetOverWhatWasThere) {
    const Frame large{100, 90, 50, 45};
    const Frame small{4, 4, 2, 2};
    const int largeSprite = appendFrame(large);
    const int smallSprite = appendFrame(small);
    CPlayDlg* preview = playing({largeSprite, smallSprite});
    ASSERT_NE(preview, nullptr);
    DialogDriver user(preview->GetSafeHwnd());
    EXPECT_EQ(preview->m_checkAnchor.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(user.text(IDC_PREVIEW_ZOOM), "1x");
    EXPECT_EQ(preview->m_checkPingPong.GetCheck(), BST_UNCHECKED);

    const QImage before = preview->GetSafeHwnd()->grab().toImage();
    shownAfterTick(preview);
    const QImage shown = shownAfterTick(preview);
    const QPoint corner(preview->m_rcPreview.left + 85, preview->m_rcPreview.top + 40);
    const QPoint beyondFrame = corner + QPoint(90, 85); // right of and below the preview frame
    ASSERT_FALSE(QRect(180, 10, 170, 120).contains(beyondFrame));
    struct Probe {
        QPoint at;
        int index; // the palette index shown there
    };
    const Probe probes[] = {
        {corner, patternOf(smallSprite, 0, 0)},
        {corner + QPoint(3, 3), patternOf(smallSprite, 3, 3)},
        {corner + QPoint(4, 0), patternOf(largeSprite, 4, 0)}, // what the small one left
        {corner + QPoint(50, 60), patternOf(largeSprite, 50, 60)},
        {beyondFrame, patternOf(largeSprite, 90, 85)},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.at.x());
        EXPECT_EQ(rgbAt(shown, probe.at), colourOf(probe.index));
    }

    user.press(IDC_ANCHOR);
    const QImage erased = preview->GetSafeHwnd()->grab().toImage();
    EXPECT_EQ(rgbAt(erased, beyondFrame), rgbAt(before, beyondFrame));
    EXPECT_EQ(rgbAt(erased, corner), 0xFFFFFFu);
}

TEST_F(PlayDlgTest, ZoomDrawsEachPixelAsASquareOfThatManyScreenPixels) {
    const Frame frame{5, 4, 2, 2};
    const int sprite = appendFrame(frame);
    CPlayDlg* preview = playing({sprite});
    ASSERT_NE(preview, nullptr);
    const QPoint corner(preview->m_rcPreview.left + 85, preview->m_rcPreview.top + 40);
    for (int zoom = 1; zoom <= 4; ++zoom) {
        SCOPED_TRACE(zoom);
        DialogDriver(preview->GetSafeHwnd()).chooseItem(IDC_PREVIEW_ZOOM, zoom - 1);
        const QImage shown = shownAfterTick(preview);
        int wrong = 0;
        for (int y = 0; y < frame.h * zoom; ++y)
            for (int x = 0; x < frame.w * zoom; ++x)
                wrong += rgbAt(shown, corner + QPoint(x, y)) !=
                         colourOf(patternOf(sprite, x / zoom, y / zoom));
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(rgbAt(shown, corner + QPoint(frame.w * zoom, 0)), 0xFFFFFFu);
        EXPECT_EQ(rgbAt(shown, corner + QPoint(0, frame.h * zoom)), 0xFFFFFFu);
    }
}

// Anchored, every frame of the sequence has its hot-spot at one point: the one that centres,
// inside the preview frame's border, the box that holds all the frames laid so. Each frame
// replaces the one before, and nothing shows outside the preview frame.
TEST_F(PlayDlgTest, AnchoredFramesKeepTheirHotSpotsAtOnePoint) {
    struct Row {
        std::vector<Frame> frames;
        int zoom;
    } const rows[] = {
        {{{6, 6, 3, 3}, {10, 4, 5, 2}, {4, 10, 2, 9}}, 1},    // sizes and centres differ
        {{{40, 30, 20, 29}, {4, 4, 2, 3}}, 2},                // a large frame, then a small
        {{{6, 6, -4, -4}, {6, 6, 10, 2}, {3, 3, 1, 20}}, 2},  // centres outside the sprites
        {{{8, 8, 4, 4}, {16, 4, 0, 2}, {1, 1, 0, 0}}, 4},     // down to a single pixel
        {{{200, 150, 100, 75}, {60, 40, 0, 0}}, 1},           // more than the frame holds
        {{{100, 40, 0, 0}, {80, 30, 79, 29}}, 3},             // together more than it holds
        {{{5, 5, 2000000000, 0}, {7, 3, 2000000000, 1}}, 4},  // far off, as a file may say
        {{{5, 5, 2000000000, 0}, {7, 3, -2000000000, 1}}, 1}, // far apart: neither shows
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zoom);
        std::vector<int> sprites;
        for (const Frame& f : row.frames)
            sprites.push_back(appendFrame(f));
        CPlayDlg* preview = playing(sprites);
        ASSERT_NE(preview, nullptr);
        DialogDriver user(preview->GetSafeHwnd());
        tick(preview, IDC_ANCHOR);
        user.chooseItem(IDC_PREVIEW_ZOOM, row.zoom - 1);
        const QImage before = preview->GetSafeHwnd()->grab().toImage();
        // Where the dialog itself shows, rather than a control over it.
        QRegion dialogFace(QRect(QPoint(0, 0), before.size()));
        for (const QWidget* control :
             preview->GetSafeHwnd()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (control != user.control(IDC_PREVIEW))
                dialogFace -= control->geometry();

        const int z = row.zoom;
        const CRect& frame = preview->m_rcPreview;
        const QRect inside =
            QRect(frame.left, frame.top, frame.Width(), frame.Height()).adjusted(1, 1, -1, -1);
        std::int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
        for (const Frame& f : row.frames) {
            left = std::min(left, -std::int64_t(f.cx));
            top = std::min(top, -std::int64_t(f.cy));
            right = std::max(right, f.w - std::int64_t(f.cx));
            bottom = std::max(bottom, f.h - std::int64_t(f.cy));
        }
        for (std::size_t k = 0; k < 2 * row.frames.size(); ++k) {
            const std::size_t entry = k % row.frames.size();
            const Frame& f = row.frames[entry];
            SCOPED_TRACE(entry);
            const QPoint corner(
                int(inside.left() + (inside.width() - (right - left) * z) / 2 + (-f.cx - left) * z),
                int(inside.top() + (inside.height() - (bottom - top) * z) / 2 + (-f.cy - top) * z));
            const QRect drawn(corner, QSize(f.w * z, f.h * z));
            const QImage shown = shownAfterTick(preview);
            int wrong = 0;
            std::string first;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QPoint at(x, y);
                    QRgb expected = rgbAt(before, at);
                    if (drawn.contains(at) && inside.contains(at))
                        expected = colourOf(
                            patternOf(sprites[entry], (x - corner.x()) / z, (y - corner.y()) / z));
                    else if (inside.contains(at))
                        expected = 0xFFFFFF;
                    if (dialogFace.contains(at) && rgbAt(shown, at) != expected && wrong++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y);
                }
            EXPECT_EQ(wrong, 0) << "first at " << first;
        }
        press(preview, IDC_CLOSE);
    }
}

// Magnified, the preview frame holds what it holds at 1x: a 48 x 48 sprite shows whole inside it
// at 4x, at the frames' offset and anchored alike, its border drawn where it now is. The window
// grows with it, and the controls stay in the window, clear of the frame and of each other.
TEST_F(PlayDlgTest, ThePreviewFrameGrowsWithTheZoomAndTheControlsMakeRoom) {
    const Frame figure{48, 48, 24, 47};
    const int sprite = appendFrame(figure);
    CPlayDlg* preview = playing({sprite});
    ASSERT_NE(preview, nullptr);
    QWidget* window = preview->GetSafeHwnd();
    DialogDriver user(window);
    for (const bool anchored : {false, true}) {
        if (anchored)
            user.press(IDC_ANCHOR);
        for (int zoom = 1; zoom <= 4; ++zoom) {
            SCOPED_TRACE(std::to_string(zoom) + (anchored ? "x anchored" : "x"));
            user.chooseItem(IDC_PREVIEW_ZOOM, zoom - 1);
            const CRect& r = preview->m_rcPreview;
            const QRect frame(r.left, r.top, r.Width(), r.Height());
            EXPECT_EQ(frame, QRect(180, 10, 170 * zoom, 120 * zoom));
            EXPECT_EQ(user.control(IDC_PREVIEW)->geometry(), frame);

            const QRect inside = frame.adjusted(1, 1, -1, -1);
            const QSize size(figure.w * zoom, figure.h * zoom);
            const QPoint corner =
                anchored
                    ? inside.topLeft() +
                          QPoint(inside.width() - size.width(), inside.height() - size.height()) / 2
                    : frame.topLeft() + QPoint(85, 40);
            const QRect drawn(corner, size);
            EXPECT_TRUE(inside.contains(drawn)) << "drawn " << drawn.x() << "," << drawn.y();
            const QImage shown = shownAfterTick(preview);
            int wrong = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    wrong += rgbAt(shown, corner + QPoint(x, y)) !=
                             colourOf(patternOf(sprite, x / zoom, y / zoom));
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(rgbAt(shown, frame.bottomRight()), 0u); // the border
            EXPECT_EQ(rgbAt(shown, frame.bottomRight() - QPoint(1, 1)), 0xFFFFFFu);

            const QList<QWidget*> controls =
                window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            for (const QWidget* control : controls) {
                if (control == user.control(IDC_PREVIEW))
                    continue;
                SCOPED_TRACE(control->objectName().toStdString());
                EXPECT_TRUE(window->rect().contains(control->geometry()));
                EXPECT_FALSE(control->geometry().intersects(frame));
                for (const QWidget* other : controls)
                    EXPECT_TRUE(other == control ||
                                !other->geometry().intersects(control->geometry()))
                        << other->objectName().toStdString();
            }
        }
    }
}

// Back and forth, the sequence turns at either end without showing the end frame twice; Stop
// and Play go on the way it was going.
TEST_F(PlayDlgTest, PingPongTurnsAtEitherEnd) {
    struct Row {
        Frames picked;
        Frames shown; // Stop and Play come before the last two
    } const rows[] = {
        {{2}, {2, 2, 2, 2}},
        {{4, 1}, {4, 1, 4, 1, 4}},
        {{0, 1, 2}, {0, 1, 2, 1, 0, 1, 2, 1, 0}},
        {{5, 4, 3, 2, 1}, {5, 4, 3, 2, 1, 2, 3, 4, 5, 4, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picked.size());
        CPlayDlg* preview = playing(row.picked);
        ASSERT_NE(preview, nullptr);
        tick(preview, IDC_PINGPONG);
        Frames shown = nextFrames(preview, int(row.shown.size()) - 2);
        press(preview, IDC_STOP);
        press(preview, IDC_PLAY);
        for (int sprite : nextFrames(preview, 2))
            shown.push_back(sprite);
        EXPECT_EQ(shown, row.shown);
        press(preview, IDC_CLOSE);
    }
}

// Each picked entry gets the slider's time and can be given its own; the list played is stored
// under a name as one step, asking before it replaces another, and played back from the
// drop-down list in another preview, which deletes it.
TEST_F(PlayDlgTest, StoresTheListWithItsTimesAndModeAndPlaysItBack) {
    CPlayDlg* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    DialogDriver user(preview->GetSafeHwnd());
    EXPECT_FALSE(user.control(IDC_SEQUENCE_STORE)->isEnabled());
    EXPECT_FALSE(user.control(IDC_FRAME_DURATION)->isEnabled());
    const struct {
        int sprite;
        const char* typed; // nothing: the slider's time, 5 ticks of 10 ms
    } picks[] = {{2, "120"}, {0, "20"}, {4, nullptr}};
    for (const auto& pick : picks) {
        click(preview, pick.sprite);
        EXPECT_EQ(user.text(IDC_FRAME_DURATION), "50"); // the entry just picked is chosen
        if (pick.typed)
            typeTime(preview, pick.typed);
    }
    user.press(IDC_PINGPONG);
    user.press(IDC_PLAY_ONCE); // takes the place of ping-pong
    EXPECT_EQ(preview->m_checkPingPong.GetCheck(), BST_UNCHECKED);
    const SprSequence walk{"walk", SequenceMode::once, {{2, 120}, {0, 20}, {4, 50}}};
    EXPECT_EQ(preview->currentSequence("walk"), walk);

    // Each frame stays its own time; once, playback stops after the last.
    press(preview, IDC_PLAY);
    EXPECT_FALSE(user.control(IDC_FRAME_DURATION)->isEnabled()) << "no edit while frames change";
    preview->m_nTick = 0;
    std::vector<std::pair<int, int>> shown; // tick, sprite
    for (int tick = 1; tick <= 40; ++tick) {
        preview->Invalidate(true);
        preview->OnTimer(1);
        if (const int sprite = shownSprite(preview); sprite != -1)
            shown.push_back({tick, sprite});
    }
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{12, 2}, {24, 0}, {26, 4}}));
    EXPECT_EQ(preview->m_bPlaying, 0);
    EXPECT_TRUE(user.control(IDC_FRAME_DURATION)->isEnabled());

    answerNextDialog([](DialogDriver& names) {
        EXPECT_EQ(names.text(IDC_SEQUENCE_NAME), "");
        names.type(IDC_SEQUENCE_NAME, "walk");
        names.press(IDOK);
    });
    user.press(IDC_SEQUENCE_STORE);
    EXPECT_EQ(doc()->m_sequences, SprSequences{walk});
    EXPECT_TRUE(doc()->IsModified());
    EXPECT_EQ(user.text(IDC_SEQUENCE_LIST), "walk");
    doc()->undo();
    EXPECT_TRUE(doc()->m_sequences.empty());
    EXPECT_EQ(preview->m_comboSequences.GetCount(), 0);
    doc()->redo();
    EXPECT_EQ(preview->m_comboSequences.GetCount(), 1);
    user.chooseItem(IDC_SEQUENCE_LIST, 0);

    setSpeed(preview, 3); // every entry's time
    EXPECT_EQ(user.text(IDC_FRAME_DURATION), "30");
    for (const int answer : {IDNO, IDYES}) {
        answerNextDialog([](DialogDriver& names) {
            EXPECT_EQ(names.text(IDC_SEQUENCE_NAME), "walk"); // the name chosen last
            names.press(IDOK);
        });
        MessageBoxRecorder asked(answer);
        user.press(IDC_SEQUENCE_STORE);
        ASSERT_EQ(asked.texts.size(), 1u);
        EXPECT_NE(asked.texts[0].find("walk"), std::string::npos);
        EXPECT_EQ(doc()->m_sequences[0].frames[0].duration, answer == IDYES ? 30 : 120);
    }

    CPlayDlg* other = openPreview();
    ASSERT_NE(other, nullptr);
    DialogDriver otherUser(other->GetSafeHwnd());
    EXPECT_FALSE(otherUser.control(IDC_SEQUENCE_DELETE)->isEnabled());
    otherUser.chooseItem(IDC_SEQUENCE_LIST, 0);
    EXPECT_EQ(other->currentSequence("walk"), doc()->m_sequences[0]);
    EXPECT_EQ(other->m_checkOnce.GetCheck(), BST_CHECKED);
    EXPECT_EQ(otherUser.text(IDC_FRAME_DURATION), "30");
    auto* list = qobject_cast<QListWidget*>(otherUser.control(IDC_LIST));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectedItems().size(), 3);
    otherUser.press(IDC_SEQUENCE_DELETE);
    EXPECT_TRUE(doc()->m_sequences.empty());
    EXPECT_EQ(preview->m_comboSequences.GetCount(), 0);
    EXPECT_EQ(other->m_nCount, 3) << "the list played stays";
}

// Deleting a sprite takes its entry out with its time; undo puts both back.
TEST_F(PlayDlgTest, EntryTimesFollowTheirSpritesThroughDeleteAndUndo) {
    CPlayDlg* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    DialogDriver user(preview->GetSafeHwnd());
    for (const auto& [sprite, typed] : {std::pair{3, "70"}, {1, "80"}, {5, "90"}}) {
        click(preview, sprite);
        typeTime(preview, typed);
    }
    doc()->selectSprite(1);
    doc()->deleteSprites();
    const SprSequence after{"", SequenceMode::loop, {{2, 70}, {4, 90}}};
    EXPECT_EQ(preview->currentSequence(""), after);
    doc()->undo();
    const SprSequence before{"", SequenceMode::loop, {{3, 70}, {1, 80}, {5, 90}}};
    EXPECT_EQ(preview->currentSequence(""), before);
}
