// The command table: where each command is reached (menu, toolbar, key), its texts, and when it
// is enabled, with either pane active.

#include "EditorFixture.h"

#include "document/SprDoc.h"
#include "platform/Ids.h"
#include "platform/Resource.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "views/SprView.h"
#include "views/View2.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <string>
#include <vector>

namespace {

// WithClipboardImage: with sprites, and an image on the clipboard; WithCopiedCentre: with sprites,
// and a centre copied. The Sheet ones only while the sheet pane is active, Editor only while the
// editor pane is; InPasteMode only in paste mode, with the editor pane active.
enum class Enabled {
    // Holds in both panes, with an empty set as well as a filled one.
    Always,
    // Follows the document's m_bHasSprites: the enabling test sets that flag alone, adds no
    // sprite, and expects these commands on.
    WithSprites,
    // Used for undo and redo, which need a step to take back or to repeat. A freshly started
    // editor has neither, so the enabling test expects both off.
    WithSteps,
    WithClipboardImage,
    WithCopiedCentre,
    Sheet,
    SheetWithSprites,
    // Used for the "]" and "[" keys. The enabling test never enters paste mode, so it expects them
    // off in both panes.
    InPasteMode,
    Editor
};

// What one command should look like, compared with the running editor. A null popup skips the menu
// checks and a zero button skips the toolbar checks, while the keys are compared for every row.
// Texts are UTF-8 and are converted with QString::fromUtf8 before they are compared.
struct CommandRow {
    UINT id;
    const char* popup;  // menu bar popup, or null
    // Counts from 0. An entry the table does not list still takes a place: the file popup's rows
    // go from 4 and 5 to 7, so exit is the eighth entry that is no separator.
    int item;           // place in the popup, separators not counted
    // Holds the "&" mnemonic and, after a tab, the shortcut as the menu shows it. This is only the
    // label; the working keys are compared separately through the key field.
    const char* text;   // menu text
    // Separators take no number, so button 13 is index 12 in the lists the tests build.
    int button;         // toolbar position counting buttons from 1, or 0
    // Must be spelled as keyName spells it, and several keys must stand in the order of the
    // accelerator table, as in "Ctrl+Y Ctrl+Shift+Z". Null means that the command has no key at
    // all, which is checked too.
    const char* key;    // keys of the keyboard table, separated by spaces, or null
    // Compared only when the row has a button; null then expects an empty tooltip. QAction falls
    // back to its text when no tooltip is set, so such a button must have no text either.
    const char* tip;    // tooltip, or null
    // Compared with the menu item's status tip, so it counts only in rows that have a popup. Null
    // expects an empty status tip.
    const char* prompt; // status-bar prompt, or null
    // Turned into an expected true or false for each pane and each value of the sprite flag by
    // EnablingFollowsTheSetFromEitherPane.
    Enabled enabled;
};

// clang-format off
const CommandRow commands[] = {
    {57600, "파일(&F)",   0, "새 파일(&N)\tCtrl+N",   1, "Ctrl+N", "새 문서", "새 문서 작성", Enabled::Always},
    {32776, "파일(&F)",   1, "열기(&O)\tCtrl+O",      2, "Ctrl+O", nullptr, nullptr, Enabled::Always},
    {32777, "파일(&F)",   2, "저장(&S)\tCtrl+S",      3, "Ctrl+S", nullptr, nullptr, Enabled::Always},
    {32778, "파일(&F)",   3, "다른 이름으로 저장(&A)...", 0, nullptr, nullptr, nullptr, Enabled::Always},
    {32822, "파일(&F)",   4, "이미지 가져오기(&I)...", 0, nullptr, nullptr, "PNG나 BMP 그림을 새 스프라이트로 가져오기", Enabled::Always},
    {32823, "파일(&F)",   5, "이미지 내보내기(&E)...", 0, nullptr, nullptr, "스프라이트나 시트를 PNG 그림으로 내보내기", Enabled::WithSprites},
    {57665, "파일(&F)",   7, "종료(&X)",              0, nullptr, nullptr, "응용프로그램 종료; 문서 저장을 요구하는 프롬프트", Enabled::Always},
    {57643, "편집(&E)",   0, "실행 취소(&U)\tCtrl+Z", 0, "Ctrl+Z", nullptr, "마지막 작업 실행 취소", Enabled::WithSteps},
    {57644, "편집(&E)",   1, "다시 실행(&R)\tCtrl+Y", 0, "Ctrl+Y Ctrl+Shift+Z", nullptr, "이전에 실행 취소된 작업 다시 실행", Enabled::WithSteps},
    {57634, "편집(&E)",   2, "복사(&C)\tCtrl+C",      0, "Ctrl+C", nullptr, "선택한 블록이나 현재 스프라이트를 클립보드에 복사", Enabled::WithSprites},
    {57637, "편집(&E)",   3, "붙여넣기(&P)\tCtrl+V",  0, "Ctrl+V", nullptr, "클립보드의 그림을 블록으로 붙여넣기", Enabled::WithClipboardImage},
    {32772, "스프라이트(&S)", 0, "추            가",      6, nullptr, nullptr, nullptr, Enabled::Always},
    {32779, "스프라이트(&S)", 1, "중심좌표지정",          0, nullptr, nullptr, nullptr, Enabled::WithSprites},
    {32783, "스프라이트(&S)", 2, "크 기    변 경",        4, nullptr, "크기 변경", nullptr, Enabled::WithSprites},
    {32800, "스프라이트(&S)", 3, "중심을 가운데로",       0, nullptr, nullptr, "현재 스프라이트나 선택한 스프라이트의 중심을 가운데 점으로 지정", Enabled::WithSprites},
    {32836, "스프라이트(&S)", 4, "중심을 아래 가운데로",  0, nullptr, nullptr, "현재 스프라이트나 선택한 스프라이트의 중심을 맨 아래 줄의 가운데 점으로 지정", Enabled::WithSprites},
    {32837, "스프라이트(&S)", 5, "중심 복사",             0, nullptr, nullptr, "현재 스프라이트의 중심좌표를 복사", Enabled::WithSprites},
    {32838, "스프라이트(&S)", 6, "중심 붙여넣기",         0, nullptr, nullptr, "복사한 중심좌표를 현재 스프라이트나 선택한 스프라이트에 지정", Enabled::WithCopiedCentre},
    {32801, "스프라이트(&S)", 7, "모든 스프라이트에 중심 복사", 0, nullptr, nullptr, "현재 스프라이트의 중심좌표를 모든 스프라이트에 복사", Enabled::WithSprites},
    {32830, "스프라이트(&S)", 8, "스프라이트 삽입...\tIns", 0, "Ins",    nullptr, "현재 스프라이트 앞에 빈 스프라이트 삽입", Enabled::Always},
    {32831, "스프라이트(&S)", 9, "스프라이트 복제\tCtrl+D", 0, "Ctrl+D", nullptr, "현재 스프라이트나 선택한 스프라이트를 바로 뒤에 복제", Enabled::WithSprites},
    {32832, "스프라이트(&S)", 10, "스프라이트 삭제\tDel",    0, "Del",    nullptr, "현재 스프라이트나 선택한 스프라이트 삭제", Enabled::SheetWithSprites},
    {32833, "스프라이트(&S)", 11, "앞으로 이동\tAlt+Left",   0, "Alt+Left", nullptr, "현재 스프라이트나 선택한 스프라이트를 한 자리 앞으로 이동", Enabled::WithSprites},
    {32834, "스프라이트(&S)", 12, "뒤로 이동\tAlt+Right",    0, "Alt+Right", nullptr, "현재 스프라이트나 선택한 스프라이트를 한 자리 뒤로 이동", Enabled::WithSprites},
    {32868, "스프라이트(&S)", 13, "90도 회전 (시계 방향)",   0, nullptr, nullptr, "현재 스프라이트나 선택한 스프라이트를 중심과 함께 시계 방향으로 90도 회전", Enabled::WithSprites},
    {32869, "스프라이트(&S)", 14, "90도 회전 (반시계 방향)", 0, nullptr, nullptr, "현재 스프라이트나 선택한 스프라이트를 중심과 함께 반시계 방향으로 90도 회전", Enabled::WithSprites},
    {59392, "보기(&V)",   0, "도구모음줄(&T)",        0, nullptr, nullptr, "도구모음줄 보이기 또는 감추기", Enabled::Always},
    {59393, "보기(&V)",   1, "상태표시줄(&S)",        0, nullptr, nullptr, "상태 표시줄 보이기 또는 감추기", Enabled::Always},
    {32798, "보기(&V)",   2, "경   계   선",          0, nullptr, nullptr, nullptr, Enabled::Always},
    {32802, "보기(&V)",   3, "중심점 표시",           0, nullptr, nullptr, "스프라이트의 중심점 보이기 또는 감추기", Enabled::Always},
    {32803, "보기(&V)",   4, "어니언 스킨\tO",        0, "O",     nullptr, "앞뒤 스프라이트를 흐리게 겹쳐 보이기 또는 감추기", Enabled::Always},
    {32860, "도구(&T)",   0, "붓\tB",               13, "B",       "붓", "붓 크기의 네모 붓으로 칠하기", Enabled::Always},
    {32861, "도구(&T)",   1, "직선\tL",             14, "L",       "직선", "끌어서 직선 그리기; Shift를 누르면 수평, 수직 또는 45도", Enabled::Always},
    {32862, "도구(&T)",   2, "사각형\tU",           15, "U",       "사각형", "끌어서 사각형 그리기; Shift를 누르면 정사각형", Enabled::Always},
    {32863, "도구(&T)",   3, "채운 사각형\tShift+U", 16, "Shift+U", "채운 사각형", "끌어서 채운 사각형 그리기; Shift를 누르면 정사각형", Enabled::Always},
    {32864, "도구(&T)",   4, "타원\tE",             17, "E",       "타원", "끌어서 타원 그리기; Shift를 누르면 원", Enabled::Always},
    {32865, "도구(&T)",   5, "채운 타원\tShift+E",  18, "Shift+E", "채운 타원", "끌어서 채운 타원 그리기; Shift를 누르면 원", Enabled::Always},
    {32866, "도구(&T)",   6, "채우기\tG",           19, "G",       "채우기", "누른 점과 같은 색으로 이어진 곳 채우기; Shift를 누르면 대각선으로도 이어짐", Enabled::Always},
    {32867, "도구(&T)",   7, "색 바꾸기\tR",         20, "R",       "색 바꾸기", "현재 스프라이트에서 누른 점의 색을 모두 그리기 색으로 바꾸기; Shift를 누르면 모든 스프라이트에서", Enabled::Always},
    {32875, "도구(&T)",   8, "선택 이동\tM",        21, "M",       "선택 이동", "끌어서 네모 영역을 고른 뒤 그 안을 끌어 옮기기; Enter나 바깥 클릭으로 놓고 Esc로 되돌림", Enabled::Always},
    {32872, "도구(&T)",   9, "픽셀 퍼펙트",           0, nullptr,   nullptr, "크기 1인 붓으로 그은 선에 L자 모서리를 남기지 않기", Enabled::Always},
    {32877, "보기(&V)",   6, "0번을 투명으로 이동",   0, nullptr,   nullptr, "옮기는 영역의 0번 색은 칠하지 않고 아래 그림이 보이게 하기", Enabled::Always},
    {57664, "도움말(&H)", 0, "About Vomra...",        22, nullptr, "정보", "프로그램 정보, 버전 번호 및 저작권 나타내기", Enabled::Always},
    {32900, "보기(&V)",   7, "창에 맞추기\tCtrl+0",   0, "Ctrl+0", nullptr, "스프라이트가 창에 다 들어가는 가장 큰 배율로 보기", Enabled::WithSprites},
    {32901, nullptr,      0, nullptr,                 0, nullptr, nullptr, nullptr, Enabled::Always},
    {32902, nullptr,      0, nullptr,                 0, nullptr, nullptr, nullptr, Enabled::Always},
    {32780, nullptr,      0, nullptr,                 5, nullptr, "연속 동작 보기", nullptr, Enabled::WithSprites},
    {32784, nullptr,      0, nullptr,                 7, nullptr, "그림 거꾸로", nullptr, Enabled::WithSprites},
    {32794, nullptr,      0, nullptr,                 8, nullptr, "그림 반대로", nullptr, Enabled::WithSprites},
    {32788, nullptr,      0, nullptr,                 9, nullptr, "왼쪽으로 이동", nullptr, Enabled::WithSprites},
    {32789, nullptr,      0, nullptr,                 10, nullptr, "오른쪽으로 이동", nullptr, Enabled::WithSprites},
    {32790, nullptr,      0, nullptr,                 11, nullptr, "아래로 이동", nullptr, Enabled::WithSprites},
    {32791, nullptr,      0, nullptr,                 12, nullptr, "위로 이동", nullptr, Enabled::WithSprites},
    {57680, nullptr,      0, nullptr,                 0, "F6",     nullptr, nullptr, Enabled::Always},
    {57681, nullptr,      0, nullptr,                 0, "Shift+F6", nullptr, nullptr, Enabled::Always},
    {32835, nullptr,      0, nullptr,                 0, "Esc",    nullptr, nullptr, Enabled::Always},
    {32870, nullptr,      0, nullptr,                 0, "]",      nullptr, nullptr, Enabled::InPasteMode},
    {32871, nullptr,      0, nullptr,                 0, "[",      nullptr, nullptr, Enabled::InPasteMode},
    {32873, nullptr,      0, nullptr,                 0, nullptr,  nullptr, nullptr, Enabled::Always},
    {32874, nullptr,      0, nullptr,                 0, nullptr,  nullptr, nullptr, Enabled::Always},
    {32876, nullptr,      0, nullptr,                 0, "Enter",  nullptr, nullptr, Enabled::Editor},
};
// clang-format on

class CommandTable : public EditorFixture {
protected:
    // Each test gets a new fixture and so a freshly started editor; the initial values the tests
    // expect depend on that. A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(startEditor()); }
    // The menu bar and the toolbar are looked up through this window, so the frame's widget has to
    // be a QMainWindow; for another kind of widget the cast gives null.
    QMainWindow* window() const { return qobject_cast<QMainWindow*>(frame()->GetSafeHwnd()); }

