// A set rearranged as a user does it, with the keys, the menu and the mouse: a frame deleted,
// another duplicated, one dragged to a new place, three selected and given their centres at the
// feet, while an open preview plays some of them; then everything undone back to the file's bytes
// and redone, and the saved set compared with the frames in their expected order.

#include "DialogResponder.h"
#include "EditorFixture.h"
#include "FileDialogResponder.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/PlayDlg.h"
#include "views/SprView.h"

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int FRAMES = 10;
constexpr int SIDE = 20;

// Frame k: filled with index 10 + k, its centre at (k, 2).
SprRecord walkFrame(int k) {
    return {1, SIDE, SIDE, k, 2, SprPixels(SIDE * SIDE, BYTE(10 + k))};
}

class Rearrange : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        SprStore set;
        for (int k = 0; k < FRAMES; ++k)
            set.records[std::size_t(k)] = walkFrame(k);
        set.lastIndex = FRAMES - 1;
        set.filePalette = doc()->m_palEntries;
        m_file = m_dir.file("walk.spr");
        set.Write(m_file);
        doc()->OnOpenDocument(m_file.c_str());
        flushPendingPaints();
    }

    // A point of sprite i on the sheet, in its left or right half.
    CPoint on(int sprite, bool right = false) const {
        return sheetClient(doc()->GetSheetPos(sprite) + CPoint(right ? 15 : 5, 10));
    }
    // A key of the main window's table, which takes keys while it is the active window.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) const {
        QWidget* window = frame()->GetSafeHwnd();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, k, modifiers);
    }

    // The preview the command opens, its timer stopped.
    CPlayDlg* openPreview() {
        frame()->OnCommand(ID_PLAY_SEQUENCE);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* preview = dynamic_cast<CPlayDlg*>(CWnd::FromHandle(window))) {
                preview->KillTimer(1);
                return preview;
            }
        return nullptr;
    }
    static std::vector<int> sequenceOf(const CPlayDlg* preview) {
        return {preview->m_nSeq.begin(), preview->m_nSeq.begin() + preview->m_nCount};
    }

    Bytes savedAs(const std::string& name) {
        const std::string path = m_dir.file(name);
        answerNextFileDialog(path);
        frame()->OnCommand(ID_SAVE_SPR_AS);
        return readBytes(path);
    }

    std::string m_file;
};

} // namespace

TEST_F(Rearrange, AUserRearrangesAWalkAndUndoesItBackToTheFile) {
    CPlayDlg* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    for (int item : {3, 5, 7})
        DialogDriver(preview->GetSafeHwnd()).clickItem(IDC_LIST, item);

    click(sheet(), on(2));
    key(Qt::Key_Delete); // 0 1 3 4 5 6 7 8 9
    click(sheet(), on(4));
    key(Qt::Key_D, Qt::ControlModifier); // 0 1 3 4 5 5' 6 7 8 9
    press(sheet(), on(0), MK_LBUTTON);
    move(sheet(), on(2, true), MK_LBUTTON);
    release(sheet(), on(2, true), MK_LBUTTON); // 1 3 0 4 5 5' 6 7 8 9
    click(sheet(), on(1));
    click(sheet(), on(4), false, false, true);
    click(sheet(), on(6), false, false, true);
    frame()->OnCommand(ID_CENTER_TO_FEET); // 3, 5 and 6 stand on their feet
    EXPECT_EQ(sequenceOf(preview), (std::vector<int>{1, 4, 7}));

    SprStore expected;
    const int order[] = {1, 3, 0, 4, 5, 5, 6, 7, 8, 9};
    for (std::size_t i = 0; i < std::size(order); ++i)
        expected.records[i] = walkFrame(order[i]);
    for (std::size_t feet : {1, 4, 6}) {
        expected.records[feet].centerX = SIDE / 2;
        expected.records[feet].centerY = SIDE - 1;
    }
    expected.lastIndex = std::uint16_t(std::size(order) - 1);
    expected.filePalette = doc()->m_palEntries;
    const std::string expectedPath = m_dir.file("expected.spr");
    expected.Write(expectedPath);

    const Bytes file = readBytes(m_file);
    constexpr int STEPS = 4; // delete, duplicate, drag, centres
    for (int i = 0; i < STEPS; ++i)
        key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(doc()->m_history.CanUndo());
    EXPECT_EQ(savedAs("undone.spr"), file);
    EXPECT_EQ(sequenceOf(preview), (std::vector<int>{3, 5, 7}));
    for (int i = 0; i < STEPS; ++i)
        key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(doc()->m_history.CanRedo());
    EXPECT_EQ(savedAs("redone.spr"), readBytes(expectedPath));
    EXPECT_EQ(sequenceOf(preview), (std::vector<int>{1, 4, 7}));
    DialogDriver(preview->GetSafeHwnd()).press(IDC_CLOSE);
}