    // Finds a menu by its full title, mnemonic included, and gives its entries in menu order
    // without separators, so that CommandRow::item can index them directly. An entry that opens a
    // submenu counts as one.
    std::vector<QAction*> popupItems(const char* popup) const {
        for (QAction* bar : window()->menuBar()->actions()) {
            if (bar->text() != QString::fromUtf8(popup))
                continue;
            std::vector<QAction*> items;
            for (QAction* item : bar->menu()->actions())
                if (!item->isSeparator())
                    items.push_back(item);
            return items;
        }
        // No popup has this title. The empty list makes the bounds assertion in
        // EveryCommandIsWhereTheTableSays fail before anything is indexed.
        return {};
    }

    // The toolbar's buttons left to right, separators left out.
    std::vector<QAction*> toolbarButtons() const {
        std::vector<QAction*> buttons;
        // findChild searches all descendants and returns one toolbar, so this relies on the window
        // having a single QToolBar.
        for (QAction* action : window()->findChild<QToolBar*>()->actions())
            if (!action->isSeparator())
                buttons.push_back(action);
        return buttons;
    }
};

// Spells an accelerator as the table's key column does. The modifiers come in the fixed order
// Ctrl, Alt, Shift whatever the order of the flag bits, so a row must say "Ctrl+Shift+Z" and not
// "Shift+Ctrl+Z".
std::string keyName(const Accelerator& key) {
    std::string name = std::string((key.flags & FCONTROL) ? "Ctrl+" : "") +
                       ((key.flags & FALT) ? "Alt+" : "") + ((key.flags & FSHIFT) ? "Shift+" : "");
    // The twelve function keys have consecutive codes: VK_F1 + 5 gives 5 + 1, so "F6". This has to
    // come before the last line, which would turn such a code into a character.
    if (key.key >= VK_F1 && key.key < VK_F1 + 12)
        return name + "F" + std::to_string(key.key - VK_F1 + 1);
    // These keys have codes that are no readable character, or a misleading one, so each is given
    // the name used in the table.
    switch (key.key) {
    case VK_INSERT:
        return name + "Ins";
    case VK_DELETE:
        return name + "Del";
    case VK_LEFT:
        return name + "Left";
    case VK_RIGHT:
        return name + "Right";
    case VK_ESCAPE:
        return name + "Esc";
    case VK_RETURN:
        return name + "Enter";
    }
    // For the remaining keys the code is taken as the character itself, which gives names such as
    // "N", "0" and "]". A new key whose code is not its character needs a case above.
    return name + char(key.key);
}

} // namespace

TEST_F(CommandTable, MenuBarHasItsPopupsInOrder) {
    QStringList titles;
    for (QAction* bar : window()->menuBar()->actions())
        titles << bar->text();
    // Comparing the whole lists also catches an added, missing or moved popup, not just a changed
    // title.
    EXPECT_EQ(titles, QStringList({"파일(&F)", "편집(&E)", "스프라이트(&S)", "보기(&V)", "도구(&T)",
                                   "도움말(&H)"}));
}

// Goes from the table to the editor, so by itself the loop would not notice a key or button that
// has no row. The fixed totals at the start cover that direction. Menu entries have no such total.
TEST_F(CommandTable, EveryCommandIsWhereTheTableSays) {
    const AcceleratorResource* keys = findAcceleratorResource(IDR_MAINFRAME);
    ASSERT_NE(keys, nullptr);
    // The rows name 30 keys. The remaining one belongs to a command without a row, since a second
    // key on a listed command would fail the comparison below.
    EXPECT_EQ(keys->keys.size(), 31u);
    const std::vector<QAction*> buttons = toolbarButtons();
    // Fatal, because the rows index this list with positions up to 22. The rows use each position
    // from 1 to 22 once.
    ASSERT_EQ(buttons.size(), 22u);
    std::vector<UINT> buttonIds;
    // The frame's own toolbar knows the command ids and the Qt toolbar has the actions. Leaving
    // the separators out of both makes one index mean the same button in each list.
    for (int i = 0; i < frame()->m_wndToolBar.GetCount(); ++i)
        if (frame()->m_wndToolBar.GetItemID(i) != ID_SEPARATOR)
            buttonIds.push_back(frame()->m_wndToolBar.GetItemID(i));
    ASSERT_EQ(buttonIds.size(), 22u);
    // 22 buttons and 4 separators make 26 items, so a lost or added separator is caught although
    // both lists leave separators out.
    EXPECT_EQ(frame()->m_wndToolBar.GetCount(), 26); // four separators between five groups

    for (const CommandRow& row : commands) {
        SCOPED_TRACE(row.id);
        if (row.popup) {
            const std::vector<QAction*> items = popupItems(row.popup);
            // Stops the test before an index past the end; it also fails when the popup was not
            // found, since the list is then empty.
            ASSERT_LT(std::size_t(row.item), items.size());
            EXPECT_EQ(items[std::size_t(row.item)]->text(), QString::fromUtf8(row.text));
            const QString prompt = row.prompt ? QString::fromUtf8(row.prompt) : QString();
            EXPECT_EQ(items[std::size_t(row.item)]->statusTip(), prompt);
        }
        if (row.button) {
            // Positions count from 1 and the lists from 0: the brush, button 13, is looked up at
            // index 12.
            EXPECT_EQ(buttonIds[std::size_t(row.button - 1)], row.id);
            QAction* button = buttons[std::size_t(row.button - 1)];
            EXPECT_EQ(button->toolTip(), row.tip ? QString::fromUtf8(row.tip) : QString());
        }
        // Collects every key bound to the command, joined by single spaces in the order of the
        // resource. For 57644 it grows from "Ctrl+Y" to "Ctrl+Y Ctrl+Shift+Z"; with no key it
        // stays empty and matches a null in the row.
        std::string keysFound;
        for (const Accelerator& key : keys->keys)
            if (key.id == row.id)
                keysFound += (keysFound.empty() ? "" : " ") + keyName(key);
        EXPECT_EQ(keysFound, row.key ? row.key : "");
    }
}

// Asks for the state of each command in four situations: the sprite flag off and on, each with the
// sheet pane and the editor pane active.
TEST_F(CommandTable, EnablingFollowsTheSetFromEitherPane) {
    for (int hasSprites : {0, 1}) {
        // Set directly, without storing a sprite, so that nothing but the flag differs between the
        // two rounds.
        doc()->m_bHasSprites = hasSprites;
        for (CView* pane : {static_cast<CView*>(sheet()), static_cast<CView*>(editor())}) {
            frame()->SetActiveView(pane);
            for (const CommandRow& row : commands) {
                SCOPED_TRACE(::testing::Message() << row.id << " pane " << (pane == sheet())
                                                  << " sprites " << hasSprites);
                // Nothing has been done yet that could be undone or redone, and nothing has
                // been put on the clipboard or copied.
                const bool inSheet = pane == sheet();
                // WithSteps, WithClipboardImage, WithCopiedCentre and InPasteMode have no term
                // here, so they are expected off in all four situations. Delete, SheetWithSprites,
                // is on in one of the four: flag 1 with the sheet pane. Enter, Editor, is on in
                // two: the editor pane with either flag. A new kind of Enabled needs its own term
                // if it can be on here.
                const bool expected =
                    row.enabled == Enabled::Always ||
                    (row.enabled == Enabled::WithSprites && hasSprites) ||
                    (row.enabled == Enabled::Sheet && inSheet) ||
                    (row.enabled == Enabled::Editor && !inSheet) ||
                    (row.enabled == Enabled::SheetWithSprites && hasSprites && inSheet);
                EXPECT_EQ(frame()->QueryCommandState(row.id).m_bEnabled, expected);
            }
        }
    }
}

// The check items of the View and Tools menus, from either pane, with their check marks; the onion
// skin from its key as well.
TEST_F(CommandTable, CheckItemsToggleFromEitherPaneWithTheirMarks) {
    // Ties a command to the document flag it switches. The pointer to member lets one loop read a
    // different flag for each item.
    struct Item {
        UINT id;
        int CSprDoc::*flag;
        // The value in a newly started editor, 0 or 1, which is also the expected check mark.
        int initially;
    };
    const Item items[] = {
        {ID_GRID, &CSprDoc::m_bGrid, 1},
        {ID_SHOW_CENTER, &CSprDoc::m_bShowCenter, 1},
        {ID_ONION_SKIN, &CSprDoc::m_bOnionSkin, 0},
        {ID_MIRROR_LEFT_RIGHT, &CSprDoc::m_bMirrorLeftRight, 0},
        {ID_MIRROR_TOP_BOTTOM, &CSprDoc::m_bMirrorTopBottom, 0},
        {ID_PIXEL_PERFECT, &CSprDoc::m_bPixelPerfect, 0},
        {ID_MOVE_ZERO_TRANSPARENT, &CSprDoc::m_bMoveZeroTransparent, 0},
    };
    for (CView* pane : {static_cast<CView*>(sheet()), static_cast<CView*>(editor())}) {
        frame()->SetActiveView(pane);
        for (const Item& item : items) {
            SCOPED_TRACE(::testing::Message() << item.id << " pane " << (pane == sheet()));
            // Swaps 0 and 1: the grid starts at 1 and is expected at 0, the onion skin the other
            // way round.
            const int toggled = 1 - item.initially;
            EXPECT_EQ(frame()->QueryCommandState(item.id).m_nCheck, item.initially);
            frame()->OnCommand(item.id);
            EXPECT_EQ(doc()->*item.flag, toggled);
            EXPECT_EQ(frame()->QueryCommandState(item.id).m_nCheck, toggled);
            // The second toggle restores the flag, so the next item and the second pane start from
            // the same values again.
            frame()->OnCommand(item.id);
            EXPECT_EQ(doc()->*item.flag, item.initially);
        }
        // The loop has left the onion skin off, so the first press must turn it on and the second
        // off. The key goes to the main window, not to a pane.
        QTest::keyClick(window(), Qt::Key_O);
        EXPECT_EQ(doc()->m_bOnionSkin, 1);
        QTest::keyClick(window(), Qt::Key_O);
        EXPECT_EQ(doc()->m_bOnionSkin, 0);
    }
}

// The Tools menu checks the active tool alone, the brush at the start; its keys choose from either
// pane.
TEST_F(CommandTable, ToolsMenuChecksTheActiveToolFromEitherPane) {
    const UINT tools[] = {ID_TOOL_BRUSH,   ID_TOOL_LINE,           ID_TOOL_BOX,  ID_TOOL_FILLED_BOX,
                          ID_TOOL_ELLIPSE, ID_TOOL_FILLED_ELLIPSE, ID_TOOL_FILL, ID_TOOL_REPLACE,
                          ID_TOOL_MOVE};
    // Asks for the mark of each of the nine tools, so a previous tool that stayed checked fails as
    // surely as an active one left unchecked.
    const auto expectChecked = [&](UINT active) {
        for (const UINT tool : tools)
            EXPECT_EQ(frame()->QueryCommandState(tool).m_nCheck, tool == active ? 1 : 0) << tool;
    };
    expectChecked(ID_TOOL_BRUSH);
    for (CView* pane : {static_cast<CView*>(sheet()), static_cast<CView*>(editor())}) {
        frame()->SetActiveView(pane);
        // The same letter without Shift chooses the plain ellipse, so this also shows that the
        // modifier is taken into account.
        QTest::keyClick(window(), Qt::Key_E, Qt::ShiftModifier);
        expectChecked(ID_TOOL_FILLED_ELLIPSE);
        // Index 6 is the seventh entry of the popup, the fill tool, chosen here through its menu
        // action instead of a key.
        popupItems("도구(&T)")[6]->trigger();
        expectChecked(ID_TOOL_FILL);
        QTest::keyClick(window(), Qt::Key_R);
        expectChecked(ID_TOOL_REPLACE);
        QTest::keyClick(window(), Qt::Key_M);
        expectChecked(ID_TOOL_MOVE);
        // Back to the brush, so that the second pane begins as the first did. Each step of the
        // round picks a tool other than the current one; a key that did nothing would be noticed.
        QTest::keyClick(window(), Qt::Key_B);
        expectChecked(ID_TOOL_BRUSH);
    }
}

// The tool group's buttons choose the tool and show the active one checked, at idle.
TEST_F(CommandTable, ToolButtonsShowTheActiveToolChecked) {
    const std::vector<QAction*> buttons = toolbarButtons();
    // Indexes 12 to 19 are toolbar buttons 13 to 20, from the brush to colour replacement. The end
    // is exclusive, so button 21 is not in the list; a button added before the group moves both
    // bounds.
    const std::vector<QAction*> tools(buttons.begin() + 12, buttons.begin() + 20);
    // The line tool and then colour replacement, so the second round also checks that the mark of
    // the first is taken away.
    for (QAction* chosen : {tools[1], tools[7]}) {
        chosen->trigger();
        // The action carries its command id as data, and the document keeps the active tool as
        // that same id.
        EXPECT_EQ(doc()->m_nTool, chosen->data().toUInt());
        // Called by hand because the test does not wait for the program to become idle; the check
        // marks are read only after this update.
        frame()->OnIdleUpdateCmdUI();
        for (QAction* tool : tools)
            EXPECT_EQ(tool->isChecked(), tool == chosen) << tool->data().toUInt();
    }
}

TEST_F(CommandTable, NewFromKeyToolbarAndMenuInEitherPane) {
    // Gives the document a sprite, a file name and a redraw state that differ from those of an
    // empty set. It runs before each of the three routes; otherwise a route that did nothing would
    // pass on what the one before had left.
    auto dirty = [this] {
        appendSprite(4, 4, [](int, int) { return 3; });
        doc()->m_strFileName = "/tmp/some.spr";
        doc()->m_nRedraw = REDRAW_NORMAL;
    };
    // The last index is 0 for an empty set, as it also is for a set of one sprite, so
    // m_bHasSprites and the zero width of record 0 are what show that the set is empty.
    auto expectNew = [this] {
        EXPECT_EQ(doc()->m_bHasSprites, 0);
        EXPECT_EQ(doc()->m_nRedraw, REDRAW_EMPTY);
        EXPECT_EQ(doc()->m_nLastSprite, 0);
        EXPECT_EQ(doc()->m_store.records[0].width, 0);
        EXPECT_EQ(doc()->m_strFileName, "SPR.SPR");
    };
    for (CView* pane : {static_cast<CView*>(sheet()), static_cast<CView*>(editor())}) {
        frame()->SetActiveView(pane);
        dirty();
        QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
        expectNew();
        dirty();
        // The first toolbar button, then below the first entry of the file popup: both have to
        // reach the same command as Ctrl+N.
        toolbarButtons()[0]->trigger();
        expectNew();
        dirty();
        popupItems("파일(&F)")[0]->trigger();
        expectNew();
    }
}

// New replaces the set but not the way the user is working. A setting added to the document that
// should survive New belongs in this list.
TEST_F(CommandTable, NewKeepsZoomColoursGridAndPalette) {
    doc()->m_nZoom = 3;
    doc()->m_nColor1 = 7;
    doc()->m_nColor2 = 9;
    // The grid is on in a fresh editor, so 0 shows that New does not simply put the starting value
    // back.
    doc()->m_bGrid = 0;
    // Read before the command runs, so the palette the editor started with is the expected value,
    // whatever its colours are.
    const auto palette = doc()->m_palEntries;
    frame()->OnCommand(ID_FILE_NEW);
    EXPECT_EQ(doc()->m_nZoom, 3);
    EXPECT_EQ(doc()->m_nColor1, 7);
    EXPECT_EQ(doc()->m_nColor2, 9);
    EXPECT_EQ(doc()->m_bGrid, 0);
    EXPECT_EQ(doc()->m_palEntries, palette);
}

TEST_F(CommandTable, F6AndShiftF6SwitchPanes) {
    // The sheet pane is active after start-up; the two key presses below are judged from that
    // starting point.
    EXPECT_EQ(frame()->GetActiveView(), static_cast<CView*>(sheet()));
    QTest::keyClick(window(), Qt::Key_F6);
    EXPECT_EQ(frame()->GetActiveView(), static_cast<CView*>(editor()));
    QTest::keyClick(window(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(frame()->GetActiveView(), static_cast<CView*>(sheet()));
}

TEST_F(CommandTable, ToolbarButtonsFollowTheSetAtIdle) {
    const std::vector<QAction*> buttons = toolbarButtons();
    // The buttons take their state from this update, not from the change of the flag itself, so it
    // is called before the first checks and again after the flag is set.
    frame()->OnIdleUpdateCmdUI();
    // Index 3 is button 4 of the table, enabled WithSprites, and index 5 below is button 6,
    // enabled Always: one of each kind while the set is empty.
    EXPECT_FALSE(buttons[3]->isEnabled()); // resize
    EXPECT_TRUE(buttons[5]->isEnabled());  // add
    doc()->m_bHasSprites = 1;
    frame()->OnIdleUpdateCmdUI();
    // In the table each command with a button is either Always or WithSprites, so the flag alone
    // must enable all of them. A button with a further condition would need an exception here.
    for (QAction* button : buttons)
        EXPECT_TRUE(button->isEnabled());
}
